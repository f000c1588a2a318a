// The options dialog: every control round-trips through the files, the
// owner's country and region gate OK, the start-file and password checks,
// stored passwords stay out of the boxes, and a failed save keeps the
// previous options file.
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "app/fOptionsDialog.h"
#include "app/uStorageModule.h"
#include "controls/uColors.h"
#include "foundation/MarletContainers.h"
#include "foundation/MarletMsgBox.h"
#include "plan/uPlandaten_Einstellungen.h"
#include "plan/uSite.h"
#include "platform/Registry.h"
#include "remote/uNetwork.h"
#include "platform/SecretStore.h"
#include "support/ScopedTesmarPaths.h"
#include "views/uOptions.h"
#include "views/fEmergencyMessageDialog.h"
#include "views/fSendMessageDialog.h"
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLockFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QToolButton>

#include <memory>

namespace tfOptionsDialog_ {

// Index of Germany in the country box and in OptionsCountryList(). The tests choose countries by
// index, so a change in the list's order has to be followed here. The next index, 47, serves as a
// country without regions.
constexpr int Deutschland = 46;

// The value a control shows, as text.
QString ShownValue(QWidget* AControl)
{
    // The first cast that fits decides, so a control class derived from another one in this chain
    // has to be tested before its base. ChangeValue() goes through the types in the same order.
    if (auto* color = dynamic_cast<TOptionsColorBox*>(AControl))
        return QString::number(color->Value());
    if (auto* check = dynamic_cast<QCheckBox*>(AControl))
        return check->isChecked() ? QStringLiteral("an") : QStringLiteral("aus");
    if (auto* toggle = dynamic_cast<QToolButton*>(AControl))
        return toggle->isChecked() ? QStringLiteral("an") : QStringLiteral("aus");
    if (auto* edit = dynamic_cast<QLineEdit*>(AControl))
        return edit->text();
    // An editable box may hold text that is none of its items, so its text is compared. A fixed
    // list is known by its index alone.
    if (auto* combo = dynamic_cast<QComboBox*>(AControl))
        return combo->isEditable() ? combo->currentText() : QString::number(combo->currentIndex());
    if (auto* time = dynamic_cast<QTimeEdit*>(AControl))
        return time->time().toString(QStringLiteral("HH:mm"));
    if (auto* spin = dynamic_cast<QSpinBox*>(AControl))
        return QString::number(spin->value());
    if (auto* real = dynamic_cast<QDoubleSpinBox*>(AControl))
        return QString::number(real->value());
    if (auto* memo = dynamic_cast<QPlainTextEdit*>(AControl))
        return memo->toPlainText();
    // A null pointer or a type without a branch ends here. ChangeValue() leaves such a control
    // alone, so the text is "?" before and after, and the round-trip test reports it as unchanged.
    return QStringLiteral("?");
}

// Gives a control a value other than the one it shows.
void ChangeValue(QWidget* AControl, int ASerial)
{
    // The object name makes the text differ from box to box, so two boxes whose values were
    // swapped on the way through the files would show up.
    const QString text = QStringLiteral("Wert %1").arg(AControl->objectName());
    // ASerial gives each colour box its own value: serial 1 yields 0x204061. The variable combo
    // stays in scope for the later else branches, so a fixed list steps on by one index, from -1
    // to 0 and from the last item back to the first; it needs two items or more to change. Times
    // wrap at midnight (23:45 becomes 00:15), and numbers that would pass their maximum go to
    // their minimum.
    if (auto* color = dynamic_cast<TOptionsColorBox*>(AControl))
        color->SetValue(0x204060 + ASerial);
    else if (auto* check = dynamic_cast<QCheckBox*>(AControl))
        check->setChecked(!check->isChecked());
    else if (auto* toggle = dynamic_cast<QToolButton*>(AControl))
        toggle->setChecked(!toggle->isChecked());
    else if (auto* edit = dynamic_cast<QLineEdit*>(AControl))
        edit->setText(text);
    else if (auto* combo = dynamic_cast<QComboBox*>(AControl); combo && combo->isEditable())
        combo->setCurrentText(text);
    else if (combo)
        combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
    else if (auto* time = dynamic_cast<QTimeEdit*>(AControl))
        time->setTime(time->time().addSecs(30 * 60));
    else if (auto* spin = dynamic_cast<QSpinBox*>(AControl))
        spin->setValue(spin->value() == spin->maximum() ? spin->minimum() : spin->value() + 1);
    else if (auto* real = dynamic_cast<QDoubleSpinBox*>(AControl))
        real->setValue(real->value() + 0.25 > real->maximum() ? real->minimum() : real->value() + 0.25);
    else if (auto* memo = dynamic_cast<QPlainTextEdit*>(AControl))
        memo->setPlainText(text);
}

// Gives each test its own folder for files, registry and keys, and catches the message boxes.
// Options, site info and colours are global objects reached through functions such as
// GetOptions(), so they have to be loaded anew before each test and let go after it.
struct TOptionsFixture : ::testing::Test
{
    // The redirections come first and Reload() last: the storage module and the three stores must
    // find the test's folder, registry and key file in place when they start.
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Paths = std::make_unique<testsupport::TScopedTesmarPaths>(Dir.path());
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, Path("reg"));
        platform::SetSecretStore(platform::CreateFileSecretStore(Path("keys/TesmarOndo.key")));
        platform::SetMessageBoxPresenter(&Boxes);
        Storage = std::make_unique<TStorageModule>();
        Reload();
    }
    // Undoes SetUp() while the folder still exists. Steps still pending are waited for first,
    // because they may use what is taken down next; this is an EXPECT, so the cleanup goes on even
    // when the wait fails. Loading "none.opt", a file no test writes, keeps this test's options
    // from reaching the next one.
    void TearDown() override
    {
        EXPECT_TRUE(shelltest::WaitForPendingSteps());
        platform::SetMessageBoxPresenter(nullptr);
        Storage.reset();
        LoadOptions(Path("none.opt"));
        platform::SetSecretStore(nullptr);
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, QString());
        Paths.reset();
    }
    // The three stores as a new start reads them from their files.
    void Reload()
    {
        // Replaces what the global stores hold in memory. Tests call this again after saving, so
        // that the values they then read come from the files.
        LoadOptions(Path("TesmarOndo.opt"));
        LoadSiteInfo(Path("Tesmar.site"));
        InitColors(Path("Tesmar.colors"));
    }
    QString Path(const char* AName) const { return Dir.filePath(QString::fromUtf8(AName)); }
    std::unique_ptr<TOptionsDialog> Open()
    {
        // Builds the dialog and fills its controls from the stores without showing it. The caller
        // owns it. Values put into the stores after Fill() are not in its controls, so tests set
        // up the stores before they call Open().
        std::unique_ptr<TOptionsDialog> dialog(TMarletForm::CreateForm<TOptionsDialog>());
        dialog->Fill();
        return dialog;
    }
    // The country has to be chosen first, because the region box gets its items from it. An empty
    // or unknown region makes findText() return -1, which leaves the region unchosen.
    static void ChooseOwnerCountry(TOptionsDialog* ADialog, int ACountry, const QString& ARegion)
    {
        ADialog->LandBox()->setCurrentIndex(ACountry);
        ADialog->RegionBox()->setCurrentIndex(ADialog->RegionBox()->findText(ARegion));
    }
    static QByteArray Bytes(const QString& AFileName)
    {
        // A file that cannot be opened gives the same empty array as an empty file, so a test that
        // compares contents first has to make sure that there are some.
        QFile file(AFileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Declared first and therefore destroyed last: the folder is removed only after the members
    // that work inside it are gone.
    QTemporaryDir Dir;
    std::unique_ptr<testsupport::TScopedTesmarPaths> Paths;
    // Takes the place of the real message boxes and collects their texts. The texts add up during
    // a test, so loops that count them clear the list at the start of each round. The presenter is
    // set as a plain pointer to this member, so TearDown() takes it back before the fixture goes.
    testsupport::TBoxRecorder Boxes;
    std::unique_ptr<TStorageModule> Storage;
};

// The controls of a dialog that the table goes over: every bound control
// and the size and bold parts of the font objects.
std::vector<QWidget*> TableControls(TOptionsDialog* ADialog)
{
    std::vector<QWidget*> controls;
    // Country and region are left out because the region's items depend on the country; changing
    // each by itself would give no valid pair. ChooseOwnerCountry() sets them together.
    for (const TOptionsDialog::TBinding& binding : ADialog->Bindings())
        if (binding.Key != QStringLiteral("Land") && binding.Key != QStringLiteral("Region"))
            controls.push_back(binding.Control);
    // findChild() returns null for a name that does not exist. The null goes into the list and is
    // caught by the ASSERT in the round-trip test.
    for (const char* name : {"StandInFontSize", "StandInFontStyle", "ActPlanFontSize", "ActPlanFontStyle"})
        controls.push_back(ADialog->findChild<QWidget*>(QString::fromUtf8(name)));
    return controls;
}

} // namespace tfOptionsDialog_

