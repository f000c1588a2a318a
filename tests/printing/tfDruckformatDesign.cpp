// The design windows of the print formats: an untouched window leaves its
// format as it was, a change writes the controls into the link, Apply and
// the two restores, the value lists of the plan and list windows and the
// column editor of the list windows.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include "controls/SchedGrd2.h"
#include "plan/uPlandaten.h"
#include "printing/fDruckenDialog.h"
#include "printing/fDruckformateDialog.h"
#include "printing/fListenDruckformatDialog.h"
#include "printing/fPlanDruckformatDialog.h"
#include "printing/uDruckformatEntwurf.h"
#include "printing/uListenDruckformate.h"
#include "printing/uPlanDruckformate.h"
#include "printing/uPlanReportLink.h"

namespace tfDruckformatDesign_ {

// The list links print nothing here; the windows only edit their settings.
class TVertretungsLink : public TZETVertretungslisteReportLink
{
protected:
    void AddReportObjects() override {}
};
class TLehrerVeranstaltungsLink : public TZETLehrerVeranstaltungslisteReportLink
{
protected:
    void AddReportObjects() override {}
};

// Looks the page up by its widget, so the tests do not depend on the order of the tabs. A page
// that is not in the tab widget gives index -1, for which Qt answers false, so it counts as
// hidden.
bool TabVisible(const QTabWidget* ATabs, QWidget* APage)
{
    return ATabs->isTabVisible(ATabs->indexOf(APage));
}

// Works on the one print-format storage of the process, emptied and pointed at a file in a
// temporary folder for each test. Neu creates formats the way the management dialog does. The
// tests then reach a window in two ways: EditDruckformat with a runner that plays the user, or
// Open, which builds link and window directly and leaves the test in charge of both.
struct DruckformatDesign : ::testing::Test
{
    QTemporaryDir Dir;
    QString OldFileName;

