/*
 * Checks the helpers that dialogs use to move data between the plan and its editors: value
 * conversions, lookup or creation of master objects, and the filling of lists, combo boxes, menus
 * and grid columns. The value tests need no fixture; the others build on uDialogUtils, which fills
 * the global plan, answers message boxes by itself and counts view refreshes. Derived fixtures add
 * a login with limited rights, a ready-made school and the restoring of options. Plan, options,
 * message box presenter and refresh hook are global state, so each fixture puts back what it
 * changed before calling its base TearDown. The detail tests first fetch a plan entry for a day
 * and then compare the rows made from it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QMenu>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTime>
#include <QTreeWidgetItem>

#include <memory>

#include "controls/MarletListView.h"
#include "foundation/MarletMsgBox.h"
#include "foundation/PlatformErrors.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Eintragtexte.h"
#include "plan/uPlaneintraege_Erzeugen.h"
#include "plan/uPlaneintraege_Texte.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "plan/uSchluessel.h"
#include "remote/MarletRemoteClient.h"
#include "remote/MarletRemoteStorageServiceProxy.h"
#include "remote/MarletRemoteUserWorkspace.h"
#include "remote/MarletTCPRemoteChannel.h"
#include "remote/uRechte.h"
#include "remote/uRemoteClient.h"
#include "tests/plan/PlanFixture.h"
#include "tests/plan/PlanFixtureSupport.h"
#include "tests/views/ViewsTestSupport.h"
#include "tools/TestPlanServer.h"
#include "tools/TestPlanStorage.h"
#include "views/ViewsShell.h"
#include "views/uDialogUtils.h"
#include "views/uOptions.h"

namespace tuDialogUtils_ {

using plantests::Datum;
using plantests::DatumUhr;
using plantests::Uhr;

// Answers every box with one button and keeps the requests.
class TBoxen : public platform::MessageBoxPresenter
{
public:
    // Read when a box is requested, so a test sets it before the call that may ask.
    QMessageBox::StandardButton Antwort = QMessageBox::Yes;
    QList<platform::MessageBoxRequest> Gezeigt;
    // Returns at once without opening a window, so the helper under test runs on as if the user
    // had clicked.
    QMessageBox::StandardButton Show(const platform::MessageBoxRequest& Request) override
    {
        Gezeigt << Request;
        return Antwort;
    }
};

// The helpers read the open plan: the builder fills it and it is reset
// afterwards. Timetable period Monday 1 September 2025 to Friday 31 July
// 2026; "now" is Wednesday 10 September 2025 10:00 (plan week 2).
struct uDialogUtils : ::testing::Test
{
    plantests::TDeutscheSprache Sprache;
    platform::ScopedClock Uhrzeit { DatumUhr(2025, 9, 10, 10, 0) };
    std::unique_ptr<plantests::TPlanBuilder> B;
    TBoxen Boxen;
    int Aufgefrischt = 0;

    void SetUp() override
    {
        B = std::make_unique<plantests::TPlanBuilder>(GetPlan());
        B->Zeitraum(Datum(2025, 9, 1), Datum(2026, 7, 31));
        platform::SetMessageBoxPresenter(&Boxen);
        // Creating an object in FindOrCreateStammobjekt is expected to land here, with no sender.
        ViewsShell().RefreshContent = [this](QObject* Sender) {
            EXPECT_EQ(Sender, nullptr);
            ++Aufgefrischt;
        };
    }
    void TearDown() override
    {
        // Hook and presenter refer to this fixture and have to be gone before it is destroyed.
        ViewsShell().RefreshContent = nullptr;
        platform::SetMessageBoxPresenter(nullptr);
        // The options outlive the plan, and the number test changes the country code, so the
        // default is restored here.
        GetOptions()->SetSMSVorwahl(QStringLiteral("49"));
        B.reset();
        GetPlan()->Clear();
    }
};

// An editor without a value is an invalid QVariant. QVariant::isNull would be a weaker test, as it
// also accepts a valid variant holding a null string.
bool IstNull(const QVariant& V)
{
    return !V.isValid();
}

} // namespace tuDialogUtils_

using tuDialogUtils_::Datum;
using tuDialogUtils_::DatumUhr;
using tuDialogUtils_::IstNull;
using tuDialogUtils_::uDialogUtils;
using tuDialogUtils_::Uhr;

TEST(uDialogUtilsValues, PlanValuesToEditorValues)
{
    // The second argument is the number that means "no value": 0 is null when it is 0, but stays
    // an int 0 when the marker is -1.
    EXPECT_TRUE(IstNull(IntToVarNull(0, 0)));
    EXPECT_TRUE(IstNull(IntToVarNull(-1, -1)));
    EXPECT_EQ(IntToVarNull(5, 0), QVariant(int32_t(5)));
    EXPECT_EQ(IntToVarNull(0, -1).typeId(), QMetaType::Int);

    // Dates are day counts with the time as a fraction: 0.75 of a day is 18:00.
    const double d = 45910.75; // 10 Sept 2025 18:00
    // Both 0 and -700000 stand for "no date" and become null.
    EXPECT_TRUE(IstNull(DateTimeToVarNull(0)));
    EXPECT_TRUE(IstNull(DateTimeToVarNull(-700000)));
    EXPECT_EQ(DateTimeToVarNull(d).toDouble(), d);
    EXPECT_TRUE(IstNull(DateToVarNull(-700000)));
    // A date editor gets the whole day, so the fraction is cut off.
    EXPECT_EQ(DateToVarNull(d).toDouble(), 45910.0);
    // Without an end the second argument is passed through unchanged.
    EXPECT_EQ(EndDateToVar(0, QVariant(7)), QVariant(7));
    EXPECT_EQ(EndDateToVar(45911.0, QVariant()).toDouble(), 45910.0); // the exclusive end's last day
    // A value without a fraction has no time to show; midnight therefore becomes null and not 0.
    EXPECT_TRUE(IstNull(TimeToVarNull(45910.0)));
    EXPECT_EQ(TimeToVarNull(d).toDouble(), 0.75);

    QString text;
    BoolToJaNein(true, text);
    EXPECT_EQ(text, QStringLiteral("Ja"));
    BoolToJaNein(false, text);
    EXPECT_EQ(text, QStringLiteral("Nein"));
}

TEST(uDialogUtilsValues, EditorValuesToPlanValues)
{
    const QVariant leer;
    // An empty editor gives the fallback passed by the caller.
    EXPECT_EQ(VarToDateDef(leer, 3), 3);
    EXPECT_EQ(VarToDateDef(QVariant(45910.75), 3), 45910.0);
    // Editors may deliver a Qt date instead of a day count; both lead to the same day.
    EXPECT_EQ(VarToDateDef(QVariant(QDate(2025, 9, 10)), 3), Datum(2025, 9, 10));
    EXPECT_EQ(VarToEndDateDef(leer, 4), 4);
    // The reverse of EndDateToVar: the day entered is the last one included, so 45910.75 is cut to
    // 45910 and one day is added for the exclusive end.
    EXPECT_EQ(VarToEndDateDef(QVariant(45910.75), 4), 45911.0);
    // There is no fallback argument for times: empty means 0, that is midnight.
    EXPECT_EQ(VarToTime(leer), 0);
    EXPECT_EQ(VarToTime(QVariant(45910.25)), 0.25);
    // Six hours are 6 / 24 = 0.25 of a day.
    EXPECT_EQ(VarToTime(QVariant(QTime(6, 0))), 0.25);
    EXPECT_EQ(VarToDateTimeValue(QVariant(45910.5)), 45910.5);
    // This conversion has no fallback, so a null value throws; callers have to test for null
    // first.
    EXPECT_THROW(VarToDateTimeValue(leer), platform::EConvertError);
    EXPECT_EQ(VarToIntDef(leer, 7), 7);
    EXPECT_EQ(VarToIntDef(QVariant(12), 7), 12);
    EXPECT_TRUE(VarIsTrue(QVariant(true)));
    EXPECT_FALSE(VarIsTrue(QVariant(false)));
    // An empty check box editor counts as not ticked.
    EXPECT_FALSE(VarIsTrue(leer));
}

TEST(uDialogUtilsValues, ObjectsAndListItems)
{
    TMarletDataPtr<TZETKlassenliste> liste(NewDataList<TZETKlassenliste>(nullptr, true));
    auto* a = plantests::AddTo<TZETKlasse>(liste.get(), QStringLiteral("5a"));
    auto* b = plantests::AddTo<TZETKlasse>(liste.get(), QStringLiteral("5b"));
    // An object has to survive the way into a variant and back as the same pointer, not as a copy.
    EXPECT_EQ(VarToObject(ObjectToVar(b)), b);
    EXPECT_EQ(VarToObject(QVariant()), nullptr);
    EXPECT_TRUE(IstNull(ObjectToVar(nullptr)));
    struct TFall
    {
        QVariant Wert;
        TMarletDataAbstractObject* Erwartet;
    };
    // The value is a position in the list. With two items, 0 and 1 are found; 2 and -1 lie
    // outside, and neither an empty variant nor an empty text may be read as position 0.
    const TFall faelle[] = {
        { QVariant(0), a },
        { QVariant(1), b },
        { QVariant(2), nullptr },
        { QVariant(-1), nullptr },
        { QVariant(), nullptr },
        { QVariant(QString()), nullptr },
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.Wert.toString().toStdString());
        EXPECT_EQ(VarToListItem(f.Wert, liste.get()), f.Erwartet);
    }
    EXPECT_EQ(IndexOfDataObject(b, liste.get()), 1);
    EXPECT_EQ(IndexOfDataObject(nullptr, liste.get()), -1);
    // An object that exists but is not in the list gives -1, the same as null.
    TMarletDataPtr<TZETKlasse> fremd(NewDataObject<TZETKlasse>());
    EXPECT_EQ(IndexOfDataObject(fremd.get(), liste.get()), -1);
}

TEST(uDialogUtilsValues, ImageIndexes)
{
    TMarletDataPtr<TZETKlasse> klasse(NewDataObject<TZETKlasse>());
    TMarletDataPtr<TZETLehrer> lehrer(NewDataObject<TZETLehrer>());
    TMarletDataPtr<TZETRaum> raum(NewDataObject<TZETRaum>());
    TMarletDataPtr<TZETRessource> ressource(NewDataObject<TZETRessource>());
    TMarletDataPtr<TZETRessourcenvorgabe> vorgabe(NewDataObject<TZETRessourcenvorgabe>());
    TMarletDataPtr<TZETSchueler> schueler(NewDataObject<TZETSchueler>());
    TMarletDataPtr<TZETTeam> team(NewDataObject<TZETTeam>());
    TMarletDataPtr<TZETFach> fach(NewDataObject<TZETFach>());
    EXPECT_EQ(GetObjectImageIndex(klasse.get()), 59);
    EXPECT_EQ(GetObjectImageIndex(lehrer.get()), 60);
    EXPECT_EQ(GetObjectImageIndex(raum.get()), 66);
    EXPECT_EQ(GetObjectImageIndex(ressource.get()), 145);
    // A resource requirement shares the image of the resource.
    EXPECT_EQ(GetObjectImageIndex(vorgabe.get()), 145);
    EXPECT_EQ(GetObjectImageIndex(schueler.get()), 146);
    EXPECT_EQ(GetObjectImageIndex(team.get()), 148);
    // A kind without an image of its own gives -1, as null does.
    EXPECT_EQ(GetObjectImageIndex(fach.get()), -1);
    EXPECT_EQ(GetObjectImageIndex(nullptr), -1);

    using A = TZETTeilnehmerArt;
    struct TFall
    {
        uint8_t Art;
        int32_t Bild;
    };
    // Participant kinds map to the images of the matching plan objects, so a teacher is 60 in both
    // functions. A course and the unlisted value 7 have none. With 0x80 set, the value masked to
    // seven bits is the plain kind again.
    const TFall faelle[] = {
        { uint8_t(A::tnPerson), 146 },
        { uint8_t(A::tnSchueler), 146 },
        { uint8_t(A::tnGruppe), 59 },
        { uint8_t(A::tnLehrer), 60 },
        { uint8_t(A::tnRaum), 66 },
        { uint8_t(A::tnRessource), 145 },
        { uint8_t(A::tnKurs), -1 },
        { 7, -1 },
        { 0x80 | uint8_t(A::tnLehrer), 60 }, // only the low seven bits count
        { 0x80 | uint8_t(A::tnRaum), 66 },
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(int(f.Art));
        EXPECT_EQ(GetTeilnehmerImageIndex(TZETTeilnehmerArt(f.Art)), f.Bild);
    }
    EXPECT_EQ(BoolToBarVisible(true), TBarItemVisible::ivAlways);
    EXPECT_EQ(BoolToBarVisible(false), TBarItemVisible::ivNever);
}

TEST_F(uDialogUtils, NormalizeSMSNumber)
{
    struct TFall
    {
        const char* Vorwahl;
        const char* Nummer;
        const char* Ergebnis;
    };
    // Blanks, slashes, hyphens and brackets are dropped first, then the beginning decides.
    // "0171/123-45 67" becomes 01711234567, loses its single zero and gets 49 in front; with the
    // code 43, "0664 1" becomes 436641. A number starting with another digit is taken as it
    // stands.
    const TFall faelle[] = {
        { "49", "", "" },
        { "49", "+49 171 1234567", "491711234567" }, // the plus goes, the country code stays
        { "49", "0171/123-45 67", "491711234567" }, // one leading zero: the country code
        { "49", "0041 (44) 123", "4144123" }, // "00" goes and nothing is added
        { "43", "0664 1", "436641" }, { "49", "171 123", "171123" },
        { "49", "+0171", "0171" }, // only one rule applies
        { "49", "x-1", "x1" }, // no other check of the digits
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.Nummer);
        GetOptions()->SetSMSVorwahl(QString::fromUtf8(f.Vorwahl));
        // Filled beforehand so that the empty number proves the result is overwritten and not just
        // left alone.
        QString ergebnis = QStringLiteral("alt");
        NormalizeSMSNumber(QString::fromUtf8(f.Nummer), ergebnis);
        EXPECT_EQ(ergebnis, QString::fromUtf8(f.Ergebnis));
    }
}

TEST_F(uDialogUtils, GetZeitspanneChecksThePlanningPeriod)
{
    const QVariant leer;
    const QVariant bis(Datum(2026, 7, 31));
    const QVariant tagDanach(Datum(2026, 8, 1));
    const QVariant mittwoch(Datum(2025, 9, 10));
    // Start and Ende are the values expected in the output parameters, which are filled in for
    // failing cases too; Meldung tells whether a box has to appear.
    struct TFall
    {
        const char* Name;
        QVariant DatumVon, DatumBis, ZeitVon, ZeitBis;
        bool GanzVon, GanzBis;
        bool Ergebnis;
        bool Meldung;
        double Start, Ende;
    };
    // The end is exclusive, so midnight of 1 August still belongs to a period ending on 31 July,
    // while 00:01 is outside. For an all-day end the date entered is the last day included: 31
    // July becomes 1 August and passes, 1 August becomes 2 August and fails.
    const TFall faelle[] = {
        { "inside", mittwoch, mittwoch, QVariant(Uhr(8, 0)), QVariant(Uhr(9, 0)), false, false, true, false,
            DatumUhr(2025, 9, 10, 8, 0), DatumUhr(2025, 9, 10, 9, 0) },
        { "end at midnight after the last day", mittwoch, tagDanach, QVariant(Uhr(8, 0)), leer, false, false,
            true, false, DatumUhr(2025, 9, 10, 8, 0), Datum(2026, 8, 1) },
        { "one minute later", mittwoch, tagDanach, QVariant(Uhr(8, 0)), QVariant(Uhr(0, 1)), false, false,
            false, true, DatumUhr(2025, 9, 10, 8, 0), DatumUhr(2026, 8, 1, 0, 1) },
        { "start before the period", QVariant(Datum(2025, 8, 31)), mittwoch, QVariant(Uhr(8, 0)),
            QVariant(Uhr(9, 0)), false, false, false, true, DatumUhr(2025, 8, 31, 8, 0),
            DatumUhr(2025, 9, 10, 9, 0) },
        { "all-day end on the last day", mittwoch, bis, leer, leer, true, true, true, false,
            Datum(2025, 9, 10), Datum(2026, 8, 1) },
        { "all-day end a day later", mittwoch, tagDanach, leer, leer, true, true, false, true,
            Datum(2025, 9, 10), Datum(2026, 8, 2) },
        { "all-day start ignores its time", mittwoch, mittwoch, QVariant(Uhr(8, 0)), QVariant(Uhr(9, 0)),
            true, false, true, false, Datum(2025, 9, 10), DatumUhr(2025, 9, 10, 9, 0) },
        { "all-day end without end date: the day after the start", mittwoch, leer, QVariant(Uhr(8, 0)), leer,
            false, true, true, false, DatumUhr(2025, 9, 10, 8, 0), Datum(2025, 9, 11) },
        { "no start date", leer, mittwoch, QVariant(Uhr(8, 0)), QVariant(Uhr(9, 0)), false, false, false,
            false, 0, DatumUhr(2025, 9, 10, 9, 0) },
        { "no end date", mittwoch, leer, QVariant(Uhr(8, 0)), QVariant(Uhr(9, 0)), false, false, false, false,
            DatumUhr(2025, 9, 10, 8, 0), 0 },
        { "nothing entered", leer, leer, leer, leer, true, true, false, false, 0, 0 },
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.Name);
        Boxen.Gezeigt.clear();
        // Neither output may keep the -1: a missing date has to come back as 0.
        double start = -1, ende = -1;
        EXPECT_EQ(
            GetZeitspanne(f.DatumVon, f.DatumBis, f.ZeitVon, f.ZeitBis, f.GanzVon, f.GanzBis, start, ende),
            f.Ergebnis);
        // Times are fractions of a day and not exact in binary, hence the small tolerance.
        EXPECT_NEAR(start, f.Start, 1e-9);
        EXPECT_NEAR(ende, f.Ende, 1e-9);
        // A missing date fails silently, whereas a span outside the period fails with a message.
        // The assertion stops the case before the first box is read from an empty list.
        ASSERT_EQ(Boxen.Gezeigt.size(), f.Meldung ? 1 : 0);
        if (f.Meldung) {
            EXPECT_EQ(Boxen.Gezeigt[0].Text, QStringLiteral("Zeitspanne außerhalb des Planungszeitraums!"));
        }
    }
}

TEST_F(uDialogUtils, WeekListsOfASpan)
{
    TMarletListView liste;
    // 60 weeks from Wednesday 3 September 2025: 56 items from ISO week 36.
    FillWochenListView(
        &liste, plantests::Wochen({ 1, 3, 56 }), Datum(2025, 9, 3), Datum(2025, 9, 3) + 59 * 7);
    // The span asks for 60 weeks, but the list ends after 56 items.
    ASSERT_EQ(liste.ItemCount(), 56);
    EXPECT_EQ(liste.Item(0)->text(0), QStringLiteral("36. Woche 2025"));
    EXPECT_EQ(liste.Item(1)->text(0), QStringLiteral("37. Woche 2025"));
    // 2025 has 52 ISO weeks: item 16 is week 36 + 16 = 52, so item 17 starts the count of 2026.
    EXPECT_EQ(liste.Item(17)->text(0), QStringLiteral("1. Woche 2026"));
    // The data slot carries a small number here and not an object, so it must not be dereferenced.
    EXPECT_EQ(TMarletListView::ItemData(liste.Item(4)), reinterpret_cast<void*>(quintptr(1)));
    for (int i = 0; i < liste.ItemCount(); ++i) {
        SCOPED_TRACE(i);
        // Plan weeks count from 1 and items from 0, so the weeks 1, 3 and 56 are ticked at 0, 2
        // and 55.
        const bool erwartet = i == 0 || i == 2 || i == 55;
        EXPECT_EQ(liste.Item(i)->checkState(0) == Qt::Checked, erwartet);
    }
    // Changes the ticks as a user would: week 3 goes and week 10 comes.
    liste.Item(2)->setCheckState(0, Qt::Unchecked);
    liste.Item(9)->setCheckState(0, Qt::Checked);
    TZETWeeks wochen;
    GetWochenFromListView(&liste, false, wochen);
    EXPECT_EQ(wochen, plantests::Wochen({ 1, 10, 56 }));
    // True collects the weeks that are not ticked: 56 - 3 = 53. Week 57 is not among them because
    // the list has no item for it.
    GetWochenFromListView(&liste, true, wochen);
    EXPECT_EQ(ZaehleWochen(wochen), 53);
    EXPECT_FALSE(wochen.Contains(1));
    EXPECT_TRUE(wochen.Contains(3));
    EXPECT_FALSE(wochen.Contains(57));
    // A span within one week is one item.
    FillWochenListView(&liste, TZETWeeks(), Datum(2025, 9, 1), Datum(2025, 9, 5));
    EXPECT_EQ(liste.ItemCount(), 1);
}

TEST_F(uDialogUtils, TermListOfAllWeeksWindowsAndWeeks)
{
    TZETZeitraum* h1 = B->Zeitfenster(QStringLiteral("H1"), Datum(2025, 9, 1), Datum(2026, 1, 31));
    TZETZeitraum* h2 = B->Zeitfenster(QStringLiteral("H2"), Datum(2026, 2, 1), Datum(2026, 7, 31));
    TMarletListView liste;
    // The weeks come from the span passed in, the windows from the plan: H1 and H2 appear although
    // both reach far beyond September.
    FillZeitraumListView(&liste, Datum(2025, 9, 1), Datum(2025, 9, 30));
    const QStringList erwartet = { QStringLiteral("Alle Wochen"), QStringLiteral("H1"), QStringLiteral("H2"),
        QStringLiteral("36. Woche 2025"), QStringLiteral("Aktuelle Woche"), QStringLiteral("38. Woche 2025"),
        QStringLiteral("39. Woche 2025"), QStringLiteral("40. Woche 2025") };
    ASSERT_EQ(liste.ItemCount(), erwartet.size());
    for (int i = 0; i < liste.ItemCount(); ++i)
        EXPECT_EQ(liste.Item(i)->text(0), erwartet[i]) << i;
    // The first item has no object behind it. Windows carry their plan object, so a caller can
    // tell them from the all-weeks item without looking at the text.
    EXPECT_EQ(TMarletListView::ItemData(liste.Item(0)), nullptr);
    EXPECT_EQ(TMarletListView::ItemData(liste.Item(1)), h1);
    EXPECT_EQ(TMarletListView::ItemData(liste.Item(2)), h2);
}

TEST_F(uDialogUtils, FindOrCreateStammobjekt)
{
    TZETRaumliste* raeume = GetPlan()->Raeume();
    TZETRaum* r101 = B->Raum(QStringLiteral("R101"));
    TZETRaum* vorgabe = B->Raum(QStringLiteral("TH"));
    // Found by code, ignoring case and blanks; no question.
    EXPECT_EQ(FindOrCreateStammobjekt(QStringLiteral("r 101"), raeume, nullptr), r101);
    // An empty code means nothing was entered, so the default comes back without a question.
    EXPECT_EQ(FindOrCreateStammobjekt(QString(), raeume, vorgabe), vorgabe);
    EXPECT_TRUE(Boxen.Gezeigt.isEmpty());

    // Missing: asked; No creates nothing.
    Boxen.Antwort = QMessageBox::No;
    // Declining gives null and not the default, so a caller can tell it from an empty entry.
    EXPECT_EQ(FindOrCreateStammobjekt(QStringLiteral("R9"), raeume, vorgabe), nullptr);
    ASSERT_EQ(Boxen.Gezeigt.size(), 1);
    EXPECT_EQ(Boxen.Gezeigt[0].Caption, QStringLiteral("Bestätigen"));
    EXPECT_EQ(Boxen.Gezeigt[0].Text,
        QStringLiteral("Stammobjekt \"R9\" ist nicht vorhanden. Möchten Sie das Objekt neu anlegen?"));
    EXPECT_EQ(raeume->Count(), 2);
    EXPECT_EQ(Aufgefrischt, 0);

    // Yes makes an object of the list's kind with the code, and the views refresh.
    Boxen.Antwort = QMessageBox::Yes;
    // The default is passed again, yet the newly made object has to win over it.
    TZETStammobjekt* neu = FindOrCreateStammobjekt(QStringLiteral("R9"), raeume, vorgabe);
    // The cast proves that the object is a room, the kind the list holds.
    ASSERT_NE(DataCast<TZETRaum>(neu), nullptr);
    EXPECT_EQ(neu->Kuerzel(), QStringLiteral("R9"));
    EXPECT_EQ(raeume->Count(), 3);
    // New objects go to the end of the list, after R101 and TH.
    EXPECT_EQ(IndexOfDataObject(neu, raeume), 2);
    // One refresh for the one object made; the lookups and the declined question before it caused
    // none.
    EXPECT_EQ(Aufgefrischt, 1);
    auto* team
        = DataCast<TZETTeam>(FindOrCreateStammobjekt(QStringLiteral("G1"), GetPlan()->Teams(), nullptr));
    ASSERT_NE(team, nullptr);
    EXPECT_EQ(GetPlan()->Teams()->Count(), 1);

    // Resources need the right but are not made here: the default comes back.
    Boxen.Gezeigt.clear();
    TZETRessource* beamer = plantests::AddTo<TZETRessource>(GetPlan()->Ressourcen(), QStringLiteral("B1"));
    // The answer is still Yes, so it is the kind of list and not the user that prevents the
    // creation.
    EXPECT_EQ(FindOrCreateStammobjekt(QStringLiteral("B2"), GetPlan()->Ressourcen(), beamer), beamer);
    EXPECT_EQ(Boxen.Gezeigt.size(), 1);
    EXPECT_EQ(GetPlan()->Ressourcen()->Count(), 1);
    // A kind without edit right: nil and no question.
    Boxen.Gezeigt.clear();
    EXPECT_EQ(FindOrCreateStammobjekt(QStringLiteral("P1"), GetPlan()->Perioden(), vorgabe), nullptr);
    EXPECT_TRUE(Boxen.Gezeigt.isEmpty());
}

TEST_F(uDialogUtils, ParseStammobjektListe)
{
    TZETKlasse* a = B->Klasse(QStringLiteral("5a"));
    TZETKlasse* b = B->Klasse(QStringLiteral("5b"));
    TMarletDataPtr<TZETKlassenliste> ergebnis(NewDataList<TZETKlassenliste>(nullptr, false));
    // An object left from before: the parser has to replace the content of the result, not add to
    // it.
    ergebnis->Add(b);
    // Fields are separated by commas and may be quoted. "5B" finds 5b despite its case, the empty
    // field is skipped, and the unknown "xx" is dropped silently because creation is off. The
    // order is that of the text, not of the plan.
    ParseStammobjektListe(GetPlan()->Klassen(), QStringLiteral("5B, \"5a\",,xx"), ergebnis.get(), false);
    ASSERT_EQ(ergebnis->Count(), 2);
    EXPECT_EQ(ergebnis->Item(0), b);
    EXPECT_EQ(ergebnis->Item(1), a);
    EXPECT_TRUE(Boxen.Gezeigt.isEmpty());
    // With creation a missing code is asked for; No leaves it out.
    Boxen.Antwort = QMessageBox::No;
    // Leaving out the last argument turns creation on.
    ParseStammobjektListe(GetPlan()->Klassen(), QStringLiteral("xx,5a"), ergebnis.get());
    ASSERT_EQ(ergebnis->Count(), 1);
    EXPECT_EQ(ergebnis->Item(0), a);
    EXPECT_EQ(Boxen.Gezeigt.size(), 1);
    // Only the first record counts; an empty text leaves the result empty.
    ParseStammobjektListe(GetPlan()->Klassen(), QStringLiteral("5a\n5b"), ergebnis.get(), false);
    EXPECT_EQ(ergebnis->Count(), 1);
    ParseStammobjektListe(GetPlan()->Klassen(), QString(), ergebnis.get(), false);
    EXPECT_EQ(ergebnis->Count(), 0);
}

namespace tuDialogUtils_ {

// Logged in to the test plan server as "anna", whose profile gives on the
// plan EditRooms 3 and EditBuildings 1 and nothing else.
struct uDialogUtilsRechte : uDialogUtils
{
    void SetUp() override
    {
        // Plan, clock and message boxes have to be ready first; the login comes on top of them.
        uDialogUtils::SetUp();
        TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
        // The server holds an empty plan under the same identifier that the profile and the proxy
        // use below.
        Storage.AddDocument(PlanID, MarletRemoteStorage::ZippedStorage(plan.get()));
        // Both sides get a time limit, so that a stuck connection fails the test and does not
        // block it.
        Server.ReadTimeout = 3000;
        Server.SetStorage(&Storage);
        Server.Start();
        InitializeRemoteClient();
        RemoteChannel()->SetRemoteHost(QStringLiteral("127.0.0.1"));
        // The port is asked for after the start, when the server is listening on it.
        RemoteChannel()->SetRemotePort(Server.Port());
        RemoteChannel()->Deadline = 3000;
        RemoteClient()->SetUserName(QStringLiteral("anna"));
        RemoteClient()->SetPassword(QStringLiteral("x"));
        TMarletRemoteUserWorkspace profile;
        profile.SetUserName(QStringLiteral("anna"));
        auto* document = new TMarletRemoteUserWorkspaceDocument();
        // Permissions belong to a document, so the profile's entry needs the identifier of the
        // plan that is loaded.
        document->SetID(PlanID);
        document->Permissions()->Add(
            new TMarletRemoteUserWorkspacePermission(QStringLiteral("Tesmar.EditRooms"), 3));
        document->Permissions()->Add(
            new TMarletRemoteUserWorkspacePermission(QStringLiteral("Tesmar.EditBuildings"), 1));
        profile.FileSpace()->Documents()->Add(document);
        // Has to be in place before the login that hands it out; the profile is a local of SetUp,
        // and the login below still happens within its lifetime.
        Server.SetLoginProfile(&profile);
        RemoteClient()->Login();
        Proxy = std::make_unique<TMarletRemoteStorageServiceProxy>(RemoteClient(), Geladen.get());
        Proxy->Load(PlanID, QStringLiteral("Plan"));
        // Set last, when the plan has been loaded: from here on the rights of the logged-in user
        // apply.
        SetRemoteStorage(Proxy.get());
    }
    void TearDown() override
    {
        // Undone in reverse order: first the global pointer to the proxy, then the proxy itself,
        // then the client it was made with, and at the end the plan and the boxes.
        SetRemoteStorage(nullptr);
        Proxy.reset();
        FinalizeRemoteClient();
        uDialogUtils::TearDown();
    }

    TMarletGuid PlanID = TMarletGuid::NewGuid();
    platform::TTestPlanStorage Storage { [] {
        return static_cast<TMarletDataStorage*>(NewDataObject<TZETPlan>());
    } };
    // Declared after Storage and so destroyed before it, since the server is given a pointer to
    // the storage.
    platform::TTestPlanServer Server;
    TMarletDataPtr<TZETPlan> Geladen { NewDataObject<TZETPlan>() };
    std::unique_ptr<TMarletRemoteStorageServiceProxy> Proxy;
};

} // namespace tuDialogUtils_

using tuDialogUtils_::uDialogUtilsRechte;

TEST_F(uDialogUtilsRechte, OnlyAKindTheUserMayEditIsOffered)
{
    // Without a connection the plan counts as local and new rooms can be made freely, as the tests
    // above show, so the cases below would prove nothing.
    ASSERT_TRUE(IsRemoteConnected());
    Boxen.Antwort = QMessageBox::Yes;
    struct TFall
    {
        const char* Art;
        TZETStammobjektliste* Liste;
        bool Gefragt;
    };
    // Having some right is not enough: buildings are granted at level 1 and are still not offered,
    // because editing needs level 2 there.
    const TFall faelle[] = {
        { "rooms: level 3 of 3", GetPlan()->Raeume(), true },
        { "buildings: level 1 of 2", GetPlan()->Gebaeude(), false },
        { "classes: no value", GetPlan()->Klassen(), false },
        { "groups: no value", GetPlan()->Teams(), false },
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.Art);
        Boxen.Gezeigt.clear();
        TZETStammobjekt* objekt = FindOrCreateStammobjekt(QStringLiteral("NEU"), f.Liste, nullptr);
        // One flag covers three effects: the question, the returned object and the new item in the
        // list. As the answer is Yes, a kind that is offered is also created.
        EXPECT_EQ(Boxen.Gezeigt.size(), f.Gefragt ? 1 : 0);
        EXPECT_EQ(objekt != nullptr, f.Gefragt);
        EXPECT_EQ(f.Liste->Count(), f.Gefragt ? 1 : 0);
    }
}

namespace tuDialogUtils_ {

// The standard school in the open plan, with the entries of a week.
struct uDialogUtilsDetails : uDialogUtils
{
    // Belongs to the builder's school and is valid until the base TearDown drops the builder.
    const plantests::TStandardSchule* S = nullptr;
    // A member and not a local, so that the raw entry pointers returned by Eintrag can be used
    // until the end of a test.
    TZETPlanEintragListe Eintraege;

    void SetUp() override
    {
        uDialogUtils::SetUp();
        S = &B->Schule();
    }
    // The entry of the appointment (or, for nil, of the change) on the day.
    const TZETPlaneintrag* Eintrag(const TZETDataObject* AObjekt, double ATag, const TZETTermin* ATermin,
        const TZETAenderung* AAenderung = nullptr)
    {
        return viewstest::EintragAmTag(Eintraege, AObjekt, ATag, ATermin, AAenderung);
    }
};

// The rows with the caption, in order.
std::vector<TPlaneintragDetail> Zeilen(const TPlaneintragDetails& ADetails, const QString& ACaption)
{
    // Returns copies, so the result stays valid when the details were a temporary. A vector,
    // because some captions occur twice in different groups.
    std::vector<TPlaneintragDetail> result;
    for (const TPlaneintragDetail& d : ADetails)
        if (d.Caption == ACaption)
            result.push_back(d);
    return result;
}

} // namespace tuDialogUtils_

using tuDialogUtils_::uDialogUtilsDetails;
using tuDialogUtils_::Zeilen;

TEST_F(uDialogUtilsDetails, ASubstitutionShowsChangeLessonTimeAndRecordRows)
{
    S->MathA->SetProvider(21);
    // Three weeks, which the week count row below has to show. The entry fetched is that of Monday
    // 8 September in plan week 2, one of them.
    S->MathAMo->SetWochen(plantests::Wochen({ 1, 2, 3 }));
    S->Vertretung->SetInformation(QStringLiteral("Info-Text"));
    S->Vertretung->SetMitteilung(QStringLiteral("Bitte Buch mitbringen"));
    S->Vertretung->SetChangedBy(QStringLiteral("bert"));
    const TZETPlaneintrag* e = Eintrag(S->K5a, Datum(2025, 9, 8), S->MathAMo);
    ASSERT_NE(e, nullptr);
    // The entry has to carry the substitution, otherwise the change rows checked below would be
    // missing.
    ASSERT_EQ(e->Aenderung(), S->Vertretung);

    // The 4 is the number of days and comes back unchanged as the day count; true asks for the
    // week count.
    const TPlaneintragDetails rows = GetPlaneintragDetailsListe(e, S->K5a, 4, true);
    struct TZeile
    {
        const char* Caption;
        int32_t Gruppe;
        QString Wert;
    };
    // The identifier in group 0 is that of the substitution. The provider is set as a number and
    // has to appear as a name.
    const TZeile erwartet[] = {
        { "Info", 0, QStringLiteral("Info-Text") },
        { "Mitteilung", 0, QStringLiteral("Bitte Buch mitbringen") },
        { "ID", 0, GUIDToText(S->Vertretung->ID()) },
        { "Wochenanzahl", 2, QStringLiteral("3") },
        { "Tagesanzahl", 2, QStringLiteral("4") },
        { "Geändert von", 4, QStringLiteral("bert") },
        { "Provider", 4, QStringLiteral("NESA") },
    };
    for (const TZeile& z : erwartet) {
        SCOPED_TRACE(z.Caption);
        const auto found = Zeilen(rows, QString::fromUtf8(z.Caption));
        // Stops before found[0] is read if a row is missing or doubled.
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].Group, z.Gruppe);
        EXPECT_EQ(found[0].Value, z.Wert);
    }
    // "Geändert" is the change caption (group 0) and its time (group 4).
    const auto geaendert = Zeilen(rows, QStringLiteral("Geändert"));
    // The caption does not tell the two rows apart, the group does.
    ASSERT_EQ(geaendert.size(), 2u);
    EXPECT_EQ(geaendert[0].Group, 0);
    EXPECT_FALSE(geaendert[0].Value.isEmpty());
    EXPECT_EQ(geaendert[1].Group, 4);
    EXPECT_EQ(geaendert[1].Value, QStringLiteral("10.09.2025 10:00")); // changed "now" by the test
    // The lesson's identifier with the lesson rows, the appointment's with the record data.
    const auto original = Zeilen(rows, QStringLiteral("Original ID"));
    ASSERT_EQ(original.size(), 2u);
    EXPECT_EQ(original[0].Group, 1);
    EXPECT_EQ(original[0].Value, GUIDToText(S->MathA->ID()));
    EXPECT_EQ(original[1].Group, 4);
    EXPECT_EQ(original[1].Value, GUIDToText(S->MathAMo->ID()));
    // 32 hexadecimal digits and 4 hyphens: the identifier is written without braces.
    EXPECT_EQ(original[1].Value.size(), 36);
    // The substitution has no new appointment yet; one is added further down.
    EXPECT_TRUE(Zeilen(rows, QStringLiteral("Neue ID")).empty());
    ASSERT_EQ(Zeilen(rows, QStringLiteral("Klasse")).size(), 1u);
    EXPECT_TRUE(Zeilen(rows, QStringLiteral("Klasse"))[0].Value.contains(QStringLiteral("5a")));
    ASSERT_EQ(Zeilen(rows, QStringLiteral("Lehrer")).size(), 1u);
    EXPECT_EQ(Zeilen(rows, QStringLiteral("Lehrer"))[0].Group, 1);
    ASSERT_EQ(Zeilen(rows, QStringLiteral("Zeit")).size(), 1u);
    EXPECT_EQ(Zeilen(rows, QStringLiteral("Zeit"))[0].Group, 2);
    // The groups come in order: change, lesson, time, resources, record data.
    for (size_t i = 1; i < rows.size(); ++i)
        if (rows[i].Caption != QStringLiteral("ID") && rows[i - 1].Caption != QStringLiteral("ID")) {
            // Rows captioned "ID" and their neighbours are left out of the order check.
            EXPECT_LE(rows[i - 1].Group, rows[i].Group) << rows[i].Caption.toStdString();
        }
    // A detail without a value gets no row at all, so an empty value here would be an error.
    for (const TPlaneintragDetail& d : rows)
        EXPECT_FALSE(d.Value.isEmpty()) << d.Caption.toStdString();

    // A new appointment of the substitution adds its identifier twice.
    S->Vertretung->SetNeuerTermin(S->MathAMi);
    // The entry is not fetched again: the rows are built from the substitution as it is at the
    // time of the call.
    const auto neu = Zeilen(GetPlaneintragDetailsListe(e, S->K5a, 0, false), QStringLiteral("Neue ID"));
    ASSERT_EQ(neu.size(), 2u);
    EXPECT_EQ(neu[0].Value, GUIDToText(S->MathAMi->ID()));
    EXPECT_EQ(neu[1].Group, 4);
    // Without days and weeks: no week rows.
    const TPlaneintragDetails ohne = GetPlaneintragDetailsListe(e, S->K5a, 0, false);
    // The appointment still has its three weeks, so it is the arguments 0 and false that suppress
    // the two rows.
    EXPECT_TRUE(Zeilen(ohne, QStringLiteral("Tagesanzahl")).empty());
    EXPECT_TRUE(Zeilen(ohne, QStringLiteral("Wochenanzahl")).empty());
}

TEST_F(uDialogUtilsDetails, AMessageShowsNoLessonRows)
{
    S->Mitteilung->SetInformation(QStringLiteral("Wandertag"));
    S->Mitteilung->SetMitteilung(QStringLiteral("Treffpunkt Bahnhof"));
    // A message belongs to no appointment, so the entry is found by its change instead.
    const TZETPlaneintrag* e = Eintrag(S->K5a, Datum(2025, 9, 11), nullptr, S->Mitteilung);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->Termin(), nullptr);
    const TPlaneintragDetails rows = GetPlaneintragDetailsListe(e, S->K5a, 0, true);
    // These captions come from a lesson or its appointment and must be missing, not present with
    // an empty value.
    for (const char* fehlt :
        { "Veranstaltungsnr", "Titel", "Original ID", "Neue ID", "Provider", "Unterrichtsart" })
        EXPECT_TRUE(Zeilen(rows, QString::fromUtf8(fehlt)).empty()) << fehlt;
    ASSERT_EQ(Zeilen(rows, QStringLiteral("Info")).size(), 1u);
    EXPECT_EQ(Zeilen(rows, QStringLiteral("Info"))[0].Value, QStringLiteral("Wandertag"));
    EXPECT_EQ(Zeilen(rows, QStringLiteral("Mitteilung"))[0].Value, QStringLiteral("Treffpunkt Bahnhof"));
    EXPECT_EQ(Zeilen(rows, QStringLiteral("ID"))[0].Value, GUIDToText(S->Mitteilung->ID()));
    // The class still stands in the lesson group although there is no lesson: it comes from the
    // message itself.
    EXPECT_EQ(Zeilen(rows, QStringLiteral("Klasse"))[0].Group, 1);
    EXPECT_EQ(Zeilen(rows, QStringLiteral("Zeit"))[0].Group, 2);

    // The grid rows of a message: title, text, time, objects, status.
    const TPlaneintragDetails grid = GetPlaneintragDetails(e, S->K5a);
    // At least three, since rows for objects and status may follow. The grid shows the same two
    // texts as the list, with the captions "Titel" and "Text" in place of "Info" and "Mitteilung".
    ASSERT_GE(grid.size(), 3u);
    EXPECT_EQ(grid[0].Caption, QStringLiteral("Titel"));
    EXPECT_EQ(grid[0].Value, QStringLiteral("Wandertag"));
    EXPECT_EQ(grid[1].Caption, QStringLiteral("Text"));
    EXPECT_EQ(grid[1].Value, QStringLiteral("Treffpunkt Bahnhof"));
    EXPECT_EQ(grid[2].Caption, QStringLiteral("Zeit"));
}

TEST_F(uDialogUtilsDetails, AnAppointmentWithoutChangeTakesItsRecordData)
{
    // Ties the login "bert" to a teacher, so that the row can show a name.
    S->SCH->SetUsername(QStringLiteral("bert"));
    S->DeutschADi->SetChanged(DatumUhr(2025, 8, 20, 9, 5));
    S->DeutschADi->SetChangedBy(QStringLiteral("bert"));
    const TZETPlaneintrag* e = Eintrag(S->K5a, Datum(2025, 9, 16), S->DeutschADi);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->Aenderung(), nullptr);
    const TPlaneintragDetails rows = GetPlaneintragDetailsListe(e, S->K5a, 0, false);
    // Both rows belong to a change, and this entry has none.
    EXPECT_TRUE(Zeilen(rows, QStringLiteral("ID")).empty());
    EXPECT_TRUE(Zeilen(rows, QStringLiteral("Info")).empty());
    ASSERT_EQ(Zeilen(rows, QStringLiteral("Geändert")).size(), 1u);
    // The time stored at the appointment counts here, not the fixed clock.
    EXPECT_EQ(Zeilen(rows, QStringLiteral("Geändert"))[0].Value, QStringLiteral("20.08.2025 09:05"));
    // The teacher's name of the login, without the code.
    ASSERT_EQ(Zeilen(rows, QStringLiteral("Geändert von")).size(), 1u);
    // In the substitution test no teacher has this login, and there the row shows the login
    // itself.
    EXPECT_EQ(Zeilen(rows, QStringLiteral("Geändert von"))[0].Value, GetLehrerName(S->SCH, false));
    EXPECT_NE(Zeilen(rows, QStringLiteral("Geändert von"))[0].Value, QStringLiteral("bert"));
    EXPECT_TRUE(Zeilen(rows, QStringLiteral("Provider")).empty()); // provider 0: no name
    // A null entry gives no rows, even with days and weeks asked for.
    EXPECT_TRUE(GetPlaneintragDetailsListe(nullptr, S->K5a, 3, true).empty());
    EXPECT_TRUE(GetPlaneintragDetails(nullptr, S->K5a).empty());
}

TEST_F(uDialogUtilsDetails, FillersWriteCaptionsWithColonsAndGroups)
{
    S->Vertretung->SetMitteilung(QStringLiteral("Bitte Buch mitbringen"));
    // A changed subject produces a grid row without a caption, the special case looked for below.
    S->Vertretung->SetNeuesFach(S->D);
    const TZETPlaneintrag* e = Eintrag(S->K5a, Datum(2025, 9, 8), S->MathAMo);
    ASSERT_NE(e, nullptr);

    TMarletListView liste;
    FillPlaneintragDetailsListView(&liste, e, S->K5a, 0, false);
    // The same arguments as for the filler, so both have to agree row by row.
    const TPlaneintragDetails rows = GetPlaneintragDetailsListe(e, S->K5a, 0, false);
    ASSERT_EQ(liste.ItemCount(), int32_t(rows.size()));
    // The groups for change, lesson, time, resources and record data are set up whether or not
    // they have rows; the null entry below still leaves five.
    EXPECT_EQ(liste.GroupCount(), 5);
    for (int32_t i = 0; i < liste.ItemCount(); ++i) {
        SCOPED_TRACE(i);
        const QString caption = rows[size_t(i)].Caption;
        // The colon is added by the filler, and a row without a caption must not show a lone
        // colon.
        EXPECT_EQ(liste.Item(i)->text(0), caption.isEmpty() ? QString() : caption + QLatin1Char(':'));
        EXPECT_EQ(liste.Item(i)->text(1), rows[size_t(i)].Value);
        EXPECT_EQ(TMarletListView::ItemGroupID(liste.Item(i)), rows[size_t(i)].Group);
    }
    // Filling with null empties the list, so no details of the previous entry remain.
    FillPlaneintragDetailsListView(&liste, nullptr, S->K5a, 0, false);
    EXPECT_EQ(liste.ItemCount(), 0);
    EXPECT_EQ(liste.GroupCount(), 5);

    QStandardItemModel model;
    FillPlaneintragDetails(&model, e, S->K5a);
    const TPlaneintragDetails grid = GetPlaneintragDetails(e, S->K5a);
    ASSERT_EQ(model.rowCount(), int(grid.size()));
    // Records that the row without a caption was really met; otherwise the check in that branch
    // could be skipped unnoticed.
    bool ohneCaption = false;
    for (int r = 0; r < model.rowCount(); ++r) {
        const QString caption = model.item(r, 0)->text();
        if (caption.isEmpty()) {
            ohneCaption = true;
            EXPECT_EQ(model.item(r, 1)->text(), S->D->Bezeichnung()); // the changed subject's name
        } else {
            EXPECT_TRUE(caption.endsWith(QLatin1Char(':')));
        }
    }
    EXPECT_TRUE(ohneCaption);
    EXPECT_EQ(model.item(0, 0)->text(), QStringLiteral("Geändert:"));
    // The model behaves like the list: no entry, no rows left from before.
    FillPlaneintragDetails(&model, nullptr, S->K5a);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(uDialogUtilsDetails, ResourceRequirementRows)
{
    auto* kategorie = plantests::AddSchluessel<TZETRessourcenkategorie>(
        GetPlan()->Verzeichnisse()->Ressourcenkategorien(), QStringLiteral("Beamer"));
    // Made for the lesson's own list and then added to it; the making alone does not put it there.
    auto* v1 = NewDataObject<TZETRessourcenvorgabe>(S->MathA->Ressourcenvorgaben());
    S->MathA->Ressourcenvorgaben()->Add(v1);
    v1->SetAnzahl(2);
    v1->SetKategorie(kategorie);
    TMarletListView liste;
    liste.AddItem(QStringLiteral("alt"));
    // True appends: the old item and the new requirement make 2. The call with false clears first
    // and leaves 1.
    FillRessourcenvorgabenListView(&liste, S->MathA->Ressourcenvorgaben(), true);
    ASSERT_EQ(liste.ItemCount(), 2);
    FillRessourcenvorgabenListView(&liste, S->MathA->Ressourcenvorgaben(), false);
    ASSERT_EQ(liste.ItemCount(), 1);
    EXPECT_EQ(liste.Item(0)->text(0), QStringLiteral("2"));
    EXPECT_EQ(liste.Item(0)->text(1), QStringLiteral("Beamer"));
    // The item keeps the requirement itself, so a dialog can get from the row to the object.
    EXPECT_EQ(TMarletListView::ItemData(liste.Item(0)), v1);
}

TEST_F(uDialogUtilsDetails, CollisionsAreListedOncePerCaption)
{
    const TZETPlaneintrag* mo = Eintrag(S->K5a, Datum(2025, 9, 15), S->MathAMo);
    ASSERT_NE(mo, nullptr);
    // Two copies of one entry produce the same collisions twice, which is what the merging of
    // equal captions is tested with.
    TZETPlanEintragListe eintraege;
    auto* a = new TZETPlaneintrag();
    a->Assign(mo);
    eintraege.Add(a);
    auto* b = new TZETPlaneintrag();
    b->Assign(mo);
    eintraege.Add(b);
    TMarletDataPtr<TZETRaum> ohneKuerzel(NewDataObject<TZETRaum>());
    int aufrufe = 0;
    // Replaces the global collision search. The lambda refers to locals of this test, so it has to
    // be removed again before they go.
    SetPlaneintragKollisionsSuche(
        [&](const TZETPlaneintrag* AEntry, TMarletDataList* AObjects, TZETPlanEintragListe* AEntries,
            const TZETPlaneintrag* AExcept, double AVon, double ABis) {
            ++aufrufe;
            EXPECT_TRUE(AEntry == a || AEntry == b);
            // The entry to leave out and the span 1.0 to 2.0 have to reach the search unchanged.
            EXPECT_EQ(AExcept, a);
            EXPECT_EQ(AVon, 1.0);
            EXPECT_EQ(ABis, 2.0);
            AObjects->Add(S->R101); // collides with both entries
            AObjects->Add(ohneKuerzel.get()); // no code: nothing is added
            // A new object on each call, but with the same text as the one before, so it may
            // appear in the list just once.
            auto* anderer = new TZETPlaneintrag();
            anderer->Assign(mo);
            AEntries->Add(anderer);
            // True reports that collisions were found.
            return true;
        });
    TMarletListView liste;
    liste.AddItem(QStringLiteral("alt"));
    FillKollisionenListView(&liste, &eintraege, true, a, 1.0, 2.0);
    SetPlaneintragKollisionsSuche(nullptr);
    // One search for each of the two entries; merging happens afterwards, on the results.
    EXPECT_EQ(aufrufe, 2);
    // Two calls found a room, a room without a code and an appointment each. The room and the
    // appointment remain once, and "alt" was cleared away.
    ASSERT_EQ(liste.ItemCount(), 2);
    EXPECT_EQ(liste.Item(0)->text(0), S->R101->GetDisplayName());
    EXPECT_EQ(liste.Item(1)->text(0), QStringLiteral("Termin: ") + GetPlaneintragText(mo, nullptr, false));
    // Without a collision test nothing collides; without AClear the list stays.
    FillPlaneintragKollisionen(&liste, mo, false, nullptr, 1.0, 2.0);
    EXPECT_EQ(liste.ItemCount(), 2);
    FillPlaneintragKollisionen(&liste, mo, true, nullptr, 1.0, 2.0);
    EXPECT_EQ(liste.ItemCount(), 0);
}

namespace tuDialogUtils_ {

// Options the fillers read, restored after each test.
struct uDialogUtilsFiller : uDialogUtilsDetails
{
    void TearDown() override
    {
        // These options are global and would change the captions in later tests.
        GetOptions()->SetKeyCodeOnly(true);
        GetOptions()->SetFachTeamFilter(false);
        uDialogUtilsDetails::TearDown();
    }
    // M in group G1, D in G2, SP in none; the result holds G1.
    TMarletDataPtr<TZETTeamsliste> FaecherGruppen()
    {
        TZETTeam* g1 = plantests::AddTo<TZETTeam>(GetPlan()->Teams(), QStringLiteral("G1"));
        TZETTeam* g2 = plantests::AddTo<TZETTeam>(GetPlan()->Teams(), QStringLiteral("G2"));
        S->M->Teams()->Add(g1);
        S->D->Teams()->Add(g2);
        // The result is a list of its own with g1 alone, so D, which is just in g2, lies outside
        // it.
        TMarletDataPtr<TZETTeamsliste> teams(NewDataList<TZETTeamsliste>(nullptr, false));
        teams->Add(g1);
        return teams;
    }
    // The captions in box order, to compare a whole box in one step.
    QStringList Texte(const QComboBox& ABox)
    {
        QStringList texte;
        for (int i = 0; i < ABox.count(); ++i)
            texte << ABox.itemText(i);
        return texte;
    }
};

} // namespace tuDialogUtils_

using tuDialogUtils_::uDialogUtilsFiller;

TEST_F(uDialogUtilsFiller, ObjectStringsByNameOrCode)
{
    TZETVerzeichnisse* v = GetPlan()->Verzeichnisse();
    auto* krank = plantests::AddSchluessel<TZETLehrerfehlgrund>(
        v->Lehrerfehlgruende(), QStringLiteral("K"), QStringLiteral("Krank"));
    auto* ohneName
        = plantests::AddSchluessel<TZETLehrerfehlgrund>(v->Lehrerfehlgruende(), QStringLiteral("X"));
    auto* gk = plantests::AddSchluessel<TZETUnterrichtsart>(v->Unterrichtsarten(), QStringLiteral("GK"));
    TMarletDataPtr<TMarletDataList> liste(TMarletDataList::Create(false));
    // The order matters, since the strings have to come out in the order of the list.
    for (TMarletDataObject* o :
        std::initializer_list<TMarletDataObject*> { krank, S->MUE, gk, ohneName, S->K5a })
        liste->Add(o);
    // An old entry, which the filling has to remove.
    TObjectStrings strings { { QStringLiteral("alt"), nullptr } };
    FillObjectStrings(strings, liste.get());
    ASSERT_EQ(strings.size(), 4u); // the lesson type is left out
    // Absence reasons appear by name, or by code when they have none, like X; teachers and classes
    // appear by code.
    EXPECT_EQ(strings[0].Text, QStringLiteral("Krank"));
    EXPECT_EQ(strings[0].Object, krank);
    EXPECT_EQ(strings[1].Text, QStringLiteral("MUE"));
    EXPECT_EQ(strings[2].Text, QStringLiteral("X"));
    EXPECT_EQ(strings[3].Text, QStringLiteral("5a"));
    // With the teacher class as filter 5a drops out, while both absence reasons stay because they
    // are not master objects.
    FillObjectStrings(strings, liste.get(), TZETLehrer::StaticDataClass());
    ASSERT_EQ(strings.size(), 3u); // the class filter applies to master objects only
    EXPECT_EQ(strings[1].Object, S->MUE);
    EXPECT_EQ(strings[2].Object, ohneName);

    QComboBox box;
    FillComboBox(&box, liste.get());
    EXPECT_EQ(Texte(box),
        (QStringList {
            QStringLiteral("Krank"), QStringLiteral("MUE"), QStringLiteral("X"), QStringLiteral("5a") }));
    // The item data holds the object, so the selection leads back to it without a search by text.
    EXPECT_EQ(VarToObject(box.itemData(1)), S->MUE);
    FillZeitrahmenComboBox(&box, B->Zeitrahmen());
    EXPECT_EQ(Texte(box),
        (QStringList { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
            QStringLiteral("5"), QStringLiteral("6") }));
    // Plain strings replace the earlier items as well.
    FillComboBoxStrings(&box, { QStringLiteral("a"), QStringLiteral("b") });
    EXPECT_EQ(Texte(box), (QStringList { QStringLiteral("a"), QStringLiteral("b") }));
    box.setCurrentIndex(1);
    // A QComboBox does not react to Delete by itself; the helpers add this so that a user can
    // empty the field.
    QTest::keyClick(&box, Qt::Key_Delete);
    EXPECT_EQ(box.currentIndex(), -1);
}

TEST_F(uDialogUtilsFiller, ImageComboBoxTexts)
{
    TZETVerzeichnisse* v = GetPlan()->Verzeichnisse();
    // Code and name are equal apart from case, so showing both would just repeat the text.
    auto* gleich = plantests::AddSchluessel<TZETUnterrichtsart>(
        v->Unterrichtsarten(), QStringLiteral("GK"), QStringLiteral("gk"));
    auto* lk = plantests::AddSchluessel<TZETUnterrichtsart>(
        v->Unterrichtsarten(), QStringLiteral("LK"), QStringLiteral("Leistungskurs"));
    auto* status = plantests::AddSchluessel<TZETFachstatus>(
        v->Fachstatus(), QStringLiteral("P"), QStringLiteral("Pflicht"));
    auto* krank = plantests::AddSchluessel<TZETLehrerfehlgrund>(
        v->Lehrerfehlgruende(), QStringLiteral("K"), QStringLiteral("Krank"));
    auto* raumtyp = plantests::AddSchluessel<TZETRaumtyp>(
        v->Raumtypen(), QStringLiteral("PC"), QStringLiteral("Computerraum"));
    TMarletDataPtr<TZETBlock> block(NewDataObject<TZETBlock>());
    block->SetName(QStringLiteral("Schiene A"));
    struct TFall
    {
        const char* Name;
        bool KeyCodeOnly;
        const TMarletDataAbstractObject* Objekt;
        const char* Text;
    };
    // The option acts on the lesson types alone among these cases: the absence reason keeps its
    // name although codes are asked for, and the room type keeps its code although they are not.
    // Null gives an empty text.
    const TFall faelle[] = {
        { "code and name differ in case only", false, gleich, "GK" },
        { "code and name", false, lk, "LK, Leistungskurs" },
        { "code only", true, lk, "LK" },
        { "subject state", false, status, "P, Pflicht" },
        { "absence reason by name", true, krank, "Krank" },
        { "other code table by code", false, raumtyp, "PC" },
        { "block by name", false, block.get(), "Schiene A" },
        { "plan object by code", false, S->MUE, "MUE" },
        { "nothing", false, nullptr, "" },
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.Name);
        GetOptions()->SetKeyCodeOnly(f.KeyCodeOnly);
        EXPECT_EQ(GetImageComboBoxText(f.Objekt), QString::fromUtf8(f.Text));
    }
}

TEST_F(uDialogUtilsFiller, ImageComboBoxItemsAndValues)
{
    TMarletDataPtr<TZETTeamsliste> teams = FaecherGruppen();
    QComboBox box;
    // Subjects outside the groups go only while the option is on.
    FillImageComboBox(&box, GetPlan()->Faecher(), teams.get(), false);
    EXPECT_EQ(Texte(box), (QStringList { QStringLiteral("M"), QStringLiteral("D"), QStringLiteral("SP") }));
    // The same call as before, now with the option on: D belongs to G2, is not among the chosen
    // groups and disappears.
    GetOptions()->SetFachTeamFilter(true);
    FillImageComboBox(&box, GetPlan()->Faecher(), teams.get(), false);
    EXPECT_EQ(Texte(box), (QStringList { QStringLiteral("M"), QStringLiteral("SP") })); // SP has no group
    // With D left out, SP is item 1 of the box but item 2 of the subject list. The value stores
    // the list position, so it stays right however many items are filtered out.
    EXPECT_EQ(box.itemData(1), QVariant(int32_t(2))); // its index in the list
    EXPECT_EQ(box.currentIndex(), -1);
    // A freshly filled box has no selection; the getters then give null, null and 0.
    EXPECT_EQ(GetImageComboBoxItem(&box, GetPlan()->Faecher()), nullptr);
    EXPECT_EQ(GetImageComboBoxValue(&box), nullptr);
    EXPECT_EQ(GetImageComboBoxIntValue(&box), 0);
    box.setCurrentIndex(1);
    EXPECT_EQ(GetImageComboBoxIntValue(&box), 2);
    EXPECT_EQ(GetImageComboBoxItem(&box, GetPlan()->Faecher()), S->D); // the box's index, not its value
    // With an empty group list there is nothing to filter by, so the three subjects are back
    // although the option is still on.
    TMarletDataPtr<TZETTeamsliste> leer(NewDataList<TZETTeamsliste>(nullptr, false));
    FillImageComboBoxItems(&box, GetPlan()->Faecher(), leer.get(), true);
    ASSERT_EQ(box.count(), 3);
    box.setCurrentIndex(2);
    // After this kind of filling the value getter yields the object itself.
    EXPECT_EQ(GetImageComboBoxValue(&box), S->SP);
    QTest::keyClick(&box, Qt::Key_Delete);
    EXPECT_EQ(box.currentIndex(), -1);
}

TEST_F(uDialogUtilsFiller, TeamsCheckBoxLevelsAndGotoMenu)
{
    TZETTeam* g1 = plantests::AddTo<TZETTeam>(GetPlan()->Teams(), QStringLiteral("G1"));
    TZETTeam* g2 = plantests::AddTo<TZETTeam>(GetPlan()->Teams(), QStringLiteral("G2"));
    TZETTeam* g3 = plantests::AddTo<TZETTeam>(GetPlan()->Teams(), QStringLiteral("G3"));
    TMarletDataPtr<TZETTeamsliste> gewaehlt(NewDataList<TZETTeamsliste>(nullptr, false));
    // G3 is ticked through the list and G1 through the extra argument; G2 through neither.
    gewaehlt->Add(g3);
    QComboBox box;
    // This filler adds to what the box already holds, unlike the level filler used on the same box
    // below.
    box.addItem(QStringLiteral("bleibt"));
    FillTeamsCheckComboBox(&box, GetPlan()->Teams(), gewaehlt.get(), g1);
    EXPECT_EQ(Texte(box),
        (QStringList {
            QStringLiteral("bleibt"), QStringLiteral("G1"), QStringLiteral("G2"), QStringLiteral("G3") }));
    QComboBox checks;
    FillTeamsCheckComboBox(&checks, GetPlan()->Teams(), gewaehlt.get(), g1);
    TMarletDataPtr<TZETTeamsliste> ergebnis(NewDataList<TZETTeamsliste>(nullptr, false));
    // The ticks are read into the result in the order of the team list, so G1 comes before G3.
    GetCheckedTeams(&checks, GetPlan()->Teams(), ergebnis.get());
    ASSERT_EQ(ergebnis->Count(), 2);
    EXPECT_EQ(ergebnis->Item(0), g1);
    EXPECT_EQ(ergebnis->Item(1), g3);
    (void)g2;

    S->K5a->SetStufe(5);
    S->K5b->SetStufe(6); // no students: no level
    B->Schueler(S->K5a, QStringLiteral("Adler"), QStringLiteral("Ada"));
    // The level set at the student counts before that of the class: Ada gets 5 from 5a, Ben has
    // his own 9.
    B->Schueler(S->K5a, QStringLiteral("Berg"), QStringLiteral("Ben"))->SetStufe(9);
    FillStufenImageComboBox(&box);
    EXPECT_EQ(Texte(box), (QStringList { QStringLiteral("5"), QStringLiteral("9") }));
    // The value is the level itself, not its position in the box.
    EXPECT_EQ(box.itemData(1), QVariant(int32_t(9)));

    // One teacher in the group, so that the menu can be narrowed to a single action.
    S->MUE->Teams()->Add(g1);
    QMenu menu;
    TZETStammobjekt* geklickt = nullptr;
    FillGotoPopupMenu(&menu, GetPlan()->Lehrer(), g1, [&](TZETStammobjekt* AObjekt) { geklickt = AObjekt; });
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions()[0]->text(), GetObjektName(S->MUE, true));
    // Triggering the action has to pass exactly this teacher to the callback.
    menu.actions()[0]->trigger();
    EXPECT_EQ(geklickt, S->MUE);
    // Without a group all three teachers are offered, and the earlier action is gone: appending
    // would have given 4. The callback is null, so these actions are counted but not triggered.
    FillGotoPopupMenu(&menu, GetPlan()->Lehrer(), nullptr, nullptr);
    EXPECT_EQ(menu.actions().size(), 3);
}

TEST_F(uDialogUtilsFiller, FocusGridRecord)
{
    QStandardItemModel model(3, 2);
    QTableView view;
    view.setModel(&model);
    FocusGridRecord(&view, 1);
    EXPECT_EQ(view.currentIndex().row(), 1);
    // Focusing also selects, and the selection has to be the one row, not an addition to an older
    // one.
    ASSERT_EQ(view.selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(view.selectionModel()->selectedRows()[0].row(), 1);
    FocusGridRecord(&view, 3); // outside: nothing changes
    EXPECT_EQ(view.currentIndex().row(), 1);
    // Of the negative numbers just -1 has a meaning, "no record"; -2 is out of range like 3 and
    // leaves row 1 in focus.
    FocusGridRecord(&view, -2);
    EXPECT_EQ(view.currentIndex().row(), 1);
    // Clears the current index and the selection together.
    FocusGridRecord(&view, -1);
    EXPECT_FALSE(view.currentIndex().isValid());
    EXPECT_TRUE(view.selectionModel()->selectedRows().isEmpty());
}

TEST_F(uDialogUtilsFiller, GridColumnEditorsBySuffix)
{
    // A view without suffixed columns stays as it is.
    TGridTableView leer(QStringLiteral("Liste"));
    leer.AddColumn(QStringLiteral("Liste_Bemerkung"));
    // Ends in a known suffix but starts with another view's name, so it is not matched.
    leer.AddColumn(QStringLiteral("Andere_Fach"));
    int geaendert = 0;
    leer.OnChanged = [&](TGridTableView*) { ++geaendert; };
    InitGridColumnEditors(&leer, nullptr);
    // The view reports one change even when no column received an editor.
    EXPECT_EQ(geaendert, 1);
    for (TGridColumn& c : leer.Columns()) {
        EXPECT_EQ(c.Editor.Kind, TGridColumnEditorKind::ekDefault);
        EXPECT_TRUE(c.Editor.Items.empty());
        EXPECT_FALSE(c.Editor.ClearKeyDelete);
    }

    TZETVerzeichnisse* v = GetPlan()->Verzeichnisse();
    plantests::AddSchluessel<TZETUnterrichtsart>(
        v->Unterrichtsarten(), QStringLiteral("GK"), QStringLiteral("gk"));
    plantests::AddSchluessel<TZETUnterrichtsart>(
        v->Unterrichtsarten(), QStringLiteral("LK"), QStringLiteral("Leistungskurs"));
    plantests::AddSchluessel<TZETRaumtyp>(
        v->Raumtypen(), QStringLiteral("PC"), QStringLiteral("Computerraum"));
    plantests::AddSchluessel<TZETLehrerSollAenderungsArt>(
        v->LehrerSollArten(), QStringLiteral("U"), QStringLiteral("Unterricht"));
    TMarletDataPtr<TZETTeamsliste> teams = FaecherGruppen();
    // Two of the three lessons share a block, and the ids are not set in sorted order, to test
    // both merging and sorting.
    S->MathA->SetBlockID(QStringLiteral("B2"));
    S->DeutschA->SetBlockID(QStringLiteral("B1"));
    S->SportAB->SetBlockID(QStringLiteral("B2"));
    GetOptions()->SetStandInInfos({ QStringLiteral("Buch"), QStringLiteral("Heft") });
    // Names are allowed, so a table that still shows bare codes below does so by its own rule.
    GetOptions()->SetKeyCodeOnly(false);
    GetOptions()->SetFachTeamFilter(true);

    TGridTableView view(QStringLiteral("V"));
    for (const char* name : { "V_Unterrichtsart", "V_Raumtyp", "V_Sollart1", "V_Sollart2", "V_Fach",
             "V_xFach", "V_Aenderungsstatus", "V_LehrerSollOp", "V_Block", "V_Info", "V_Zeitraum" })
        view.AddColumn(QString::fromUtf8(name));
    // Preset as a form would do it: the fixed values may fill the items but must not change the
    // kind of editor.
    view.FindColumn(QStringLiteral("V_Aenderungsstatus"))->Editor.Kind
        = TGridColumnEditorKind::ekImageComboBox;
    InitGridColumnEditors(&view, teams.get());

    // Looks a column up by name and uses the result without a test, so the name has to be one of
    // those added above.
    auto texte = [&](const char* AName) {
        QStringList result;
        for (const TGridEditorItem& item : view.FindColumn(QString::fromUtf8(AName))->Editor.Items)
            result << item.Text;
        return result;
    };
    auto art = [&](const char* AName) { return view.FindColumn(QString::fromUtf8(AName))->Editor.Kind; };
    using K = TGridColumnEditorKind;
    // Code tables: code and name unless they differ only in case; some show codes only.
    EXPECT_EQ(texte("V_Unterrichtsart"),
        (QStringList { QStringLiteral("GK"), QStringLiteral("LK, Leistungskurs") }));
    EXPECT_EQ(art("V_Unterrichtsart"), K::ekImageComboBox);
    // The value is the position in the code table, counted from 0.
    EXPECT_EQ(
        view.FindColumn(QStringLiteral("V_Unterrichtsart"))->Editor.Items[1].Value, QVariant(int32_t(1)));
    EXPECT_EQ(texte("V_Raumtyp"), QStringList { QStringLiteral("PC") });
    EXPECT_EQ(texte("V_Sollart1"), QStringList { QStringLiteral("U") });
    EXPECT_EQ(texte("V_Sollart2"), QStringList { QStringLiteral("U") });
    // Objects by index, codes as free text; subjects outside the groups left out.
    EXPECT_EQ(texte("V_Fach"), (QStringList { QStringLiteral("M"), QStringLiteral("SP") }));
    EXPECT_EQ(art("V_Fach"), K::ekImageComboBox);
    EXPECT_TRUE(view.FindColumn(QStringLiteral("V_Fach"))->Editor.ImmediatePost);
    // The position in the subject list again: SP is shown second but keeps its index 2.
    EXPECT_EQ(view.FindColumn(QStringLiteral("V_Fach"))->Editor.Items[1].Value, QVariant(int32_t(2)));
    EXPECT_EQ(texte("V_xFach"), (QStringList { QStringLiteral("M"), QStringLiteral("SP") }));
    EXPECT_EQ(art("V_xFach"), K::ekComboBox);
    // A free-text column takes the typed code, so its items carry the object and not an index.
    EXPECT_EQ(view.FindColumn(QStringLiteral("V_xFach"))->Editor.Items[0].Object, S->M);
    // Fixed values keep the form's editor.
    EXPECT_EQ(texte("V_Aenderungsstatus"),
        (QStringList { QStringLiteral("Offen"), QStringLiteral("Geändert"), QStringLiteral("Veröffentlicht"),
            QStringLiteral("Offen"), QStringLiteral("Offen"), QStringLiteral("Offen"),
            QStringLiteral("Geschlossen"), QStringLiteral("Benachrichtigt") }));
    EXPECT_EQ(art("V_Aenderungsstatus"), K::ekImageComboBox);
    EXPECT_EQ(texte("V_LehrerSollOp"),
        (QStringList { QStringLiteral("P"), QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("D"),
            QStringLiteral("A"), QStringLiteral("C") }));
    // No kind was preset for this column, and filling its items leaves it at the default.
    EXPECT_EQ(art("V_LehrerSollOp"), K::ekDefault);
    // Texts: distinct block ids sorted, option lists.
    EXPECT_EQ(texte("V_Block"), (QStringList { QStringLiteral("B1"), QStringLiteral("B2") }));
    EXPECT_EQ(texte("V_Info"), (QStringList { QStringLiteral("Buch"), QStringLiteral("Heft") }));
    EXPECT_TRUE(texte("V_Zeitraum").isEmpty()); // the plan has no time windows
    // Holds for the columns without items too, such as the one for time windows: Delete clears the
    // cell in each of them.
    for (TGridColumn& c : view.Columns())
        EXPECT_TRUE(c.Editor.ClearKeyDelete) << c.Name.toStdString();
    // TearDown does not restore this option, so the test empties it itself.
    GetOptions()->SetStandInInfos({});
}
