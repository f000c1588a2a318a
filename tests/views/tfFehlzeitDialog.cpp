// The absence dialog and the class-absent dialog on the standard school
// (rows 1 08:00-08:45, 2 08:50-09:35, 3 09:55-10:40, 4 10:45-11:30,
// 5 11:50-12:35, 6 12:40-13:25; MUE teaches 5a Mondays 1st and Wednesdays
// 2nd-3rd, SCH 5a Tuesdays 1st, KRA 5a with 5b Thursdays 5th-6th). The
// expected records are worked out by hand from that timetable.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <vector>

#include "foundation/MarletDataObjects.h"
#include "foundation/MarletIO.h"
#include "foundation/MarletMsgBox.h"
#include "plan/uPlandaten.h"
#include "plan/uPlandaten_Anrechnungen.h"
#include "plan/uPlandaten_Fehlzeiten.h"
#include "plan/uPlaneintraege_Fehlzeitvertretungen.h"
#include "tests/app/ShellTestSupport.h"
#include "tests/plan/PlanFixture.h"
#include "tests/plan/PlanFixtureSupport.h"
#include "tests/support/BoxRecorder.h"
#include "controls/MarletListView.h"
#include "views/fAuswaehlenDialog.h"
#include "views/fFehlzeitDialog.h"
#include "views/fKlasseFehltDialog.h"

namespace tfFehlzeitDialog_ {

using plantests::Datum;
using plantests::DatumUhr;
using plantests::Uhr;

struct fFehlzeitDialog : ::testing::Test
{
    plantests::TDeutscheSprache Sprache;
    platform::ScopedClock Uhrzeit{DatumUhr(2025, 9, 10, 10, 0)};
    std::unique_ptr<plantests::TPlanBuilder> B;
    const plantests::TStandardSchule* S = nullptr;
    testsupport::TBoxRecorder Boxen;

    void SetUp() override
    {
        B = std::make_unique<plantests::TPlanBuilder>(GetPlan());
        S = &B->Schule();
        // Appointments carry their lesson's teachers.
        for (int32_t i = 0; i < Plan()->Veranstaltungen()->Count(); ++i) {
            const TZETVeranstaltung* v = Plan()->Veranstaltungen()->GetItem(i);
            for (int32_t j = 0; j < v->Termine()->Count(); ++j)
                v->Termine()->GetItem(j)->Lehrer()->AddAll(v->Lehrer());
        }
        platform::SetMessageBoxPresenter(&Boxen);
    }
    void TearDown() override
    {
        EXPECT_TRUE(shelltest::WaitForPendingSteps());
        platform::SetMessageBoxPresenter(nullptr);
        B.reset();
        GetPlan()->Clear();
    }
    static TZETPlan* Plan() { return GetPlan(); }

    using TDialogPtr = std::unique_ptr<TFehlzeitDialog, void (*)(TFehlzeitDialog*)>;
    static TDialogPtr Dialog(TZETStammobjekt* AObjekt, double AStart, double AFinish, TZETFehlzeit* AFehlzeit = nullptr)
    {
        TDialogPtr dialog(TMarletForm::CreateForm<TFehlzeitDialog>(nullptr),
                          [](TFehlzeitDialog* ADialog) { TMarletForm::FreeForm(ADialog); });
        dialog->FFehlzeit = AFehlzeit;
        dialog->FDefaultPlanobjekt = AObjekt;
        dialog->FStart = AStart;
        dialog->FFinish = AFinish;
        dialog->FPlanobjektChange = true;
        dialog->FormShow();
        return dialog;
    }
    // Runs AWork on the class-absent dialog as soon as it shows modally.
    static void WhenKlasseFehlt(const std::function<void(TKlasseFehltDialog*)>& AWork, bool* ASeen)
    {
        QTimer::singleShot(0, [AWork, ASeen] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<TKlasseFehltDialog*>(w); d && d->isVisible()) {
                    *ASeen = true;
                    AWork(d);
                    return;
                }
        });
    }
    static std::vector<TZETAenderung*> Aenderungen()
    {
        std::vector<TZETAenderung*> result;
        for (int32_t i = 0; i < Plan()->Aenderungen()->Count(); ++i)
            result.push_back(Plan()->Aenderungen()->GetItem(i));
        return result;
    }
    static std::vector<TZETAenderung*> Neue(const std::vector<TZETAenderung*>& AVorher)
    {
        std::vector<TZETAenderung*> result;
        for (TZETAenderung* a : Aenderungen())
            if (std::find(AVorher.begin(), AVorher.end(), a) == AVorher.end())
                result.push_back(a);
        return result;
    }
    static QByteArray LogBytes(TMarletDataChangeLog* ALog)
    {
        TMarletMemoryStream stream;
        ALog->SaveToStream(stream);
        return stream.ToByteArray();
    }
    static QStringList Zeile(const QTreeWidgetItem* AItem)
    {
        return {AItem->text(TKlasseFehltDialog::scName),
                AItem->data(TKlasseFehltDialog::scVon, Qt::EditRole).toDate().toString(QStringLiteral("dd.MM.yyyy")),
                AItem->data(TKlasseFehltDialog::scBis, Qt::EditRole).toDate().toString(QStringLiteral("dd.MM.yyyy")),
                QString::number(AItem->data(TKlasseFehltDialog::scStunden, Qt::EditRole).toDouble())};
    }
};

} // namespace tfFehlzeitDialog_

