// The send-message and emergency dialogs on the standard school: recipient
// filters, counting, greying, the message limit, and the e-mails that reach
// the loopback SMTP server.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

#include "controls/MarletProgressDialog.h"
#include "foundation/MarletMsgBox.h"
#include "foundation/MarletStorage.h"
#include "platform/Registry.h"
#include "peers/LoopbackPeers.h"
#include "foundation/TesmarPaths.h"
#include "platform/SecretStore.h"
#include "plan/uPlandaten.h"
#include "remote/MarletSMSBroker.h"
#include "plan/uPlaneintraege_Texte.h"
#include "remote/MarletWinInet.h"
#include "tests/plan/PlanFixture.h"
#include "tests/plan/PlanFixtureSupport.h"
#include "views/fEmergencyMessageDialog.h"
#include "views/ViewsShell.h"
#include "views/fSendMessageDialog.h"
#include "views/uOptions.h"

namespace tfSendMessageDialog_ {

using plantests::DatumUhr;

// Answers Yes to the confirmation and OK to everything else; keeps what
// was shown.
class TAnsweringBoxes : public platform::MessageBoxPresenter
{
public:
    // Both lists grow together, so Texts.at(i) belongs to the box with Captions.at(i), and last()
    // on either is the box shown most recently.
    QStringList Captions, Texts;
    bool ConfirmYes = true;
    QMessageBox::StandardButton Show(const platform::MessageBoxRequest& Request) override
    {
        Captions << Request.Caption;
        Texts << Request.Text;
        // The caption alone tells the confirmation from the other boxes, so it has to match the
        // dialogs' German caption exactly. Any other caption gets Ok.
        if (Request.Caption == QStringLiteral("Bestätigen"))
            return ConfirmYes ? QMessageBox::Yes : QMessageBox::No;
        return QMessageBox::Ok;
    }
};

// Each test runs against the shared plan and options, which SetUp fills and TearDown empties
// again. The dialogs must be freed before TearDown, as the storage and the message boxes they use
// belong to the fixture.
struct fSendMessageDialog : ::testing::Test
{
    plantests::TDeutscheSprache Sprache;
    // The clock stands inside the absences entered in SetUp (07:00 to 17:00 on the same day). The
    // filters for present teachers and students give their expected rows only while this time
    // stays within that span.
    platform::ScopedClock Uhrzeit{DatumUhr(2025, 9, 10, 10, 0)};
    std::unique_ptr<plantests::TPlanBuilder> B;
    // Borrowed from the builder B, so S must not be used once B has been reset.
    const plantests::TStandardSchule* S = nullptr;
    TZETSchueler *Anna = nullptr, *Ben = nullptr, *Cem = nullptr;
    TZETTeam* Team = nullptr;
    TAnsweringBoxes Boxes;
    QTemporaryDir Ordner;
    TMarletStorage Storage;

