/*
 * Tests the dialog that chooses what to view: one object, several, or a stored collection, over
 * tabs for the kinds of objects. A choice made by typing, in the grid or in the list is written
 * into the first group of the global options, the current selection, and that is what the dialog
 * returns. Further groups are named collections, which one test saves and loads again. Two smaller
 * dialogs, the collection editor and the name dialog, are tested at the end. Plan, options,
 * registry folder and secret store are global, so the fixture redirects them before a test and
 * restores them after it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <memory>

#include "foundation/MarletDataObjects.h"
#include "plan/uPlandaten.h"
#include "plan/uPlandaten_Einstellungen.h"
#include "platform/Registry.h"
#include "platform/SecretStore.h"
#include "tests/app/ShellTestSupport.h"
#include "tests/plan/PlanFixture.h"
#include "tests/plan/PlanFixtureSupport.h"
#include "views/fAuswahlDialog.h"
#include "views/fNewGroupDialog.h"
#include "views/fSammlungDialog.h"
#include "views/uOptions.h"
#include "views/uReferences.h"
#include "views/uSammlungDataSource.h"

namespace tfAuswahlDialog_ {


// The standard school (classes 5a, 5b; teachers MUE "Anna Müller", SCH,
// KRA; rooms R101, R102, TH; subjects M, D, SP; the supervision area Hof;
// no students, no resources), its appointments with their lessons'
// teachers; the groups G1 (holding TH) and G2 (holding R102 and 5b).
struct fAuswahlDialog : ::testing::Test
{
    // Holds the registry, key and options files of a test. Declared first, so it is destroyed
    // last, after the members that follow.
    QTemporaryDir Folder;
    std::unique_ptr<plantests::TPlanBuilder> B;
    const plantests::TStandardSchule* S = nullptr;
    TZETTeam* G1 = nullptr;
    TZETTeam* G2 = nullptr;

    // The redirections come before LoadOptions, so that loading works inside the temporary folder.
    // "none.opt" does not exist there, which gives default options with the current selection as
    // their only group. The plan is cleared before the builder starts to fill it.
    void SetUp() override
    {
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, Folder.filePath(QStringLiteral("reg")));
        platform::SetSecretStore(platform::CreateFileSecretStore(Folder.filePath(QStringLiteral("keys/t.key"))));
        LoadOptions(Folder.filePath(QStringLiteral("none.opt")));
        GetPlan()->Clear();
        B = std::make_unique<plantests::TPlanBuilder>(GetPlan());
        S = &B->Schule();
        TZETPlan* plan = GetPlan();
        plantests::LehrerInTermine(plan);
        G1 = plantests::AddTo<TZETTeam>(plan->Teams(), QStringLiteral("G1"));
        G2 = plantests::AddTo<TZETTeam>(plan->Teams(), QStringLiteral("G2"));
        S->TH->Teams()->Add(G1);
        S->R102->Teams()->Add(G2);
        // A class has a single group, while a room has a list of them, hence SetTeam here and
        // Teams()->Add above.
        S->K5b->SetTeam(G2);
    }
    void TearDown() override
    {
        EXPECT_TRUE(shelltest::WaitForPendingSteps());
        // The handler is static and would otherwise stay set for the next test.
        TAuswahlDialog::OnConfirm = nullptr;
        B.reset();
        GetPlan()->Clear();
        // Loads the defaults again to drop collections a test has made, while the registry folder
        // and the secret store still point to the temporary folder.
        LoadOptions(Folder.filePath(QStringLiteral("none.opt")));
        platform::SetSecretStore(nullptr);
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, QString());
    }
    using TDialogPtr = std::unique_ptr<TAuswahlDialog, void (*)(TAuswahlDialog*)>;
    // Opens a dialog that is not shown, so FormActivate is called by hand. SetStart comes first,
    // because the start object or class decides which tab is opened.
    static TDialogPtr Dialog(TZETStammobjekt* AStart = nullptr, const TMarletDataClassInfo* AClass = nullptr)
    {
        TDialogPtr dialog(TMarletForm::CreateForm<TAuswahlDialog>(nullptr),
                          [](TAuswahlDialog* ADialog) { TMarletForm::FreeForm(ADialog); });
        dialog->SetStart(AStart, AClass);
        dialog->FormActivate();
        return dialog;
    }
    // The first column of the rows of the active tab's grid, joined by blanks.
    static QString Rows(const TAuswahlDialog* ADialog)
    {
        // Reads the data source and not the view, so only rows that pass the group and the other
        // filter are listed.
        QStringList rows;
        const TAuswahlDataSource* source = ADialog->DataSource(ADialog->AktiveArt());
        for (int r = 0; r < source->rowCount(); ++r)
            rows << source->index(r, 0).data().toString();
        return rows.join(QLatin1Char(' '));
    }
    // Replaces the selection by the given rows of the active tab. The rows are added one by one,
    // so the dialog sees a selection change for each: for { 0, 1 } first row 0 alone, then both.
    static void SelectRows(TAuswahlDialog* ADialog, std::initializer_list<int> ARows)
    {
        QTableView* view = ADialog->ActiveGridView();
        view->clearSelection();
        for (int row : ARows)
            view->selectionModel()->select(view->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Reads the resolved objects of the group. The tests count References() separately, since the
    // two are different lists.
    static QString Codes(const TZETViewInfo* AGruppe)
    {
        QStringList codes;
        for (int32_t i = 0; i < AGruppe->StammobjektListe()->Count(); ++i)
            codes << AGruppe->StammobjektListe()->GetItem(i)->Kuerzel();
        return codes.join(QLatin1Char(' '));
    }
    // Types AText key by key, letters beyond ASCII included.
    static void Type(QWidget* AWidget, const QString& AText)
    {
        for (const QChar c : AText) {
            // For letters up to U+00FF the upper-case code is also Qt's key code: "ü" (U+00FC)
            // becomes U+00DC, which is Qt::Key_Udiaeresis. The edit takes the character itself
            // from the text passed along.
            const auto key = Qt::Key(c.toUpper().unicode());
            QTest::sendKeyEvent(QTest::Press, AWidget, key, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, AWidget, key, QString(c), Qt::NoModifier);
        }
    }
    // Group 0 is the current selection; stored collections follow from index 1.
    static TZETViewInfo* Aktuell() { return GetOptions()->Gruppen()->GetItem(0); }
    // Answers the name dialog with AName.
    static void AnswerName(const QString& AName)
    {
        // Has to be called before the command that opens the name dialog, as that command blocks.
        // AName is captured by value because the step runs after this method has returned.
        shelltest::WhenShown<TNewGroupDialog>([AName](TNewGroupDialog* ADialog) {
            ADialog->NameEdit()->setText(AName);
            ADialog->OKButton()->click();
        });
    }
};

} // namespace tfAuswahlDialog_

using tfAuswahlDialog_::fAuswahlDialog;

TEST_F(fAuswahlDialog, TabsByListsRightsAndStart)
{
    // Tabs: Klassen Lehrer Räume Fächer Bereiche Schüler Ressourcen Sammlungen.
    struct TFall
    {
        const char* Name;
        bool NoTeacherSchedule;
        bool MitSchueler;
        bool OhneKlassen;
        int Start; // 0 none, 1 teacher MUE, 2 room R101, 3 class info of students
        // One digit for each tab in the order given above, 1 for visible.
        const char* Sichtbar;
        TAuswahlArt Aktiv;
    };
    // "11111001" hides Schüler and Ressourcen, whose lists are empty; adding one student gives
    // "11111101". In "10111001" the teachers' tab is hidden, so the start object MUE has no tab to
    // open and the first visible one, Klassen, is taken. Without classes and without a start
    // object that first visible tab is Lehrer.
    const TFall faelle[] = {
        { "standard school", false, false, false, 0, "11111001", TAuswahlArt::Klassen },
        { "start teacher", false, false, false, 1, "11111001", TAuswahlArt::Lehrer },
        { "teachers hidden: start teacher opens the classes", true, false, false, 1, "10111001",
          TAuswahlArt::Klassen },
        { "with a student, start by class", false, true, false, 3, "11111101", TAuswahlArt::Schueler },
        { "without classes, start room", false, false, true, 2, "01111001", TAuswahlArt::Raeume },
        { "without classes and start: the first visible tab", false, false, true, 0, "01111001",
          TAuswahlArt::Lehrer },
    };
    for (const TFall& fall : faelle) {
        SCOPED_TRACE(fall.Name);
        GetOptions()->SetNoTeacherSchedule(fall.NoTeacherSchedule);
        TZETSchueler* schueler = fall.MitSchueler ? B->Schueler(S->K5a, QStringLiteral("Berg"), QStringLiteral("Ida"))
                                                  : nullptr;
        // Extract takes the classes out without destroying them. They are kept here and put back
        // in their old order, because S and the later rows still use them.
        std::vector<TMarletDataObject*> klassen;
        if (fall.OhneKlassen)
            while (GetPlan()->Klassen()->Count() > 0)
                klassen.push_back(GetPlan()->Klassen()->Extract(0));
        TZETStammobjekt* start = fall.Start == 1 ? static_cast<TZETStammobjekt*>(S->MUE)
                                                 : (fall.Start == 2 ? S->R101 : nullptr);
        auto dialog = Dialog(start, fall.Start == 3 ? TZETSchueler::StaticDataClass() : nullptr);
        QString sichtbar;
        for (int i = 0; i < AuswahlArtAnzahl; ++i)
            sichtbar += dialog->TabVisible(TAuswahlArt(i)) ? QLatin1Char('1') : QLatin1Char('0');
        EXPECT_EQ(sichtbar, QLatin1String(fall.Sichtbar));
        EXPECT_EQ(dialog->AktiveArt(), fall.Aktiv);
        // Closes the dialog before the lists of the plan are changed back under it.
        dialog.reset();
        for (TMarletDataObject* k : klassen)
            GetPlan()->Klassen()->Add(k);
        if (schueler)
            GetPlan()->Schueler()->Remove(schueler);
    }
    GetOptions()->SetNoTeacherSchedule(false);
}

TEST_F(fAuswahlDialog, CaptionsFromThePlansDesignations)
{
    TZETStringList* names = GetPlan()->Einstellungen()->Bezeichnungen();
    // Fills the list up to ten entries so that index 3, the teachers' designation, exists. The
    // added empty strings also serve the check of the built-in caption.
    while (names->Count() < 10)
        names->Add(QString());
    names->SetStrings(3, QStringLiteral("Lehrkräfte"));
    auto dialog = Dialog(S->MUE);
    EXPECT_EQ(dialog->TabCaption(TAuswahlArt::Lehrer), QStringLiteral("Lehrkräfte"));
    // An empty designation keeps the built-in caption.
    EXPECT_EQ(dialog->TabCaption(TAuswahlArt::Klassen), QStringLiteral("Klassen"));
    // The designation changes the caption of the tab only; the window title keeps "Lehrer".
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Lehrer"));
    EXPECT_EQ(Rows(dialog.get()), QStringLiteral("MUE SCH KRA"));
    EXPECT_EQ(dialog->DataSource(TAuswahlArt::Lehrer)->index(0, 1).data().toString(), QStringLiteral("Müller, Anna"));
}

TEST_F(fAuswahlDialog, TypingSearchesAndJumpsTabs)
{
    auto dialog = Dialog();
    dialog->show();
    ASSERT_EQ(dialog->AktiveArt(), TAuswahlArt::Klassen);
    // A name typed on the class tab finds the teacher.
    Type(dialog->AuswahlEdit(), QStringLiteral("Mü"));
    // No class matches, so the search moves on to the teachers. The code is "MUE", so "Mü" can
    // only match the name "Müller".
    EXPECT_EQ(dialog->AktiveArt(), TAuswahlArt::Lehrer);
    ASSERT_EQ(dialog->AuswahlListe().size(), 1u);
    EXPECT_EQ(dialog->AuswahlListe()[0], S->MUE);
    EXPECT_EQ(dialog->GetAuswahlGruppe()->Stammobjekt(), S->MUE);
    EXPECT_TRUE(dialog->OKButton()->isEnabled());

    // The exact code of a room from the teacher tab.
    dialog->AuswahlEdit()->setText(QStringLiteral("TH"));
    // setText does not count as typing for a QLineEdit, so the search is started by hand.
    dialog->IncrementalSearch();
    EXPECT_EQ(dialog->AktiveArt(), TAuswahlArt::Raeume);
    EXPECT_EQ(dialog->GetAuswahlGruppe()->Stammobjekt(), S->TH);

    // The exact code of a teacher from the class tab.
    dialog->SetAktiveArt(TAuswahlArt::Klassen);
    dialog->AuswahlEdit()->setText(QStringLiteral("KRA"));
    dialog->IncrementalSearch();
    EXPECT_EQ(dialog->AktiveArt(), TAuswahlArt::Lehrer);
    EXPECT_EQ(dialog->GetAuswahlGruppe()->Stammobjekt(), S->KRA);

    // Text that matches nothing is cut back to what was typed.
    dialog->SetAktiveArt(TAuswahlArt::Klassen);
    dialog->AuswahlEdit()->setText(QStringLiteral("5x"));
    // The cursor marks how much was typed, here both characters. With no match nothing is
    // completed behind it and the tab stays the same.
    dialog->AuswahlEdit()->setCursorPosition(2);
    dialog->IncrementalSearch();
    EXPECT_EQ(dialog->AktiveArt(), TAuswahlArt::Klassen);
    EXPECT_EQ(dialog->AuswahlEdit()->text(), QStringLiteral("5x"));

    // A prefix of a code completes behind the cursor; arrows move on.
    dialog->AuswahlEdit()->clear();
    Type(dialog->AuswahlEdit(), QStringLiteral("5"));
    EXPECT_EQ(dialog->AuswahlEdit()->text(), QStringLiteral("5a"));
    // The typed "5" stays in front of the cursor and the completed "a" stands behind it, so the
    // next key can continue the typed part.
    EXPECT_EQ(dialog->AuswahlEdit()->cursorPosition(), 1);
    QTest::keyClick(dialog->AuswahlEdit(), Qt::Key_Down);
    EXPECT_EQ(dialog->GetAuswahlGruppe()->Stammobjekt(), S->K5b);
}

TEST_F(fAuswahlDialog, SeveralRowsMakeTheCurrentSelection)
{
    auto dialog = Dialog();
    SelectRows(dialog.get(), { 0, 1 });
    EXPECT_EQ(dialog->AuswahlEdit()->text(), QStringLiteral("5a, 5b"));
    TZETViewInfo* result = dialog->GetAuswahlGruppe();
    // The dialog returns the options' own current selection and not a copy, so a later selection
    // changes the same object.
    EXPECT_EQ(result, Aktuell());
    EXPECT_EQ(Codes(result), QStringLiteral("5a 5b"));
    EXPECT_EQ(result->References()->Count(), 2);
    // Of several chosen objects the first becomes the one shown: index 0, class 5a.
    EXPECT_EQ(result->SelItemIndex(), 0);
    EXPECT_EQ(result->Stammobjekt(), S->K5a);
    // The multi-column list gives the same.
    dialog->SetView(1);
    ASSERT_EQ(dialog->ListView()->count(), 2);
    // Only 5b is selected in the list, and the result is "5b" alone: the earlier selection of both
    // grid rows is replaced, not extended.
    dialog->ListView()->item(1)->setSelected(true);
    EXPECT_EQ(Codes(dialog->GetAuswahlGruppe()), QStringLiteral("5b"));
    EXPECT_EQ(dialog->AuswahlEdit()->text(), QStringLiteral("5b"));
}

TEST_F(fAuswahlDialog, FiltersByGroupUnscheduledAndMissingTeachersOrRooms)
{
    // 5b's Friday maths loses its rooms; a second, unscheduled appointment
    // of German gives 5a unscheduled time.
    S->MathBFr->Raeume()->Clear();
    TZETTermin* offen = B->Termin(S->DeutschA, TZETDay::zetFriday, plantests::Uhr(8, 0), plantests::Uhr(8, 45));
    // 45 minutes are wanted, and with the schedule cleared none of them are placed, which is what
    // filter 1 looks for.
    offen->SetSollDauer(45);
    offen->ClearSchedule();
    struct TFall
    {
        const char* Name;
        TAuswahlArt Art;
        int32_t Team; // index into the plan's groups, -1 all
        // 0 no filter, 1 unscheduled time, 2 missing teachers or rooms.
        int32_t Filter;
        const char* Rows;
    };
    // The Friday maths without rooms brings up 5b among the classes and MUE among the teachers.
    // The group filter drops only objects that belong to other groups, so R101 and 5a, which have
    // none, stay. The supervision areas ignore the filter: HOF is listed although it is set to 2.
    const TFall faelle[] = {
        { "all rooms", TAuswahlArt::Raeume, -1, 0, "R101 R102 TH" },
        { "rooms of G1: R102 (G2) left out, R101 without group kept", TAuswahlArt::Raeume, 0, 0, "R101 TH" },
        { "classes of G1: 5b (G2) left out", TAuswahlArt::Klassen, 0, 0, "5a" },
        { "unscheduled time", TAuswahlArt::Klassen, -1, 1, "5a" },
        { "missing rooms", TAuswahlArt::Klassen, -1, 2, "5b" },
        { "missing rooms, teachers", TAuswahlArt::Lehrer, -1, 2, "MUE" },
        { "supervision areas always", TAuswahlArt::Bereiche, -1, 2, "HOF" },
    };
    // One dialog serves all rows, so each row sets tab, group and filter, which also undoes the
    // settings of the row before.
    auto dialog = Dialog();
    for (const TFall& fall : faelle) {
        SCOPED_TRACE(fall.Name);
        dialog->SetAktiveArt(fall.Art);
        dialog->SetTeamIndex(fall.Team);
        dialog->SetFilter(fall.Filter);
        EXPECT_EQ(Rows(dialog.get()), QLatin1String(fall.Rows));
        // The buttons show the active filters: the group's name, and U or N for the filter.
        // Without a group the group button is hidden.
        EXPECT_EQ(dialog->GroupButton()->isHidden(), fall.Team < 0);
        EXPECT_EQ(dialog->GroupButton()->text(), fall.Team < 0 ? QString() : QStringLiteral("G1"));
        EXPECT_EQ(dialog->FilterButton()->text(),
                  fall.Filter == 1 ? QStringLiteral("U") : (fall.Filter == 2 ? QStringLiteral("N") : QString()));
    }
    // Not available is never offered.
    S->R102->SetNichtVerfuegbar(true);
    dialog->SetAktiveArt(TAuswahlArt::Raeume);
    dialog->SetTeamIndex(-1);
    dialog->SetFilter(0);
    EXPECT_EQ(Rows(dialog.get()), QStringLiteral("R101 TH"));
}

TEST_F(fAuswahlDialog, CollectionsRoundTripThroughTheOptionsFile)
{
    const QString file = Folder.filePath(QStringLiteral("TesmarOndo.opt"));
    {
        auto dialog = Dialog();
        SelectRows(dialog.get(), { 0, 1 });
        // Renaming needs a focused collection, and the class tab is active here.
        EXPECT_FALSE(dialog->Command(QStringLiteral("SammlungUmbenennen"))->isEnabled());
        AnswerName(QStringLiteral("Fünfte"));
        ASSERT_TRUE(dialog->NeueSammlung());
        // The current selection and the new collection, which therefore stands at index 1 and in
        // row 1 of the grid.
        ASSERT_EQ(GetOptions()->Gruppen()->Count(), 2);
        TZETViewInfo* neu = GetOptions()->Gruppen()->GetItem(1);
        EXPECT_EQ(neu->Name(), QStringLiteral("Fünfte"));
        EXPECT_EQ(Codes(neu), QStringLiteral("5a 5b"));
        // Creating a collection changes to its tab and focuses it. This is what enables renaming
        // and disables creating in the checks below.
        EXPECT_EQ(dialog->AktiveArt(), TAuswahlArt::Sammlungen);
        EXPECT_EQ(dialog->FocusedSammlung(), neu);
        EXPECT_TRUE(dialog->Command(QStringLiteral("SammlungUmbenennen"))->isEnabled());
        EXPECT_FALSE(dialog->Command(QStringLiteral("NeueSammlung"))->isEnabled());
        AnswerName(QStringLiteral("Klassen 5"));
        ASSERT_TRUE(dialog->SammlungUmbenennen());
        EXPECT_EQ(neu->Name(), QStringLiteral("Klassen 5"));
        EXPECT_EQ(dialog->DataSource(TAuswahlArt::Sammlungen)->index(1, 0).data().toString(),
                  QStringLiteral("Klassen 5"));
        EXPECT_EQ(dialog->DataSource(TAuswahlArt::Sammlungen)->index(1, 1).data().toString(),
                  QStringLiteral("5a, 5b"));

        // Adding the room R101, after the question, to the focused collection.
        dialog->ActiveGridView()->setCurrentIndex(dialog->DataSource(TAuswahlArt::Sammlungen)->index(1, 0));
        dialog->SetAktiveArt(TAuswahlArt::Raeume);
        SelectRows(dialog.get(), { 0 });
        QString frage;
        // Answers the question with yes in place of a message box and keeps its text for the
        // check.
        TAuswahlDialog::OnConfirm = [&frage](const QString& AText) {
            frage = AText;
            return true;
        };
        ASSERT_TRUE(dialog->ZurSammlungHinzufuegen());
        EXPECT_EQ(frage, QStringLiteral("Möchten Sie die aktuelle Auswahl wirklich der Gruppe \"Klassen 5\" hinzufügen?"));
        EXPECT_EQ(Codes(neu), QStringLiteral("5a 5b R101"));
        // Twice adds nothing twice.
        ASSERT_TRUE(dialog->ZurSammlungHinzufuegen());
        EXPECT_EQ(neu->References()->Count(), 3);
    }
    // The dialog is gone by now, so none is open while loading replaces the groups. The plan
    // itself is not reloaded: the references read from the file must find its objects again.
    GetOptions()->SaveToFile(file);
    LoadOptions(file);
    ASSERT_EQ(GetOptions()->Gruppen()->Count(), 2);
    {
        auto dialog = Dialog();
        // Fetched anew, because pointers to groups from before the loading no longer apply.
        TZETViewInfo* back = GetOptions()->Gruppen()->GetItem(1);
        EXPECT_EQ(back->Name(), QStringLiteral("Klassen 5"));
        EXPECT_EQ(Codes(back), QStringLiteral("5a 5b R101"));
        // Choosing the collection: the current selection takes its members,
        // the collection stays as it was.
        dialog->SetAktiveArt(TAuswahlArt::Sammlungen);
        SelectRows(dialog.get(), { 1 });
        // The result is the current selection, filled with copies of the collection's references,
        // so later selections cannot change the collection.
        EXPECT_EQ(dialog->GetAuswahlGruppe(), Aktuell());
        EXPECT_EQ(Codes(Aktuell()), QStringLiteral("5a 5b R101"));
        EXPECT_EQ(dialog->AuswahlEdit()->text(), QStringLiteral("5a, 5b, R101"));
        EXPECT_EQ(back->References()->Count(), 3);
        // Deleting the current selection only empties it.
        dialog->ActiveGridView()->setCurrentIndex(dialog->DataSource(TAuswahlArt::Sammlungen)->index(0, 0));
        ASSERT_TRUE(dialog->SammlungLoeschen());
        // The count stays at 2, because group 0 has to exist: the dialog writes each choice into
        // it.
        EXPECT_EQ(GetOptions()->Gruppen()->Count(), 2);
        EXPECT_EQ(Aktuell()->References()->Count(), 0);
        // Deleting a stored one removes it.
        dialog->ActiveGridView()->setCurrentIndex(dialog->DataSource(TAuswahlArt::Sammlungen)->index(1, 0));
        ASSERT_TRUE(dialog->SammlungLoeschen());
        EXPECT_EQ(GetOptions()->Gruppen()->Count(), 1);
        EXPECT_EQ(Rows(dialog.get()), QStringLiteral("Aktuell"));
    }
    // Saved and loaded once more to check that the deletion reaches the file too.
    GetOptions()->SaveToFile(file);
    LoadOptions(file);
    EXPECT_EQ(GetOptions()->Gruppen()->Count(), 1);
}

TEST_F(fAuswahlDialog, OKGivesTheChoiceEscapeCancelsWithoutTouchingThePlan)
{
    TMarletDataChangeLog* log = GetPlan()->ChangeLog();
    // The log is switched on so that a change to the plan would be counted. The count is compared
    // with its value before the dialog, as it need not start at zero.
    log->SetActive(true);
    GetPlan()->SetModified(false);
    const int32_t before = log->OperationCount();
    shelltest::WhenShown<TAuswahlDialog>([this](TAuswahlDialog* ADialog) {
        EXPECT_EQ(ADialog->AktiveArt(), TAuswahlArt::Raeume);
        // The start object opens its tab but is not selected, so there is nothing to confirm yet.
        EXPECT_FALSE(ADialog->OKButton()->isEnabled());
        SelectRows(ADialog, { 1 });
        QTest::keyClick(ADialog, Qt::Key_Escape);
    });
    TZETViewInfo* chosen = nullptr;
    EXPECT_FALSE(ExecuteAuswahlDialog(S->R101, nullptr, chosen));
    EXPECT_EQ(chosen, nullptr);
    // The last selection change stays in the current selection.
    EXPECT_EQ(Aktuell()->Stammobjekt(), S->R102);
    EXPECT_EQ(log->OperationCount(), before);
    EXPECT_FALSE(GetPlan()->Modified());

    shelltest::WhenShown<TAuswahlDialog>([](TAuswahlDialog* ADialog) {
        // Lower case on purpose: the search finds the code SCH regardless of case. The class
        // passed below opens the teachers' tab without a start object.
        Type(ADialog->AuswahlEdit(), QStringLiteral("sch"));
        QTest::keyClick(ADialog->AuswahlEdit(), Qt::Key_Return);
    });
    EXPECT_TRUE(ExecuteAuswahlDialog(nullptr, TZETLehrer::StaticDataClass(), chosen));
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->Stammobjekt(), S->SCH);
    EXPECT_EQ(log->OperationCount(), before);
    log->SetActive(false);
}

TEST_F(fAuswahlDialog, CollectionEditorChecksObjectsAndLists)
{
    TZETViewInfo* gruppe = Aktuell();
    gruppe->References()->AddObject(S->K5a);
    // AddObject stores a reference; resolving it fills the object list that Codes reads.
    gruppe->ResolveRefs();
    shelltest::WhenShown<TSammlungDialog>([this, gruppe](TSammlungDialog* ADialog) {
        TSammlungDataSource* source = ADialog->DataSource();
        ASSERT_EQ(source->rowCount(), 4);
        const QModelIndex klassen = source->index(0, 0);
        const QModelIndex lehrer = source->index(1, 0);
        EXPECT_EQ(source->index(1, 1).data().toString(), QStringLiteral("Lehrerliste"));
        // Checked although only 5a of the two classes is in the group: one member is enough to
        // check the list's row.
        EXPECT_EQ(klassen.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        EXPECT_EQ(lehrer.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        // A whole list on, one of it off, a single object on.
        source->setData(lehrer, Qt::Checked, Qt::CheckStateRole);
        // Each check changes the group at once, without an OK. Checking a list adds its members
        // behind those already there, in the order of the plan.
        EXPECT_EQ(Codes(gruppe), QStringLiteral("5a MUE SCH KRA"));
        // Row 1 below the teachers is SCH, the second of MUE, SCH, KRA.
        source->setData(source->index(1, 0, lehrer), Qt::Unchecked, Qt::CheckStateRole);
        EXPECT_EQ(Codes(gruppe), QStringLiteral("5a MUE KRA"));
        source->setData(klassen, Qt::Unchecked, Qt::CheckStateRole);
        EXPECT_EQ(Codes(gruppe), QStringLiteral("MUE KRA"));
        // Row 2 of the top level is the rooms, and row 2 below it is TH, after R101 and R102.
        source->setData(source->index(2, 0, source->index(2, 0)), Qt::Checked, Qt::CheckStateRole);
        EXPECT_EQ(Codes(gruppe), QStringLiteral("MUE KRA TH"));
        ADialog->AlleExpandieren();
        EXPECT_TRUE(ADialog->SammlungTreeList()->isExpanded(lehrer));
        ADialog->CloseButton()->click();
    });
    EXPECT_TRUE(ExecuteSammlungDialog(gruppe));
    EXPECT_EQ(gruppe->References()->Count(), 3);
}

TEST_F(fAuswahlDialog, NameDialogNeedsANameAndEscapeCancels)
{
    shelltest::WhenShown<TNewGroupDialog>([](TNewGroupDialog* ADialog) {
        EXPECT_EQ(ADialog->windowTitle(), QStringLiteral("Neue Sammlung"));
        EXPECT_FALSE(ADialog->OKButton()->isEnabled());
        // A click on a disabled button has no effect, so the dialog must still be open afterwards.
        ADialog->OKButton()->click();
        EXPECT_TRUE(ADialog->isVisible());
        QTest::keyClick(ADialog, Qt::Key_Escape);
    });
    // An empty name on entry gives the title for a new collection; the "Alt" passed further down
    // gives the one for renaming.
    QString name;
    EXPECT_FALSE(ExecuteNewGroupDialog(name));
    shelltest::WhenShown<TNewGroupDialog>([](TNewGroupDialog* ADialog) {
        EXPECT_EQ(ADialog->windowTitle(), QStringLiteral("Sammlung umbenennen"));
        EXPECT_EQ(ADialog->NameEdit()->text(), QStringLiteral("Alt"));
        // The result is "Neu" and not "AltNeu", so the old name has to be selected when the dialog
        // opens, for typing to replace it.
        QTest::keyClicks(ADialog->NameEdit(), QStringLiteral("Neu"));
        QTest::keyClick(ADialog->NameEdit(), Qt::Key_Return);
    });
    name = QStringLiteral("Alt");
    EXPECT_TRUE(ExecuteNewGroupDialog(name));
    EXPECT_EQ(name, QStringLiteral("Neu"));
}