using tfFehlzeitDialog_::Datum;
using tfFehlzeitDialog_::DatumUhr;
using tfFehlzeitDialog_::fFehlzeitDialog;
using tfFehlzeitDialog_::Uhr;

// Posting MUE's absence on Wednesday 17 September 08:00-12:00: MathA 2nd-3rd
// falls in it and is split per time unit (the option SplitLessonBlock is on
// by default); MUE's accounting of that day goes. A second post of the same
// span is refused because the first absence overlaps it.
TEST_F(fFehlzeitDialog, ATeacherAbsencePostsItsSubstitutionsOnceAndRefusesAnOverlap)
{
    const double mi = Datum(2025, 9, 17);
    auto* anrechnung = NewDataObject<TZETAnrechnung>(Plan()->Anrechnungen());
    anrechnung->SetLehrer(S->MUE);
    anrechnung->SetStart(mi);
    anrechnung->SetEnde(mi + 1);
    anrechnung->SetStunden(2);
    AddAnrechnung(anrechnung);
    ASSERT_TRUE(Plan()->Anrechnungen()->Contains(anrechnung));

    const auto vorher = Aenderungen();
    auto dialog = Dialog(S->MUE, mi + Uhr(8, 0), mi + Uhr(12, 0));
    EXPECT_TRUE(dialog->LehrerFehltRadioButton()->isChecked());
    EXPECT_EQ(dialog->lblMessage()->text(), QStringLiteral("Neue Lehrer-Fehlzeit"));
    EXPECT_EQ(dialog->HeaderPanel()->text(), QStringLiteral("MUE - Fehlzeit"));
    // Both periods: 08:00 is the 1st, 12:00 (minus a minute) the 5th.
    EXPECT_EQ(dialog->cbxStartPos()->currentIndex(), 0);
    EXPECT_EQ(dialog->cbxFinishPos()->currentIndex(), 4);
    ASSERT_TRUE(dialog->PostButton()->isEnabled());

    dialog->PostButton()->click();
    EXPECT_TRUE(Boxen.Texts.isEmpty()) << Boxen.Texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dialog->lblMessage()->text(), QStringLiteral("Lehrer-Fehlzeit hinzugefügt"));
    EXPECT_FALSE(dialog->PostButton()->isEnabled());
    EXPECT_EQ(dialog->FFehlzeit, nullptr);

    // The new absence, in the plan's and in the teacher's list.
    TZETLehrerfehlzeit* neu = nullptr;
    for (int32_t i = 0; i < S->MUE->Fehlzeiten()->Count(); ++i)
        if (S->MUE->Fehlzeiten()->GetItem(i) != S->FehlzeitMUE)
            neu = dynamic_cast<TZETLehrerfehlzeit*>(S->MUE->Fehlzeiten()->GetItem(i));
    ASSERT_NE(neu, nullptr);
    EXPECT_TRUE(Plan()->Fehlzeiten()->Contains(neu));
    EXPECT_EQ(ZETCompareDateTimes(neu->Start(), mi + Uhr(8, 0)), 0);
    EXPECT_EQ(ZETCompareDateTimes(neu->Ende(), mi + Uhr(12, 0)), 0);
    EXPECT_EQ(neu->Lehrer(), S->MUE);

    struct TSoll
    {
        double Start;
        double Ende;
    };
    const std::vector<TSoll> soll = {{mi + Uhr(8, 50), mi + Uhr(9, 35)}, {mi + Uhr(9, 55), mi + Uhr(10, 40)}};
    const auto neue = Neue(vorher);
    ASSERT_EQ(neue.size(), soll.size());
    for (size_t i = 0; i < soll.size(); ++i) {
        SCOPED_TRACE(i);
        auto* v = dynamic_cast<TZETVertretung*>(neue[i]);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->ATermin(), S->MathAMi);
        EXPECT_EQ(ZETCompareDateTimes(v->Start(), soll[i].Start), 0);
        EXPECT_EQ(ZETCompareDateTimes(v->Ende(), soll[i].Ende), 0);
        EXPECT_EQ(v->Fehlzeit(), neu);
        EXPECT_EQ(v->Fehlstellengrund(), TZETFehlstellengrund::vaLehrerFehlzeit);
        EXPECT_EQ(v->Aenderungsstatus(), TZETAenderungsStatus::aeOpen);
    }
    // The accounting over the absence went.
    EXPECT_EQ(Plan()->Anrechnungen()->Count(), 0);

    // Only the remark changes: a second absence of the same span overlaps.
    const auto nachErstem = Aenderungen();
    const int32_t fehlzeiten = Plan()->Fehlzeiten()->Count();
    QTest::keyClicks(dialog->edtBemerkung(), QStringLiteral("x"));
    ASSERT_TRUE(dialog->PostButton()->isEnabled());
    dialog->PostButton()->click();
    ASSERT_EQ(Boxen.Texts.size(), 1);
    EXPECT_EQ(Boxen.Texts.at(0),
              QStringLiteral("Es besteht eine zeitliche Überschneidung mit einer bestehenden Fehlzeit."));
    EXPECT_EQ(Aenderungen(), nachErstem);
    EXPECT_EQ(Plan()->Fehlzeiten()->Count(), fehlzeiten);
}

