/*
 * Finds the e-mail addresses behind plan objects, builds a recipient list and subject from them,
 * and opens a mail with both. The Mail functions share one template that runs the matching Prepare
 * function on empty values and passes the outcome to SendMapiMail. The Prepare functions gather
 * addresses through AddEmailAddress, which chooses the source of the address by the object's
 * class. Nothing is kept between calls.
 */
#include "remote/uEmailUtils.h"

#include "foundation/MarletDateTime.h"
#include "foundation/MarletStrUtils.h"
#include "foundation/MarletUtils.h"
#include "plan/uPlandaten_Aenderungen.h"
#include "plan/uPlandaten_Gruppen.h"
#include "plan/uPlandaten_Kalender.h"
#include "plan/uPlandaten_Klassen.h"
#include "plan/uPlandaten_Lehrer.h"
#include "plan/uPlandaten_Raeume.h"
#include "plan/uPlandaten_Plan.h"
#include "plan/uPlandaten_Ressourcen.h"
#include "plan/uPlandaten_Termine.h"
#include "plan/uPlandaten_Veranstaltungen.h"
#include "plan/uPlaneintraege_Texte.h"
#include "remote/MarletSimpleMapi.h"
#include "remote/uBenutzerdaten.h"
#include "remote/uRechte.h"

#include <QLocale>

namespace {

// A null list counts as an empty one, so callers can pass a relation unchecked. Objects without an
// address add nothing, so AList may grow by less than Count.
void EmailAddList(QStringList& AList, const TMarletDataList* AObjects)
{
    if (!AObjects)
        return;
    for (int32_t i = 0; i < AObjects->Count(); ++i)
        AddEmailAddress(AList, AObjects->Item(i));
}

// Under the wait cursor: prepare into a new list and hand over, whatever
// was found.
template <class T>
void EmailMailPrepared(const T* AObject, bool (*APrepare)(const T*, QStringList&, QString&, QString&))
{
    // As a local object it lives until the function is left, also by an exception, so it spans the
    // hand-over as well as the preparation.
    const TMarletWaitCursorScope wait;
    QStringList list;
    QString subject, body;
    // The result is not looked at: for a null AObject the Prepare function leaves the list and
    // texts empty, and the mail is handed over all the same.
    APrepare(AObject, list, subject, body);
    SendMapiMail(nullptr, &list, subject, nullptr, body);
}

} // namespace

QString GetEmailAddress(const TZETDataObject* AObject)
{
    if (const auto* lehrer = DataCast<TZETLehrer>(AObject))
        return lehrer->Email();
    if (const auto* schueler = DataCast<TZETSchueler>(AObject))
        return schueler->Email();
    if (const auto* team = DataCast<TZETTeam>(AObject))
        return team->Email();
    return QString();
}

QString GetTeilnehmerEmail(const TZETTeilnehmer* ATeilnehmer)
{
    if (!ATeilnehmer)
        return QString();
    // A linked object decides alone. If it is neither teacher, student nor team, or has no
    // address, the result is empty even when the participant has an Email of its own.
    if (ATeilnehmer->DataObject())
        return GetEmailAddress(ATeilnehmer->DataObject());
    return ATeilnehmer->Email();
}

// Participants and accounts are tested first because GetEmailAddress knows neither class and would
// give an empty string for them. Duplicates are not filtered: two objects with the same address
// add it twice.
void AddEmailAddress(QStringList& AList, const TMarletDataAbstractObject* AObject)
{
    QString address;
    if (const auto* teilnehmer = DataCast<TZETTeilnehmer>(AObject))
        address = GetTeilnehmerEmail(teilnehmer);
    else if (const auto* benutzer = DataCast<TZETBenutzer>(AObject))
        address = benutzer->EMail();
    else
        address = GetEmailAddress(DataCast<TZETDataObject>(AObject));
    if (!address.isEmpty())
        AList << address;
}

