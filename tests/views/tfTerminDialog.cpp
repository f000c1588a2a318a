/*
 * Checks the details dialog of a timetable entry: its rows, dates, caption and pages, what its
 * buttons return, which links it opens and whether it remembers a panel height. The fixture builds
 * a standard school in the shared plan and replaces message boxes and the desktop with recorders.
 * Most tests fetch an entry with Eintrag() and fill a dialog through Dialog() without a modal
 * loop. The test of the return values runs the real modal call and must schedule its click
 * beforehand.
 */
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <QUrl>

#include <memory>

#include "controls/MarletListView.h"
#include "foundation/MarletFileLaunch.h"
#include "foundation/MarletMsgBox.h"
#include "foundation/MarletStorage.h"
#include "foundation/MarletStrUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Eintragtexte.h"
#include "plan/uPlaneintraege_Erzeugen.h"
#include "plan/uPlaneintraege_Termine.h"
#include "platform/Registry.h"
#include "tests/app/ShellTestSupport.h"
#include "tests/plan/PlanFixture.h"
#include "tests/plan/PlanFixtureSupport.h"
#include "tests/views/ViewsTestSupport.h"
#include "views/ViewsShell.h"
#include "views/fTerminDialog.h"
#include "views/uDialogUtils.h"

namespace tfTerminDialog_ {

using plantests::Datum;

class TBoxen : public platform::MessageBoxPresenter
{
public:
    QStringList Texte;
    QMessageBox::StandardButton Show(const platform::MessageBoxRequest& Request) override
    {
        Texte << Request.Text;
        return QMessageBox::Ok;
    }
};

class TDesktop : public platform::DesktopServices
{
public:
    // Addresses are recorded in place of being opened, and OpenUrl() reports success, so no
    // browser or mail program starts during a test.
    QList<QUrl> Geoeffnet;
    bool OpenUrl(const QUrl& Url) override
    {
        Geoeffnet << Url;
        return true;
    }
};

// The standard school in the open plan.
struct fTerminDialog : ::testing::Test
{
    plantests::TDeutscheSprache Sprache;
    platform::ScopedClock Uhrzeit { plantests::DatumUhr(2025, 9, 10, 10, 0) };
    std::unique_ptr<plantests::TPlanBuilder> B;
    const plantests::TStandardSchule* S = nullptr;
    TBoxen Boxen;
    TDesktop Desktop;
    // Eintrag() passes this list to its helper along with the search. The tests use the returned
    // entry to their end and never delete it themselves.
    TZETPlanEintragListe Eintraege;

    void SetUp() override
    {
        B = std::make_unique<plantests::TPlanBuilder>(GetPlan());
        S = &B->Schule();
        platform::SetMessageBoxPresenter(&Boxen);
        platform::SetDesktopServices(&Desktop);
    }
    void TearDown() override
    {
        // A step planned with WhenShown that is still waiting means its dialog never appeared. The
        // test then fails here, before the step can reach into a later one.
        EXPECT_TRUE(shelltest::WaitForPendingSteps());
        // The search is installed globally, and one test's version captures the fixture. It must
        // be gone before the fixture is destroyed.
        SetPlaneintragKollisionsSuche(nullptr);
        platform::SetDesktopServices(nullptr);
        platform::SetMessageBoxPresenter(nullptr);
        B.reset();
        GetPlan()->Clear();
    }
    // An entry is found through its appointment or, for a change without one, through AAenderung
    // with a null ATermin. The tests check the result for null before they use it.
    TZETPlaneintrag* Eintrag(const TZETDataObject* AObjekt, double ATag, const TZETTermin* ATermin,
        const TZETAenderung* AAenderung = nullptr)
    {
        return viewstest::EintragAmTag(Eintraege, AObjekt, ATag, ATermin, AAenderung);
    }
    using TDialogPtr = std::unique_ptr<TTerminDialog, void (*)(TTerminDialog*)>;
    static TDialogPtr Dialog(TZETPlaneintrag* AEintrag, TZETPlanobjekt* AObjekt)
    {
        // The dialog comes from CreateForm and is released through FreeForm, so the pointer
        // carries its own deleter in place of a plain delete.
        TDialogPtr dialog(TMarletForm::CreateForm<TTerminDialog>(nullptr),
            [](TTerminDialog* ADialog) { TMarletForm::FreeForm(ADialog); });
        // The entry is set first, since the two handlers called next work on it. They are called
        // by hand because the dialog is not run modally here.
        dialog->SetPlaneintrag(AEintrag, AObjekt);
        dialog->FormActivate();
        dialog->FormShow();
        return dialog;
    }
};

} // namespace tfTerminDialog_