// "Endet ganztägig" clears the end time and period; the stored end is
// midnight after the end date, and reopening shows that day again.
TEST_F(fFehlzeitDialog, AnAllDayEndIsMidnightAfterTheEndDate)
{
    const double mi = Datum(2025, 9, 17);
    auto dialog = Dialog(S->KRA, mi + Uhr(8, 0), mi + Uhr(12, 0));
    dialog->cbxFinishAllDay()->setChecked(true);
    EXPECT_EQ(dialog->edtWorkTimeFinish()->time(), QTime(0, 0));
    EXPECT_FALSE(dialog->edtWorkTimeFinish()->isEnabled());
    EXPECT_EQ(dialog->cbxFinishPos()->currentIndex(), -1);
    dialog->PostButton()->click();
    ASSERT_EQ(S->KRA->Fehlzeiten()->Count(), 1);
    TZETFehlzeit* f = S->KRA->Fehlzeiten()->GetItem(0);
    EXPECT_EQ(ZETCompareDateTimes(f->Ende(), mi + 1), 0);

    auto wieder = Dialog(S->KRA, 0, 0, f);
    EXPECT_EQ(wieder->edtDateFinish()->date(), QDate(2025, 9, 17));
    EXPECT_TRUE(wieder->cbxFinishAllDay()->isChecked());
    EXPECT_EQ(wieder->lblMessage()->text(), QStringLiteral("Lehrer-Fehlzeit ändern"));
    EXPECT_FALSE(wieder->LehrerFehltRadioButton()->isEnabled());
}