using namespace tfOptionsDialog_;
using fOptionsDialog = TOptionsFixture;

// Changes the controls in one dialog, presses OK, drops the memory state with Reload() and
// compares a second dialog with the noted values. A control that is not saved, not loaded or mixed
// up with another fails under its object name.
TEST_F(fOptionsDialog, EveryControlKeepsItsValueThroughOkTheFilesAndReopening)
{
    std::map<QString, QString> expected;
    {
        auto dialog = Open();
        const std::vector<QWidget*> controls = TableControls(dialog.get());
        // A lower bound, so that a binding table that came out empty or short cannot let the loops
        // below pass with little or nothing checked.
        ASSERT_GT(controls.size(), 150u);
        int serial = 0;
        for (QWidget* control : controls) {
            ASSERT_NE(control, nullptr);
            const QString before = ShownValue(control);
            ChangeValue(control, ++serial);
            // The expected value is read back from the control instead of being computed, so
            // rounding or limiting done by the control itself does not count as a loss.
            expected[control->objectName()] = ShownValue(control);
            EXPECT_NE(ShownValue(control), before) << control->objectName().toStdString();
        }
        // OK stays disabled without an owner country, and Germany also needs a region.
        ChooseOwnerCountry(dialog.get(), Deutschland, QStringLiteral("Hessen"));
        // Each password contains its own key, for instance "Geheim-SMTPPassword", so that swapped
        // passwords are noticed. The shared beginning "Geheim-" is what the search through the
        // files below looks for.
        for (const TOptionsDialog::TPasswordPair& pair : dialog->PasswordPairs()) {
            pair.Box->setText(QStringLiteral("Geheim-") + pair.Key);
            pair.Confirm->setText(QStringLiteral("Geheim-") + pair.Key);
        }
        dialog->show();
        ASSERT_TRUE(dialog->OkButton()->isEnabled());
        // A real click takes the way through the button and sets the modal result, which a direct
        // call of ApplyAndSave() would leave out.
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        EXPECT_EQ(dialog->ModalResult(), mrOk);
        EXPECT_TRUE(Boxes.Texts.isEmpty()) << Boxes.Texts.join(QStringLiteral(" | ")).toStdString();
    }
    // No password stands in the clear in any of the files.
    for (const char* file : {"TesmarOndo.opt", "Tesmar.site", "Tesmar.colors"})
        EXPECT_FALSE(Bytes(Path(file)).contains("Geheim-")) << file;

    // Without this the checks below would read the objects that the dialog has just written and
    // say nothing about the files.
    Reload();
    EXPECT_EQ(GetSiteInfo()->Besitzer()->Land(), QStringLiteral("Deutschland"));
    EXPECT_EQ(GetSiteInfo()->Besitzer()->Region(), QStringLiteral("Hessen"));
    EXPECT_EQ(GetOptions()->ServerUserPassword(), QStringLiteral("Geheim-ServerUserPwd"));
    EXPECT_EQ(GetOptions()->SMTPPassword(), QStringLiteral("Geheim-SMTPPassword"));
    EXPECT_EQ(GetOptions()->SMSPassword(), QStringLiteral("Geheim-SMSPassword"));
    // These two passwords are only compared through a check, not read back as text. The key
    // FullScreenPassword belongs to CheckPassword() and SetPassword() of the options.
    EXPECT_TRUE(GetOptions()->CheckPassword(QStringLiteral("Geheim-FullScreenPassword")));
    EXPECT_TRUE(GetOptions()->CheckOptionsPassword(QStringLiteral("Geheim-OptionsPassword")));

    auto dialog = Open();
    for (QWidget* control : TableControls(dialog.get()))
        EXPECT_EQ(ShownValue(control), expected[control->objectName()]) << control->objectName().toStdString();
    EXPECT_EQ(dialog->LandBox()->currentIndex(), Deutschland);
    EXPECT_EQ(dialog->RegionBox()->currentText(), QStringLiteral("Hessen"));
    // The boxes of stored passwords stay empty and say that one is stored.
    for (const TOptionsDialog::TPasswordPair& pair : dialog->PasswordPairs()) {
        EXPECT_TRUE(pair.Box->text().isEmpty()) << pair.Key.toStdString();
        EXPECT_EQ(pair.Box->echoMode(), QLineEdit::Password);
        EXPECT_FALSE(pair.Box->placeholderText().isEmpty()) << pair.Key.toStdString();
    }
}