    void SetUp() override
    {
        // The presenter and the storage lambda below both point into this fixture. TearDown takes
        // them back, as they would otherwise outlive the object they refer to.
        platform::SetMessageBoxPresenter(&Boxes);
        // The dialogs keep their check boxes and texts in a registry of
        // this test alone.
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, Ordner.filePath(QStringLiteral("reg")));
        Storage.SetStoragePath(QStringLiteral("Korbel Systems\\Tesmar 6\\Ondo"));
        Storage.SetActive(true);
        ViewsShell().Storage = [this] { return &Storage; };
        B = std::make_unique<plantests::TPlanBuilder>(GetPlan());
        S = &B->Schule();
        TZETPlan* plan = GetPlan();
        plantests::LehrerInTermine(plan);
        // Different grades let the grade filter separate the classes, while the common leader SCH
        // gives the class leader filter a duplicate to remove.
        S->K5a->SetStufe(5);
        S->K5b->SetStufe(6);
        S->K5a->SetLehrer1(S->SCH);
        S->K5b->SetLehrer1(S->SCH);
        Anna = B->Schueler(S->K5a, QStringLiteral("Arndt"), QStringLiteral("Anna"));
        Ben = B->Schueler(S->K5a, QStringLiteral("Bauer"), QStringLiteral("Ben"));
        Cem = B->Schueler(S->K5b, QStringLiteral("Celik"), QStringLiteral("Cem"));
        Team = plantests::AddTo<TZETTeam>(plan->Teams(), QStringLiteral("FK"));
        // FK gets MUE as its one member, entered from the teacher's side. The team filter is
        // expected to find her from the team.
        S->MUE->Teams()->Add(Team);
        // Today (10 September) KRA and class 5b are away.
        B->Lehrerfehlzeit(S->KRA, DatumUhr(2025, 9, 10, 7, 0), DatumUhr(2025, 9, 10, 17, 0));
        // The absence is entered for the class, not for Cem himself. He still has to drop out of
        // the present students.
        B->Klassenfehlzeit(S->K5b, DatumUhr(2025, 9, 10, 7, 0), DatumUhr(2025, 9, 10, 17, 0));
        // Pre-incremented below, so the teachers get 0170 101, 0170 102 and 0170 103 in the order
        // MUE, SCH, KRA.
        int n = 0;
        for (TZETLehrer* t : {S->MUE, S->SCH, S->KRA}) {
            t->SetEmail(t->Kuerzel().toLower() + QStringLiteral("@schule.example"));
            t->SetTelefon(QStringLiteral("0170 10%1").arg(++n));
        }
        // The three students cover the cases of reachability: Anna has only an address, Ben only a
        // number and Cem neither. The expected counts in the tests rest on this split.
        Anna->SetEmail(QStringLiteral("anna@schule.example"));
        Ben->SetTelefon(QStringLiteral("0170 200"));
        GetOptions()->SetSMSPraefix(QStringLiteral("Tesmar:"));
    }
    void TearDown() override
    {
        // The dialogs reach the storage through this hook, so it is cleared while the fixture's
        // storage still exists.
        ViewsShell().Storage = nullptr;
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, QString());
        platform::SetMessageBoxPresenter(nullptr);
        TMarletINetSession::SetDefaultCaFile(QString());
        // The options object outlives the test, so server, sender and logins are blanked for the
        // next one. The emergency message is not among them, which is why each emergency test sets
        // its own before opening the dialog.
        TTesmarOptions* o = GetOptions();
        o->SetSMTPServer(QString());
        o->SetSMTPSender(QString());
        o->SetSMTPUsername(QString());
        o->SetSMTPPassword(QString());
        o->SetSMSUserName(QString());
        o->SetSMSPassword(QString());
        // The builder was made over the shared plan, so it goes first and the plan is emptied
        // after it.
        B.reset();
        GetPlan()->Clear();
    }

    using TSendPtr = std::unique_ptr<TSendMessageDialog, void (*)(TSendMessageDialog*)>;
    // The deleter hands the form to FreeForm instead of deleting it. The dialog therefore ends
    // with the scope of the returned pointer, which the tests use to close one dialog before
    // opening the next.
    static TSendPtr SendDialog()
    {
        TSendPtr d(TMarletForm::CreateForm<TSendMessageDialog>(nullptr),
                   [](TSendMessageDialog* p) { TMarletForm::FreeForm(p); });
        return d;
    }
    using TEmergencyPtr = std::unique_ptr<TEmergencyMessageDialog, void (*)(TEmergencyMessageDialog*)>;
    // Ownership works as in SendDialog: the form is freed through FreeForm when the pointer leaves
    // its scope.
    static TEmergencyPtr EmergencyDialog()
    {
        return TEmergencyPtr(TMarletForm::CreateForm<TEmergencyMessageDialog>(nullptr),
                             [](TEmergencyMessageDialog* p) { TMarletForm::FreeForm(p); });
    }

    // Gives the codes in row order without sorting, so a comparison with this list also checks the
    // order of the recipients.
    static QStringList Names(const TMessageDialogBase* ADialog)
    {
        QStringList names;
        for (int r = 0; r < ADialog->ReceiverCount(); ++r)
            names << GetKuerzel(ADialog->ReceiverObject(r));
        return names;
    }

    // A server without TLS and login, and the options for it.
    std::unique_ptr<peers::LoopbackPeer> PlainSmtp(const QTemporaryDir& AStore)
    {
        // The caller has to keep the returned peer for as long as mails are to be sent, and checks
        // Started() itself. If the start failed, the options are left as they were.
        auto smtp = peers::StartSmtp(AStore.path(), QStringLiteral("none"));
        if (smtp->Started()) {
            UseSmtp(smtp->Port(), false);
            // This has to follow UseSmtp, which switches TLS on. In the other order the dialog
            // would demand encryption from a server that offers none.
            GetOptions()->SetSMTPTLS(false);
        }
        return smtp;
    }

    // Points the options at a server on this machine, with explicit TLS switched on. With ALogin
    // false the user name stays empty while the password is still set, so the empty name is what
    // marks a server without login.
    void UseSmtp(uint16_t APort, bool ALogin = true)
    {
        TTesmarOptions* o = GetOptions();
        o->SetSMTPServer(QStringLiteral("127.0.0.1"));
        o->SetSMTPPort(APort);
        o->SetSMTPTLS(true);
        o->SetSMTPSSLMode(TZETSMTPSSLMode::sslExplicit);
        o->SetSMTPSender(QStringLiteral("sekretariat@schule.example"));
        o->SetSMTPUsername(ALogin ? QStringLiteral("lehrer") : QString());
        o->SetSMTPPassword(QStringLiteral("geheim"));
        // The peer's certificate comes from the test's own authority, so the session needs that CA
        // file to accept it. TearDown resets the path.
        TMarletINetSession::SetDefaultCaFile(peers::TestCA::Shared().CaFile());
    }
};