using tfTerminDialog_::Datum;
using tfTerminDialog_::fTerminDialog;

TEST_F(fTerminDialog, ALessonEntryShowsRowsDatesAndCaption)
{
    TZETPlaneintrag* e = Eintrag(S->K5a, Datum(2025, 9, 15), S->MathAMo);
    ASSERT_NE(e, nullptr);
    auto dialog = Dialog(e, S->K5a);
    EXPECT_GE(dialog->minimumWidth(), 459);
    EXPECT_GE(dialog->minimumHeight(), 459);
    QString daten;
    // Delivers the text and the number of dates in one call. The text is compared with the memo,
    // the number with a row of the value list.
    const int32_t anzahl = GetTerminDatenText(S->MathAMo, QStringLiteral("dd.mm.yyyy"), daten);
    ASSERT_GT(anzahl, 30); // every Monday of the school year
    EXPECT_EQ(dialog->Memo()->toPlainText(), daten);
    EXPECT_TRUE(daten.contains(QStringLiteral("15.09.2025")));
    // Number and class text are joined by a space, and the subjects follow after a comma. The
    // dialog's title must come out the same.
    const QString caption = AppendWithSeparator(AppendWithSeparator(GetPlaneintragVeranstaltungsNr(e),
                                                    GetPlaneintragKlassenText(e, true), QStringLiteral(" ")),
        GetPlaneintragFaecherText(e, true), QStringLiteral(", "));
    EXPECT_EQ(dialog->windowTitle(), caption);
    EXPECT_TRUE(caption.contains(QStringLiteral("5a")));
    // The rows with the number of dates.
    bool tage = false;
    // The row is found by its label, so its position may change. The flag is needed because the
    // loop alone would also pass if the row were missing.
    for (int32_t i = 0; i < dialog->ValueList()->ItemCount(); ++i)
        if (dialog->ValueList()->Item(i)->text(0) == QStringLiteral("Tagesanzahl:")) {
            tage = true;
            EXPECT_EQ(dialog->ValueList()->Item(i)->text(1), QString::number(anzahl));
        }
    EXPECT_TRUE(tage);
    // No link, no requirements, nothing colliding.
    EXPECT_TRUE(dialog->DetailsButton()->isHidden());
    EXPECT_FALSE(dialog->PageVisible(TTerminDialog::RessourcenplanungPage));
    EXPECT_FALSE(dialog->PageVisible(TTerminDialog::ZeitkonfliktePage));
    EXPECT_TRUE(dialog->PageVisible(TTerminDialog::WiederholungPage));
}

TEST_F(fTerminDialog, AMessageIsCaptionedWithItsInformation)
{
    S->Mitteilung->SetInformation(QStringLiteral("Wandertag"));
    // A message has no appointment, so null is passed and the entry is found through the change.
    // This is also why the memo with the dates stays empty.
    TZETPlaneintrag* e = Eintrag(S->K5a, Datum(2025, 9, 11), nullptr, S->Mitteilung);
    ASSERT_NE(e, nullptr);
    auto dialog = Dialog(e, S->K5a);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Wandertag"));
    EXPECT_TRUE(dialog->DetailsButton()->isHidden());
    EXPECT_TRUE(dialog->Memo()->toPlainText().isEmpty());
    EXPECT_FALSE(dialog->PageVisible(TTerminDialog::RessourcenplanungPage));
    for (int32_t i = 0; i < dialog->ValueList()->ItemCount(); ++i)
        EXPECT_NE(dialog->ValueList()->Item(i)->text(0), QStringLiteral("Original ID:"));
}