// All cases run in the same dialog, so each starts from the state the one before it left. The last
// case repeats the first after two countries without regions: the region box has to come back with
// its items and OK has to close again.
TEST_F(fOptionsDialog, CountryAndRegionGateOk)
{
    auto dialog = Open();
    dialog->show();
    // isVisibleTo() also takes account of hidden parents between a control and the dialog, so the
    // page has to be selected before its controls are asked.
    dialog->SelectPage(QStringLiteral("Meine Daten"));
    // New options have no owner country: OK waits for one.
    EXPECT_EQ(dialog->LandBox()->currentIndex(), -1);
    EXPECT_FALSE(dialog->OkButton()->isEnabled());
    EXPECT_TRUE(dialog->MissingDataPanel()->isVisibleTo(dialog.get()));
    struct TCase
    {
        int Country;
        const char* Region;
        bool RegionShown;
        bool OkEnabled;
    } cases[] = {
        {Deutschland, "", true, false},
        {Deutschland, "Bayern", true, true},
        {Deutschland + 1, "", false, true},
        {0, "", false, true},
        {Deutschland, "", true, false},
    };
    // Traced for index 46: without a region the box shows 16 items and OK is disabled; with
    // "Bayern" OK opens. Index 47 and index 0 hide and empty the region box, and OK needs nothing
    // more.
    for (const TCase& c : cases) {
        ChooseOwnerCountry(dialog.get(), c.Country, QString::fromUtf8(c.Region));
        EXPECT_EQ(dialog->RegionBox()->isVisibleTo(dialog.get()), c.RegionShown) << c.Country << c.Region;
        EXPECT_EQ(dialog->RegionBox()->count(), c.RegionShown ? 16 : 0);
        EXPECT_EQ(dialog->OkButton()->isEnabled(), c.OkEnabled) << c.Country << c.Region;
        EXPECT_EQ(dialog->MissingDataPanel()->isVisibleTo(dialog.get()), !c.OkEnabled);
    }
    // Size and last entry pin down the list, whose positions are used as indexes: "Ungarn" stands
    // at 248.
    EXPECT_EQ(OptionsCountryList().size(), 249);
    EXPECT_EQ(OptionsCountryList().last(), QStringLiteral("Ungarn"));

    // A stored country that is not in the list leaves the box empty; OK then
    // goes back to "Meine Daten" without a message and keeps the dialog open.
    GetSiteInfo()->Besitzer()->SetLand(QStringLiteral("Atlantis"));
    auto other = Open();
    other->SelectPage(QStringLiteral("Sprache"));
    EXPECT_EQ(other->LandBox()->currentIndex(), -1);
    // ApplyAndSave() tests the country itself and does not rely on the disabled button, so a
    // direct call is refused too and writes no file.
    EXPECT_FALSE(other->ApplyAndSave());
    EXPECT_EQ(other->ActivePage(), QStringLiteral("Meine Daten"));
    EXPECT_TRUE(Boxes.Texts.isEmpty());
    EXPECT_FALSE(QFile::exists(Path("TesmarOndo.opt")));
}