// Each row of the table sets the four filter values on a new dialog and compares the resulting
// recipients as a sorted list. An empty Objekt means that no class or team is chosen, and a
// restriction that needs one then gives nobody.
TEST_F(fSendMessageDialog, TheFiltersGiveTheirRecipients)
{
    using D = TSendMessageDialog;
    struct Case
    {
        int Auswahl;
        int Details;
        int Stufe;
        // Read with fromLatin1 below, so a name added here must not contain characters outside
        // Latin-1.
        const char* Objekt;
        QStringList Expected;
    };
    const Case cases[] = {
        {D::auLehrer, D::deKeine, 0, "", {"MUE", "SCH", "KRA"}},
        {D::auSchueler, D::deKeine, 0, "", {"Arndt", "Bauer", "Celik"}},
        // 5a and 5b share their class leader: once.
        {D::auKlassenleiter, D::deKeine, 0, "", {"SCH"}},
        {D::auKlassenschueler, D::deKlasse, 0, "5a", {"Arndt", "Bauer"}},
        // A team is no class: nobody.
        {D::auKlassenschueler, D::deTeam, 0, "FK", {}},
        // MathA's two appointments name MUE twice: once.
        {D::auKlassenlehrer, D::deKlasse, 0, "5a", {"MUE", "SCH", "KRA"}},
        {D::auKlassenlehrer, D::deKlasse, 0, "5b", {"MUE", "KRA"}},
        {D::auTeammitglieder, D::deTeam, 0, "FK", {"MUE"}},
        {D::auTeammitglieder, D::deTeam, 0, "", {}},
        {D::auAnwesendeSchueler, D::deKeine, 0, "", {"Arndt", "Bauer"}},
        {D::auAnwesendeLehrer, D::deKeine, 0, "", {"MUE", "SCH"}},
        // Grade 6 is 5b: its teachers and its student.
        {D::auLehrer, D::deStufe, 6, "", {"MUE", "KRA"}},
        {D::auSchueler, D::deStufe, 6, "", {"Celik"}},
        {D::auLehrer, D::deKlasse, 0, "5b", {"MUE", "KRA"}},
        {D::auLehrer, D::deKlasse, 0, "", {}},
    };
    for (const Case& c : cases) {
        auto d = SendDialog();
        d->show();
        // The selection is set before the restriction because it can change the restriction
        // itself, as auTeammitglieder does. Setting the details afterwards makes the table's value
        // the one that counts.
        d->SetAuswahl(c.Auswahl);
        d->SetDetails(c.Details);
        d->SetStufe(c.Stufe);
        d->SetStammobjekt(QString::fromLatin1(c.Objekt));
        QStringList expected;
        for (const QString& e : c.Expected)
            expected << e;
        // Teachers by their code, students by their surname.
        QStringList got;
        // The rows can hold teachers or students, so the cast decides which name is taken. For
        // 5a's teachers this collects MUE, SCH and KRA, which sorts to KRA, MUE, SCH.
        for (int r = 0; r < d->ReceiverCount(); ++r) {
            const TZETDataObject* o = d->ReceiverObject(r);
            got << (DataCast<TZETSchueler>(o) ? DataCast<TZETSchueler>(o)->Nachname() : GetKuerzel(o));
        }
        // The order within a class's lessons is the model's; the plan order
        // is checked with the emergency dialog.
        got.sort();
        // Sorting keeps duplicates, so a teacher listed twice would still make the comparison
        // fail.
        expected.sort();
        EXPECT_EQ(got, expected) << "Auswahl " << c.Auswahl << " Details " << c.Details << " " << c.Objekt;
        // No receiver was added by hand, so the filters stay on view. Compare the test that opens
        // the dialog for one teacher.
        EXPECT_TRUE(d->FilterGroupBox()->isVisible());
    }
}

