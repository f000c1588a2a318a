// The automation interface through its C++ face and through the session bus
// (a bus of the test's own, started with dbus-daemon).
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "app/uAutomation.h"
#include "foundation/MarletMsgBox.h"
#include "plan/uPlandaten.h"
#include "tests/plan/PlanFixture.h"
#include "views/uScheduler.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace tuAutomation_ {

// Records what the automation object asks of the program.
class THost : public TTesmarAutomationHost
{
public:
    // One text per request, made of a kind and its argument, so a single list comparison checks
    // what was asked, with which value and in which order.
    QStringList Calls;
    // Tests switch this off to see Starting change from 1 to 0.
    bool IsStarting = true;
    void ShowPlan(TZETPlanobjekt* APlanobjekt) override { Calls << QStringLiteral("plan ") + APlanobjekt->Kuerzel(); }
    void ShowHalvikSchuelerPlan(const QString& AName) override { Calls << QStringLiteral("student ") + AName; }
    void LoadFile(const QString& AFileName) override { Calls << QStringLiteral("load ") + AFileName; }
    bool Starting() const override { return IsStarting; }
};

using TBoxes = shelltest::TRecordedBoxes;

// Two classes and two teachers on the open plan; no object keeps the
// default administration id 0, so a 0 finds by code.
class uAutomation : public ::testing::Test
{
protected:
    // The plan and the student information are shared by the whole process, so both are emptied
    // before the test builds its own objects.
    void SetUp() override
    {
        platform::SetMessageBoxPresenter(&Boxes);
        GetPlan()->Clear();
        B = std::make_unique<plantests::TPlanBuilder>(GetPlan());
        K5a = B->Klasse(QStringLiteral("5a"));
        K5a->SetHalvikID(11);
        // The blank in the code is needed by the test that looks this class up as "6b".
        K6b = B->Klasse(QStringLiteral("6 b"));
        K6b->SetHalvikID(12);
        MUE = B->Lehrer(QStringLiteral("MUE"));
        MUE->SetHalvikID(21);
        SCH = B->Lehrer(QStringLiteral("SCH"));
        SCH->SetHalvikID(22);
        SchuelerInfo()->Klasse = nullptr;
        SchuelerInfo()->ClearKursliste();
    }
    void TearDown() override
    {
        // The student information points at a class of the plan. It has to let go before the plan
        // is cleared, or it would keep a pointer to a deleted class.
        SchuelerInfo()->Klasse = nullptr;
        SchuelerInfo()->ClearKursliste();
        // The builder works on this plan, so it goes before the plan is emptied.
        B.reset();
        GetPlan()->Clear();
        platform::SetMessageBoxPresenter(nullptr);
    }
    THost Host;
    TBoxes Boxes;
    std::unique_ptr<plantests::TPlanBuilder> B;
    TZETKlasse* K5a = nullptr;
    TZETKlasse* K6b = nullptr;
    TZETLehrer* MUE = nullptr;
    TZETLehrer* SCH = nullptr;
};

} // namespace tuAutomation_

using tuAutomation_::uAutomation;