// The name has to end in ".tesmar" in upper or lower case; containing it is not enough, as
// "plan.tesmar.zip" shows. An empty name is accepted.
TEST_F(fOptionsDialog, FixedStartFileMustEndInTesmar)
{
    struct TCase
    {
        const char* Name;
        bool Accepted;
    } cases[] = {
        {"/schule/plan.tesmar.zip", false}, {"/schule/plan.txt", false}, {"plan", false},
        {"/schule/PLAN.TESMAR", true},      {"", true},
    };
    for (const TCase& c : cases) {
        Boxes.Texts.clear();
        auto dialog = Open();
        // Country 0 has no regions, so it is the shortest way past the country check. The tests
        // below use it for the same reason.
        ChooseOwnerCountry(dialog.get(), 0, QString());
        // The file box is enabled only by this mode, so the radio button is set before the box is
        // used.
        dialog->StartModeButton(TTesmarStartFileMode::spmFix)->setChecked(true);
        EXPECT_TRUE(dialog->StartFileBox()->isEnabled());
        dialog->StartFileBox()->setText(QString::fromUtf8(c.Name));
        EXPECT_EQ(dialog->ApplyAndSave(), c.Accepted) << c.Name;
        if (c.Accepted) {
            EXPECT_EQ(GetOptions()->StartFileMode(), TTesmarStartFileMode::spmFix);
            EXPECT_EQ(GetOptions()->StartFile(), QString::fromUtf8(c.Name));
        } else {
            // An ASSERT, because the next line reads the first entry, which must exist.
            ASSERT_EQ(Boxes.Texts.size(), 1) << c.Name;
            EXPECT_EQ(Boxes.Texts[0],
                      QStringLiteral("Falsche Startdatei. Die Startdatei muss die Endung \".tesmar\" haben."));
            // The refusal comes before the options are changed: a refused name must not reach them
            // even in memory.
            EXPECT_NE(GetOptions()->StartFile(), QString::fromUtf8(c.Name));
        }
    }
    // Another mode clears the start file; the box is disabled meanwhile.
    auto dialog = Open();
    ChooseOwnerCountry(dialog.get(), 0, QString());
    dialog->StartModeButton(TTesmarStartFileMode::spmLast)->setChecked(true);
    EXPECT_FALSE(dialog->StartFileBox()->isEnabled());
    ASSERT_TRUE(dialog->ApplyAndSave());
    EXPECT_EQ(GetOptions()->StartFileMode(), TTesmarStartFileMode::spmLast);
    EXPECT_TRUE(GetOptions()->StartFile().isEmpty());
}

// Two different entries must stop the save, bring up the page that holds the pair and give exactly
// one message. Each pair gets a new dialog, so that only one pair differs at a time.
TEST_F(fOptionsDialog, DifferingPasswordPairsAreRefusedOnTheirPage)
{
    for (const auto& [key, page] : {std::pair{"FullScreenPassword", "Einstellungen"},
                                    std::pair{"OptionsPassword", "Einstellungen"},
                                    std::pair{"ServerUserPwd", "Plandatei"}, std::pair{"SMTPPassword", "E-Mail"}}) {
        Boxes.Texts.clear();
        auto dialog = Open();
        ChooseOwnerCountry(dialog.get(), 0, QString());
        // "Sprache" holds none of the four pairs, so the page checked below can only be active
        // because ApplyAndSave() went there.
        dialog->SelectPage(QStringLiteral("Sprache"));
        TOptionsDialog::TPasswordPair* pair = dialog->PasswordPair(QString::fromUtf8(key));
        ASSERT_NE(pair, nullptr);
        pair->Box->setText(QStringLiteral("eins"));
        pair->Confirm->setText(QStringLiteral("zwei"));
        EXPECT_FALSE(dialog->ApplyAndSave()) << key;
        EXPECT_EQ(dialog->ActivePage(), QString::fromUtf8(page)) << key;
        ASSERT_EQ(Boxes.Texts.size(), 1);
        EXPECT_TRUE(Boxes.Texts[0].contains(QStringLiteral("Kennwort und Kennwortbestätigung stimmen nicht überein.")));
        EXPECT_TRUE(Boxes.Texts[0].contains(QStringLiteral("Löschen Sie beide oder geben Sie sie erneut ein.")));
    }
    // Checked after all four refusals: none of them may have written the file before the passwords
    // were compared.
    EXPECT_FALSE(QFile::exists(Path("TesmarOndo.opt")));
}