TEST_F(fSendMessageDialog, TeamMembersSwitchTheRestrictionToTheTeam)
{
    auto d = SendDialog();
    d->show();
    d->SetAuswahl(TSendMessageDialog::auTeammitglieder);
    // Nothing but the selection was set, so the dialog itself must have moved the restriction to
    // the team. It then offers the object list and locks the grade field.
    EXPECT_EQ(d->Details1ComboBox()->currentIndex(), int(TSendMessageDialog::deTeam));
    EXPECT_TRUE(d->StammobjektComboBox()->isEnabled());
    EXPECT_FALSE(d->StufeEdit()->isEnabled());
    // The restriction is active but no team is chosen yet, which gives no recipients instead of
    // all of them.
    EXPECT_EQ(d->ReceiverCount(), 0);
}

TEST_F(fSendMessageDialog, TheMessageLimitLeavesRoomForThePrefix)
{
    GetOptions()->SetSMSPraefix(QStringLiteral("Tesmar:")); // 7 characters
    auto d = SendDialog();
    d->show();
    EXPECT_EQ(d->MaxMessageLength(), 152);
    EXPECT_EQ(d->ZeichenUebrigLabel()->text(), QStringLiteral("Noch 152 Zeichen übrig"));
    // Of the 200 characters the edit keeps 152 and drops the last 48, so the label ends at 0 and
    // does not go negative.
    d->MessageEdit()->setPlainText(QString(200, QLatin1Char('x')));
    EXPECT_EQ(d->MessageEdit()->toPlainText().size(), 152);
    EXPECT_EQ(d->ZeichenUebrigLabel()->text(), QStringLiteral("Noch 0 Zeichen übrig"));
}

TEST_F(fSendMessageDialog, CountingAndGreyingFollowTheCheckBoxes)
{
    auto d = SendDialog();
    d->show();
    d->SetAuswahl(TSendMessageDialog::auSchueler);
    // Anna: e-mail only; Ben: SMS only; Cem: nothing.
    ASSERT_EQ(d->ReceiverCount(), 3);
    // Row 2 is Cem, who has neither address nor number, so both columns say no.
    EXPECT_EQ(d->SendToGrid()->item(2, 2)->text(), QStringLiteral("Nein"));
    EXPECT_EQ(d->SendToGrid()->item(2, 3)->text(), QStringLiteral("Nein"));
    // The current cell is put on Anna's row, while the colours are read from rows 1 and 2.
    d->SendToGrid()->setCurrentCell(0, 1);
    auto counts = d->CountReceivers();
    EXPECT_EQ(counts.Email, 1);
    EXPECT_EQ(counts.SMS, 1);
    // Rows counts the recipients reached by at least one ticked channel: Anna by e-mail and Ben by
    // SMS make 2, and Cem does not count.
    EXPECT_EQ(counts.Rows, 2);
    EXPECT_NE(d->SendToGrid()->item(2, 1)->background().style(), Qt::NoBrush);
    EXPECT_EQ(d->SendToGrid()->item(1, 1)->background().style(), Qt::NoBrush);
    // Without SMS Ben can no longer be reached, so the row count falls from 2 to 1 and his row
    // turns grey like Cem's.
    d->SMSCheckBox()->setChecked(false);
    counts = d->CountReceivers();
    EXPECT_EQ(counts.SMS, 0);
    EXPECT_EQ(counts.Rows, 1);
    EXPECT_NE(d->SendToGrid()->item(1, 1)->background().style(), Qt::NoBrush);
    EXPECT_FALSE(d->SendButton()->isEnabled()); // no message yet
    d->MessageEdit()->setPlainText(QStringLiteral("Hallo"));
    EXPECT_TRUE(d->SendButton()->isEnabled());
    // SMS is already off, so this removes the last channel. The button locks again although a
    // message is present.
    d->EmailCheckBox()->setChecked(false);
    EXPECT_FALSE(d->SendButton()->isEnabled());
}

TEST_F(fSendMessageDialog, OpenedForOneTeacherItShowsThatRowAlone)
{
    auto d = SendDialog();
    // Adding a receiver before show() is what puts the dialog into its single-recipient form, with
    // the filter box hidden.
    d->AddReceiver(S->KRA);
    d->show();
    EXPECT_FALSE(d->FilterGroupBox()->isVisible());
    ASSERT_EQ(d->ReceiverCount(), 1);
    EXPECT_EQ(d->ReceiverObject(0), S->KRA);
    EXPECT_EQ(d->SendToGrid()->item(0, 1)->text(), QStringLiteral("Krause, Clara (KRA)"));
}

