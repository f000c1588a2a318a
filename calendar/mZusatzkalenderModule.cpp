/*
 * Saves additional calendars to their files and drops them all from memory, with one shared set of
 * error boxes. Both save calls end in SaveToFile on the storage object, and a failure there
 * becomes a message box plus a false result. Clearing works on two places that refer to the same
 * calendars, the plan options and the global list, and the order between them matters.
 */
#include "calendar/mZusatzkalenderModule.h"

#include "foundation/MarletExceptions.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletMsgBox.h"
#include "plan/PlanOptions.h"
#include "plan/uDetailkalender.h"
#include "plan/uZusatzkalender.h"

namespace mZusatzkalenderModule_ {
MARLET_RESOURCESTRING(SZusatzFehler, "Fehler");
MARLET_RESOURCESTRING(SZusatzSpeichern1,
                      "Datei \"%s\" bzw. entsprechender Zusatzkalender konnte nicht gespeichert werden.");
MARLET_RESOURCESTRING(SZusatzSpeichern2, "Der Termin wurde nicht in den Kalender übernommen.");
MARLET_RESOURCESTRING(SZusatzFehlt1, "Datei \"%s\" nicht vorhanden.");
MARLET_RESOURCESTRING(SZusatzFehlt2, "Der Zusatzkalender konnte nicht geladen werden.");
MARLET_RESOURCESTRING(SZusatzLesen1, "Der Zusatzkalender \"%s\" konnte nicht gelesen werden.");
MARLET_RESOURCESTRING(SZusatzLesen2, "Evtl. ist die Datei fehlerhaft.");

std::unique_ptr<TMarletMsgBox> ErrorBox(const QStringList& ALines)
{
    auto box = std::make_unique<TMarletMsgBox>();
    box->Caption = platform::ResStr(SZusatzFehler);
    box->Icon = TMarletMsgBoxIcon::mbiError;
    box->Buttons = TMarletMsgBoxBtns::mbbOK;
    box->SetMsgText(ALines);
    return box;
}
} // namespace mZusatzkalenderModule_

TZusatzkalenderModule::TZusatzkalenderModule()
{
    using namespace mZusatzkalenderModule_;
    // The %s in the first line stays open here; Execute gets the file name when the box is shown.
    FSaveKalenderErrorMsgBox = ErrorBox(
        {platform::ResStr(SZusatzSpeichern1), platform::ResStr(SZusatzSpeichern2), QString()});
    FFileNotExistsMsgBox = ErrorBox({platform::ResStr(SZusatzFehlt1), platform::ResStr(SZusatzFehlt2)});
    FLoadErrorMsgBox = ErrorBox({platform::ResStr(SZusatzLesen1), platform::ResStr(SZusatzLesen2)});
}

TZusatzkalenderModule::~TZusatzkalenderModule() = default;

bool TZusatzkalenderModule::SaveZusatzkalender(TZETDetailkalender* AKalender)
{
    if (!AKalender || !AKalender->Zusatzkalender())
        return false;
    // The address may have been edited since the last save, so it becomes the file name first;
    // otherwise the data would go to the earlier file.
    AKalender->Zusatzkalender()->SetFileName(AKalender->Adresse());
    return SaveZusatzkalender(AKalender->Zusatzkalender());
}

bool TZusatzkalenderModule::SaveZusatzkalender(TZETZusatzkalender* AKalender)
{
    if (!AKalender)
        return false;
    // Only EMarletException becomes a message box; other exception types pass on to the caller.
    try {
        AKalender->SaveToFile();
        return true;
    } catch (const EMarletException&) {
        FSaveKalenderErrorMsgBox->Execute({AKalender->FileName()});
        return false;
    }
}

void TZusatzkalenderModule::SaveAllZusatzkalender()
{
    TZETZusatzkalenderListe* list = GetZusatzkalenderListe();
    // A failed calendar shows its own box and the loop goes on with the next one.
    for (int32_t i = 0; list && i < list->GetCount(); ++i)
        SaveZusatzkalender(list->GetItem(i));
}

void TZusatzkalenderModule::ClearAllZusatzkalender()
{
    // The options refer to calendars that the list holds, so these references are reset before the
    // list is cleared; the other order would leave them dangling for a while.
    if (TZETDetailkalenderListe* details = platform::PlanOptions()->Detailkalender())
        for (int32_t i = 0; i < details->Count(); ++i)
            details->GetItem(i)->SetZusatzkalender(nullptr);
    if (TZETZusatzkalenderListe* list = GetZusatzkalenderListe())
        list->Clear();
}

TZusatzkalenderModule* ZusatzkalenderModule()
{
    static TZusatzkalenderModule module;
    return &module;
}
