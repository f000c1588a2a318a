#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QTableView>
#include <QTimeEdit>
#include <QTreeWidget>

#include <cmath>

#include "calendar/MarletScheduler.h"
#include "calendar/fCalendarTimeView.h"
#include "calendar/fKalendereintragDialog.h"
#include "calendar/mZusatzkalenderModule.h"
#include "calendar/uTeilnehmerDataSource.h"
#include "foundation/MarletDataObjects.h"
#include "remote/MarletSimpleMapi.h"
#include "plan/uDetailkalender.h"
#include "plan/uPlandaten.h"
#include "plan/uPlandaten_Fehlzeiten.h"
#include "plan/uPlandaten_Kalender.h"
#include "plan/uPlandaten_Lehrer.h"
#include "plan/uPlandaten_Plan.h"
#include "plan/uPlandaten_Raeume.h"
#include "plan/uPlandaten_Ressourcen.h"
#include "plan/uPlandaten_Veranstaltungen.h"
#include "plan/uPlaneintraege_Kalender.h"
#include "plan/uSchluessel.h"
#include "plan/uZusatzkalender.h"
#include "tests/calendar/CalendarTestSupport.h"
#include "tests/peers/LoopbackPeers.h"
#include "tests/plan/PlanFixture.h"
#include "tests/plan/PlanFixtureSupport.h"
#include "tests/support/BoxRecorder.h"
#include "views/fKlasseFehltDialog.h"

namespace tfKalendereintragDialog_ {

using plantests::Datum;
using plantests::DatumUhr;
using plantests::Uhr;

bool Near(double A, double B) { return std::abs(A - B) < 0.5 / 1440.0; }

QByteArray LogBytes(TMarletDataChangeLog* ALog)
{
    TMarletMemoryStream stream;
    ALog->SaveToStream(stream);
    return stream.ToByteArray();
}

// The standard school in the program's plan; "now" is Wednesday
// 10 September 2025 10:00. The dialog runs through a runner that does what
// the test asks and answers with a modal result.
struct fKalendereintragDialog : ::testing::Test
{
    plantests::TDeutscheSprache Sprache;
    platform::ScopedClock Uhrzeit{DatumUhr(2025, 9, 10, 10, 0)};
    std::unique_ptr<plantests::TPlanBuilder> B;
    const plantests::TStandardSchule* S = nullptr;
    testsupport::TBoxRecorder Boxes;
    bool AbsenceRight = true;
    bool Ran = false;