TEST_F(fSendMessageDialog, AMessageToThreeTeachersArrivesOncePerTeacher)
{
    ASSERT_TRUE(peers::TestCA::Shared().Made());
    QTemporaryDir store;
    // The login given here must match the name and password that UseSmtp writes into the options.
    auto smtp = peers::StartSmtp(store.path(), QStringLiteral("starttls"), QStringLiteral("lehrer:geheim"));
    ASSERT_TRUE(smtp->Started()) << smtp->Errors().toStdString();
    UseSmtp(smtp->Port());
    // The SMS options are empty: their box, and the e-mails still go.
    // The user types the message and presses Send once the dialog is up.
    QTimer user;
    // Set before the click, because the timer can fire again while the mails are being sent.
    // Without it a later tick would fill in and send the same dialog a second time.
    bool sent = false;
    QObject::connect(&user, &QTimer::timeout, [&sent] {
        if (sent)
            return;
        // The dialog is created inside ExecuteSendMessageDialog, so the test has no pointer to it
        // and looks for it among the open windows.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<TSendMessageDialog*>(w); d && d->isVisible()) {
                sent = true;
                d->BetreffEdit()->setText(QStringLiteral("Änderung für [Vorname]"));
                d->MessageEdit()->setPlainText(QStringLiteral("Bitte Vertretungsplan prüfen."));
                d->SendButton()->click();
                // A failed run leaves the dialog open: the user gives up.
                if (d->isVisible())
                    d->SetModalResult(mrCancel);
            }
    });
    user.start(20);
    // This blocks until the dialog closes. The timer has to be running before the call, as nothing
    // after it could press the button.
    ExecuteSendMessageDialog(nullptr);
    user.stop();
    ASSERT_TRUE(sent);
    EXPECT_FALSE(Boxes.Captions.contains(QStringLiteral("Fehler"))) << Boxes.Texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Boxes.Texts.join(QLatin1Char('|')).contains(QStringLiteral("Keine SMS-Verbindung vorhanden.")));
    ASSERT_FALSE(Boxes.Captions.isEmpty());
    EXPECT_EQ(Boxes.Captions.last(), QStringLiteral("Mitteilung(en) gesendet"));
    // No filter was touched, so the three mails are those to the three teachers of the plan.
    EXPECT_EQ(Boxes.Texts.last(), QStringLiteral("Folgende Mitteilung(en) wurden gesendet:\n3 E-Mail-Nachricht(en) und "
                                                 "\n0 SMS-Nachricht(en)"));
    const QJsonArray mails = peers::ParseMails(store.path());
    ASSERT_EQ(mails.size(), 3);
    QStringList to;
    for (const QJsonValue& m : mails) {
        to << m[QStringLiteral("to")].toString();
        EXPECT_EQ(m[QStringLiteral("from")].toString(), QStringLiteral("sekretariat@schule.example"));
        // Only the fixed part of the subject is compared, as the rest takes the place of [Vorname]
        // and differs for each recipient.
        EXPECT_TRUE(m[QStringLiteral("subject")].toString().startsWith(QStringLiteral("Änderung für ")));
        EXPECT_TRUE(m[QStringLiteral("body")].toString().startsWith(QStringLiteral("Bitte Vertretungsplan prüfen.\n\n--\n"
                                                                                     "CREATED BY Tesmar | ")));
    }
    // The mails are compared unsorted: they must arrive in plan order, and each address exactly
    // once.
    EXPECT_EQ(to, (QStringList{QStringLiteral("mue@schule.example"), QStringLiteral("sch@schule.example"),
                               QStringLiteral("kra@schule.example")}));
}

TEST_F(fSendMessageDialog, AnSmtpFailureNamesTheRecipientAndKeepsTheDialogOpen)
{
    QTemporaryDir store;
    auto smtp = peers::StartSmtp(store.path(), QStringLiteral("none"), QStringLiteral("lehrer:geheim"));
    ASSERT_TRUE(smtp->Started());
    UseSmtp(smtp->Port()); // STARTTLS required, the server has none
    auto d = SendDialog();
    d->AddReceiver(S->MUE);
    d->show();
    // With SMS off the e-mail is the only thing attempted, so the outcome depends on the SMTP
    // failure alone.
    d->SMSCheckBox()->setChecked(false);
    d->MessageEdit()->setPlainText(QStringLiteral("Test"));
    d->SendButtonClick();
    // mrNone means that the dialog has not been closed, so the user can correct the settings and
    // try again.
    EXPECT_EQ(d->ModalResult(), int(mrNone));
    EXPECT_TRUE(Boxes.Texts.contains(QStringLiteral("The message was not sent successfully: mue@schule.example")));
    EXPECT_EQ(d->ResEmailCount, 0);
    EXPECT_EQ(QDir(store.path()).entryList({QStringLiteral("*.eml")}).size(), 0);
}