    QString FileName() const { return Dir.filePath(QStringLiteral("Tesmar.pfm")); }
    // Returns the raw bytes, so that a comparison before and after notices even a rewritten
    // attribute. A file that cannot be opened gives an empty array, the same as an empty file.
    QByteArray Saved() const
    {
        QFile file(FileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void SetUp() override
    {
        TZETDruckformate* storage = GetDruckformate();
        // Has to be read before SetFileName below replaces it, because TearDown gives this name
        // back to the storage that later tests share.
        OldFileName = storage->FileName();
        storage->Formate()->Clear();
        storage->SetFileName(FileName());
    }
    void TearDown() override
    {
        // The runner outlives the test body, and some of the lambdas set as runner hold references
        // to locals of that body. It is taken out here so that no later edit can call one of them.
        SetDruckformatEntwurfRunner(nullptr);
        GetDruckformate()->Formate()->Clear();
        GetDruckformate()->SetFileName(OldFileName);
    }
    // A new format of the management's type list, saved.
    static TZETDruckformat* Neu(const QString& AName, int AType)
    {
        // Drives the real dialog without showing it: the controls are filled and accept is called
        // directly. AType is the row in the type box, so the numbers in the tests hang on the
        // order of that list. The dialog dies at the end of the function, while the tests go on
        // working with the format it returns.
        TDruckformatNameDialog dialog(TDruckformatNameDialog::TModus::Neu, nullptr);
        dialog.NameEdit->setText(AName);
        dialog.TypComboBox->setCurrentIndex(AType);
        dialog.accept();
        return dialog.Druckformat();
    }
    // A plan window of the format's registered class over a link holding
    // the format, with the format's copies for Apply and the restores.
    struct TPlanWindow
    {
        // Declared before Window because members are destroyed in reverse order: the window goes
        // first, while the link it edits still exists.
        std::unique_ptr<TMarletDxReportLink> Link;
        std::unique_ptr<platform::TReportLinkDesignWindow> Window;
    };
    // Both members stay empty when no registration is found for the format, so a test can assert
    // on Window before using it. Otherwise the link is filled from the format first and the window
    // built over it afterwards.
    static TPlanWindow Open(const TZETDruckformat* AFormat)
    {
        TPlanWindow w;
        const TZETReportLinkRegistration* r = FindDruckformatRegistration(AFormat);
        if (!r)
            return w;
        // Create hands over a raw pointer that the unique_ptr owns from here on; the window below
        // only gets the plain pointer.
        w.Link.reset(r->Create());
        AFormat->AssignToReportLink(w.Link.get());
        w.Window = platform::CreateReportLinkDesignWindow(r->DesignDialog, w.Link.get());
        // The store is set before Initialize, so it is already in place when the window sets
        // itself up. It is made from the format's class and the same factory as the link, which
        // lets it create further links of this kind.
        w.Window->SetStateStore(NewDruckformatLinkStore(AFormat->DataClass(), r->Create));
        w.Window->Initialize();
        return w;
    }
};

// Types of the management's list: 0 class, 1 teacher, 2 room, 3 subject
// single plan, 5 supervision overall plan, 6 class and 7 teacher overall
// plan, 16 supervision plan, 17 class event list, 21 time account.
TEST_F(DruckformatDesign, UntouchedWindowsLeaveTheirFormatsAsTheyWere)
{
    const struct
    {
        int Type;
        const char* Caption;
    } cases[] = {{0, "Druckformat Plan (Klassen)"}, {1, "Druckformat Plan (Lehrer)"}, {2, "Druckformat Plan (Räume)"},
                 {3, "Druckformat Plan (Fächer)"},  {5, "Druckformat Aufsichten"},     {6, "Druckformat Plan (Klassen)"},
                 {7, "Druckformat Plan (Lehrer)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Type);
        TZETDruckformat* format = Neu(QStringLiteral("F%1").arg(c.Type), c.Type);
        ASSERT_TRUE(EditDruckformatAvailable(format));
        // Read only after Neu, whose accept has already written the new format; the comparison
        // below therefore covers the edit alone.
        const QByteArray before = Saved();
        QString caption;
        // Takes the place of the modal run: EditDruckformat passes the finished window in, and the
        // return value tells it how the window was closed, true next to accept and false next to
        // reject. Accepting here matters, since it shows that even OK changes nothing when no
        // control was touched.
        SetDruckformatEntwurfRunner([&](platform::TReportLinkDesignWindow& AWindow) {
            caption = AWindow.windowTitle();
            EXPECT_FALSE(AWindow.Modified());
            EXPECT_FALSE(AWindow.ApplyButton->isEnabled());
            AWindow.accept();
            return true;
        });
        EditDruckformat(format);
        // The table holds the captions as plain char strings with umlauts, as in "Räume", so they
        // are decoded as UTF-8 before they are compared.
        EXPECT_EQ(caption, QString::fromUtf8(c.Caption));
        EXPECT_EQ(Saved(), before);
    }
    // The supervision single plan has its window too.
    EXPECT_TRUE(DruckformatEntwurfVorhanden(Neu(QStringLiteral("Aufsicht"), 16)));
}

TEST_F(DruckformatDesign, UntickingARowDisablesItAndStoresOnlyItsVisibility)
{
    auto* format = static_cast<TZETPlanDruckformat*>(Neu(QStringLiteral("Klasse"), 0));
    // Each attribute of the room row gets a value the test knows, so that after the edit it can
    // tell a kept attribute from a lost one. This is done on the format itself, before
    // EditDruckformat hands its settings to the window.
    TZETPlanRauminhalt* raum = format->Termin()->Inhalte()->Raum();
    raum->SetSichtbar(true);
    raum->SetZeile(2);
    raum->SetAusrichtung(TAlignment::taCenter);
    raum->SetFormat(TZETPlanRauminhaltformat::rifLangname);
    // The combined style 5 has to appear as two pressed buttons, bold and underline, with italic
    // left up; the three checks in the runner rely on that.
    raum->SetSchriftstil(1 | 4);
    raum->SetSchriftfarbe(clRed);
    SetDruckformatEntwurfRunner([](platform::TReportLinkDesignWindow& AWindow) {
        auto& w = dynamic_cast<TPlanDruckformatDialog&>(AWindow);
        const TPlanDruckformatDialog::TInhaltZeile& row = w.Zeilen[TPlanDruckformatDialog::Raum];
        EXPECT_TRUE(row.FormatComboBox->isEnabled());
        EXPECT_EQ(row.AusrichtungComboBox->currentText(), QStringLiteral("Zentriert"));
        EXPECT_TRUE(row.FettButton->isChecked());
        EXPECT_FALSE(row.KursivButton->isChecked());
        EXPECT_TRUE(row.UnterstrichenButton->isChecked());
        // The box is ticked because SetSichtbar(true) was called above, so one click unticks it. A
        // click also sends the signals of a real user action, which a plain setChecked would do
        // only in part.
        row.CheckBox->click();
        // The controls have different classes, so the list names QWidget* as their common base; a
        // plain braced list would not deduce one type.
        for (QWidget* c : std::initializer_list<QWidget*>{row.FormatComboBox, row.ZeileEdit, row.AusrichtungComboBox,
                                                          row.FettButton, row.KursivButton, row.UnterstrichenButton,
                                                          row.FarbeComboBox})
            EXPECT_FALSE(c->isEnabled());
        // The neighbouring row has to follow its own check box and not the one just clicked.
        // Comparing the two states, instead of expecting a fixed one, keeps the check independent
        // of what a new format shows for the subject.
        EXPECT_TRUE(w.Zeilen[TPlanDruckformatDialog::Fach].ZeileEdit->isEnabled() ==
                    w.Zeilen[TPlanDruckformatDialog::Fach].CheckBox->isChecked());
        EXPECT_TRUE(w.Modified());
        EXPECT_TRUE(w.ApplyButton->isEnabled());
        AWindow.accept();
        return true;
    });
    EditDruckformat(format);
    // Of the six attributes set above only the visibility may have changed. The other five belong
    // to controls that were disabled when the window was accepted, and disabling must not reset
    // them.
    EXPECT_FALSE(raum->Sichtbar());
    EXPECT_EQ(raum->Zeile(), 2);
    EXPECT_EQ(raum->Ausrichtung(), TAlignment::taCenter);
    EXPECT_EQ(raum->Format(), TZETPlanRauminhaltformat::rifLangname);
    EXPECT_EQ(raum->Schriftstil(), 1 | 4);
    EXPECT_EQ(raum->Schriftfarbe(), clRed);
    // And it is saved.
    EXPECT_TRUE(Saved().contains("EinzelplanRaumInhalt"));
}

TEST_F(DruckformatDesign, ApplyRestoreAndCancel)
{
    auto* format = static_cast<TZETPlanDruckformat*>(Neu(QStringLiteral("Klasse"), 0));
    // Set before Open, because Open copies the format into the link once; 3 is then the original
    // state that the first restore has to bring back.
    format->Zeitachse()->SetPositionVon(3);
    TPlanWindow w = Open(format);
    ASSERT_TRUE(w.Window);
    auto& win = dynamic_cast<TPlanDruckformatDialog&>(*w.Window);
    // The test holds the link itself, so the checks after each control change show that the window
    // writes at once and does not wait for Apply.
    auto* link = win.ReportLink();
    EXPECT_EQ(win.PositionVonEdit->value(), 3);
    EXPECT_EQ(win.TagBisComboBox->currentText(), QStringLiteral("Samstag"));

    // A time axis starts at 1 at the least; "Mindestens bis" runs to 999.
    win.PositionVonEdit->setValue(0);
    // The edit was asked for 0 and 1 arrives in the link. That also differs from the original 3,
    // so the restore further down has something visible to undo.
    EXPECT_EQ(link->Zeitachse()->PositionVon(), 1);
    EXPECT_EQ(win.PositionBisMinEdit->maximum(), 999);
    win.TagBisComboBox->setCurrentIndex(6); // "Sonntag"
    EXPECT_EQ(link->Tagesachse()->LetzterTag(), TMarletDayOfWeek::Sunday);
    win.TagFormatComboBox->setCurrentIndex(1);
    EXPECT_EQ(link->Tagesachse()->Format(), QStringLiteral("dddd"));
    // From here two states are kept apart: the original one (3, Saturday, "dd") and the applied
    // one (1, Sunday, "dddd"). Applying makes the second the new reference, so the window no
    // longer counts as modified.
    win.Apply();
    EXPECT_FALSE(win.Modified());
    EXPECT_FALSE(win.ApplyButton->isEnabled());

    // Restore Original: the state before Apply, in the link and the controls.
    win.RestoreOriginalButton->click();
    EXPECT_EQ(link->Zeitachse()->PositionVon(), 3);
    EXPECT_EQ(link->Tagesachse()->LetzterTag(), TMarletDayOfWeek::Saturday);
    EXPECT_EQ(link->Tagesachse()->Format(), QStringLiteral("dd"));
    EXPECT_EQ(win.TagBisComboBox->currentText(), QStringLiteral("Samstag"));
    // Going back to the original is itself a change against the applied state, so the window
    // counts as modified again although it shows what it opened with.
    EXPECT_TRUE(win.Modified());

    // Cancel gives the link the applied state back.
    win.reject();
    EXPECT_EQ(link->Tagesachse()->LetzterTag(), TMarletDayOfWeek::Sunday);
    EXPECT_EQ(link->Zeitachse()->PositionVon(), 1);

    // Restore Defaults: a new format's settings.
    TPlanWindow w2 = Open(format);
    auto& win2 = dynamic_cast<TPlanDruckformatDialog&>(*w2.Window);
    win2.RestoreDefaultsButton->click();
    EXPECT_EQ(win2.ReportLink()->Zeitachse()->PositionVon(), 1);
    EXPECT_EQ(win2.PositionVonEdit->value(), 1);
}

TEST_F(DruckformatDesign, PagesAndPanelsFollowTheLinkClass)
{
    TPlanWindow einzel = Open(Neu(QStringLiteral("E"), 0));
    TPlanWindow gesamt = Open(Neu(QStringLiteral("G"), 6));
    auto& e = dynamic_cast<TPlanDruckformatDialog&>(*einzel.Window);
    auto& g = dynamic_cast<TPlanDruckformatDialog&>(*gesamt.Window);
    EXPECT_TRUE(TabVisible(e.PageControl, e.WeitereListenPage));
    // The windows are never shown in this test, so isVisible would be false for every panel.
    // isVisibleTo asks whether the panel would appear if its window did, which is what the window
    // decides from its link.
    EXPECT_FALSE(e.GesamtplanFormatPanel->isVisibleTo(&e));
    EXPECT_FALSE(e.TrennlinienGroupBox->isVisibleTo(&e));
    EXPECT_FALSE(TabVisible(g.PageControl, g.WeitereListenPage));
    EXPECT_TRUE(g.GesamtplanFormatPanel->isVisibleTo(&g));
    EXPECT_TRUE(g.TrennlinienGroupBox->isVisibleTo(&g));
    g.GesamtplanFormatComboBox->setCurrentIndex(2);
    // The cast fits because g was opened on type 6, an overall plan, whose link has this format
    // setting. Row 2 of the box has to map to gpfTageStdOben.
    EXPECT_EQ(static_cast<TZETGesamtplanReportLink*>(g.ReportLink())->Format(), TZETGesamtplanFormat::gpfTageStdOben);

    // The teacher window: supervision page for teachers' plans.
    TPlanWindow lehrer = Open(Neu(QStringLiteral("L"), 1));
    auto& l = dynamic_cast<TLehrerPlanDruckformatDialog&>(*lehrer.Window);
    EXPECT_TRUE(TabVisible(l.PageControl, l.AufsichtenPage));
    // Toggled instead of set to a fixed value, so that the box really changes whatever a new
    // format starts with; the check below compares with the box for the same reason.
    l.AufsichtenCheckBox->setChecked(!l.AufsichtenCheckBox->isChecked());
    l.AufsichtenAusrichtungComboBox->setCurrentIndex(1); // "Rechtsbündig"
    const TZETPlanAufsichten* aufsichten = static_cast<TZETLehrerEinzelplanReportLink*>(l.Link())->Aufsichten();
    EXPECT_EQ(aufsichten->Sichtbar(), l.AufsichtenCheckBox->isChecked());
    EXPECT_EQ(aufsichten->Ausrichtung(), TAlignment::taRightJustify);
}

TEST_F(DruckformatDesign, EventListUnderThePlanNeedsACheckAndAChoice)
{
    // Has to exist before the plan window opens, since the window offers the stored event lists as
    // choices. Two formats are in the storage by then, this list and the plan "E", and just one of
    // them may appear in the box.
    TZETDruckformat* liste = Neu(QStringLiteral("Liste Klassen"), 17);
    // Stops the test if row 17 of the type list no longer creates an event list; the checks below
    // would make no sense then.
    ASSERT_NE(dynamic_cast<TZETVeranstaltungslisteDruckformat*>(liste), nullptr);
    TPlanWindow w = Open(Neu(QStringLiteral("E"), 0));
    auto& win = dynamic_cast<TPlanDruckformatDialog&>(*w.Window);
    auto* link = static_cast<TZETEinzelplanReportLink*>(win.ReportLink());
    ASSERT_EQ(win.VeranstaltungslisteComboBox->count(), 1);
    EXPECT_FALSE(win.VeranstaltungslisteComboBox->isEnabled());
    // Ticked first on purpose: the wish for a new page has to wait in its check box while no list
    // is chosen, and reach the link together with the list.
    win.VeranstaltungslisteAufNeuerSeiteCheckBox->setChecked(true);
    win.VeranstaltungslisteCheckBox->setChecked(true);
    EXPECT_TRUE(win.VeranstaltungslisteComboBox->isEnabled());
    // Checked without a choice: no list, no page break.
    EXPECT_EQ(link->Veranstaltungsliste(), nullptr);
    EXPECT_FALSE(link->VeranstaltungslisteAufNeuerSeite());
    // A single entry in the box is not a choice by itself. Only now does the link get the list,
    // and the page break ticked earlier comes along with it.
    win.VeranstaltungslisteComboBox->setCurrentIndex(0);
    EXPECT_EQ(link->Veranstaltungsliste(), liste);
    EXPECT_TRUE(link->VeranstaltungslisteAufNeuerSeite());
}

// ---------------------------------------------------------------------------
// List windows

struct ListWindow : DruckformatDesign
{
    // Stands before Window so that it is destroyed after it; the window keeps working on this very
    // object.
    TVertretungsLink Link;
    TMarletDataPtr<TZETKlassenVertretungslisteDruckformat> Format{
        NewDataObject<TZETKlassenVertretungslisteDruckformat>()};
    std::unique_ptr<TVertretungslisteDruckformatDialog> Window;

    void SetUp() override
    {
        DruckformatDesign::SetUp();
        // The link has to carry the format's columns before the window is initialized, because the
        // controls are filled from the link.
        Format->AssignToReportLink(&Link);
        Window = std::make_unique<TVertretungslisteDruckformatDialog>(&Link);
        Window->Initialize();
    }
    // Gives the texts in the order of the list box, so comparing them checks the order of the
    // columns as well as their presence.
    QStringList Visible() const
    {
        QStringList out;
        for (int i = 0; i < Window->SpaltenListBox->count(); ++i)
            out << Window->SpaltenListBox->item(i)->text();
        return out;
    }
    QStringList Hidden() const
    {
        QStringList out;
        for (int i = 0; i < Window->UnsichtbareSpaltenListBox->count(); ++i)
            out << Window->UnsichtbareSpaltenListBox->item(i)->text();
        return out;
    }
    // Asks a throwaway column object for the caption of a content, so the expected texts come from
    // the same source as the window's and need no copy here.
    QString Name(int AOrdinal) const
    {
        TMarletDataPtr<TZETVertretungslisteSpalte> s(NewDataObject<TZETVertretungslisteSpalte>());
        return s->Caption(uint8_t(AOrdinal));
    }
};

TEST_F(ListWindow, ColumnEditorEditsTheColumnsOfTheTable)
{
    // This is the link's own column list, not a copy, so each edit in the window can be read from
    // it straight away.
    TZETVertretungslisteSpalten* spalten = Link.Tabelle()->Spalten();
    auto& w = *Window;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Druckformat Vertretungsliste"));
    // A new format: all 25 contents visible, none hidden; "Name (heading)".
    ASSERT_EQ(w.SpaltenListBox->count(), 25);
    EXPECT_EQ(w.UnsichtbareSpaltenListBox->count(), 0);
    EXPECT_EQ(Visible().first(), Name(0) + QStringLiteral(" (") + Name(0) + QStringLiteral(")"));
    // Nothing selected: nothing to move, remove or edit.
    for (QWidget* c : std::initializer_list<QWidget*>{w.UpButton, w.DownButton, w.RemoveButton, w.AddButton,
                                                      w.SpaltenÜberschriftEdit,
                                                      w.SpaltenInhaltNichtWiederholenCheckBox, w.SpaltenBreiteEdit})
        EXPECT_FALSE(c->isEnabled());

    // Remove the first and the third: both hidden, in alphabetical order.
    w.SpaltenListBox->setCurrentRow(0);
    EXPECT_FALSE(w.UpButton->isEnabled());
    EXPECT_TRUE(w.DownButton->isEnabled());
    w.RemoveButton->click();
    // With contents 0, 1, 2, 3 and so on, taking out 0 leaves 1, 2, 3, so row 1 now holds content
    // 2. Two removals bring the 25 columns down to 23.
    w.SpaltenListBox->setCurrentRow(1); // the third content now
    w.RemoveButton->click();
    EXPECT_EQ(spalten->Count(), 23);
    EXPECT_FALSE(spalten->Contains(TZETVertretungslisteSpalteninhalt(0)));
    EXPECT_FALSE(spalten->Contains(TZETVertretungslisteSpalteninhalt(2)));
    QStringList expected{Name(0), Name(2)};
    // Which of the two captions comes first depends on their texts and not on their ordinals, so
    // the expectation is sorted too. QString's < compares code units and ignores the locale.
    std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) { return a < b; });
    EXPECT_EQ(Hidden(), expected);

    // Add one back: at the end, with its caption as heading.
    const int row = Hidden().indexOf(Name(2));
    w.UnsichtbareSpaltenListBox->setCurrentRow(row);
    EXPECT_TRUE(w.AddButton->isEnabled());
    w.AddButton->click();
    ASSERT_EQ(spalten->Count(), 24);
    // There are 24 columns again and the one put back is the last, at index 23, not at its former
    // place.
    EXPECT_EQ(int(spalten->GetItem(23)->Inhalt()), 2);
    EXPECT_EQ(spalten->GetItem(23)->Überschrift(), Name(2));
    EXPECT_EQ(Hidden(), QStringList{Name(0)});

    // Move the last one up: the list and the table change together.
    w.SpaltenListBox->setCurrentRow(23);
    EXPECT_FALSE(w.DownButton->isEnabled());
    // Moves the column from 23 to 22 and keeps it selected. The selection has to follow, because
    // the Down click after it must act on the same column and bring it back to 23.
    w.UpButton->click();
    EXPECT_EQ(int(spalten->GetItem(22)->Inhalt()), 2);
    EXPECT_EQ(w.SpaltenListBox->currentRow(), 22);
    w.DownButton->click();
    EXPECT_EQ(int(spalten->GetItem(23)->Inhalt()), 2);

    // Heading, repeat switch and width of the selected column.
    w.SpaltenListBox->setCurrentRow(0);
    // Row 0 holds content 1 by now, as content 0 is still hidden; the expected item text is
    // therefore built from the column's own Name.
    TZETVertretungslisteSpalte* first = spalten->GetItem(0);
    w.SpaltenÜberschriftEdit->setText(QStringLiteral("Std."));
    EXPECT_EQ(first->Überschrift(), QStringLiteral("Std."));
    EXPECT_EQ(w.SpaltenListBox->item(0)->text(), first->Name() + QStringLiteral(" (Std.)"));
    w.SpaltenInhaltNichtWiederholenCheckBox->setChecked(true);
    EXPECT_TRUE(first->InhaltNichtWiederholen());
    // The width waits for the user's own column widths.
    EXPECT_FALSE(w.SpaltenBreiteEdit->isEnabled());
    w.SpaltenbreiteBenutzerdefiniertCheckBox->setChecked(true);
    // The detour over row 1 makes the next line a real change of row. Selecting the row that is
    // already current sends no signal, and the width edit would not be set up anew for the column.
    w.SpaltenListBox->setCurrentRow(1);
    w.SpaltenListBox->setCurrentRow(0);
    EXPECT_TRUE(w.SpaltenBreiteEdit->isEnabled());
    EXPECT_EQ(w.SpaltenBreiteEdit->maximum(), 999);
    w.SpaltenBreiteEdit->setValue(12);
    EXPECT_EQ(first->Breite(), 12);
    EXPECT_TRUE(Link.Tabelle()->SpaltenbreiteBenutzerdefiniert());

    // Into the format and back in a new window: the same columns.
    Format->AssignFromReportLink(&Link);
    EXPECT_EQ(Format->Tabelle()->Spalten()->Count(), 24);
    EXPECT_EQ(Format->Tabelle()->Spalten()->GetItem(0)->Breite(), 12);
}

TEST_F(ListWindow, AlignmentsAreLeftCentreRightInThisOrder)
{
    auto& w = *Window;
    EXPECT_EQ(w.AusrichtungComboBox->itemText(0), QStringLiteral("Linksbündig"));
    EXPECT_EQ(w.AusrichtungComboBox->itemText(1), QStringLiteral("Zentriert"));
    EXPECT_EQ(w.AusrichtungComboBox->itemText(2), QStringLiteral("Rechtsbündig"));
    // Indexed by the row in the combo box, so the array itself states the order that is being
    // tested.
    const TAlignment expected[3] = {TAlignment::taLeftJustify, TAlignment::taCenter, TAlignment::taRightJustify};
    // Row 0 comes last so that it is reached from row 2. Starting with it could select what is
    // already current, and the check would pass without anything having been written.
    for (int i : {1, 2, 0}) {
        SCOPED_TRACE(i);
        w.ÜberschriftAusrichtungComboBox->setCurrentIndex(i);
        w.AusrichtungComboBox->setCurrentIndex(i);
        EXPECT_EQ(Link.Tabelle()->ÜberschriftAusrichtung(), expected[i]);
        EXPECT_EQ(Link.Tabelle()->Ausrichtung(), expected[i]);
    }
    // The logo keeps the plan windows' order.
    w.LogoAlignComboBox->setCurrentIndex(2);
    // Row 2 means centred here, while in the two boxes above the same row means right-justified; a
    // shared conversion would break one of them.
    EXPECT_EQ(Link.LogoAlignment(), TAlignment::taCenter);
    // A stored alignment is shown in its place.
    Link.Tabelle()->SetAusrichtung(TAlignment::taRightJustify);
    TVertretungslisteDruckformatDialog again(&Link);
    again.Initialize();
    EXPECT_EQ(again.AusrichtungComboBox->currentText(), QStringLiteral("Rechtsbündig"));
}

TEST_F(ListWindow, MissingTeachersAndClassesHaveTheirHeadingsOnlyWhenShown)
{
    auto& w = *Window;
    EXPECT_FALSE(w.FehlendeLehrerEdit->isEnabled());
    w.FehlendeLehrerCheckBox->setChecked(true);
    EXPECT_TRUE(w.FehlendeLehrerEdit->isEnabled());
    EXPECT_TRUE(w.FehlendeLehrerLabel->isEnabled());
    // The two headings are independent: ticking the teachers must not enable the heading for the
    // classes.
    EXPECT_FALSE(w.FehlendeKlassenEdit->isEnabled());
    w.FehlendeLehrerEdit->setText(QStringLiteral("Es fehlen"));
    EXPECT_TRUE(Link.Infos()->FehlendeLehrer());
    EXPECT_EQ(Link.Infos()->FehlendeLehrerUeberschrift(), QStringLiteral("Es fehlen"));
}

TEST_F(DruckformatDesign, TeacherEventListTakesATimeAccountOnlyWhenChecked)
{
    // Created before the window, which offers the stored time accounts; the count of 1 below
    // depends on it.
    TZETDruckformat* konto = Neu(QStringLiteral("Konto"), 21);
    ASSERT_NE(dynamic_cast<TZETLehrerSollIstVergleichDruckformat*>(konto), nullptr);
    TLehrerVeranstaltungsLink link;
    TMarletDataPtr<TZETLehrerVeranstaltungslisteDruckformat> format(
        NewDataObject<TZETLehrerVeranstaltungslisteDruckformat>());
    format->AssignToReportLink(&link);
    TVeranstaltungslisteDruckformatDialog w(&link);
    w.Initialize();
    EXPECT_EQ(w.PageControl->tabText(0), QStringLiteral("Seite"));
    ASSERT_EQ(w.LehrerSollIstVergleichComboBox->count(), 1);
    // Here the choice and the page break come first and the check box last. Until it is ticked the
    // link stays without an account and without a break, and then it takes both at once.
    w.LehrerSollIstVergleichAufNeuerSeiteCheckBox->setChecked(true);
    w.LehrerSollIstVergleichComboBox->setCurrentIndex(0);
    EXPECT_EQ(link.Zeitkonto(), nullptr);
    EXPECT_FALSE(link.ZeitkontoAufNeuerSeite());
    w.LehrerSollIstVergleichCheckBox->setChecked(true);
    EXPECT_EQ(link.Zeitkonto(), konto);
    EXPECT_TRUE(link.ZeitkontoAufNeuerSeite());
    // The course window hides the further lists.
    TKurslisteDruckformatDialog kurs(&link);
    EXPECT_FALSE(TabVisible(kurs.PageControl, kurs.WeitereListenPage));
    EXPECT_EQ(kurs.windowTitle(), QStringLiteral("Druckformat Kursliste"));
}

} // namespace tfDruckformatDesign_

namespace tfDruckformatDesign_ {

// Every window with each of its pages fits a screen of 1280 × 720 (with
// room for the window frame); ONDO_DESIGN_SHOTS names a folder for a
// picture of every page.
TEST_F(DruckformatDesign, EveryWindowFitsASmallScreen)
{
    // Unset or empty means that no pictures are written and only the sizes are checked.
    const QString shots = qEnvironmentVariable("ONDO_DESIGN_SHOTS");
    TVertretungsLink vertretung;
    TLehrerVeranstaltungsLink veranstaltung;
    TMarletDataPtr<TZETKlassenVertretungslisteDruckformat> vf(NewDataObject<TZETKlassenVertretungslisteDruckformat>());
    vf->AssignToReportLink(&vertretung);
    TMarletDataPtr<TZETLehrerVeranstaltungslisteDruckformat> lf(
        NewDataObject<TZETLehrerVeranstaltungslisteDruckformat>());
    lf->AssignToReportLink(&veranstaltung);
    struct TKonto : TZETLehrerSollIstVergleichReportLink
    {
    protected:
        void AddReportObjects() override {}
    } konto;
    TMarletDataPtr<TZETLehrerSollIstVergleichDruckformat> kf(NewDataObject<TZETLehrerSollIstVergleichDruckformat>());
    kf->AssignToReportLink(&konto);

    // Owns the plan windows and their links to the end of the test; the list of windows below only
    // borrows pointers from it and from the locals.
    std::vector<TPlanWindow> plans;
    for (int type : {0, 1, 2, 3, 6, 7, 16})
        plans.push_back(Open(Neu(QStringLiteral("F%1").arg(type), type)));
    std::vector<std::pair<QString, platform::TReportLinkDesignWindow*>> windows;
    // The number in the name is the position in the type list, not the type: "plan4" is type 6 and
    // "plan6" is type 16.
    for (size_t i = 0; i < plans.size(); ++i)
        windows.emplace_back(QStringLiteral("plan%1").arg(i), plans[i].Window.get());
    TVertretungslisteDruckformatDialog v(&vertretung);
    TVeranstaltungslisteDruckformatDialog e(&veranstaltung);
    TKurslisteDruckformatDialog k(&veranstaltung);
    TLehrerSollIstVergleichDruckformatDialog z(&konto);
    // Only these four need the call, as Open has already initialized the plan windows.
    for (auto* w : std::initializer_list<platform::TReportLinkDesignWindow*>{&v, &e, &k, &z})
        w->Initialize();
    windows.emplace_back(QStringLiteral("vertretung"), &v);
    windows.emplace_back(QStringLiteral("veranstaltung"), &e);
    windows.emplace_back(QStringLiteral("kurs"), &k);
    windows.emplace_back(QStringLiteral("zeitkonto"), &z);
    for (auto& [name, w] : windows) {
        SCOPED_TRACE(name.toStdString());
        w->show();
        for (int page = 0; page < w->PageControl->count(); ++page) {
            if (!w->PageControl->isTabVisible(page))
                continue;
            w->PageControl->setCurrentIndex(page);
            // Takes the larger value for each dimension separately: hints of 900 × 500 and 800 ×
            // 600 would give 900 × 600. The size is asked for anew on each page, with that page
            // current.
            const QSize need = w->minimumSizeHint().expandedTo(w->sizeHint());
            // 1260 of 1280 and 680 of 720 leave 20 pixels of width and 40 of height for the frame.
            EXPECT_LE(need.width(), 1260) << w->PageControl->tabText(page).toStdString();
            EXPECT_LE(need.height(), 680) << w->PageControl->tabText(page).toStdString();
            if (!shots.isEmpty()) {
                w->resize(need);
                // Gives names such as "plan0-0.png", with the tab index at the end, so a hidden
                // page leaves a gap in the numbers. Saving does not create the folder, so it has
                // to exist.
                w->grab().save(QStringLiteral("%1/%2-%3.png").arg(shots, name).arg(page));
            }
        }
        w->hide();
    }
}

} // namespace tfDruckformatDesign_

namespace tfDruckformatDesign_ {

TEST_F(DruckformatDesign, TeachersPrivacyDisablesTheListsAfterTheirPlans)
{
    TZETEinstellungen* einstellungen = GetPlan()->Einstellungen();
    // The setting belongs to the plan of the whole process and has to be put back at the end. The
    // checks are EXPECTs, which go on after a failure; an ASSERT in between would leave the test
    // before the last line and keep the changed setting.
    const bool old = einstellungen->TeacherPrivacy();
    // Set before the window opens, so that its first control states already follow the privacy
    // rule.
    einstellungen->SetTeacherPrivacy(true);
    TPlanWindow w = Open(Neu(QStringLiteral("L"), 1));
    auto& l = dynamic_cast<TLehrerPlanDruckformatDialog&>(*w.Window);
    for (QWidget* c : std::initializer_list<QWidget*>{l.VeranstaltungslisteCheckBox, l.VeranstaltungslisteComboBox,
                                                      l.LehrerSollIstVergleichCheckBox,
                                                      l.LehrerSollIstVergleichComboBox})
        EXPECT_FALSE(c->isEnabled());
    einstellungen->SetTeacherPrivacy(false);
    // The setting changed outside the window, so the test asks for the new control states itself.
    l.UpdateControlStates();
    EXPECT_TRUE(l.VeranstaltungslisteCheckBox->isEnabled());
    EXPECT_TRUE(l.LehrerSollIstVergleichCheckBox->isEnabled());
    // In the teacher window the privacy rule stands for the check-box rule
    // of the two choices.
    EXPECT_TRUE(l.LehrerSollIstVergleichComboBox->isEnabled());
    einstellungen->SetTeacherPrivacy(old);
}

TEST_F(DruckformatDesign, ColourLogoAndNamePatternControls)
{
    TPlanWindow w = Open(Neu(QStringLiteral("K"), 0));
    auto& win = dynamic_cast<TPlanDruckformatDialog&>(*w.Window);
    TZETPlanReportLink* link = win.ReportLink();

    // Delete clears a colour to none, shown as "Keine".
    win.TerminfarbeComboBox->setFocus();
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // Delivered directly and at once, so the event may live on the stack and no event loop is
    // needed.
    QCoreApplication::sendEvent(win.TerminfarbeComboBox, &del);
    EXPECT_EQ(win.TerminfarbeComboBox->currentText(), QStringLiteral("Keine"));
    EXPECT_EQ(link->Termin()->Farbe(), clNone);
    // A colour of its own gets an entry and comes back as it was.
    win.TerminfarbeComboBox->SetValue(0x123456);
    EXPECT_EQ(win.TerminfarbeComboBox->Value(), 0x123456);

    // The chosen logo is stored with its full path.
    QFile logo(Dir.filePath(QStringLiteral("logo.png")));
    ASSERT_TRUE(logo.open(QIODevice::WriteOnly));
    logo.close();
    // Replaces the file dialog: the returned name counts as the user's choice, and an empty one,
    // as further down, as a cancelled dialog.
    win.OnSelectLogoFile = [&] { return logo.fileName(); };
    win.SelectLogoButton->click();
    EXPECT_EQ(link->LogoFileName(), QFileInfo(logo.fileName()).absoluteFilePath());
    win.OnSelectLogoFile = [] { return QString(); }; // cancelled: unchanged
    win.SelectLogoButton->click();
    EXPECT_EQ(link->LogoFileName(), QFileInfo(logo.fileName()).absoluteFilePath());

    // The name patterns go through the shell's editor.
    platform::SetReportNamePatternEditor([](const QString& APattern) { return APattern + QStringLiteral("[Name]"); });
    win.NameCellButton->click();
    platform::SetReportNamePatternEditor(nullptr);
    EXPECT_EQ(link->NamePatternCell(), QStringLiteral("[Name]"));
}

} // namespace tfDruckformatDesign_

namespace tfDruckformatDesign_ {

// The print dialog's "Ausgewähltes Druckformat" opens a plan format's window;
// a kind without a design window keeps it disabled and says why.
TEST_F(DruckformatDesign, PrintDialogEditsTheChosenFormat)
{
    // Both formats are stored before the dialog is built, so that it can offer them from the
    // start.
    Neu(QStringLiteral("Aushang"), 0);
    Neu(QStringLiteral("Aufsicht gesamt"), 5);
    TDruckenDialog dialog;
    ASSERT_EQ(dialog.DruckformatComboBox->currentText(), QStringLiteral("Aushang"));
    EXPECT_TRUE(dialog.SelDruckformatButton->isEnabled());
    EXPECT_TRUE(dialog.SelDruckformatButton->toolTip().isEmpty());
    bool opened = false;
    // Recording the title in a flag proves two things together: the click reached the runner, and
    // it did so with the window of the chosen class plan.
    SetDruckformatEntwurfRunner([&](platform::TReportLinkDesignWindow& AWindow) {
        opened = AWindow.windowTitle() == QStringLiteral("Druckformat Plan (Klassen)");
        AWindow.reject();
        return false;
    });
    dialog.SelDruckformatButton->click();
    EXPECT_TRUE(opened);
    // Walks through all selections of the dialog; those without a format are passed over. The
    // button and its tooltip must agree with EditDruckformatAvailable: enabled with no tooltip, or
    // disabled with a text.
    for (int i = 0; i < dialog.AuswahlComboBox->count(); ++i) {
        dialog.AuswahlComboBox->setCurrentIndex(i);
        const TZETDruckformat* format = dialog.Druckformat();
        if (!format)
            continue;
        SCOPED_TRACE(format->Name().toStdString());
        EXPECT_EQ(dialog.SelDruckformatButton->isEnabled(), EditDruckformatAvailable(format));
        EXPECT_EQ(dialog.SelDruckformatButton->toolTip().isEmpty(), EditDruckformatAvailable(format));
    }
}

} // namespace tfDruckformatDesign_

namespace tfDruckformatDesign_ {

class TVeranstaltungsLink : public TZETVeranstaltungslisteReportLink
{
protected:
    void AddReportObjects() override {}
};
class TKontoLink : public TZETLehrerSollIstVergleichReportLink
{
protected:
    void AddReportObjects() override {}
};

// The list formats on the whole road of "Bearbeiten...": through their
// registered printout, or a stand-in registered here while that printout
// is not there.
struct ListFormatRoad : DruckformatDesign
{
    // Remembers just the registrations added by this fixture, so that TearDown removes those and
    // leaves the program's own alone.
    std::vector<std::pair<const char*, TMarletClass>> StandIns;

