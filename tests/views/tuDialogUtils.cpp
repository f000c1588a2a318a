#include <gtest/gtest.h>

#include <QDate>
#include <QTime>
#include <QTreeWidgetItem>

#include <memory>

#include "controls/MarletListView.h"
#include "foundation/MarletMsgBox.h"
#include "foundation/PlatformErrors.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "remote/MarletRemoteClient.h"
#include "remote/MarletRemoteStorageServiceProxy.h"
#include "remote/MarletRemoteUserWorkspace.h"
#include "remote/MarletTCPRemoteChannel.h"
#include "remote/uRechte.h"
#include "remote/uRemoteClient.h"
#include "tools/TestPlanServer.h"
#include "tools/TestPlanStorage.h"
#include "tests/plan/PlanFixture.h"
#include "tests/plan/PlanFixtureSupport.h"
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
    QMessageBox::StandardButton Antwort = QMessageBox::Yes;
    QList<platform::MessageBoxRequest> Gezeigt;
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
    platform::ScopedClock Uhrzeit{DatumUhr(2025, 9, 10, 10, 0)};
    std::unique_ptr<plantests::TPlanBuilder> B;
    TBoxen Boxen;
    int Aufgefrischt = 0;

    void SetUp() override
    {
        B = std::make_unique<plantests::TPlanBuilder>(GetPlan());
        B->Zeitraum(Datum(2025, 9, 1), Datum(2026, 7, 31));
        platform::SetMessageBoxPresenter(&Boxen);
        ViewsShell().RefreshContent = [this](QObject* Sender) {
            EXPECT_EQ(Sender, nullptr);
            ++Aufgefrischt;
        };
    }
    void TearDown() override
    {
        ViewsShell().RefreshContent = nullptr;
        platform::SetMessageBoxPresenter(nullptr);
        GetOptions()->SetSMSVorwahl(QStringLiteral("49"));
        B.reset();
        GetPlan()->Reset();
    }
};

bool IstNull(const QVariant& V)
{
    return !V.isValid();
}

} // namespace tuDialogUtils_

using tuDialogUtils_::Datum;
using tuDialogUtils_::DatumUhr;
using tuDialogUtils_::IstNull;
using tuDialogUtils_::Uhr;
using tuDialogUtils_::uDialogUtils;

TEST(uDialogUtilsValues, PlanValuesToEditorValues)
{
    EXPECT_TRUE(IstNull(IntToVarNull(0, 0)));
    EXPECT_TRUE(IstNull(IntToVarNull(-1, -1)));
    EXPECT_EQ(IntToVarNull(5, 0), QVariant(int32_t(5)));
    EXPECT_EQ(IntToVarNull(0, -1).typeId(), QMetaType::Int);

    const double d = 45910.75; // 10 Sept 2025 18:00
    EXPECT_TRUE(IstNull(DateTimeToVarNull(0)));
    EXPECT_TRUE(IstNull(DateTimeToVarNull(-700000)));
    EXPECT_EQ(DateTimeToVarNull(d).toDouble(), d);
    EXPECT_TRUE(IstNull(DateToVarNull(-700000)));
    EXPECT_EQ(DateToVarNull(d).toDouble(), 45910.0);
    EXPECT_EQ(EndDateToVar(0, QVariant(7)), QVariant(7));
    EXPECT_EQ(EndDateToVar(45911.0, QVariant()).toDouble(), 45910.0); // the exclusive end's last day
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
    EXPECT_EQ(VarToDateDef(leer, 3), 3);
    EXPECT_EQ(VarToDateDef(QVariant(45910.75), 3), 45910.0);
    EXPECT_EQ(VarToDateDef(QVariant(QDate(2025, 9, 10)), 3), Datum(2025, 9, 10));
    EXPECT_EQ(VarToEndDateDef(leer, 4), 4);
    EXPECT_EQ(VarToEndDateDef(QVariant(45910.75), 4), 45911.0);
    EXPECT_EQ(VarToTime(leer), 0);
    EXPECT_EQ(VarToTime(QVariant(45910.25)), 0.25);
    EXPECT_EQ(VarToTime(QVariant(QTime(6, 0))), 0.25);
    EXPECT_EQ(VarToDateTimeValue(QVariant(45910.5)), 45910.5);
    EXPECT_THROW(VarToDateTimeValue(leer), platform::EConvertError);
    EXPECT_EQ(VarToIntDef(leer, 7), 7);
    EXPECT_EQ(VarToIntDef(QVariant(12), 7), 12);
    EXPECT_TRUE(VarIsTrue(QVariant(true)));
    EXPECT_FALSE(VarIsTrue(QVariant(false)));
    EXPECT_FALSE(VarIsTrue(leer));
}