bool PrepareKalendereintragMail(const TZETKalendereintrag* AEintrag, QStringList& AList, QString& ASubject,
                                QString& ABody)
{
    // Cleared before the null check, so a caller that reuses its strings never keeps the subject
    // of an earlier mail.
    ASubject.clear();
    ABody.clear();
    if (!AEintrag)
        return !AList.isEmpty();
    QStringList found;
    EmailAddList(found, AEintrag->Teilnehmer());
    AList += found;
    // A task is named by its text alone. Other entries get their start in front, with the weekday
    // in the language of the default locale: 8:05 on a Monday ends in "Monday 08:05, " plus the
    // text under an English one.
    if (DataCast<TZETAufgabe>(AEintrag))
        ASubject = AEintrag->Anzeige();
    else
        ASubject = QLocale().toString(platform::DateTimeToQDateTime(AEintrag->Start()), QStringLiteral("dd.MM.yyyy dddd hh:mm")) +
                   QStringLiteral(", ") + AEintrag->Anzeige();
    // Judges the whole list, so addresses that the caller had put in beforehand also give true.
    return !AList.isEmpty();
}

bool PrepareTerminMail(const TZETTermin* ATermin, QStringList& AList, QString& ASubject, QString& ABody)
{
    ASubject.clear();
    ABody.clear();
    if (!ATermin)
        return !AList.isEmpty();
    QStringList found;
    EmailAddList(found, ATermin->Lehrer());
    EmailAddList(found, ATermin->Schueler());
    EmailAddList(found, ATermin->Joker());
    AList += found;
    // An appointment may have no Veranstaltung, hence the check before Info is read.
    const QString info = ATermin->Veranstaltung() ? ATermin->Veranstaltung()->Info() : QString();
    ASubject = GetTerminZeitText(nullptr, ATermin, 0, 0) + QStringLiteral(", ") +
               AppendWithSeparator(GetKuerzel(ATermin->Fach()), info, QStringLiteral(" - "));
    return !AList.isEmpty();
}

// The only possible recipient is the teacher whose user name stands in ChangedBy. If the name is
// empty or matches no teacher, the subject is still filled.
bool PrepareZusatzunterrichtMail(const TZETZusatzunterricht* AZusatzunterricht, QStringList& AList,
                                 QString& ASubject, QString& ABody)
{
    ASubject.clear();
    ABody.clear();
    if (!AZusatzunterricht)
        return !AList.isEmpty();
    QStringList found;
    if (!AZusatzunterricht->ChangedBy().isEmpty()) {
        // The lesson's own plan comes first, so that the name is looked up among that plan's
        // teachers; the current plan is the fallback and may be null too.
        TZETPlan* plan = AZusatzunterricht->Plan() ? AZusatzunterricht->Plan() : GetPlan();
        if (const TZETLehrer* lehrer = plan ? FindLehrerByUserName(plan, AZusatzunterricht->ChangedBy()) : nullptr)
            AddEmailAddress(found, lehrer);
    }
    AList += found;
    ASubject = GetZusatzunterrichtText(AZusatzunterricht, false) + QStringLiteral(", ") +
               AZusatzunterricht->Information();
    return !AList.isEmpty();
}

void SendMapiMail(QObject* AOwner, const QStringList* AList, const QString& ASubject,
                  const QStringList* AAttachments, const QString& ABody)
{
    TMarletMapiSendMail mail(AOwner);
    mail.Subject = ASubject;
    // The mail takes its body as lines. An empty text is skipped because split would turn it into
    // one empty line.
    if (!ABody.isEmpty())
        mail.Body = ABody.split(QLatin1Char('\n'));
    if (AList)
        mail.Recipients = *AList;
    if (AAttachments)
        mail.Attachments = *AAttachments;
    mail.Send();
}

void MailKalendereintrag(const TZETKalendereintrag* AEintrag)
{
    // T is deduced from both arguments, so a Prepare function for another class does not compile.
    EmailMailPrepared(AEintrag, &PrepareKalendereintragMail);
}

void MailTermin(const TZETTermin* ATermin)
{
    EmailMailPrepared(ATermin, &PrepareTerminMail);
}

void MailZusatzunterricht(const TZETZusatzunterricht* AZusatzunterricht)
{
    EmailMailPrepared(AZusatzunterricht, &PrepareZusatzunterrichtMail);
}