// SCH substitutes MUE on Monday 8 September (MathA 1st). SCH's own absence
// that day lists that substitution, and with "Diese Änderungen
// zurücksetzen" posting lifts SCH from it.
TEST_F(fFehlzeitDialog, PostingLiftsTheListedSubstitutionsOfTheSubstitute)
{
    const double mo = Datum(2025, 9, 8);
    ASSERT_TRUE(S->Vertretung->Neu()->Contains(S->SCH));
    auto dialog = Dialog(S->SCH, mo + Uhr(7, 0), mo + Uhr(17, 0));
    ASSERT_TRUE(dialog->cbxREsetKonflikts()->isChecked());
    ASSERT_EQ(dialog->Konflikte()->Count(), 1);
    EXPECT_EQ(dialog->Konflikte()->Item(0), S->Vertretung);
    EXPECT_EQ(dialog->ResetListView()->topLevelItemCount(), 1);
    dialog->PostButton()->click();
    const bool stillThere = Plan()->Aenderungen()->Contains(S->Vertretung);
    if (stillThere) {
        EXPECT_FALSE(S->Vertretung->Neu()->Contains(S->SCH));
    }
    EXPECT_EQ(dialog->lblMessage()->text(), QStringLiteral("Lehrer-Fehlzeit hinzugefügt"));
}

// 5a is away on Tuesday 16 September: SCH loses DeutschA 1st (one lesson).
// Cancelling the class-absent dialog leaves the plan and its change log as
// they were, byte for byte; on the second post SCH goes along and gets an
// absence linked to the class absence, without an accounting.
TEST_F(fFehlzeitDialog, AClassAbsenceAsksWhoGoesAlongAndCancelLeavesNoTrace)
{
    const double di = Datum(2025, 9, 16);
    TMarletDataChangeLog* log = Plan()->ChangeLog();
    log->SetActive(true);
    Plan()->SetModified(false);
    const QByteArray logImage = LogBytes(log);
    const QByteArray planImage = plantests::SaveBin(Plan());
    const int32_t operations = log->OperationCount();

    auto dialog = Dialog(S->K5a, di, di + 1);
    EXPECT_TRUE(dialog->KlasseFehltRadioButton()->isChecked());
    EXPECT_TRUE(dialog->cbxStartAllDay()->isChecked());
    EXPECT_TRUE(dialog->cbxFinishAllDay()->isChecked());
    EXPECT_EQ(dialog->edtDateFinish()->date(), QDate(2025, 9, 16));

    bool seen = false;
    QStringList rows;
    WhenKlasseFehlt(
        [&rows](TKlasseFehltDialog* AKlasse) {
            for (int i = 0; i < AKlasse->LehrerListe()->topLevelItemCount(); ++i)
                rows << Zeile(AKlasse->LehrerListe()->topLevelItem(i)).join(QLatin1Char(' '));
            AKlasse->AbbrechenButton()->click();
        },
        &seen);
    EXPECT_FALSE(dialog->Post());
    EXPECT_TRUE(seen);
    EXPECT_EQ(rows, QStringList{QStringLiteral("SCH 16.09.2025 16.09.2025 -1")});
    EXPECT_EQ(S->K5a->Fehlzeiten()->Count(), 0);
    EXPECT_EQ(log->OperationCount(), operations);
    EXPECT_EQ(LogBytes(log), logImage);
    EXPECT_EQ(plantests::SaveBin(Plan()), planImage);
    EXPECT_FALSE(Plan()->Modified());

    seen = false;
    WhenKlasseFehlt(
        [](TKlasseFehltDialog* AKlasse) {
            ASSERT_EQ(AKlasse->LehrerListe()->topLevelItemCount(), 1);
            AKlasse->SetMarkiert(AKlasse->LehrerListe()->topLevelItem(0), true);
            AKlasse->OkButton()->click();
        },
        &seen);
    EXPECT_TRUE(dialog->Post());
    EXPECT_TRUE(seen);
    ASSERT_EQ(S->K5a->Fehlzeiten()->Count(), 1);
    auto* klasse = dynamic_cast<TZETKlassenfehlzeit*>(S->K5a->Fehlzeiten()->GetItem(0));
    ASSERT_NE(klasse, nullptr);
    EXPECT_EQ(ZETCompareDateTimes(klasse->Start(), di), 0);
    EXPECT_EQ(ZETCompareDateTimes(klasse->Ende(), di + 1), 0);
    ASSERT_EQ(S->SCH->Fehlzeiten()->Count(), 1);
    auto* sch = dynamic_cast<TZETLehrerfehlzeit*>(S->SCH->Fehlzeiten()->GetItem(0));
    ASSERT_NE(sch, nullptr);
    EXPECT_EQ(sch->KlassenFehlzeit(), klasse);
    EXPECT_EQ(ZETCompareDateTimes(sch->Start(), di), 0);
    EXPECT_EQ(ZETCompareDateTimes(sch->Ende(), di + 1), 0);
    EXPECT_EQ(Plan()->Anrechnungen()->Count(), 0);
    EXPECT_GT(log->OperationCount(), operations);
    log->SetActive(false);
}

