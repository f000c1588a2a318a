#pragma once
// The small plan that the server tests exchange: two rooms and one lesson
// whose appointment is in R1, and a helper that adds coded plan objects.
#include <QByteArray>
#include <QString>

#include "foundation/MarletDataObjects.h"
#include "plan/uPlandaten.h"
#include "remote/MarletRemoteStorageServiceProxy.h"

namespace remotetest {

// A new item of the list's kind, added to it.
template <class T>
T* AddNew(TMarletDataList* AList)
{
    T* item = NewDataObject<T>(AList);
    AList->Add(item);
    return item;
}

template <class T, class L>
T* AddCoded(L* AList, const QString& ACode)
{
    T* item = AddNew<T>(AList);
    item->SetKuerzel(ACode);
    return item;
}

inline QByteArray TwoRoomPlanImage()
{
    TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
    TZETRaum* first = AddCoded<TZETRaum>(plan->Raeume(), QStringLiteral("R1"));
    AddCoded<TZETRaum>(plan->Raeume(), QStringLiteral("R2"));
    auto* lesson = NewDataObject<TZETVeranstaltung>(plan->Veranstaltungen());
    plan->Veranstaltungen()->Add(lesson);
    auto* appointment = NewDataObject<TZETTermin>(lesson->Termine());
    lesson->Termine()->Add(appointment);
    appointment->Raeume()->Add(first);
    return MarletRemoteStorage::ZippedStorage(plan.get());
}

} // namespace remotetest