// The boxes never show a stored password, so an empty pair has to mean "unchanged". Removing one
// therefore needs its own button. The first dialog tests the empty pairs, the second removes one
// password and replaces the other.
TEST_F(fOptionsDialog, AnEmptyPairKeepsTheStoredPasswordAndRemoveClearsIt)
{
    // Set directly in the options before Open(), so that the dialog finds both passwords as stored
    // ones.
    GetOptions()->SetSMTPPassword(QStringLiteral("smtp-alt"));
    GetOptions()->SetPassword(QStringLiteral("vollbild-alt"));
    {
        auto dialog = Open();
        ChooseOwnerCountry(dialog.get(), 0, QString());
        ASSERT_TRUE(dialog->ApplyAndSave());
    }
    EXPECT_EQ(GetOptions()->SMTPPassword(), QStringLiteral("smtp-alt"));
    EXPECT_TRUE(GetOptions()->CheckPassword(QStringLiteral("vollbild-alt")));
    auto dialog = Open();
    ChooseOwnerCountry(dialog.get(), 0, QString());
    TOptionsDialog::TPasswordPair* smtp = dialog->PasswordPair(QStringLiteral("SMTPPassword"));
    TOptionsDialog::TPasswordPair* screen = dialog->PasswordPair(QStringLiteral("FullScreenPassword"));
    EXPECT_TRUE(smtp->Box->text().isEmpty());
    EXPECT_TRUE(smtp->Clear->isEnabled());
    // Only the button is pressed and both boxes stay empty. The save must tell this from an
    // untouched pair, which would keep "smtp-alt".
    QTest::mouseClick(smtp->Clear, Qt::LeftButton);
    screen->Box->setText(QStringLiteral("vollbild-neu"));
    screen->Confirm->setText(QStringLiteral("vollbild-neu"));
    ASSERT_TRUE(dialog->ApplyAndSave());
    EXPECT_TRUE(GetOptions()->SMTPPassword().isEmpty());
    EXPECT_TRUE(GetOptions()->CheckPassword(QStringLiteral("vollbild-neu")));
    // The old password must stop working as well; accepting the new one alone would not show that
    // it was replaced.
    EXPECT_FALSE(GetOptions()->CheckPassword(QStringLiteral("vollbild-alt")));
}

// A first save creates the files to compare with. The second save meets a locked options file and
// must leave both the options and the colours byte for byte as they were.
TEST_F(fOptionsDialog, AFailedSaveKeepsThePreviousFilesWhole)
{
    {
        auto dialog = Open();
        ChooseOwnerCountry(dialog.get(), 0, QString());
        ASSERT_TRUE(dialog->ApplyAndSave());
    }
    const QByteArray options = Bytes(Path("TesmarOndo.opt"));
    const QByteArray colors = Bytes(Path("Tesmar.colors"));
    // Bytes() returns an empty array for a missing file. Without these two checks, two missing
    // files would compare as equal at the end.
    ASSERT_FALSE(options.isEmpty());
    ASSERT_FALSE(colors.isEmpty());

    auto dialog = Open();
    // static_cast does not check the type, so the key has to name a control of exactly this kind.
    // The same holds for the other casts of Control() in these tests.
    static_cast<QLineEdit*>(dialog->Control(QStringLiteral("UserName")))->setText(QStringLiteral("Neuer Name"));
    static_cast<TOptionsColorBox*>(dialog->Control(QStringLiteral("eventColor")))->SetValue(0x123456);
    // Another program holds the options file while the dialog saves.
    bool closed = false;
    {
        // Stands in for the other program by taking the lock file next to the options file.
        // tryLock(0) does not wait. The lock has to last through ApplyAndSave() and is released at
        // the end of the block.
        QLockFile other(Path("TesmarOndo.opt") + QStringLiteral(".lock"));
        ASSERT_TRUE(other.tryLock(0));
        closed = dialog->ApplyAndSave();
    }

    // The dialog closes; the options stay applied in memory, the files as they were.
    EXPECT_TRUE(closed);
    EXPECT_EQ(GetOptions()->UserName(), QStringLiteral("Neuer Name"));
    EXPECT_EQ(Bytes(Path("TesmarOndo.opt")), options);
    // Only the options file was locked, yet the new colour 0x123456 must not be in the colours
    // file either: the two are not to end up from different saves.
    EXPECT_EQ(Bytes(Path("Tesmar.colors")), colors);
    ASSERT_EQ(Boxes.Texts.size(), 1);
    // Only the end is compared, so the message may have other text in front of this sentence.
    EXPECT_TRUE(Boxes.Texts[0].endsWith(
        QStringLiteral("Datei \"%1\" konnte nicht gespeichert werden.").arg(GetOptions()->FileName())))
        << Boxes.Texts[0].toStdString();
}

// The reset works on the boxes of the dialog and skips the colour of overdue tasks (25). As the
// dialog is then cancelled, the stored header colour (22) must still be the one set here.
TEST_F(fOptionsDialog, ColourResetLeavesOverdueTasksAndCancelKeepsTheStoredColours)
{
    GetOptions()->SchedulerColors()->SetValue(25, 0x010101);
    GetOptions()->SchedulerColors()->SetValue(22, 0x020202);
    auto dialog = Open();
    auto* header = static_cast<TOptionsColorBox*>(dialog->Control(QStringLiteral("SchedulerColors22")));
    auto* overdue = static_cast<TOptionsColorBox*>(dialog->Control(QStringLiteral("SchedulerColors25")));
    auto* absence = static_cast<TOptionsColorBox*>(dialog->Control(QStringLiteral("absenceColor")));
    // Changed in the dialog only, so the reset has to replace values that were just entered as
    // well as stored ones.
    absence->SetValue(0x030303);
    dialog->SelectPage(QStringLiteral("Farben"));
    // The same caption also stands on the button for the update address. The loop therefore takes
    // the button whose parent also contains the header colour box; the first button found merely
    // keeps the pointer from being null.
    auto* reset = dialog->findChild<QPushButton*>();
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Standardangabe wiederherstellen") && button->parentWidget()
            && button->parentWidget()->isAncestorOf(header))
            reset = button;
    QTest::mouseClick(reset, Qt::LeftButton);
    // Colours hold red in the lowest byte, then green, then blue: 214, 230 and 248 make 0xF8E6D6.
    EXPECT_EQ(header->Value(), 214 | (230 << 8) | (248 << 16));
    EXPECT_EQ(absence->Value(), 220 | (20 << 8) | (60 << 16));
    EXPECT_EQ(overdue->Value(), 0x010101);
    QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
    EXPECT_EQ(GetOptions()->SchedulerColors()->GetValue(22), 0x020202);
}