    // Registers TLink for the selection unless a link of the expected class name is already there;
    // a registration with another name does not count. TLink is a template parameter so that the
    // factory lambda needs no capture.
    template <class TLink>
    void StandIn(const char* ALinkClass, TMarletClass ASelection, const char* ADialog)
    {
        const TZETReportLinkRegistration* r = FindReportLinkRegistration(ASelection);
        // Compares the text, since the two names are C strings that may lie at different
        // addresses.
        if (r && qstrcmp(r->LinkClass, ALinkClass) == 0)
            return;
        RegisterReportLink({ALinkClass, ASelection, ADialog, [] { return new TLink(); }});
        StandIns.emplace_back(ALinkClass, ASelection);
    }
    void SetUp() override
    {
        DruckformatDesign::SetUp();
        StandIn<TVertretungsLink>("TZETKlassenVertretungslisteReportLink",
                                  TZETKlassenVertretungslisteAuswahl::StaticClassInfo(),
                                  "TVertretungslisteDruckformatDialog");
        StandIn<TVeranstaltungsLink>("TZETKlassenVeranstaltungslisteReportLink",
                                     TZETKlassenVeranstaltungslisteAuswahl::StaticClassInfo(),
                                     "TVeranstaltungslisteDruckformatDialog");
        StandIn<TLehrerVeranstaltungsLink>("TZETLehrerVeranstaltungslisteReportLink",
                                           TZETLehrerVeranstaltungslisteAuswahl::StaticClassInfo(),
                                           "TVeranstaltungslisteDruckformatDialog");
        // The course list uses the same link class as the class event list; they differ in the
        // registered name, the selection and the window.
        StandIn<TVeranstaltungsLink>("TZETKurslisteReportLink", TZETKurslisteAuswahl::StaticClassInfo(),
                                     "TKurslisteDruckformatDialog");
        StandIn<TKontoLink>("TZETLehrerSollIstVergleichReportLink",
                            TZETLehrerSollIstVergleichAuswahl::StaticClassInfo(),
                            "TLehrerSollIstVergleichDruckformatDialog");
    }
    void TearDown() override
    {
        // The registrations go before the base fixture empties the storage, the reverse of the
        // order in SetUp.
        for (const auto& [link, selection] : StandIns)
            UnregisterReportLink(link, selection);
        DruckformatDesign::TearDown();
    }
};

TEST_F(ListFormatRoad, UntouchedWindowsLeaveTheirFormatsAndAColumnChangeIsKept)
{
    const struct
    {
        int Type;
        const char* Caption;
    } cases[] = {{10, "Druckformat Vertretungsliste"},
                 {17, "Druckformat Veranstaltungsliste"},
                 {18, "Druckformat Veranstaltungsliste"},
                 {21, "Druckformat Lehrer-Zeitkonto"},
                 {22, "Druckformat Kursliste"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Type);
        TZETDruckformat* format = Neu(QStringLiteral("L%1").arg(c.Type), c.Type);
        ASSERT_TRUE(EditDruckformatAvailable(format));
        const QByteArray before = Saved();
        QString caption;
        SetDruckformatEntwurfRunner([&](platform::TReportLinkDesignWindow& AWindow) {
            caption = AWindow.windowTitle();
            AWindow.accept();
            return true;
        });
        EditDruckformat(format);
        EXPECT_EQ(caption, QString::fromUtf8(c.Caption));
        // Written as a plain truth check, so a failure does not print both files in full as
        // EXPECT_EQ would.
        EXPECT_TRUE(Saved() == before);
    }

    // The substitution list without its first column, confirmed: saved so.
    auto* vertretung = static_cast<TZETVertretungslisteDruckformat*>(GetDruckformate()->Formate()->GetItem(0));
    const int count = vertretung->Tabelle()->Spalten()->Count();
    SetDruckformatEntwurfRunner([](platform::TReportLinkDesignWindow& AWindow) {
        auto& w = dynamic_cast<TVertretungslisteDruckformatDialog&>(AWindow);
        w.SpaltenListBox->setCurrentRow(0);
        w.RemoveButton->click();
        AWindow.accept();
        return true;
    });
    EditDruckformat(vertretung);
    EXPECT_EQ(vertretung->Tabelle()->Spalten()->Count(), count - 1);
    EXPECT_FALSE(vertretung->Tabelle()->Spalten()->Contains(TZETVertretungslisteSpalteninhalt(0)));
    // Cancelled after a change: the format keeps what it had.
    SetDruckformatEntwurfRunner([](platform::TReportLinkDesignWindow& AWindow) {
        auto& w = dynamic_cast<TVertretungslisteDruckformatDialog&>(AWindow);
        w.SpaltenListBox->setCurrentRow(0);
        w.RemoveButton->click();
        AWindow.reject();
        return false;
    });
    EditDruckformat(vertretung);
    // Still one column fewer and not two: the second window removed another column from its link,
    // but the rejected edit did not reach the format.
    EXPECT_EQ(vertretung->Tabelle()->Spalten()->Count(), count - 1);
}

} // namespace tfDruckformatDesign_