// Runs a table of lookups through the class and teacher calls and compares what was shown with
// what was reported. A missing class stays silent, while a missing teacher gives a message.
TEST_F(uAutomation, FindsByIdThenByCodeWithoutBlanks)
{
    auto automation = CreateTesmarAutomation(&Host);
    struct TCase
    {
        bool Teacher;
        int32_t ID;
        const char* Name;
        const char* Call; // empty: nothing shown
        const char* Box;  // empty: no message
    };
    const TCase cases[] = {
        {false, 12, "5a", "plan 6 b", ""},      // the id wins over the name
        {false, 0, "5a", "plan 5a", ""},        // no id 0: by code
        {false, 0, "6b", "plan 6 b", ""},       // blanks removed on both sides
        {false, 0, "5A", "", ""},               // codes are case-sensitive; a class is not reported
        {true, 22, "", "plan SCH", ""},
        {true, 0, "MUE", "plan MUE", ""},
        {true, 0, "XYZ", "", "Lehrer \"XYZ\" ist nicht vorhanden."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Emptied for each row, so that a row is judged by its own calls and messages alone.
        Host.Calls.clear();
        Boxes.Texts.clear();
        const QString name = QString::fromUtf8(c.Name);
        const int32_t result =
            c.Teacher ? automation->ShowTeacherSchedule(c.ID, name) : automation->ShowClassSchedule(c.ID, name);
        // The result is 0 even when nothing was found; a failed lookup shows only in the lists
        // below.
        EXPECT_EQ(result, 0);
        // An empty expectation must become an empty list; a list holding one empty text would not
        // compare equal to it.
        EXPECT_EQ(Host.Calls, *c.Call ? QStringList{QString::fromUtf8(c.Call)} : QStringList());
        EXPECT_EQ(Boxes.Texts, *c.Box ? QStringList{QString::fromUtf8(c.Box)} : QStringList());
    }
}

// Walks through the order a caller follows: set the class, add the courses, then show the
// student's plan. Class and courses are kept in SchuelerInfo between the calls.
TEST_F(uAutomation, StudentPlanNeedsAClassAndKeepsItsCourses)
{
    auto automation = CreateTesmarAutomation(&Host);
    // Without a class the student plan shows nothing.
    EXPECT_EQ(automation->ShowStudentSchedule(QStringLiteral("Max"), QStringLiteral("Muster")), 0);
    EXPECT_TRUE(Host.Calls.isEmpty());

    EXPECT_EQ(automation->SetClass(0, QStringLiteral("5a")), 0);
    EXPECT_EQ(SchuelerInfo()->Klasse, K5a);
    // An unknown class is reported and the class stays.
    EXPECT_EQ(automation->SetClass(0, QStringLiteral("9z")), 0);
    // The failed lookup also returned 0, so the unchanged class and the message are the only signs
    // of it.
    EXPECT_EQ(SchuelerInfo()->Klasse, K5a);
    EXPECT_EQ(Boxes.Texts,
              QStringList{QStringLiteral("Kann Schülerplan nicht anzeigen, da Klasse \"9z\" nicht vorhanden!")});

    automation->AddCourse(1, 2, 3, QStringLiteral("M"), QStringLiteral("MUE"), QStringLiteral("GK"), 4);
    automation->AddCourse(5, 6, 7, QStringLiteral("D"), QStringLiteral("SCH"), QStringLiteral("LK"), 1);
    EXPECT_EQ(SchuelerInfo()->KursCount(), 2);
    EXPECT_EQ(automation->ShowStudentSchedule(QStringLiteral("Max"), QStringLiteral("Muster")), 0);
    // The call takes the first name before the surname, and the host gets them as "surname, first
    // name".
    EXPECT_EQ(Host.Calls, QStringList{QStringLiteral("student Muster, Max")});
    // The courses stay after the plan was shown, until they are cleared here.
    automation->ClearCourses();
    EXPECT_EQ(SchuelerInfo()->KursCount(), 0);

    automation->LoadFile(QStringLiteral("/tmp/plan.tesmar"));
    EXPECT_EQ(Host.Calls.last(), QStringLiteral("load /tmp/plan.tesmar"));
    EXPECT_EQ(automation->Starting(), 1);
    Host.IsStarting = false;
    EXPECT_EQ(automation->Starting(), 0);
}

TEST_F(uAutomation, ReachableOverTheSessionBus)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    ASSERT_FALSE(daemon.isEmpty()) << "dbus-daemon is needed (scripts/setup.sh installs it)";
    QProcess bus;
    // Without forking, the daemon stays this process's child, so kill at the end reaches it. It
    // prints its address to standard output, where the test reads it.
    bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    ASSERT_TRUE(bus.waitForStarted());
    // The address is the sign that the bus is ready; no connection can be made before it arrives.
    ASSERT_TRUE(bus.waitForReadyRead(10000));
    const QString address = QString::fromLatin1(bus.readLine()).trimmed();
    ASSERT_FALSE(address.isEmpty());
    // The program's side talks over "the" session bus; the client over a
    // connection of its own to the same bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toLatin1());
    // The address has to be in the environment before this call, because Qt reads it when it first
    // opens the session bus connection.
    ASSERT_TRUE(PublishTesmarAutomation(&Host));
    {
        // The inner block ends the life of this connection object before the connection is closed
        // by its name below.
        QDBusConnection client = QDBusConnection::connectToBus(address, QStringLiteral("tuAutomation-client"));
        ASSERT_TRUE(client.isConnected());
        // Both ends live in this thread: call without blocking, then let the
        // loop answer.
        auto call = [&](const QString& AMethod, const QVariantList& AArgs) {
            QDBusMessage message = QDBusMessage::createMethodCall(TesmarDBusService(), TesmarDBusPath(),
                                                                  TesmarDBusInterface(), AMethod);
            message.setArguments(AArgs);
            QDBusPendingCall pending = client.asyncCall(message);
            // Waiting this way runs the event loop, in which the program's side receives the call
            // and answers it. A blocking call would stop the one thread that has to answer.
            EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 5000)) << AMethod.toStdString();
            EXPECT_FALSE(pending.isError()) << pending.error().message().toStdString();
            // A reply without arguments gives an invalid QVariant here, so methods without a
            // result can be called the same way.
            return pending.reply().arguments().value(0);
        };
        EXPECT_EQ(call(QStringLiteral("Starting"), {}).toUInt(), 1u);
        Host.IsStarting = false;
        EXPECT_EQ(call(QStringLiteral("Starting"), {}).toUInt(), 0u);
        // Id 11 belongs to class 5a, so the empty name does not matter.
        EXPECT_EQ(call(QStringLiteral("ShowClassSchedule"), {11, QStringLiteral("")}).toInt(), 0);
        EXPECT_EQ(call(QStringLiteral("SetClass"), {0, QStringLiteral("6b")}).toInt(), 0);
        call(QStringLiteral("AddCourse"),
             {1, 2, 3, QStringLiteral("M"), QStringLiteral("MUE"), QStringLiteral("GK"), 4});
        call(QStringLiteral("ShowStudentSchedule"), {QStringLiteral("Eva"), QStringLiteral("Beispiel")});
        call(QStringLiteral("ShowTeacherSchedule"), {0, QStringLiteral("NIX")});
        call(QStringLiteral("LoadFile"), {QStringLiteral("/tmp/x.tesmar")});
        // The calls were answered at once and run from the event loop.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Host.Calls.size() == 3; }, 5000));
        // Six calls were made after Starting, but just three reach the host: SetClass and
        // AddCourse change SchuelerInfo, and the unknown teacher ends in a message.
        EXPECT_EQ(Host.Calls, QStringList({QStringLiteral("plan 5a"), QStringLiteral("student Beispiel, Eva"),
                                          QStringLiteral("load /tmp/x.tesmar")}));
        // "6b" found the class stored as "6 b", as in the direct calls.
        EXPECT_EQ(SchuelerInfo()->Klasse, K6b);
        EXPECT_EQ(SchuelerInfo()->KursCount(), 1);
        EXPECT_EQ(Boxes.Texts, QStringList{QStringLiteral("Lehrer \"NIX\" ist nicht vorhanden.")});
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("tuAutomation-client"));
    // The service is withdrawn while the bus still runs; the daemon is stopped last.
    WithdrawTesmarAutomation();
    bus.kill();
    bus.waitForFinished();
}