TEST_F(fTerminDialog, RequirementsAndCollisionsShowTheirPages)
{
    auto* kategorie = plantests::AddSchluessel<TZETRessourcenkategorie>(
        GetPlan()->Verzeichnisse()->Ressourcenkategorien(), QStringLiteral("Beamer"));
    auto* vorgabe = NewDataObject<TZETRessourcenvorgabe>(S->MathA->Ressourcenvorgaben());
    // Creating the requirement does not put it into the list; this call does. Number and category
    // are filled in afterwards on the same object.
    S->MathA->Ressourcenvorgaben()->Add(vorgabe);
    vorgabe->SetAnzahl(1);
    vorgabe->SetKategorie(kategorie);
    // Stands in for the real collision search and always reports room R102. The conflict page can
    // thus be tested without building a real overlap.
    SetPlaneintragKollisionsSuche(
        [this](const TZETPlaneintrag* AEntry, TMarletDataList* AObjects, TZETPlanEintragListe*,
            const TZETPlaneintrag* AExcept, double AVon, double ABis) {
            EXPECT_EQ(AExcept, nullptr);
            // Exact comparison of floating-point values is right here, because the span should be
            // handed on without any calculation.
            EXPECT_EQ(AVon, AEntry->Start()); // the entry's own span
            EXPECT_EQ(ABis, AEntry->Finish());
            AObjects->Add(S->R102);
            return true;
        });
    TZETPlaneintrag* e = Eintrag(S->K5a, Datum(2025, 9, 15), S->MathAMo);
    ASSERT_NE(e, nullptr);
    auto dialog = Dialog(e, S->K5a);
    EXPECT_TRUE(dialog->PageVisible(TTerminDialog::RessourcenplanungPage));
    ASSERT_EQ(dialog->ResGeplantListView()->ItemCount(), 1);
    EXPECT_EQ(dialog->ResGeplantListView()->Item(0)->text(1), QStringLiteral("Beamer"));
    EXPECT_TRUE(dialog->PageVisible(TTerminDialog::ZeitkonfliktePage));
    ASSERT_EQ(dialog->ConflictList()->ItemCount(), 1);
    EXPECT_EQ(dialog->ConflictList()->Item(0)->text(0), S->R102->GetDisplayName());
}

TEST_F(fTerminDialog, CloseReturnsTrueAndTheDetailsButtonFalse)
{
    TZETPlaneintrag* e = Eintrag(S->K5a, Datum(2025, 9, 15), S->MathAMo);
    ASSERT_NE(e, nullptr);
    // ExecuteTerminDialog() does not return until the dialog is closed, so the click has to be
    // arranged before the call.
    shelltest::WhenShown<TTerminDialog>([](TTerminDialog* ADialog) { ADialog->OkButton()->click(); });
    EXPECT_TRUE(ExecuteTerminDialog(e, S->K5a));
    // The link is what makes the details button appear. Pressing it ends the dialog with false and
    // hands the address to the desktop.
    S->MathA->SetLink(QStringLiteral("https://schule.example/mathe?kurs=5a"));
    shelltest::WhenShown<TTerminDialog>([](TTerminDialog* ADialog) {
        EXPECT_FALSE(ADialog->DetailsButton()->isHidden());
        ADialog->DetailsButton()->click();
    });
    EXPECT_FALSE(ExecuteTerminDialog(e, S->K5a));
    ASSERT_EQ(Desktop.Geoeffnet.size(), 1);
    EXPECT_EQ(Desktop.Geoeffnet[0], QUrl(QStringLiteral("https://schule.example/mathe?kurs=5a")));
    EXPECT_TRUE(Boxen.Texte.isEmpty());
}