TEST_F(fSendMessageDialog, TwoHundredMessagesKeepTheDialogResponsive)
{
    QTemporaryDir store;
    auto smtp = PlainSmtp(store);
    ASSERT_TRUE(smtp->Started());
    // With the three teachers of the fixture this makes 200. The codes run from L000 to L196,
    // padded to three digits, and the addresses from l0 to l196. They must exist before the dialog
    // is opened and fills its grid.
    for (int i = 0; i < 197; ++i)
        B->Lehrer(QStringLiteral("L%1").arg(i, 3, 10, QLatin1Char('0')))
            ->SetEmail(QStringLiteral("l%1@schule.example").arg(i));
    auto d = SendDialog();
    d->show();
    ASSERT_EQ(d->ReceiverCount(), 200);
    d->SMSCheckBox()->setChecked(false);
    d->MessageEdit()->setPlainText(QStringLiteral("Test"));
    int ticks = 0;
    // Stays at -1 if no tick ever meets a progress dialog, which the last check would then report.
    int64_t seenProgress = -1;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        // The progress dialog need not exist at every tick, so the pointer is tested before it is
        // read. The maximum keeps the highest count seen.
        if (d->ProgressDialog())
            seenProgress = std::max(seenProgress, d->ProgressDialog()->Completed());
    });
    timer.start(20);
    // The call returns after the whole run, so the timer can only tick if the sending handles
    // events in between.
    d->SendButtonClick();
    timer.stop();
    EXPECT_EQ(d->ResEmailCount, 200);
    EXPECT_EQ(d->ModalResult(), int(mrOk));
    EXPECT_EQ(QDir(store.path()).entryList({QStringLiteral("*.eml")}).size(), 200);
    // The window messages went on while the run lasted.
    EXPECT_GT(ticks, 5);
    // More than half of the 200 messages must have been seen as done while the run was going on,
    // so a progress display that appears but stands still would fail.
    EXPECT_GT(seenProgress, 100);
}

TEST_F(fSendMessageDialog, TheEmergencyReachesEveryTeacherAndTheStudentsUnlessExcluded)
{
    GetOptions()->SetEmergencyMessage(QStringLiteral("Feueralarm!"));
    {
        // The inner block frees the first dialog before the second one is opened, so the second
        // can only know the text and the check box from what was stored.
        auto d = EmergencyDialog();
        d->show();
        EXPECT_EQ(d->MessageEdit()->toPlainText(), QStringLiteral("Feueralarm!"));
        // Three teachers and three students. Cem has a row although nothing can reach him, which
        // is why both counts below are smaller.
        EXPECT_EQ(d->ReceiverCount(), 6);
        const auto counts = d->CountReceivers();
        EXPECT_EQ(counts.Email, 4); // three teachers and Anna
        EXPECT_EQ(counts.SMS, 4);   // three teachers and Ben
        EXPECT_TRUE(d->SendButton()->isEnabled());
        // Edited and cancelled: the text stays for the next time.
        d->MessageEdit()->setPlainText(QStringLiteral("Bitte Gebäude verlassen"));
        d->SchuelerNichtCheckBox()->setChecked(true);
        d->CancelButton()->click();
    }
    EXPECT_EQ(GetOptions()->EmergencyMessage(), QStringLiteral("Bitte Gebäude verlassen"));
    auto d = EmergencyDialog();
    d->show();
    EXPECT_EQ(d->MessageEdit()->toPlainText(), QStringLiteral("Bitte Gebäude verlassen"));
    // The check box was kept through the cancel as well, so the students are missing from the new
    // dialog without another click.
    EXPECT_EQ(Names(d.get()), (QStringList{QStringLiteral("MUE"), QStringLiteral("SCH"), QStringLiteral("KRA")}));
}