TEST_F(fOptionsDialog, TheModalDialogOpensOnItsStartPageAndCancelAppliesNothing)
{
    // Kept to show after the cancel that the name typed into the dialog did not reach the options.
    const QString before = GetOptions()->UserName();
    bool shown = false;
    // Has to be set up before ShowOptionsDialog(), which does not return until the dialog is
    // closed. The click on Cancel at the end of this function is what closes it.
    shelltest::WhenShown<TOptionsDialog>([&](TOptionsDialog* ADialog) {
        shown = true;
        EXPECT_EQ(ADialog->windowTitle(), QStringLiteral("Tesmar Optionen"));
        EXPECT_EQ(ADialog->ActivePage(), QStringLiteral("Vollbild"));
        // Its pages scroll, so that it fits a screen of 1280 x 720.
        EXPECT_LE(ADialog->width(), 1280);
        EXPECT_LE(ADialog->height(), 720);
        EXPECT_LE(ADialog->minimumSizeHint().width(), 1280);
        EXPECT_LE(ADialog->minimumSizeHint().height(), 720);
        // Fixes the order as well as the wording. SelectPage() and ActivePage() work with these
        // captions, so a renamed page has to be changed in the other tests too.
        EXPECT_EQ(ADialog->PageCaptions(),
                  QStringList({"Meine Daten", "Plandatei", "Plananzeige", "Übersichtsplan", "Wochenplan", "Termine",
                               "Farben", "Kalender", "Bezeichnungen", "Auto-Update", "Sprache", "E-Mail",
                               "Mitteilungen", "SMS-Nachrichten", "Vollbild", "Einstellungen", "Ansicht",
                               "Vertretungsplan", "Infozeile", "Jetzt"}));
        static_cast<QLineEdit*>(ADialog->Control(QStringLiteral("UserName")))->setText(QStringLiteral("Egal"));
        QTest::mouseClick(ADialog->CancelButton(), Qt::LeftButton);
    });
    EXPECT_FALSE(ShowOptionsDialog(TZETOptionsTabs::optVollbild));
    // Without this flag the checks inside the function above could be skipped unnoticed if no
    // dialog came up.
    EXPECT_TRUE(shown);
    EXPECT_EQ(GetOptions()->UserName(), before);
    EXPECT_FALSE(QFile::exists(Path("TesmarOndo.opt")));
}

// The scale boxes have no item for 45 or 4 and show "60 Minuten" and "Jahr" instead; saving then
// stores 60 and 12, what the user saw. The start view is the exception: its box shows "Keine
// Angabe", but the stored view survives.
TEST_F(fOptionsDialog, StoredValuesOutsideTheItemsAreStoredAsTheBoxShowsThem)
{
    GetOptions()->SetViewDayTimeScale(45);
    GetOptions()->SetViewYearScale(4);
    // The style is a sum of bits, 1 for bold and 2 for italic. Italic with bold added gives 3,
    // while the caption's style goes from 2 to 0 because its bold button is up.
    GetOptions()->SetSchedulerFontStyle(2); // italic
    GetOptions()->SetCaptionFontStyle(2);
    // Switched on here so that the check after saving shows that it was switched off because of
    // NoTeacherSchedule.
    GetOptions()->SetSchedulerTabs(true);
    GetOptions()->SetOndoStartView(TZETOndoStartView::svStundenplan);
    // Starts as false so that the server start mode can be seen to turn it on. The flag belongs to
    // Network(), not to the options.
    Network()->SetStartWithLogin(false);
    auto dialog = Open();
    ChooseOwnerCountry(dialog.get(), 0, QString());
    EXPECT_EQ(static_cast<QComboBox*>(dialog->Control(QStringLiteral("ViewDayTimeScale")))->currentText(),
              QStringLiteral("60 Minuten"));
    EXPECT_EQ(static_cast<QComboBox*>(dialog->Control(QStringLiteral("ViewYearScale")))->currentText(),
              QStringLiteral("Jahr"));
    EXPECT_EQ(static_cast<QComboBox*>(dialog->Control(QStringLiteral("OndoStartView")))->currentText(),
              QStringLiteral("Keine Angabe"));
    // Bold down keeps italic and adds bold; bold up stores no style at all.
    static_cast<QToolButton*>(dialog->Control(QStringLiteral("SchedulerFontStyle")))->setChecked(true);
    static_cast<QToolButton*>(dialog->Control(QStringLiteral("CaptionFontStyle")))->setChecked(false);
    static_cast<QCheckBox*>(dialog->Control(QStringLiteral("NoTeacherSchedule")))->setChecked(true);
    dialog->StartModeButton(TTesmarStartFileMode::spmServer)->setChecked(true);
    ASSERT_TRUE(dialog->ApplyAndSave());
    EXPECT_EQ(GetOptions()->ViewDayTimeScale(), 60);
    EXPECT_EQ(GetOptions()->ViewYearScale(), 12);
    EXPECT_EQ(GetOptions()->SchedulerFontStyle(), 3);
    EXPECT_EQ(GetOptions()->CaptionFontStyle(), 0);
    // Without the teacher view there are no tabs below, whatever their box says.
    EXPECT_FALSE(GetOptions()->SchedulerTabs());
    EXPECT_EQ(GetOptions()->OndoStartView(), TZETOndoStartView::svStundenplan);
    EXPECT_EQ(GetOptions()->StartFileMode(), TTesmarStartFileMode::spmServer);
    EXPECT_TRUE(Network()->StartWithLogin());
    // Another start mode later leaves the server list's start with login.
    auto again = Open();
    // No country has to be chosen this time, since the first save has stored one.
    again->StartModeButton(TTesmarStartFileMode::spmNone)->setChecked(true);
    ASSERT_TRUE(again->ApplyAndSave());
    EXPECT_EQ(GetOptions()->StartFileMode(), TTesmarStartFileMode::spmNone);
    EXPECT_TRUE(Network()->StartWithLogin());
    // Network() is none of the stores that Reload() replaces, so the flag is put back by hand for
    // the tests that follow.
    Network()->SetStartWithLogin(false);
}

