#pragma once
// The e-mail addresses of plan objects, and calendar entries, appointments
// and additional lessons mailed to the people they concern through the
// user's mail program (recipients and subject filled in, the text left to
// the user).
#include <QString>
#include <QStringList>

class QObject;
class TMarletDataAbstractObject;
class TZETDataObject;
class TZETKalendereintrag;
class TZETTeilnehmer;
class TZETTermin;
class TZETZusatzunterricht;

// Email of a teacher, a student or a team; empty for any other object.
QString GetEmailAddress(const TZETDataObject* AObject);
// The plan object's address when the participant refers to one, else the
// participant's own Email.
QString GetTeilnehmerEmail(const TZETTeilnehmer* ATeilnehmer);
// Appends the object's address when it is not empty (participants, user
// accounts and master objects).
void AddEmailAddress(QStringList& AList, const TMarletDataAbstractObject* AObject);

// Each appends the addresses to AList and fills the subject; the body stays
// empty. True when AList holds an address afterwards.
bool PrepareKalendereintragMail(const TZETKalendereintrag* AEintrag, QStringList& AList, QString& ASubject,
                                QString& ABody);
bool PrepareTerminMail(const TZETTermin* ATermin, QStringList& AList, QString& ASubject, QString& ABody);
bool PrepareZusatzunterrichtMail(const TZETZusatzunterricht* AZusatzunterricht, QStringList& AList,
                                 QString& ASubject, QString& ABody);

// Hands one mail to the mail program (TMarletMapiSendMail); raises
// EMarletMapiError.
void SendMapiMail(QObject* AOwner, const QStringList* AList, const QString& ASubject,
                  const QStringList* AAttachments, const QString& ABody);

// Under the wait cursor: prepare and hand over; the compose window opens
// also without any address.
void MailKalendereintrag(const TZETKalendereintrag* AEintrag);
void MailTermin(const TZETTermin* ATermin);
void MailZusatzunterricht(const TZETZusatzunterricht* AZusatzunterricht);