// A class trip from 15 March to 10 May 2026 (whole days) is cut into the
// month pieces 15.03-01.04, 02.04-01.05 and 02.05-10.05. MUE loses per
// piece: Mondays 16, 23, 30 March (1 each) and Wednesdays 18, 25 March and
// 1 April (2 each) = 9; Mondays 6-27 April (4) and Wednesdays 8-29 April
// (8) = 12; Monday 4 and Wednesday 6 May = 3. SCH (Tuesdays, 1 each):
// 17, 24, 31 March = 3; 7-28 April = 4; 5 May = 1. KRA's sport is shared
// with 5b, which stays: no row.
TEST_F(fFehlzeitDialog, AClassTripSplitsIntoMonthPiecesAndMergesWhoGoesAlong)
{
    const double von = Datum(2026, 3, 15);
    const double bis = Datum(2026, 5, 11);
    TZETKlassenfehlzeit* fahrt = B->Klassenfehlzeit(S->K5a, von, bis);
    ErzeugeFehlzeitVertretungen(fahrt, false, false, nullptr, nullptr, nullptr);

    std::unique_ptr<TKlasseFehltDialog, void (*)(TKlasseFehltDialog*)> dialog(
        TMarletForm::CreateForm<TKlasseFehltDialog>(nullptr),
        [](TKlasseFehltDialog* ADialog) { TMarletForm::FreeForm(ADialog); });
    dialog->Klasse = S->K5a;
    dialog->Fehlzeit = fahrt;
    dialog->Start = von;
    dialog->Ende = bis;
    dialog->FormShow();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Klasse \"5a\" fehlt"));
    QTreeWidget* liste = dialog->LehrerListe();
    QStringList rows;
    for (int i = 0; i < liste->topLevelItemCount(); ++i)
        rows << Zeile(liste->topLevelItem(i)).join(QLatin1Char(' '));
    EXPECT_EQ(rows, (QStringList{
                        QStringLiteral("MUE 15.03.2026 01.04.2026 -9"),
                        QStringLiteral("MUE 02.04.2026 01.05.2026 -12"),
                        QStringLiteral("MUE 02.05.2026 10.05.2026 -3"),
                        QStringLiteral("SCH 15.03.2026 01.04.2026 -3"),
                        QStringLiteral("SCH 02.04.2026 01.05.2026 -4"),
                        QStringLiteral("SCH 02.05.2026 10.05.2026 -1"),
                    }));
    ASSERT_EQ(liste->topLevelItemCount(), 6);
    EXPECT_FALSE(dialog->Lehrer()->Contains(S->KRA));

    // Checking "Fährt mit" zeroes "Anrechnen"; unchecking brings the hours back.
    QTreeWidgetItem* mue1 = liste->topLevelItem(0);
    dialog->SetMarkiert(mue1, true);
    EXPECT_EQ(mue1->data(TKlasseFehltDialog::scAnrechnen, Qt::EditRole).toDouble(), 0.0);
    dialog->SetMarkiert(mue1, false);
    EXPECT_EQ(mue1->data(TKlasseFehltDialog::scAnrechnen, Qt::EditRole).toDouble(), -9.0);
    // MUE goes along for the first two pieces; SCH stays, with -4 hours
    // accounted for the first piece.
    dialog->SetMarkiert(liste->topLevelItem(0), true);
    dialog->SetMarkiert(liste->topLevelItem(1), true);
    liste->topLevelItem(3)->setData(TKlasseFehltDialog::scAnrechnen, Qt::EditRole, -4.0);
    liste->topLevelItem(4)->setData(TKlasseFehltDialog::scAnrechnen, Qt::EditRole, 0.0);
    liste->topLevelItem(5)->setData(TKlasseFehltDialog::scAnrechnen, Qt::EditRole, 0.0);
    liste->topLevelItem(2)->setData(TKlasseFehltDialog::scAnrechnen, Qt::EditRole, 0.0);
    dialog->Apply();

    std::vector<TZETLehrerfehlzeit*> mue;
    for (int32_t i = 0; i < S->MUE->Fehlzeiten()->Count(); ++i)
        if (auto* f = dynamic_cast<TZETLehrerfehlzeit*>(S->MUE->Fehlzeiten()->GetItem(i)); f && f->KlassenFehlzeit())
            mue.push_back(f);
    ASSERT_EQ(mue.size(), 1u);
    EXPECT_EQ(ZETCompareDateTimes(mue[0]->Start(), von), 0);
    EXPECT_EQ(ZETCompareDateTimes(mue[0]->Ende(), Datum(2026, 5, 2)), 0);
    EXPECT_EQ(mue[0]->KlassenFehlzeit(), fahrt);
    EXPECT_EQ(S->SCH->Fehlzeiten()->Count(), 0);
    ASSERT_EQ(Plan()->Anrechnungen()->Count(), 1);
    const TZETAnrechnung* a = Plan()->Anrechnungen()->GetItem(0);
    EXPECT_EQ(a->Lehrer(), S->SCH);
    EXPECT_FLOAT_EQ(a->Stunden(), -4.0f);
    EXPECT_EQ(a->Fehlzeit(), fahrt);
    EXPECT_EQ(ZETCompareDateTimes(a->Start(), von), 0);
    EXPECT_EQ(ZETCompareDateTimes(a->Ende(), Datum(2026, 4, 2)), 0);
}