// The first dialog is destroyed at the end of its block, so the page can only come from what was
// stored outside it. Cancel discards the settings but not the page.
TEST_F(fOptionsDialog, ThePageLastShownIsShownAgainEvenAfterCancel)
{
    {
        auto dialog = Open();
        EXPECT_EQ(dialog->ActivePage(), QStringLiteral("Meine Daten"));
        dialog->SelectPage(QStringLiteral("Kalender"));
        QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
    }
    auto dialog = Open();
    EXPECT_EQ(dialog->ActivePage(), QStringLiteral("Kalender"));
    // A start page goes before the stored one.
    dialog->SelectStartPage(TZETOptionsTabs::optTermine);
    EXPECT_EQ(dialog->ActivePage(), QStringLiteral("Termine"));
}

TEST_F(fOptionsDialog, OptionsOlderThan6010OpenOnMeineDatenAndCancelStopsTheStart)
{
    // Writes a file with the current version. ShowFirstStartOptions() must then return true
    // without a dialog, as nothing is set up here that would close one.
    GetOptions()->SaveToFile(Path("TesmarOndo.opt"));
    // Newer options start at once.
    EXPECT_TRUE(ShowFirstStartOptions());
    QByteArray xml = Bytes(Path("TesmarOndo.opt"));
    const QByteArray current = QByteArray::number(TTesmarOptions::CurrentFileVersion);
    ASSERT_TRUE(xml.contains(current));
    // Makes an old file out of the new one by exchanging the version's digits wherever they occur.
    // The check after Reload() confirms that the version is now read as 6000.
    xml.replace(current, "6000");
    {
        // The block closes the file, and so writes its contents out, before Reload() reads it.
        QFile file(Path("TesmarOndo.opt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(xml);
    }
    Reload();
    ASSERT_EQ(GetOptions()->FileVersionID(), 6000);
    // Cancel comes first because it stores nothing: the options are still old in the second round
    // and the dialog appears again. The result decides whether the start goes on, true for OK and
    // false for Cancel.
    for (const bool confirm : {false, true}) {
        QString page;
        shelltest::WhenShown<TOptionsDialog>([&](TOptionsDialog* ADialog) {
            page = ADialog->ActivePage();
            ChooseOwnerCountry(ADialog, 0, QString());
            QTest::mouseClick(confirm ? ADialog->OkButton() : ADialog->CancelButton(), Qt::LeftButton);
        });
        EXPECT_EQ(ShowFirstStartOptions(), confirm);
        // The page stays empty if no dialog was shown, so this also proves that one appeared in
        // both rounds.
        EXPECT_EQ(page, QStringLiteral("Meine Daten"));
    }
    EXPECT_EQ(GetSiteInfo()->Besitzer()->Land(), OptionsCountryList().first());
}

TEST_F(fOptionsDialog, UpdateAddressResetAndTheInfoLineSampleFollowTheirButtonsAtOnce)
{
    GetOptions()->SetAutoUpdatePackage(QStringLiteral("https://eigener.example.org/update.xml"));
    auto dialog = Open();
    auto* address = static_cast<QLineEdit*>(dialog->Control(QStringLiteral("AutoUpdatePackage")));
    EXPECT_EQ(address->text(), QStringLiteral("https://eigener.example.org/update.xml"));
    // The caption occurs more than once, so only the button whose parent contains the address box
    // is clicked.
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Standardangabe wiederherstellen") && button->parentWidget()
            && button->parentWidget()->isAncestorOf(address))
            QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(address->text(), GetDefaultUpdateInfoURL());
    // Nothing is stored before OK.
    EXPECT_EQ(GetOptions()->AutoUpdatePackage(), QStringLiteral("https://eigener.example.org/update.xml"));

    auto* text = static_cast<TOptionsColorBox*>(dialog->Control(QStringLiteral("InfolineTextColor")));
    auto* back = static_cast<TOptionsColorBox*>(dialog->Control(QStringLiteral("InfolineBgColor")));
    // The lowest byte is red, so 0x0000FF has to appear in the style sheet as #ff0000, with the
    // bytes in reverse order. Two different colours are used so that a swap of text and background
    // is noticed.
    text->SetValue(0x0000FF);  // red
    back->SetValue(0x00FF00);  // green
    QLabel* sample = nullptr;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("Das ist eine Infozeile"))
            sample = label;
    // The sample is found by its text; a changed text ends the test here instead of reading
    // through a null pointer.
    ASSERT_NE(sample, nullptr);
    EXPECT_TRUE(sample->styleSheet().contains(QStringLiteral("color: #ff0000")));
    EXPECT_TRUE(sample->styleSheet().contains(QStringLiteral("background-color: #00ff00")));
}