TEST_F(fSendMessageDialog, TheEmergencyNeedsTheSmtpLoginWhereTheSendDialogDoesNot)
{
    QTemporaryDir store;
    // PlainSmtp leaves the user name empty. The emergency dialog takes that as no connection,
    // while the send dialog further down delivers with the same options.
    auto smtp = PlainSmtp(store);
    ASSERT_TRUE(smtp->Started());
    GetOptions()->SetEmergencyMessage(QStringLiteral("Feueralarm!"));
    auto e = EmergencyDialog();
    e->show();
    e->SMSCheckBox()->setChecked(false);
    e->SendButton()->click();
    EXPECT_TRUE(Boxes.Texts.join(QLatin1Char('|')).contains(QStringLiteral("Keine SMTP-Verbindung vorhanden.")));
    EXPECT_EQ(e->ResEmailCount, 0);
    // The folder is checked to be empty here, so the one mail found at the end must come from the
    // send dialog.
    EXPECT_EQ(QDir(store.path()).entryList({QStringLiteral("*.eml")}).size(), 0);

    auto d = SendDialog();
    d->AddReceiver(S->MUE);
    d->show();
    d->SMSCheckBox()->setChecked(false);
    d->MessageEdit()->setPlainText(QStringLiteral("Test"));
    d->SendButtonClick();
    EXPECT_EQ(d->ResEmailCount, 1);
    EXPECT_EQ(QDir(store.path()).entryList({QStringLiteral("*.eml")}).size(), 1);
}

TEST_F(fSendMessageDialog, SubjectMessageAndCheckBoxesAreKeptBetweenUses)
{
    {
        // This dialog is neither sent nor cancelled. Freeing it at the end of the block has to be
        // enough to store its contents.
        auto d = SendDialog();
        d->show();
        d->BetreffEdit()->setText(QStringLiteral("Elternabend"));
        d->MessageEdit()->setPlainText(QStringLiteral("Heute 19 Uhr"));
        d->SMSCheckBox()->setChecked(false);
    }
    auto d = SendDialog();
    // The second dialog is not shown, so the stored values must already be loaded when the form is
    // created.
    EXPECT_EQ(d->BetreffEdit()->text(), QStringLiteral("Elternabend"));
    EXPECT_EQ(d->MessageEdit()->toPlainText(), QStringLiteral("Heute 19 Uhr"));
    EXPECT_FALSE(d->SMSCheckBox()->isChecked());
    EXPECT_TRUE(d->EmailCheckBox()->isChecked());
}

TEST_F(fSendMessageDialog, WithoutTeachersAndStudentsTheEmergencyCannotBeSent)
{
    // The plan is emptied before the dialog opens, after which S and the student pointers must not
    // be used. TearDown repeats both steps, which does nothing more to an empty pointer and an
    // empty plan.
    B.reset();
    GetPlan()->Clear();
    GetOptions()->SetEmergencyMessage(QStringLiteral("Feueralarm!"));
    auto d = EmergencyDialog();
    d->show();
    EXPECT_EQ(d->ReceiverCount(), 0);
    // The message is set, so the missing recipients are what keeps the button locked.
    EXPECT_FALSE(d->SendButton()->isEnabled());
}

// The SMS runs against the fake gateway, whose address and password stand in
// the installation settings of this test; the SMS message file is kept in a
// folder of the test.
struct fSendMessageDialogSMS : fSendMessageDialog
{
    std::unique_ptr<peers::LoopbackPeer> Gateway;

