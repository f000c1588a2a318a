// The addresses of plan objects and the mails of calendar entries,
// appointments and additional lessons, handed to the fake mail composer.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "peers/LoopbackPeers.h"
#include "remote/MarletSimpleMapi.h"
#include "remote/uBenutzerdaten.h"
#include "remote/uEmailUtils.h"
#include "tests/plan/PlanFixture.h"
#include "tests/plan/PlanFixtureSupport.h"

namespace tuEmailUtils_ {

using plantests::DatumUhr;
using plantests::Uhr;

// Adds a helper for the participants of a calendar entry to the plan fixture. The address test
// uses it to try the combinations of linked object and own address.
struct uEmailUtils : plantests::TPlanFixture
{
    // AnObject may be null and AMail empty: the four calls below cover object without address,
    // address without object, neither, and both. The fixed name plays no part in the expected
    // results.
    TZETTeilnehmer* Member(TZETKalendereintrag* AEntry, TZETDataObject* AnObject, const QString& AMail)
    {
        auto* member = plantests::AddTo<TZETTeilnehmer>(AEntry->Teilnehmer());
        member->SetName(QStringLiteral("Gast"));
        member->SetDataObject(AnObject);
        member->SetEmail(AMail);
        return member;
    }
};

TEST_F(uEmailUtils, AddressesOfObjectsParticipantsAndUsers)
{
    // A teacher and a student carry an address of their own. A room gives an empty string, and so
    // does a null pointer, so callers can pass an unset object.
    TZETLehrer* t = B.Lehrer(QStringLiteral("MUE"));
    t->SetEmail(QStringLiteral("mue@schule.de"));
    TZETSchueler* s = B.Schueler(B.Klasse(QStringLiteral("5a")), QStringLiteral("Kurz"), QStringLiteral("Kim"));
    s->SetEmail(QStringLiteral("kim@schule.de"));
    EXPECT_EQ(GetEmailAddress(t), QStringLiteral("mue@schule.de"));
    EXPECT_EQ(GetEmailAddress(s), QStringLiteral("kim@schule.de"));
    EXPECT_EQ(GetEmailAddress(B.Raum(QStringLiteral("R1"))), QString());
    EXPECT_EQ(GetEmailAddress(nullptr), QString());

    TZETKalendereintrag* e = B.Kalendereintrag(QStringLiteral("Konferenz"), DatumUhr(2025, 3, 3, 8, 5),
                                               DatumUhr(2025, 3, 3, 9, 0), false, false);
    // The participant's own address is empty here, so the mail must take the one of the linked
    // teacher.
    Member(e, t, QString());
    Member(e, nullptr, QStringLiteral("gast@extern.de"));
    Member(e, nullptr, QString());
    // A participant of a student takes the student's address, not its own.
    Member(e, s, QStringLiteral("eigen@extern.de"));
    // The list starts with an address and the body with a text, because the call treats them
    // differently: it appends to the list and empties the body.
    QStringList list{QStringLiteral("schon@da.de")};
    QString subject, body = QStringLiteral("x");
    EXPECT_TRUE(PrepareKalendereintragMail(e, list, subject, body));
    // Four participants give three new addresses, in the order of the entry. The one with neither
    // object nor address leaves no empty item.
    EXPECT_EQ(list, (QStringList{QStringLiteral("schon@da.de"), QStringLiteral("mue@schule.de"),
                                 QStringLiteral("gast@extern.de"), QStringLiteral("kim@schule.de")}));
    // The subject is date, weekday, start time and name; the end time 09:00 does not appear in it.
    EXPECT_EQ(subject, QStringLiteral("03.03.2025 Montag 08:05, Konferenz"));
    EXPECT_EQ(body, QString());

    // A user account is no plan object with a participant around it, so its address goes straight
    // into a list.
    TMarletDataPtr<TZETBenutzer> user{NewDataObject<TZETBenutzer>()};
    user->SetEMail(QStringLiteral("konto@schule.de"));
    QStringList users;
    AddEmailAddress(users, user.get());
    EXPECT_EQ(users, QStringList{QStringLiteral("konto@schule.de")});
}

TEST_F(uEmailUtils, ATaskHasItsDisplayTextAsSubject)
{
    auto* task = plantests::AddTo<TZETAufgabe>(Plan()->Kalender()->Aufgaben());
    task->SetAnzeige(QStringLiteral("Zeugnisse schreiben"));
    QStringList list;
    QString subject, body;
    // Without a recipient the result is false, but the subject is filled all the same.
    EXPECT_FALSE(PrepareKalendereintragMail(task, list, subject, body));
    EXPECT_EQ(subject, QStringLiteral("Zeugnisse schreiben"));
}

TEST_F(uEmailUtils, AnAppointmentMailsTeachersAndTheSubjectWithoutASeparatorForNoInfo)
{
    TZETLehrer* t = B.Lehrer(QStringLiteral("MUE"));
    t->SetEmail(QStringLiteral("mue@schule.de"));
    // This teacher has no address and must be passed over without an empty entry in the list.
    TZETLehrer* ohne = B.Lehrer(QStringLiteral("OHN"));
    TZETVeranstaltung* v = B.Veranstaltung(B.Fach(QStringLiteral("M")), {B.Klasse(QStringLiteral("5a"))}, {t, ohne},
                                           {});
    TZETTermin* mo = B.Termin(v, TZETDay::zetMonday, Uhr(8, 0), Uhr(8, 45));
    // The appointment has its own teacher list, which is filled here in addition to the teachers
    // of the lesson.
    mo->Lehrer()->Add(t);
    mo->Lehrer()->Add(ohne);
    QStringList list;
    QString subject, body;
    EXPECT_TRUE(PrepareTerminMail(mo, list, subject, body));
    EXPECT_EQ(list, QStringList{QStringLiteral("mue@schule.de")});
    // The date part in front depends on the week, so just the end is compared. With no info the
    // subject must stop after the subject code.
    EXPECT_TRUE(subject.endsWith(QStringLiteral(", M"))) << subject.toStdString();
    EXPECT_FALSE(subject.contains(QStringLiteral(" - ")));
    v->SetInfo(QStringLiteral("Klausur"));
    PrepareTerminMail(mo, list, subject, body);
    EXPECT_TRUE(subject.endsWith(QStringLiteral(", M - Klausur"))) << subject.toStdString();
}

TEST_F(uEmailUtils, AnAdditionalLessonMailsTheTeacherWhoChangedItLast)
{
    QTemporaryDir dir;
    const QString log = dir.path() + QStringLiteral("/composer.log");
    // The first item is the program to start and the rest are its leading arguments.
    const QStringList fake = peers::FakeComposer();
    MarletSimpleMapi::SetComposer(fake.first(), fake.mid(1));
    // Set before the mail is sent, so that the started composer finds the log name in its
    // environment.
    qputenv("ONDO_FAKE_COMPOSER_LOG", log.toLocal8Bit());

    TZETLehrer* t = B.Lehrer(QStringLiteral("SCH"));
    t->SetEmail(QStringLiteral("sch@schule.de"));
    t->SetUsername(QStringLiteral("schmidt"));
    TZETZusatzunterricht* z = B.Zusatzunterricht(DatumUhr(2025, 9, 10, 10, 45), DatumUhr(2025, 9, 10, 11, 30),
                                                 B.Fach(QStringLiteral("D")), {B.Klasse(QStringLiteral("5b"))}, {t});
    z->SetInformation(QStringLiteral("Nachholstunde"));
    // The recipient is found by matching this name with the user name of a teacher, not through
    // the teachers of the lesson.
    z->SetChangedBy(QStringLiteral("schmidt"));
    QStringList list;
    QString subject, body;
    EXPECT_TRUE(PrepareZusatzunterrichtMail(z, list, subject, body));
    EXPECT_EQ(list, QStringList{QStringLiteral("sch@schule.de")});
    EXPECT_TRUE(subject.endsWith(QStringLiteral(", Nachholstunde")));

    // A user who is no teacher: the compose window opens without recipient.
    z->SetChangedBy(QStringLiteral("sekretariat"));
    MailZusatzunterricht(z);
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The first line of the log is a JSON array of the arguments the composer was given.
    const QJsonArray args = QJsonDocument::fromJson(f.readAll().split('\n').first()).array();
    EXPECT_FALSE(args.contains(QJsonValue(QStringLiteral("--to"))));
    EXPECT_TRUE(args.contains(QJsonValue(QStringLiteral("--subject"))));

    // Composer and environment variable belong to the process, so they are reset for the tests
    // that follow.
    MarletSimpleMapi::SetComposer(QString());
    qunsetenv("ONDO_FAKE_COMPOSER_LOG");
}

} // namespace tuEmailUtils_