// Choosing a reason without first checking "Fährt mit" marks the row but
// keeps "Anrechnen": on OK the teacher gets an absence with that reason and
// the lost hour is accounted too.
TEST_F(fFehlzeitDialog, AReasonMarksTheRowAndKeepsTheAccounting)
{
    const double di = Datum(2025, 9, 16);
    TZETKlassenfehlzeit* ausflug = B->Klassenfehlzeit(S->K5a, di, di + 1);
    ErzeugeFehlzeitVertretungen(ausflug, false, false, nullptr, nullptr, nullptr);
    auto* grund = NewDataObject<TZETLehrerfehlgrund>(Plan()->Verzeichnisse()->Lehrerfehlgruende());
    Plan()->Verzeichnisse()->Lehrerfehlgruende()->Add(grund);

    std::unique_ptr<TKlasseFehltDialog, void (*)(TKlasseFehltDialog*)> dialog(
        TMarletForm::CreateForm<TKlasseFehltDialog>(nullptr),
        [](TKlasseFehltDialog* ADialog) { TMarletForm::FreeForm(ADialog); });
    dialog->Klasse = S->K5a;
    dialog->Fehlzeit = ausflug;
    dialog->Start = di;
    dialog->Ende = di + 1;
    dialog->FormShow();
    ASSERT_EQ(dialog->LehrerListe()->topLevelItemCount(), 1);
    QTreeWidgetItem* sch = dialog->LehrerListe()->topLevelItem(0);
    dialog->SetFehlgrund(sch, grund);
    EXPECT_EQ(sch->checkState(TKlasseFehltDialog::scMarkiert), Qt::Checked);
    EXPECT_EQ(sch->data(TKlasseFehltDialog::scAnrechnen, Qt::EditRole).toDouble(), -1.0);
    dialog->Apply();

    ASSERT_EQ(S->SCH->Fehlzeiten()->Count(), 1);
    auto* f = dynamic_cast<TZETLehrerfehlzeit*>(S->SCH->Fehlzeiten()->GetItem(0));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Fehlgrund(), grund);
    EXPECT_EQ(f->KlassenFehlzeit(), ausflug);
    ASSERT_EQ(Plan()->Anrechnungen()->Count(), 1);
    EXPECT_FLOAT_EQ(Plan()->Anrechnungen()->GetItem(0)->Stunden(), -1.0f);
    EXPECT_EQ(Plan()->Anrechnungen()->GetItem(0)->Lehrer(), S->SCH);
}