    void SetUp() override
    {
        B = std::make_unique<plantests::TPlanBuilder>(GetPlan());
        S = &B->Schule();
        // Appointments carry their lesson's teachers.
        for (int32_t i = 0; i < GetPlan()->Veranstaltungen()->Count(); ++i) {
            const TZETVeranstaltung* v = GetPlan()->Veranstaltungen()->GetItem(i);
            for (int32_t j = 0; j < v->Termine()->Count(); ++j)
                v->Termine()->GetItem(j)->Lehrer()->AddAll(v->Lehrer());
        }
        platform::SetMessageBoxPresenter(&Boxes);
    }
    void TearDown() override
    {
        SetKalendereintragDialogRunner(nullptr);
        platform::SetMessageBoxPresenter(nullptr);
        B.reset();
        GetPlan()->Clear();
    }
    // Runs the dialog with AWork on the shown dialog; AWork's result is the
    // modal result.
    bool Run(TZETKalendereintrag* ATermin, TZETDataObject* AnObject, TZETKalendereintrag*& ANeu, double AStart,
             double AnEnd, bool AAllDay, const std::function<int32_t(TKalendereintragDialog*)>& AWork)
    {
        Ran = false;
        SetKalendereintragDialogRunner([this, AWork](TKalendereintragDialog* D) {
            Ran = true;
            D->show();
            D->HasRight = [this](const QString& APolicy, int32_t ALevel) {
                return APolicy == QStringLiteral("TesmarOndo.EditAbsences") && ALevel == 4 && AbsenceRight;
            };
            D->UpdateTerminControls();
            return AWork(D);
        });
        return ExecuteKalendereintragDialog(ATermin, AnObject, ANeu, AStart, AnEnd, AAllDay);
    }
    static QListWidgetItem* ItemOf(QListWidget* AList, const TZETDataObject* AnObject)
    {
        for (int i = 0; i < AList->count(); ++i)
            if (AList->item(i)->data(TKalendereintragDialog::ObjectRole).value<quintptr>()
                == reinterpret_cast<quintptr>(AnObject))
                return AList->item(i);
        return nullptr;
    }
    static QList<TZETDataObject*> Teilnehmer(const TZETKalendereintrag* K)
    {
        QList<TZETDataObject*> result;
        for (int32_t i = 0; i < K->Teilnehmer()->Count(); ++i)
            result << K->Teilnehmer()->GetItem(i)->DataObject();
        return result;
    }
};

// The new all-day entry requested for 17 to 18 September (the scheduler's
// selection of the 17th, end exclusive) shows 17 to 17 and is stored from
// 17 September 00:00 to 18 September 00:00; with the end date on the 18th
// the duration reads "2T".
TEST_F(fKalendereintragDialog, AllDayEntryShowsItsLastDayAndCountsDays)
{
    TZETKalendereintrag* neu = nullptr;
    const bool ok = Run(nullptr, S->MUE, neu, Datum(2025, 9, 17), Datum(2025, 9, 18), true, [](TKalendereintragDialog* D) {
        EXPECT_TRUE(D->cbxAllDay()->isChecked());
        EXPECT_EQ(D->edtDateStart()->date(), QDate(2025, 9, 17));
        EXPECT_EQ(D->edtDateFinish()->date(), QDate(2025, 9, 17));
        EXPECT_FALSE(D->edtTimeStart()->isEnabled());
        EXPECT_EQ(D->edtTitel()->text(), QStringLiteral("Neues Ereignis"));
        EXPECT_FALSE(D->LoeschenCommand()->isEnabled());
        D->edtDateFinish()->setDate(QDate(2025, 9, 18));
        EXPECT_EQ(D->cbxDauer()->currentText(), QStringLiteral("2T"));
        // An end date before the start moves up to the start.
        D->edtDateFinish()->setDate(QDate(2025, 9, 16));
        EXPECT_EQ(D->edtDateFinish()->date(), QDate(2025, 9, 17));
        EXPECT_EQ(D->cbxDauer()->currentText(), QStringLiteral("1T"));
        D->edtTitel()->setText(QStringLiteral("Projekttag"));
        EXPECT_EQ(D->windowTitle(), QStringLiteral("Projekttag - Ereignis"));
        D->SpeichernCommand()->trigger();
        return D->ModalResult();
    });
    EXPECT_TRUE(Ran);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(neu);
    EXPECT_EQ(neu->Anzeige(), QStringLiteral("Projekttag"));
    EXPECT_TRUE(neu->Ganztaegig());
    EXPECT_DOUBLE_EQ(neu->Start(), Datum(2025, 9, 17));
    EXPECT_DOUBLE_EQ(neu->Ende(), Datum(2025, 9, 18));
    EXPECT_EQ(Teilnehmer(neu), QList<TZETDataObject*>{S->MUE});
    EXPECT_GE(GetPlan()->Kalender()->Eintraege()->IndexOf(neu), 0);
}

// The duration combo sets the end from the start time. 22:00 and
// "1,5 Stunden" end at 23:30 on the same day; 20:00 and "8 Stunden" run
// past midnight and end at 04:00 on the next day. OK stays disabled while
// the span is invalid (its end not after its start) or the title is empty.
TEST_F(fKalendereintragDialog, DurationSetsTheEndAndOkNeedsAValidSpan)
{
    struct TCase
    {
        int StartHour;
        int Item;
        QDate EndDate;
        QTime EndTime;
    };
    const TCase cases[] = {
        {22, 7, QDate(2025, 9, 17), QTime(23, 30)},
        {20, 13, QDate(2025, 9, 18), QTime(4, 0)},
        {9, 6, QDate(2025, 9, 17), QTime(10, 0)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Item);
        TZETKalendereintrag* neu = nullptr;
        const double start = DatumUhr(2025, 9, 17, c.StartHour, 0);
        const bool ok = Run(nullptr, nullptr, neu, start, start + 1.0 / 24, false, [&c](TKalendereintragDialog* D) {
            EXPECT_EQ(D->edtTimeStart()->time(), QTime(c.StartHour, 0));
            EXPECT_TRUE(D->SpeichernCommand()->isEnabled());
            D->cbxDauer()->setCurrentIndex(c.Item);
            D->DauerCloseUp();
            EXPECT_EQ(D->edtDateFinish()->date(), c.EndDate);
            EXPECT_EQ(D->edtTimeFinish()->time(), c.EndTime);
            EXPECT_TRUE(D->SpeichernCommand()->isEnabled());
            D->edtTitel()->clear();
            EXPECT_FALSE(D->SpeichernCommand()->isEnabled());
            D->edtTitel()->setText(QStringLiteral("Elternabend"));
            EXPECT_TRUE(D->SpeichernCommand()->isEnabled());
            D->SpeichernCommand()->trigger();
            return D->ModalResult();
        });
        ASSERT_TRUE(ok && neu);
        EXPECT_TRUE(Near(neu->Start(), start));
        EXPECT_TRUE(Near(neu->Ende(), Datum(c.EndDate.year(), c.EndDate.month(), c.EndDate.day())
                                          + Uhr(c.EndTime.hour(), c.EndTime.minute())));
    }

    // An end before the start on the same day: OK is disabled and does
    // nothing.
    TZETKalendereintrag* neu = nullptr;
    const double start = DatumUhr(2025, 9, 17, 10, 0);
    const int32_t entries = GetPlan()->Kalender()->Eintraege()->Count();
    EXPECT_FALSE(Run(nullptr, nullptr, neu, start, start + 1.0 / 24, false, [](TKalendereintragDialog* D) {
        D->edtTimeFinish()->setTime(QTime(9, 0));
        EXPECT_FALSE(D->SpeichernCommand()->isEnabled());
        D->SpeichernCommand()->setEnabled(true);   // even a forced trigger saves nothing
        D->SpeichernUndSchliessen();
        EXPECT_EQ(D->ModalResult(), mrNone);
        D->UpdateTerminControls();
        EXPECT_FALSE(D->SpeichernCommand()->isEnabled());
        return int32_t(mrCancel);
    }));
    EXPECT_EQ(GetPlan()->Kalender()->Eintraege()->Count(), entries);
}

// Participants chosen in the selection lists of the planning page are
// stored in the entry and named as recipients of its mail (the fake
// composer in place of the user's mail program).
TEST_F(fKalendereintragDialog, ParticipantsChosenInTheListsAreStoredAndMailed)
{
    QTemporaryDir dir;
    const QString log = dir.path() + QStringLiteral("/composer.log");
    const QStringList fake = peers::FakeComposer();
    MarletSimpleMapi::SetComposer(fake.first(), fake.mid(1));
    qputenv("ONDO_FAKE_COMPOSER_LOG", log.toLocal8Bit());
    S->SCH->SetEmail(QStringLiteral("sch@schule.de"));
    S->KRA->SetEmail(QStringLiteral("kra@schule.de"));

    TZETKalendereintrag* neu = nullptr;
    const double start = DatumUhr(2025, 9, 24, 14, 0);
    const bool ok = Run(nullptr, S->MUE, neu, start, start + 1.0 / 24, false, [this](TKalendereintragDialog* D) {
        D->ShowPlanung();
        D->AuswahlPageControl()->setCurrentIndex(TKalendereintragDialog::asLehrer);
        QListWidget* lehrer = D->AuswahlListe(TKalendereintragDialog::asLehrer);
        // MUE is a participant already and is not offered.
        EXPECT_EQ(lehrer->count(), 2);
        EXPECT_FALSE(ItemOf(lehrer, S->MUE));
        QListWidgetItem* sch = ItemOf(lehrer, S->SCH);
        QListWidgetItem* kra = ItemOf(lehrer, S->KRA);
        EXPECT_TRUE(sch && kra);
        if (!sch || !kra)
            return int32_t(mrCancel);
        sch->setSelected(true);
        kra->setSelected(true);
        lehrer->setCurrentItem(kra, QItemSelectionModel::Select);
        EXPECT_TRUE(D->TeilnehmerHinzufuegenButton()->isEnabled());
        QTest::mouseClick(D->TeilnehmerHinzufuegenButton(), Qt::LeftButton);
        EXPECT_EQ(lehrer->count(), 0);
        EXPECT_EQ(D->TeilnehmerGridView()->model()->rowCount(), 3);
        EXPECT_EQ(D->TeilnehmerListView()->topLevelItemCount(), 3);
        // A room of the list too, then taken out again in the grid.
        D->AuswahlPageControl()->setCurrentIndex(TKalendereintragDialog::asRaeume);
        QListWidget* raeume = D->AuswahlListe(TKalendereintragDialog::asRaeume);
        QListWidgetItem* th = ItemOf(raeume, S->TH);
        EXPECT_TRUE(th);
        if (!th)
            return int32_t(mrCancel);
        th->setSelected(true);
        D->AddSelectedTeilnehmer();
        EXPECT_FALSE(ItemOf(raeume, S->TH));
        const int row = Teilnehmer(D->FTermin).indexOf(S->TH);
        EXPECT_GE(row, 0);
        D->TeilnehmerGridView()->selectRow(row);
        QTest::mouseClick(D->ZeileLoeschenButton(), Qt::LeftButton);
        EXPECT_TRUE(ItemOf(raeume, S->TH));
        // KALENDEREINTRAG_PICTURE=<prefix> keeps pictures of both pages.
        if (const QString prefix = qEnvironmentVariable("KALENDEREINTRAG_PICTURE"); !prefix.isEmpty()) {
            D->edtTitel()->setText(QStringLiteral("Elternsprechtag"));
            D->cbxUnterrichtsfrei()->setChecked(true);
            QTest::qWait(100);
            D->grab().save(prefix + QStringLiteral("-planung.png"));
            D->ShowTermin();
            QTest::qWait(100);
            D->grab().save(prefix + QStringLiteral("-termin.png"));
            D->cbxUnterrichtsfrei()->setChecked(false);
        }
        D->EmailCommand()->trigger();
        D->SpeichernCommand()->trigger();
        return D->ModalResult();
    });
    ASSERT_TRUE(ok && neu);
    const QList<TZETDataObject*> members = Teilnehmer(neu);
    EXPECT_EQ(members.size(), 3);
    EXPECT_TRUE(members.contains(S->MUE) && members.contains(S->SCH) && members.contains(S->KRA));
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonArray args = QJsonDocument::fromJson(f.readAll().split('\n').first()).array();
    QStringList texts;
    for (const QJsonValue& v : args)
        texts << v.toString();
    const QString all = texts.join(QLatin1Char(' '));
    EXPECT_TRUE(all.contains(QStringLiteral("sch@schule.de"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("kra@schule.de"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("TH")));
    MarletSimpleMapi::SetComposer(QString());
    qunsetenv("ONDO_FAKE_COMPOSER_LOG");
}

// "Nur Lehrer der Stufe" 5 to 7: SCH teaches 5a (grade 6) and is listed;
// NEU teaches only 5b (grade 9) and is not, until the filter is off again.
TEST_F(fKalendereintragDialog, TheGradeFilterListsTeachersOfTheGrades)
{
    S->K5a->SetStufe(6);
    S->K5b->SetStufe(9);
    TZETLehrer* neuLehrer = B->Lehrer(QStringLiteral("NEU"), QStringLiteral("Neumann"));
    TZETVeranstaltung* v = B->Veranstaltung(S->D, {S->K5b}, {neuLehrer});
    B->Termin(v, TZETDay::zetMonday, Uhr(9, 55), Uhr(10, 40));
    TZETKalendereintrag* neu = nullptr;
    const double start = DatumUhr(2025, 9, 24, 14, 0);
    Run(nullptr, nullptr, neu, start, start + 1.0 / 24, false, [&](TKalendereintragDialog* D) {
        D->ShowPlanung();
        D->AuswahlPageControl()->setCurrentIndex(TKalendereintragDialog::asLehrer);
        QListWidget* lehrer = D->AuswahlListe(TKalendereintragDialog::asLehrer);
        EXPECT_TRUE(ItemOf(lehrer, neuLehrer));
        D->edtStufeVon()->setValue(5);
        D->edtStufeBis()->setValue(7);
        D->cbxNurStufe()->setChecked(true);
        EXPECT_TRUE(ItemOf(lehrer, S->SCH));
        EXPECT_FALSE(ItemOf(lehrer, neuLehrer));
        D->cbxNurStufe()->setChecked(false);
        EXPECT_TRUE(ItemOf(lehrer, neuLehrer));
        return int32_t(mrCancel);
    });
}

// MUE teaches MathA on Wednesday 17 September 08:50-10:40 (one block).
// From 08:30-09:00 "Nächster" steps by 15 minutes: every start up to 10:30
// overlaps the block, 10:45-11:15 is the first free slot. "Vorheriger"
// from there steps back to 08:15-08:45, which ends before the block.
TEST_F(fKalendereintragDialog, FreeTimeFindsTheFirstSlotFreeForAll)
{
    TZETKalendereintrag* neu = nullptr;
    const double start = DatumUhr(2025, 9, 17, 8, 30);
    const bool ok = Run(nullptr, S->MUE, neu, start, start + 0.5 / 24, false, [](TKalendereintragDialog* D) {
        D->NaechsterCommand()->trigger();
        EXPECT_EQ(D->edtTimeStart()->time(), QTime(10, 45));
        EXPECT_EQ(D->edtTimeFinish()->time(), QTime(11, 15));
        EXPECT_TRUE(Near(D->FTermin->Start(), DatumUhr(2025, 9, 17, 10, 45)));
        EXPECT_EQ(D->lblMessage()->text(), QStringLiteral("Neuer Zeitpunkt 10:45."));
        D->VorherigerCommand()->trigger();
        EXPECT_EQ(D->edtTimeStart()->time(), QTime(8, 15));
        EXPECT_EQ(D->edtTimeFinish()->time(), QTime(8, 45));
        EXPECT_EQ(D->lblMessage()->text(), QStringLiteral("Neuer Zeitpunkt 08:15."));
        D->SpeichernCommand()->trigger();
        return D->ModalResult();
    });
    ASSERT_TRUE(ok && neu);
    EXPECT_TRUE(Near(neu->Start(), DatumUhr(2025, 9, 17, 8, 15)));
    EXPECT_TRUE(Near(neu->Ende(), DatumUhr(2025, 9, 17, 8, 45)));
}

// Absences from the editor: MUE (a teacher) always gets one, over the
// periods the entry touches (09:00 lies in the 2nd period 08:50-09:35,
// 09:59 in the 3rd 09:55-10:40); R102 has no lesson on Wednesday and gets
// none. Cancel then leaves the plan and its change log as they were, the
// absence, the title and the participants included. Without the absence
// right the command is disabled.
TEST_F(fKalendereintragDialog, AbsencesNeedTheRightAndCancelRollsEverythingBack)
{
    // A plan read back from its image keeps its lists in the order a load
    // gives; the builder's order may differ. Read it back once first, then
    // compare images.
    {
        TMarletDataMemorySnapshot once(GetPlan());
        once.Request();
        once.Rollback();
    }
    TZETLehrer* mue = DataCast<TZETLehrer>(GetPlan()->Lehrer()->Find(QStringLiteral("MUE")));
    TZETRaum* r102 = DataCast<TZETRaum>(GetPlan()->Raeume()->Find(QStringLiteral("R102")));
    ASSERT_TRUE(mue && r102);
    TMarletDataChangeLog* log = GetPlan()->ChangeLog();
    log->SetActive(true);
    GetPlan()->SetModified(false);
    const QByteArray logImage = LogBytes(log);
    const QByteArray planImage = plantests::SaveBin(GetPlan());
    const int32_t operations = log->OperationCount();
    const int32_t entries = GetPlan()->Kalender()->Eintraege()->Count();

    TZETKalendereintrag* neu = nullptr;
    const double start = DatumUhr(2025, 9, 17, 9, 0);
    Boxes.Answers = {QMessageBox::Yes};
    const bool ok = Run(nullptr, mue, neu, start, start + 1.0 / 24, false, [this, mue, r102](TKalendereintragDialog* D) {
        AddTeilnehmer(D->FTermin, r102);
        D->TeilnehmerDataSource()->DataChanged();
        D->edtTitel()->setText(QStringLiteral("Fortbildung"));
        D->UpdateTerminControls();
        EXPECT_TRUE(D->FehlzeitenCommand()->isEnabled());
        D->FehlzeitenCommand()->trigger();
        EXPECT_EQ(Boxes.Texts.size(), 1);
        if (!Boxes.Texts.isEmpty()) {
            EXPECT_TRUE(Boxes.Texts.last().contains(QStringLiteral("Möchten Sie für folgende Teilnehmer")));
            EXPECT_TRUE(Boxes.Texts.last().contains(QStringLiteral("MUE")));
            EXPECT_FALSE(Boxes.Texts.last().contains(QStringLiteral("R102")));
        }
        EXPECT_EQ(r102->Fehlzeiten()->Count(), 0);
        TZETLehrerfehlzeit* f = nullptr;
        for (int32_t i = 0; i < mue->Fehlzeiten()->Count(); ++i)
            if (auto* lf = dynamic_cast<TZETLehrerfehlzeit*>(mue->Fehlzeiten()->GetItem(i));
                lf && lf->Termin() == D->FTermin)
                f = lf;
        EXPECT_TRUE(f);
        if (f) {
            EXPECT_TRUE(Near(f->Start(), DatumUhr(2025, 9, 17, 8, 50)));
            EXPECT_TRUE(Near(f->Ende(), DatumUhr(2025, 9, 17, 10, 40)));
            EXPECT_EQ(f->Bemerkung(), QStringLiteral("Fortbildung"));
            EXPECT_TRUE(f->Verrechnung());
            EXPECT_GE(GetPlan()->Fehlzeiten()->IndexOf(f), 0);
        }
        // The entry now counts as existing.
        EXPECT_TRUE(D->LoeschenCommand()->isEnabled());
        // Escape cancels.
        QTest::keyClick(D, Qt::Key_Escape);
        return D->ModalResult();
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(neu, nullptr);
    EXPECT_EQ(GetPlan()->Kalender()->Eintraege()->Count(), entries);
    EXPECT_EQ(log->OperationCount(), operations);
    EXPECT_EQ(LogBytes(log), logImage);
    EXPECT_EQ(plantests::SaveBin(GetPlan()), planImage);
    EXPECT_FALSE(GetPlan()->Modified());
}

// A class gets its absence only through the class-absent dialog: 5a has
// DeutschA on Tuesday 16 September in the 1st period. Cancelling that
// dialog leaves 5a without absence and goes on with SCH; OK on a second
// run gives 5a its absence, linked to the entry.
TEST_F(fKalendereintragDialog, AClassAbsenceGoesThroughTheClassAbsentDialog)
{
    const auto whenKlasseFehlt = [](bool AOk, bool* ASeen) {
        QTimer::singleShot(0, [AOk, ASeen] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<TKlasseFehltDialog*>(w); d && d->isVisible()) {
                    *ASeen = true;
                    (AOk ? d->OkButton() : d->AbbrechenButton())->click();
                    return;
                }
        });
    };
    const auto klassenFehlzeiten = [this](const TZETKalendereintrag* K) {
        int n = 0;
        for (int32_t i = 0; i < S->K5a->Fehlzeiten()->Count(); ++i)
            n += S->K5a->Fehlzeiten()->GetItem(i)->Termin() == K;
        return n;
    };
    TZETKalendereintrag* neu = nullptr;
    const double start = DatumUhr(2025, 9, 16, 8, 0);
    bool seen = false;
    TZETKalendereintrag* eintrag = nullptr;
    Boxes.Answers = {QMessageBox::Yes, QMessageBox::Yes};
    const bool ok = Run(nullptr, S->K5a, neu, start, start + 0.75 / 24, false, [&](TKalendereintragDialog* D) {
        eintrag = D->FTermin;
        AddTeilnehmer(D->FTermin, S->SCH);
        D->TeilnehmerDataSource()->DataChanged();
        whenKlasseFehlt(false, &seen);
        D->FehlzeitenEintragen();
        EXPECT_TRUE(seen);
        EXPECT_EQ(klassenFehlzeiten(D->FTermin), 0);
        int sch = 0;
        for (int32_t i = 0; i < S->SCH->Fehlzeiten()->Count(); ++i)
            sch += S->SCH->Fehlzeiten()->GetItem(i)->Termin() == D->FTermin;
        EXPECT_EQ(sch, 1);
        // Again: the teacher's absence is taken over, the class gets one.
        seen = false;
        whenKlasseFehlt(true, &seen);
        D->FehlzeitenEintragen();
        EXPECT_TRUE(seen);
        EXPECT_EQ(klassenFehlzeiten(D->FTermin), 1);
        sch = 0;
        for (int32_t i = 0; i < S->SCH->Fehlzeiten()->Count(); ++i)
            sch += S->SCH->Fehlzeiten()->GetItem(i)->Termin() == D->FTermin;
        EXPECT_EQ(sch, 1);
        D->SpeichernCommand()->trigger();
        return D->ModalResult();
    });
    // With absences entered the entry no longer counts as new.
    ASSERT_TRUE(ok);
    EXPECT_EQ(neu, nullptr);
    EXPECT_GE(GetPlan()->Kalender()->Eintraege()->IndexOf(eintrag), 0);
    EXPECT_EQ(klassenFehlzeiten(eintrag), 1);
}

TEST_F(fKalendereintragDialog, AbsencesWithoutTheRightAreRefused)
{
    AbsenceRight = false;
    TZETKalendereintrag* neu = nullptr;
    const double start = DatumUhr(2025, 9, 17, 9, 0);
    const int32_t absences = GetPlan()->Fehlzeiten()->Count();
    Run(nullptr, S->MUE, neu, start, start + 1.0 / 24, false, [](TKalendereintragDialog* D) {
        EXPECT_FALSE(D->FehlzeitenCommand()->isEnabled());
        EXPECT_FALSE(D->FehlzeitenCommand()->toolTip().isEmpty());
        D->FehlzeitenEintragen();
        return int32_t(mrCancel);
    });
    EXPECT_EQ(GetPlan()->Fehlzeiten()->Count(), absences);
    EXPECT_TRUE(Boxes.Texts.isEmpty());
}

// Deleting: an entry of the plan calendar goes from it; an entry of an
// additional calendar goes from that calendar, and its file is saved
// without it.
TEST_F(fKalendereintragDialog, DeleteRemovesTheEntryFromTheCalendarThatHoldsIt)
{
    // The plan calendar's Konferenz.
    TZETKalendereintrag* neu = nullptr;
    Boxes.Answers = {QMessageBox::Yes};
    const TZETKalendereintrag* konferenz = S->Konferenz;
    EXPECT_TRUE(Run(S->Konferenz, nullptr, neu, S->Konferenz->Start(), S->Konferenz->Ende(), false,
                    [](TKalendereintragDialog* D) {
                        EXPECT_TRUE(D->LoeschenCommand()->isEnabled());
                        D->LoeschenCommand()->trigger();
                        return D->ModalResult();
                    }));
    EXPECT_EQ(neu, nullptr);
    for (int32_t i = 0; i < GetPlan()->Kalender()->Eintraege()->Count(); ++i)
        EXPECT_NE(GetPlan()->Kalender()->Eintraege()->GetItem(i), konferenz);

    // An additional calendar with one entry, saved to its file.
    QTemporaryDir dir;
    TMarletDataPtr<TZETDetailkalenderListe> details{NewDataList<TZETDetailkalenderListe>(nullptr, true)};
    calendartest::TDetailOptions options;
    options.List = details.get();
    platform::SetPlanOptions(&options);
    auto* d = NewDataObject<TZETDetailkalender>(details.get());
    details->AddItem(d);
    d->SetTitel(QStringLiteral("Privat"));
    d->SetAdresse(dir.filePath(QStringLiteral("privat.TesmarCal")));
    d->Zusatzkalender()->SetFileName(d->Adresse());
    auto* k = NewDataObject<TZETKalendereintrag>(d->Zusatzkalender()->Eintraege());
    k->SetAnzeige(QStringLiteral("Zahnarzt"));
    k->SetStart(DatumUhr(2025, 9, 18, 15, 0));
    k->SetEnde(DatumUhr(2025, 9, 18, 16, 0));
    d->Zusatzkalender()->Eintraege()->Add(k);
    ASSERT_TRUE(ZusatzkalenderModule()->SaveZusatzkalender(d));
    const auto entriesInFile = [&d] {
        TMarletDataPtr<TZETZusatzkalender> z(NewDataObject<TZETZusatzkalender>());
        z->LoadFromFile(d->Adresse());
        return z->Eintraege()->Count();
    };
    ASSERT_EQ(entriesInFile(), 1);
    const int32_t planEntries = GetPlan()->Kalender()->Eintraege()->Count();
    // Cancel after the free-time search (which saved the file on the way)
    // gives the calendar and its file their old content back.
    EXPECT_FALSE(Run(k, S->MUE, neu, k->Start(), k->Ende(), false, [](TKalendereintragDialog* D) {
        D->edtTitel()->setText(QStringLiteral("Zahnarzt verschoben"));
        D->NaechsterCommand()->trigger();
        EXPECT_TRUE(D->ZusatzkalenderGespeichert());
        return int32_t(mrCancel);
    }));
    ASSERT_EQ(d->Zusatzkalender()->Eintraege()->Count(), 1);
    k = d->Zusatzkalender()->Eintraege()->GetItem(0);
    EXPECT_EQ(k->Anzeige(), QStringLiteral("Zahnarzt"));
    EXPECT_TRUE(Near(k->Start(), DatumUhr(2025, 9, 18, 15, 0)));
    {
        TMarletDataPtr<TZETZusatzkalender> z(NewDataObject<TZETZusatzkalender>());
        z->LoadFromFile(d->Adresse());
        ASSERT_EQ(z->Eintraege()->Count(), 1);
        EXPECT_EQ(z->Eintraege()->GetItem(0)->Anzeige(), QStringLiteral("Zahnarzt"));
        EXPECT_TRUE(Near(z->Eintraege()->GetItem(0)->Start(), DatumUhr(2025, 9, 18, 15, 0)));
    }

    Boxes.Answers = {QMessageBox::Yes};
    EXPECT_TRUE(Run(k, nullptr, neu, k->Start(), k->Ende(), false, [](TKalendereintragDialog* D) {
        EXPECT_EQ(D->edtKalender()->currentText(), QStringLiteral("Privat"));
        D->LoeschenCommand()->trigger();
        return D->ModalResult();
    }));
    EXPECT_EQ(d->Zusatzkalender()->Eintraege()->Count(), 0);
    EXPECT_EQ(entriesInFile(), 0);
    EXPECT_EQ(GetPlan()->Kalender()->Eintraege()->Count(), planEntries);
    ZusatzkalenderModule()->ClearAllZusatzkalender();
    while (details->Count() > 0)
        details->RemoveItem(details->GetItem(0));
    platform::SetPlanOptions(nullptr);
}

// Confirming an edit without touching the combos keeps the entry's
// category and time-account key.
TEST_F(fKalendereintragDialog, AnUntouchedEditKeepsCategoryAndTimeAccount)
{
    auto* kategorie = plantests::AddSchluessel<TZETKalendereintragKategorie>(
        GetPlan()->Verzeichnisse()->Kalendereintragkategorien(), QStringLiteral("Konferenz"));
    auto* konto = plantests::AddSchluessel<TZETLehrerSollAenderungsSchluessel>(
        GetPlan()->Verzeichnisse()->LehrerSollSchluessel(), QStringLiteral("KONF"));
    S->Konferenz->SetKategorie(kategorie);
    S->Konferenz->SetZeitkonto(konto);
    S->Konferenz->SetKlasse(S->K5b);
    TZETKalendereintrag* neu = nullptr;
    EXPECT_TRUE(Run(S->Konferenz, nullptr, neu, S->Konferenz->Start(), S->Konferenz->Ende(), false,
                    [](TKalendereintragDialog* D) {
                        EXPECT_EQ(D->edtZeitkonto()->currentText(), QStringLiteral("KONF"));
                        D->SpeichernCommand()->trigger();
                        return D->ModalResult();
                    }));
    EXPECT_EQ(neu, nullptr);
    EXPECT_EQ(S->Konferenz->Kategorie(), kategorie);
    EXPECT_EQ(S->Konferenz->Zeitkonto(), konto);
    EXPECT_EQ(S->Konferenz->Klasse(), S->K5b);
    EXPECT_TRUE(Near(S->Konferenz->Start(), DatumUhr(2025, 9, 17, 14, 0)));
    EXPECT_TRUE(Near(S->Konferenz->Ende(), DatumUhr(2025, 9, 17, 16, 0)));
}

// "Unterrichtsfrei" on Monday 8 and Tuesday 9 September (all day) collides
// with three changes: MathA's substitution and the supervision's on Monday,
// DeutschA's room change on Tuesday. The panel names them below the count,
// and "Änderungskonflikte löschen" removes them from the plan after its
// question.
TEST_F(fKalendereintragDialog, LessonFreeDayListsAndDeletesTheChangesItCollidesWith)
{
    TZETKalendereintrag* neu = nullptr;
    const int32_t changes = GetPlan()->Aenderungen()->Count();
    Boxes.Answers = {QMessageBox::Yes};
    Run(nullptr, nullptr, neu, Datum(2025, 9, 8), Datum(2025, 9, 10), true, [this, changes](TKalendereintragDialog* D) {
        EXPECT_FALSE(D->KonflikteLoeschenCommand()->isVisible());
        D->cbxUnterrichtsfrei()->setChecked(true);
        const QStringList lines = D->lblMessage()->text().split(QLatin1Char('\n'));
        EXPECT_EQ(lines.size(), 5);
        EXPECT_EQ(lines.value(0), QString::fromUtf8("Ganztägig. Unterrichtsfrei"));
        EXPECT_EQ(lines.value(1), QString::fromUtf8("3 Änderungskonflikte."));
        QList<TZETAenderung*> listed;
        for (const auto& k : D->KonfliktListe())
            listed << k.second;
        EXPECT_EQ(listed.size(), 3);
        EXPECT_TRUE(listed.contains(S->Vertretung));
        EXPECT_TRUE(listed.contains(S->AufsichtsVertretung));
        EXPECT_TRUE(listed.contains(S->Raumaenderung));
        EXPECT_TRUE(D->KonflikteLoeschenCommand()->isVisible());
        EXPECT_TRUE(D->pnlMessage()->isVisibleTo(D));
        D->KonflikteLoeschenCommand()->trigger();
        EXPECT_EQ(GetPlan()->Aenderungen()->Count(), changes - 3);
        EXPECT_EQ(D->lblMessage()->text(), QString::fromUtf8("Ganztägig. Unterrichtsfrei"));
        EXPECT_FALSE(D->KonflikteLoeschenCommand()->isEnabled());
        return int32_t(mrCancel);
    });
    // Cancel brings them back.
    EXPECT_EQ(GetPlan()->Aenderungen()->Count(), changes);
}

} // namespace tfKalendereintragDialog_