TEST(uDialogUtilsValues, ObjectsAndListItems)
{
    TMarletDataPtr<TZETKlassenliste> liste(NewDataList<TZETKlassenliste>(nullptr, true));
    auto* a = plantests::AddTo<TZETKlasse>(liste.get(), QStringLiteral("5a"));
    auto* b = plantests::AddTo<TZETKlasse>(liste.get(), QStringLiteral("5b"));
    EXPECT_EQ(VarToObject(ObjectToVar(b)), b);
    EXPECT_EQ(VarToObject(QVariant()), nullptr);
    EXPECT_TRUE(IstNull(ObjectToVar(nullptr)));
    struct TFall { QVariant Wert; TMarletDataAbstractObject* Erwartet; };
    const TFall faelle[] = {
        {QVariant(0), a}, {QVariant(1), b}, {QVariant(2), nullptr}, {QVariant(-1), nullptr},
        {QVariant(), nullptr}, {QVariant(QString()), nullptr},
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.Wert.toString().toStdString());
        EXPECT_EQ(VarToListItem(f.Wert, liste.get()), f.Erwartet);
    }
    EXPECT_EQ(IndexOfDataObject(b, liste.get()), 1);
    EXPECT_EQ(IndexOfDataObject(nullptr, liste.get()), -1);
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
    EXPECT_EQ(GetObjectImageIndex(vorgabe.get()), 145);
    EXPECT_EQ(GetObjectImageIndex(schueler.get()), 146);
    EXPECT_EQ(GetObjectImageIndex(team.get()), 148);
    EXPECT_EQ(GetObjectImageIndex(fach.get()), -1);
    EXPECT_EQ(GetObjectImageIndex(nullptr), -1);

    using A = TZETTeilnehmerArt;
    struct TFall { uint8_t Art; int32_t Bild; };
    const TFall faelle[] = {
        {uint8_t(A::tnPerson), 146}, {uint8_t(A::tnSchueler), 146}, {uint8_t(A::tnGruppe), 59},
        {uint8_t(A::tnLehrer), 60},  {uint8_t(A::tnRaum), 66},      {uint8_t(A::tnRessource), 145},
        {uint8_t(A::tnKurs), -1},    {7, -1},
        {0x80 | uint8_t(A::tnLehrer), 60}, // only the low seven bits count
        {0x80 | uint8_t(A::tnRaum), 66},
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
    struct TFall { const char* Vorwahl; const char* Nummer; const char* Ergebnis; };
    const TFall faelle[] = {
        {"49", "", ""},
        {"49", "+49 171 1234567", "491711234567"},  // the plus goes, the country code stays
        {"49", "0171/123-45 67", "491711234567"},   // one leading zero: the country code
        {"49", "0041 (44) 123", "4144123"},         // "00" goes and nothing is added
        {"43", "0664 1", "436641"},
        {"49", "171 123", "171123"},
        {"49", "+0171", "0171"},                    // only one rule applies
        {"49", "x-1", "x1"},                        // no other check of the digits
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.Nummer);
        GetOptions()->SetSMSVorwahl(QString::fromUtf8(f.Vorwahl));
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
    struct TFall
    {
        const char* Name;
        QVariant DatumVon, DatumBis, ZeitVon, ZeitBis;
        bool GanzVon, GanzBis;
        bool Ergebnis;
        bool Meldung;
        double Start, Ende;
    };
    const TFall faelle[] = {
        {"inside", mittwoch, mittwoch, QVariant(Uhr(8, 0)), QVariant(Uhr(9, 0)), false, false, true, false,
         DatumUhr(2025, 9, 10, 8, 0), DatumUhr(2025, 9, 10, 9, 0)},
        {"end at midnight after the last day", mittwoch, tagDanach, QVariant(Uhr(8, 0)), leer, false, false, true,
         false, DatumUhr(2025, 9, 10, 8, 0), Datum(2026, 8, 1)},
        {"one minute later", mittwoch, tagDanach, QVariant(Uhr(8, 0)), QVariant(Uhr(0, 1)), false, false, false,
         true, DatumUhr(2025, 9, 10, 8, 0), DatumUhr(2026, 8, 1, 0, 1)},
        {"start before the period", QVariant(Datum(2025, 8, 31)), mittwoch, QVariant(Uhr(8, 0)),
         QVariant(Uhr(9, 0)), false, false, false, true, DatumUhr(2025, 8, 31, 8, 0), DatumUhr(2025, 9, 10, 9, 0)},
        {"all-day end on the last day", mittwoch, bis, leer, leer, true, true, true, false, Datum(2025, 9, 10),
         Datum(2026, 8, 1)},
        {"all-day end a day later", mittwoch, tagDanach, leer, leer, true, true, false, true, Datum(2025, 9, 10),
         Datum(2026, 8, 2)},
        {"all-day start ignores its time", mittwoch, mittwoch, QVariant(Uhr(8, 0)), QVariant(Uhr(9, 0)), true,
         false, true, false, Datum(2025, 9, 10), DatumUhr(2025, 9, 10, 9, 0)},
        {"all-day end without end date: the day after the start", mittwoch, leer, QVariant(Uhr(8, 0)), leer,
         false, true, true, false, DatumUhr(2025, 9, 10, 8, 0), Datum(2025, 9, 11)},
        {"no start date", leer, mittwoch, QVariant(Uhr(8, 0)), QVariant(Uhr(9, 0)), false, false, false, false,
         0, DatumUhr(2025, 9, 10, 9, 0)},
        {"no end date", mittwoch, leer, QVariant(Uhr(8, 0)), QVariant(Uhr(9, 0)), false, false, false, false,
         DatumUhr(2025, 9, 10, 8, 0), 0},
        {"nothing entered", leer, leer, leer, leer, true, true, false, false, 0, 0},
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.Name);
        Boxen.Gezeigt.clear();
        double start = -1, ende = -1;
        EXPECT_EQ(GetZeitspanne(f.DatumVon, f.DatumBis, f.ZeitVon, f.ZeitBis, f.GanzVon, f.GanzBis, start, ende),
                  f.Ergebnis);
        EXPECT_NEAR(start, f.Start, 1e-9);
        EXPECT_NEAR(ende, f.Ende, 1e-9);
        ASSERT_EQ(Boxen.Gezeigt.size(), f.Meldung ? 1 : 0);
        if (f.Meldung)
            EXPECT_EQ(Boxen.Gezeigt[0].Text, QStringLiteral("Zeitspanne außerhalb des Planungszeitraums!"));
    }
}