// Opened from MathA's Wednesday lesson, a class absence can be limited to
// that course; such an absence does not block a second class absence of 5a
// over the same span.
TEST_F(fFehlzeitDialog, ACourseLimitedClassAbsenceDoesNotBlockAnother)
{
    const double mi = Datum(2025, 9, 17);
    TDialogPtr erster(TMarletForm::CreateForm<TFehlzeitDialog>(nullptr),
                      [](TFehlzeitDialog* ADialog) { TMarletForm::FreeForm(ADialog); });
    erster->FDefaultPlanobjekt = S->K5a;
    erster->FTermin = S->MathAMi;
    erster->FStart = mi + Uhr(8, 50);
    erster->FFinish = mi + Uhr(10, 40);
    erster->FormShow();
    ASSERT_TRUE(erster->cbxNurKurs()->isVisibleTo(erster.get()));
    EXPECT_TRUE(erster->cbxNurKurs()->text().startsWith(QStringLiteral("Nur Kurs \"")));
    erster->cbxNurKurs()->setChecked(true);
    bool seen = false;
    WhenKlasseFehlt([](TKlasseFehltDialog* AKlasse) { AKlasse->OkButton()->click(); }, &seen);
    ASSERT_TRUE(erster->Post());
    EXPECT_TRUE(seen);
    ASSERT_EQ(S->K5a->Fehlzeiten()->Count(), 1);
    EXPECT_EQ(dynamic_cast<TZETKlassenfehlzeit*>(S->K5a->Fehlzeiten()->GetItem(0))->Kurs(), S->MathA);

    auto zweiter = Dialog(S->K5a, mi + Uhr(8, 50), mi + Uhr(10, 40));
    EXPECT_FALSE(zweiter->cbxNurKurs()->isVisibleTo(zweiter.get()));
    seen = false;
    WhenKlasseFehlt([](TKlasseFehltDialog* AKlasse) { AKlasse->OkButton()->click(); }, &seen);
    EXPECT_TRUE(zweiter->Post());
    EXPECT_TRUE(seen);
    EXPECT_TRUE(Boxen.Texts.isEmpty()) << Boxen.Texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(S->K5a->Fehlzeiten()->Count(), 2);
}

// From the timetable the object is fixed: no kind row, no other object, and
// the public and credit options are hidden or disabled.
TEST_F(fFehlzeitDialog, WithoutTheRightToChooseTheObjectIsFixed)
{
    TDialogPtr dialog(TMarletForm::CreateForm<TFehlzeitDialog>(nullptr),
                      [](TFehlzeitDialog* ADialog) { TMarletForm::FreeForm(ADialog); });
    dialog->FDefaultPlanobjekt = S->MUE;
    dialog->FStart = DatumUhr(2025, 9, 17, 8, 0);
    dialog->FFinish = DatumUhr(2025, 9, 17, 12, 0);
    dialog->FPlanobjektChange = false;
    dialog->FormShow();
    EXPECT_FALSE(dialog->TopPanel()->isVisibleTo(dialog.get()));
    EXPECT_FALSE(dialog->cbxName()->isEnabled());
    EXPECT_EQ(dialog->SelectedObject(), S->MUE);
    EXPECT_FALSE(dialog->cbxAbsenceNotPublic()->isVisibleTo(dialog.get()));
    EXPECT_FALSE(dialog->cbxVerrechnen()->isEnabled());
    EXPECT_FALSE(dialog->VorbesetzenButton()->isVisibleTo(dialog.get()));
    EXPECT_TRUE(dialog->PostButton()->isEnabled());
}

// "Anrechnen" presets the credited hours with the lessons MUE loses on
// Wednesday 17 September 08:00-12:00 (MathA 2nd-3rd: 2); posting stores them.
TEST_F(fFehlzeitDialog, CreditedHoursArePresetWithTheLostLessons)
{
    auto dialog = Dialog(S->MUE, DatumUhr(2025, 9, 17, 8, 0), DatumUhr(2025, 9, 17, 12, 0));
    EXPECT_EQ(dialog->edtAnrechenStd()->value(), 0.0);
    dialog->cbxVerrechnen()->setChecked(true);
    EXPECT_DOUBLE_EQ(dialog->edtAnrechenStd()->value(), 2.0);
    dialog->cbxVerrechnen()->setChecked(false);
    EXPECT_EQ(dialog->edtAnrechenStd()->value(), 0.0);
    dialog->cbxVerrechnen()->setChecked(true);
    ASSERT_TRUE(dialog->Post());
    TZETLehrerfehlzeit* neu = nullptr;
    for (int32_t i = 0; i < S->MUE->Fehlzeiten()->Count(); ++i)
        if (S->MUE->Fehlzeiten()->GetItem(i) != S->FehlzeitMUE)
            neu = dynamic_cast<TZETLehrerfehlzeit*>(S->MUE->Fehlzeiten()->GetItem(i));
    ASSERT_NE(neu, nullptr);
    EXPECT_TRUE(neu->Verrechnung());
    EXPECT_FLOAT_EQ(neu->AnrechenStd(), 2.0f);
}