// "Notfallmitteilung senden" ("Mitteilungen") and "SMS senden"
// ("SMS-Nachrichten") are shown on their pages and open their dialogs.
TEST_F(fOptionsDialog, TheSendButtonsOpenTheEmergencyAndTheSendMessageDialogs)
{
    auto dialog = Open();
    dialog->resize(900, 640);
    // isVisible() is true only when the dialog itself is on screen, so Open() alone would not be
    // enough for the checks below.
    dialog->show();
    const struct
    {
        const char* Page;
        const char* Button;
        const char* Caption;
        bool Emergency;
    } cases[] = {{"Mitteilungen", "EmergencyButton", "Notfallmitteilung senden", true},
                 {"SMS-Nachrichten", "SMSSendenButton", "SMS senden", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Button);
        dialog->SelectPage(QString::fromUtf8(c.Page));
        auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(c.Button));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(c.Caption));
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(button->isEnabled());
        QString opened;
        // click() does not return while the opened dialog runs modally. The timer fires inside
        // that dialog's event loop and plays the user who closes it.
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&opened] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* form = dynamic_cast<TMarletForm*>(w);
                // The options dialog is a visible TMarletForm too and is passed over by the last
                // branch below. Once a dialog has been noted, later ticks do nothing, so it is
                // cancelled only once.
                if (!form || !form->isVisible() || !opened.isEmpty())
                    continue;
                if (dynamic_cast<TEmergencyMessageDialog*>(w))
                    opened = QStringLiteral("emergency");
                else if (dynamic_cast<TSendMessageDialog*>(w))
                    opened = QStringLiteral("send");
                else
                    continue;
                // Ends the modal loop, which lets click() return.
                form->SetModalResult(mrCancel);
            }
        });
        user.start(20);
        button->click();
        user.stop();
        EXPECT_EQ(opened, c.Emergency ? QStringLiteral("emergency") : QStringLiteral("send"));
    }
    // Cancelled, they report nothing.
    EXPECT_TRUE(Boxes.Texts.isEmpty()) << Boxes.Texts.join(QLatin1Char('|')).toStdString();
}

// The three file choosers: their titles, filters and start folders, and the
// chosen file in their box.
TEST_F(fOptionsDialog, TheFileChoosersPutTheChosenFileIntoTheirBox)
{
    auto dialog = Open();
    dialog->show();
    // The chooser on "Plandatei" belongs to the fixed start file, so this mode is set before its
    // button is expected to be enabled.
    dialog->StartModeButton(TTesmarStartFileMode::spmFix)->setChecked(true);
    const QString optionsFolder = QFileInfo(GetOptions()->FileName()).absolutePath();
    const struct
    {
        const char* Page;
        const char* Button;
        const char* Title;
        const char* Filter;
        const char* Key;
        const char* File;
    } cases[] = {
        {"Plandatei", "Plandatei auswählen...", "Plandatei auswählen", "Plandateien (*.tesmar)", "StartFile",
         "schule.tesmar"},
        {"Vollbild", "Logo auswählen...", "Logo-Datei auswählen", "PNG-Datein (*.png)", "LogoFileName", "logo.png"},
        {"Infozeile", "Infodatei auswählen...", "", "Textdatei (*.txt)", "InfolineFilename", "info.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Button);
        const QString file = Path(c.File);
        // Creates an empty file, closed again at the end of the statement, so that the chooser has
        // an existing file to select.
        ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
        ASSERT_TRUE(dialog->SelectPage(QString::fromUtf8(c.Page)));
        QPushButton* button = nullptr;
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8(c.Button))
                button = b;
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        QString title, filter, folder;
        // Set up before the click, because the chooser may hold the click until it is closed.
        // Title, filter and folder are copied while the chooser is open and compared after it has
        // gone.
        shelltest::WhenShown<QFileDialog>([&](QFileDialog* AChooser) {
            title = AChooser->windowTitle();
            filter = AChooser->nameFilters().value(0);
            folder = AChooser->directory().absolutePath();
            AChooser->selectFile(file);
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(AChooser, "accept");
        });
        button->click();
        EXPECT_TRUE(shelltest::WaitForPendingSteps());
        // An empty title in the table means that the title is not compared. The start folder is
        // likewise checked for the logo alone, which starts in the folder of the options file.
        if (*c.Title) {
            EXPECT_EQ(title, QString::fromUtf8(c.Title));
        }
        EXPECT_EQ(filter, QString::fromUtf8(c.Filter));
        if (QByteArray(c.Key) == "LogoFileName") {
            EXPECT_EQ(folder, optionsFolder);
        }
        // The start file's box has its own accessor; the other two are found by their key. A
        // control that is no line edit gives null and stops at the next line.
        auto* box = QByteArray(c.Key) == "StartFile" ? dialog->StartFileBox()
                                                      : dynamic_cast<QLineEdit*>(dialog->Control(QString::fromLatin1(c.Key)));
        ASSERT_NE(box, nullptr);
        // Canonical paths are compared because the temporary folder may be reached through a
        // symbolic link and then be written in two ways. An empty box gives an empty path and
        // fails.
        EXPECT_EQ(QFileInfo(box->text()).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
    }
}