    void SetUp() override
    {
        // The base comes first, as it prepares the plan, the user registry and the folder that the
        // steps below build on. A failed ASSERT further down skips the test body, but TearDown
        // still runs.
        fSendMessageDialog::SetUp();
        ASSERT_TRUE(peers::TestCA::Shared().Made());
        Gateway = peers::StartSmsGateway();
        ASSERT_TRUE(Gateway->Started()) << Gateway->Errors().toStdString();
        TMarletINetSession::SetDefaultCaFile(peers::TestCA::Shared().CaFile());
        platform::SetRegistryFolder(platform::RegistryScope::LocalMachine, Ordner.filePath(QStringLiteral("machine")));
        platform::TTesmarPathsSources sources;
        // The folders are created before the paths are initialised from them.
        for (const char* folder : {"bin", "common", "user/Korbel Systems/Tesmar 6", "docs"})
            QDir().mkpath(Ordner.filePath(QString::fromLatin1(folder)));
        sources.ProgramFolder = Ordner.filePath(QStringLiteral("bin"));
        sources.CommonAppData = Ordner.filePath(QStringLiteral("common"));
        sources.UserAppData = Ordner.filePath(QStringLiteral("user"));
        sources.CommonDocuments = Ordner.filePath(QStringLiteral("docs"));
        // The paths are already set up when a test starts, so they are closed before being opened
        // again with the test's folders.
        FinalizeTesmarPaths();
        InitializeTesmarPaths(sources);
        // This must come before the gateway password is written, since Protect below uses
        // whichever store is set at that moment.
        platform::SetSecretStore(platform::CreateFileSecretStore(Ordner.filePath(QStringLiteral("keys/t.key"))));
        platform::Registry machine(platform::RegistryScope::LocalMachine, false);
        ASSERT_TRUE(machine.OpenKey(QStringLiteral("\\Software\\Korbel Systems\\Tesmar 6\\Ondo"), true));
        machine.WriteString(QStringLiteral("SMSGatewayUrl"),
                            peers::PeerUrl(QStringLiteral("https"), Gateway->Port(), QString()));
        machine.WriteString(QStringLiteral("SMSGatewayPassword"),
                            platform::SecretStore()->Protect(QStringLiteral("SMSGatewayPassword"), QStringLiteral("geheim")));
        GetOptions()->SetSMSPassword(QStringLiteral("api1"));
        GetOptions()->SetSMSUserName(QStringLiteral("schule"));
    }
    // Undoes the additions of this fixture first and leaves the rest to the base. Initialising the
    // paths without sources puts the default folders back for the tests that follow.
    void TearDown() override
    {
        platform::SetSecretStore(nullptr);
        platform::SetRegistryFolder(platform::RegistryScope::LocalMachine, QString());
        FinalizeTesmarPaths();
        InitializeTesmarPaths();
        fSendMessageDialog::TearDown();
    }

    // Name, kind and text of each SMS in the message file.
    static QStringList Logged()
    {
        // A new broker reads the file from disk, so the tests see what was really saved and not
        // what the dialog's own broker holds in memory.
        TMarletSMSBroker broker;
        broker.LoadMessagesFromFile(SMSFile());
        QStringList lines;
        // The list may only be used between LockMessages and UnlockMessages, so its contents are
        // copied into strings before the lock is given back.
        TMarletSMSMessageList* list = broker.LockMessages();
        for (int32_t i = 0; i < list->Count(); ++i)
            lines << list->GetItem(i)->RecipientName + QLatin1Char('|') + list->GetItem(i)->RecipientType +
                         QLatin1Char('|') + list->GetItem(i)->Text;
        broker.UnlockMessages();
        return lines;
    }
};

TEST_F(fSendMessageDialogSMS, TheEmergencyRecordsEachSMSWithTheRecipientsTextAndKind)
{
    GetOptions()->SetEmergencyMessage(QStringLiteral("Feueralarm!"));
    auto d = EmergencyDialog();
    d->show();
    d->EmailCheckBox()->setChecked(false);
    d->SendButton()->click();
    EXPECT_EQ(d->ModalResult(), int(mrOk)) << Boxes.Texts.join(QLatin1Char('|')).toStdString();
    // KRA is absent today but still counted: the emergency does not ask who is present.
    EXPECT_EQ(d->ResSMSCount, 4); // three teachers and Ben
    const QStringList logged = Logged();
    ASSERT_EQ(logged.size(), 4);
    EXPECT_EQ(logged.at(0), QStringLiteral("MUE|Lehrer|Tesmar:Feueralarm!"));
    // Teachers come before students, so Ben is the last of the four. Only the kind and the text of
    // his entry are compared, and his name is left open.
    EXPECT_TRUE(logged.at(3).endsWith(QStringLiteral("|Schüler|Tesmar:Feueralarm!"))) << logged.at(3).toStdString();
}

TEST_F(fSendMessageDialogSMS, TheSendDialogRecordsItsSMSWithoutNameAndKind)
{
    auto d = SendDialog();
    d->AddReceiver(S->SCH);
    d->show();
    d->EmailCheckBox()->setChecked(false);
    d->MessageEdit()->setPlainText(QStringLiteral("Bitte ins Büro"));
    d->SendButtonClick();
    EXPECT_EQ(d->ResSMSCount, 1) << Boxes.Texts.join(QLatin1Char('|')).toStdString();
    // Name and kind are empty, so the line begins with the two separators. The prefix is still put
    // before the text.
    EXPECT_EQ(Logged(), QStringList{QStringLiteral("||Tesmar:Bitte ins Büro")});
}

} // namespace tfSendMessageDialog_