// "Hinzufügen" offers the teachers without a row; the chosen one gets a
// marked row with 0 hours over the whole span.
TEST_F(fFehlzeitDialog, AddingATeacherGivesAMarkedRowWithoutHours)
{
    const double di = Datum(2025, 9, 16);
    TZETKlassenfehlzeit* ausflug = B->Klassenfehlzeit(S->K5a, di, di + 1);
    ErzeugeFehlzeitVertretungen(ausflug, false, false, nullptr, nullptr, nullptr);
    std::unique_ptr<TKlasseFehltDialog, void (*)(TKlasseFehltDialog*)> dialog(
        TMarletForm::CreateForm<TKlasseFehltDialog>(nullptr),
        [](TKlasseFehltDialog* ADialog) { TMarletForm::FreeForm(ADialog); });
    dialog->Klasse = S->K5a;
    dialog->Fehlzeit = ausflug;
    dialog->Start = di;
    dialog->Ende = di + 1;
    dialog->FormShow();
    ASSERT_EQ(dialog->LehrerListe()->topLevelItemCount(), 1);

    QStringList angeboten;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* picker = dynamic_cast<TAuswaehlenDialog*>(w); picker && picker->isVisible()) {
                seen = true;
                QTreeWidgetItem* kra = nullptr;
                for (int i = 0; i < picker->ListView()->topLevelItemCount(); ++i) {
                    QTreeWidgetItem* item = picker->ListView()->topLevelItem(i);
                    angeboten << item->text(0);
                    if (item->text(0) == QStringLiteral("KRA"))
                        kra = item;
                }
                if (kra)
                    picker->ListView()->setCurrentItem(kra);
                picker->OKButton()->click();
                return;
            }
    });
    dialog->AddButtonClick();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(angeboten.contains(QStringLiteral("KRA"))) << angeboten.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(angeboten.contains(QStringLiteral("SCH")));
    ASSERT_EQ(dialog->LehrerListe()->topLevelItemCount(), 2);
    const QTreeWidgetItem* neu = dialog->LehrerListe()->topLevelItem(1);
    EXPECT_EQ(Zeile(neu).join(QLatin1Char(' ')), QStringLiteral("KRA 16.09.2025 16.09.2025 0"));
    EXPECT_EQ(neu->checkState(TKlasseFehltDialog::scMarkiert), Qt::Checked);
    EXPECT_EQ(neu->data(TKlasseFehltDialog::scAnrechnen, Qt::EditRole).toDouble(), 0.0);
}

// "Übernehmen und Schließen" is the default button: Enter in a field that
// leaves it alone posts and closes, as the button shows. MUE's Wednesday
// morning gives the two MathA substitutions of the first test.
TEST_F(fFehlzeitDialog, EnterPostsAndClosesThroughTheDefaultButton)
{
    const double mi = Datum(2025, 9, 17);
    const auto vorher = Aenderungen();
    bool closed = false;
    shelltest::WhenShown<TFehlzeitDialog>([&](TFehlzeitDialog* ADialog) {
        ASSERT_TRUE(ADialog->PostExitButton()->isDefault());
        QTest::keyClick(ADialog->edtDateStart(), Qt::Key_Return);
        closed = !ADialog->isVisible();
        if (!closed) // Enter did not take: the test goes on
            ADialog->PostExitButton()->click();
    });
    TZETFehlzeit* fehlzeit = nullptr;
    EXPECT_TRUE(ExecuteFehlzeitDialog(fehlzeit, S->MUE, nullptr, false, mi + Uhr(8, 0), mi + Uhr(12, 0)));
    EXPECT_TRUE(shelltest::WaitForPendingSteps());
    EXPECT_TRUE(closed);
    EXPECT_EQ(Neue(vorher).size(), 2u);
}
