#pragma once
// Small helpers of the plan tests: plan documents in memory and new items in
// a list.
#include <QByteArray>
#include <QString>

#include <type_traits>

#include "foundation/MarletIO.h"
#include "plan/uPlandaten.h"

namespace plantests {

inline QByteArray SaveXml(TMarletDataStorage* AStorage)
{
    TMarletMemoryStream stream;
    AStorage->SaveToXMLStream(stream);
    return stream.ToByteArray();
}

inline void LoadXml(TMarletDataStorage* AStorage, const QByteArray& AnXml)
{
    TMarletMemoryStream stream;
    stream.WriteBuffer(AnXml.constData(), AnXml.size());
    stream.SetPosition(0);
    AStorage->LoadFromXMLStream(stream);
}

inline QByteArray SaveBin(TMarletDataStorage* AStorage)
{
    TMarletMemoryStream stream;
    AStorage->SaveToBinStream(stream);
    return stream.ToByteArray();
}

inline void LoadBin(TMarletDataStorage* AStorage, const QByteArray& AnImage)
{
    TMarletMemoryStream stream;
    stream.WriteBuffer(AnImage.constData(), AnImage.size());
    stream.SetPosition(0);
    AStorage->LoadFromBinStream(stream);
}

// A new item of the list, added to it; master objects get the code.
template <class T, class L>
T* AddTo(L* AList, const QString& ACode = QString())
{
    T* item = NewDataObject<T>(AList);
    AList->Add(item);
    if constexpr (std::is_base_of_v<TZETStammobjekt, T>)
        item->SetKuerzel(ACode);
    return item;
}

// The builder keeps the teachers on the lessons; this gives every
// appointment without teachers its lesson's, as a plan file has them.
inline void LehrerInTermine(TZETPlan* APlan)
{
    for (int32_t i = 0; i < APlan->Veranstaltungen()->Count(); ++i) {
        TZETVeranstaltung* v = APlan->Veranstaltungen()->GetItem(i);
        for (int32_t j = 0; j < v->Termine()->Count(); ++j)
            if (v->Termine()->GetItem(j)->Lehrer()->Count() == 0)
                v->Termine()->GetItem(j)->Lehrer()->AddAll(v->Lehrer());
    }
}

// A new entry of a code table with its code, name and key text.
template <class T, class L>
T* AddSchluessel(L* AList, const QString& ACode, const QString& AName = QString(), const QString& AKey = QString())
{
    T* item = AddTo<T>(AList);
    item->SetKuerzel(ACode);
    item->SetBezeichnung(AName);
    item->SetSchluessel(AKey);
    return item;
}

} // namespace plantests