TEST_F(fTerminDialog, OnlyWebAndMailLinksReachTheDesktop)
{
    TZETPlaneintrag* e = Eintrag(S->K5a, Datum(2025, 9, 15), S->MathAMo);
    ASSERT_NE(e, nullptr);
    struct TFall
    {
        const char* Link;
        bool Geoeffnet;
    };
    // Web and mail addresses pass, in the third case after the blanks around it are dropped.
    // Refused are a blank inside the address, other schemes, file paths, and a scheme with nothing
    // behind it.
    const TFall faelle[] = {
        { "http://schule.example/", true },
        { "HTTPS://schule.example/a b", false }, // not a valid address
        { " https://schule.example/plan ", true },
        { "mailto:sekretariat@schule.example", true },
        { "file:///etc/passwd", false },
        { "/usr/bin/xterm", false },
        { "C:\\Windows\\system32\\calc.exe", false },
        { "javascript:alert(1)", false },
        { "smb://server/freigabe", false },
        { "https://", false },
        { "mailto:", false },
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.Link);
        // Both recorders are emptied for each case, so that the counts below belong to one link.
        Desktop.Geoeffnet.clear();
        Boxen.Texte.clear();
        S->MathA->SetLink(QString::fromUtf8(f.Link));
        auto dialog = Dialog(e, S->K5a);
        // The button is there for a refused link too; the decision falls when it is pressed.
        EXPECT_FALSE(dialog->DetailsButton()->isHidden());
        dialog->DetailsButtonClick();
        EXPECT_EQ(dialog->ModalResult(), mrCancel);
        EXPECT_EQ(Desktop.Geoeffnet.size(), f.Geoeffnet ? 1 : 0);
        // Exactly one of the two happens: the address is opened, or one box appears that quotes
        // the link as it was entered.
        EXPECT_EQ(Boxen.Texte.size(), f.Geoeffnet ? 0 : 1);
        if (!f.Geoeffnet && !Boxen.Texte.isEmpty()) {
            EXPECT_TRUE(Boxen.Texte[0].contains(QString::fromUtf8(f.Link)));
        }
    }
}

TEST_F(fTerminDialog, TheTimesPanelKeepsItsHeight)
{
    QTemporaryDir ordner;
    // Sends the registry to a temporary folder, so the test neither reads nor alters the user's
    // own settings.
    platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, ordner.filePath(QStringLiteral("reg")));
    TMarletStorage storage;
    storage.SetStoragePath(QStringLiteral("Korbel Systems\\Tesmar 6\\Ondo"));
    storage.SetActive(true);
    // The lambda refers to the local storage object, so it has to be taken out again before the
    // test ends.
    ViewsShell().Storage = [&storage] { return &storage; };
    TZETPlaneintrag* e = Eintrag(S->K5a, Datum(2025, 9, 15), S->MathAMo);
    {
        auto dialog = Dialog(e, S->K5a);
        dialog->resize(500, 600);
        dialog->show();
        const QList<int> sizes = dialog->Splitter()->sizes();
        // The total stays the same and the lower part gets 150; the upper part takes the rest. The
        // block then ends and frees the dialog, and by then the height must have been stored.
        dialog->Splitter()->setSizes({ sizes[0] + sizes[1] - 150, 150 });
        EXPECT_EQ(dialog->ZeitenPanel()->height(), 150);
    }
    {
        auto dialog = Dialog(e, S->K5a);
        // Same size as before, so that the splitter has no reason to rescale the restored height.
        dialog->resize(500, 600);
        dialog->show();
        EXPECT_EQ(dialog->ZeitenPanel()->height(), 150);
    }
    ViewsShell().Storage = nullptr;
    {
        auto dialog = Dialog(e, S->K5a); // without the stored height
        dialog->resize(500, 600);
        dialog->show();
        // Without storage the panel comes up with another height. This shows that the 150 above
        // was really restored and is not just the default.
        EXPECT_NE(dialog->ZeitenPanel()->height(), 150);
    }
    platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, QString());
}