TEST_F(uDialogUtils, WeekListsOfASpan)
{
    TMarletListView liste;
    // 60 weeks from Wednesday 3 September 2025: 56 items from ISO week 36.
    FillWochenListView(&liste, plantests::Wochen({1, 3, 56}), Datum(2025, 9, 3), Datum(2025, 9, 3) + 59 * 7);
    ASSERT_EQ(liste.ItemCount(), 56);
    EXPECT_EQ(liste.Item(0)->text(0), QStringLiteral("36. Woche 2025"));
    EXPECT_EQ(liste.Item(1)->text(0), QStringLiteral("37. Woche 2025"));
    EXPECT_EQ(liste.Item(17)->text(0), QStringLiteral("1. Woche 2026"));
    EXPECT_EQ(TMarletListView::ItemData(liste.Item(4)), reinterpret_cast<void*>(quintptr(1)));
    for (int i = 0; i < liste.ItemCount(); ++i) {
        SCOPED_TRACE(i);
        const bool erwartet = i == 0 || i == 2 || i == 55;
        EXPECT_EQ(liste.Item(i)->checkState(0) == Qt::Checked, erwartet);
    }
    liste.Item(2)->setCheckState(0, Qt::Unchecked);
    liste.Item(9)->setCheckState(0, Qt::Checked);
    TZETWeeks wochen;
    GetWochenFromListView(&liste, false, wochen);
    EXPECT_EQ(wochen, plantests::Wochen({1, 10, 56}));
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
    FillZeitraumListView(&liste, Datum(2025, 9, 1), Datum(2025, 9, 30));
    const QStringList erwartet = {QStringLiteral("Alle Wochen"),    QStringLiteral("H1"),
                                  QStringLiteral("H2"),             QStringLiteral("36. Woche 2025"),
                                  QStringLiteral("Aktuelle Woche"), QStringLiteral("38. Woche 2025"),
                                  QStringLiteral("39. Woche 2025"), QStringLiteral("40. Woche 2025")};
    ASSERT_EQ(liste.ItemCount(), erwartet.size());
    for (int i = 0; i < liste.ItemCount(); ++i)
        EXPECT_EQ(liste.Item(i)->text(0), erwartet[i]) << i;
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
    EXPECT_EQ(FindOrCreateStammobjekt(QString(), raeume, vorgabe), vorgabe);
    EXPECT_TRUE(Boxen.Gezeigt.isEmpty());

    // Missing: asked; No creates nothing.
    Boxen.Antwort = QMessageBox::No;
    EXPECT_EQ(FindOrCreateStammobjekt(QStringLiteral("R9"), raeume, vorgabe), nullptr);
    ASSERT_EQ(Boxen.Gezeigt.size(), 1);
    EXPECT_EQ(Boxen.Gezeigt[0].Caption, QStringLiteral("Bestätigen"));
    EXPECT_EQ(Boxen.Gezeigt[0].Text,
              QStringLiteral("Stammobjekt \"R9\" ist nicht vorhanden. Möchten Sie das Objekt neu anlegen?"));
    EXPECT_EQ(raeume->Count(), 2);
    EXPECT_EQ(Aufgefrischt, 0);

    // Yes makes an object of the list's kind with the code, and the views refresh.
    Boxen.Antwort = QMessageBox::Yes;
    TZETStammobjekt* neu = FindOrCreateStammobjekt(QStringLiteral("R9"), raeume, vorgabe);
    ASSERT_NE(DataCast<TZETRaum>(neu), nullptr);
    EXPECT_EQ(neu->Kuerzel(), QStringLiteral("R9"));
    EXPECT_EQ(raeume->Count(), 3);
    EXPECT_EQ(IndexOfDataObject(neu, raeume), 2);
    EXPECT_EQ(Aufgefrischt, 1);
    auto* team = DataCast<TZETTeam>(FindOrCreateStammobjekt(QStringLiteral("G1"), GetPlan()->Teams(), nullptr));
    ASSERT_NE(team, nullptr);
    EXPECT_EQ(GetPlan()->Teams()->Count(), 1);

    // Resources need the right but are not made here: the default comes back.
    Boxen.Gezeigt.clear();
    TZETRessource* beamer = plantests::AddTo<TZETRessource>(GetPlan()->Ressourcen(), QStringLiteral("B1"));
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
    ergebnis->Add(b);
    ParseStammobjektListe(GetPlan()->Klassen(), QStringLiteral("5B, \"5a\",,xx"), ergebnis.get(), false);
    ASSERT_EQ(ergebnis->Count(), 2);
    EXPECT_EQ(ergebnis->Item(0), b);
    EXPECT_EQ(ergebnis->Item(1), a);
    EXPECT_TRUE(Boxen.Gezeigt.isEmpty());
    // With creation a missing code is asked for; No leaves it out.
    Boxen.Antwort = QMessageBox::No;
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
        uDialogUtils::SetUp();
        TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
        Storage.AddDocument(PlanID, MarletRemoteStorage::ZippedStorage(plan.get()));
        Server.ReadTimeout = 3000;
        Server.SetStorage(&Storage);
        Server.Start();
        InitializeRemoteClient();
        RemoteChannel()->SetRemoteHost(QStringLiteral("127.0.0.1"));
        RemoteChannel()->SetRemotePort(Server.Port());
        RemoteChannel()->Deadline = 3000;
        RemoteClient()->SetUserName(QStringLiteral("anna"));
        RemoteClient()->SetPassword(QStringLiteral("x"));
        TMarletRemoteUserWorkspace profile;
        profile.SetUserName(QStringLiteral("anna"));
        auto* document = new TMarletRemoteUserWorkspaceDocument();
        document->SetID(PlanID);
        document->Permissions()->Add(new TMarletRemoteUserWorkspacePermission(QStringLiteral("Tesmar.EditRooms"), 3));
        document->Permissions()->Add(
            new TMarletRemoteUserWorkspacePermission(QStringLiteral("Tesmar.EditBuildings"), 1));
        profile.FileSpace()->Documents()->Add(document);
        Server.SetLoginProfile(&profile);
        RemoteClient()->Login();
        Proxy = std::make_unique<TMarletRemoteStorageServiceProxy>(RemoteClient(), Geladen.get());
        Proxy->Load(PlanID, QStringLiteral("Plan"));
        SetRemoteStorage(Proxy.get());
    }
    void TearDown() override
    {
        SetRemoteStorage(nullptr);
        Proxy.reset();
        FinalizeRemoteClient();
        uDialogUtils::TearDown();
    }

    TMarletGuid PlanID = TMarletGuid::NewGuid();
    platform::TTestPlanStorage Storage{[] { return static_cast<TMarletDataStorage*>(NewDataObject<TZETPlan>()); }};
    platform::TTestPlanServer Server;
    TMarletDataPtr<TZETPlan> Geladen{NewDataObject<TZETPlan>()};
    std::unique_ptr<TMarletRemoteStorageServiceProxy> Proxy;
};

} // namespace tuDialogUtils_

using tuDialogUtils_::uDialogUtilsRechte;

TEST_F(uDialogUtilsRechte, OnlyAKindTheUserMayEditIsOffered)
{
    ASSERT_TRUE(IsRemoteConnected());
    Boxen.Antwort = QMessageBox::Yes;
    struct TFall { const char* Art; TZETStammobjektliste* Liste; bool Gefragt; };
    const TFall faelle[] = {
        {"rooms: level 3 of 3", GetPlan()->Raeume(), true},
        {"buildings: level 1 of 2", GetPlan()->Gebaeude(), false},
        {"classes: no value", GetPlan()->Klassen(), false},
        {"groups: no value", GetPlan()->Teams(), false},
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.Art);
        Boxen.Gezeigt.clear();
        TZETStammobjekt* objekt = FindOrCreateStammobjekt(QStringLiteral("NEU"), f.Liste, nullptr);
        EXPECT_EQ(Boxen.Gezeigt.size(), f.Gefragt ? 1 : 0);
        EXPECT_EQ(objekt != nullptr, f.Gefragt);
        EXPECT_EQ(f.Liste->Count(), f.Gefragt ? 1 : 0);
    }
}
