/*
 * Checks how the colours of plan entries, appointments, absences and change frames are chosen from
 * the plan objects, the plan's settings and the global colour scheme. A test sets these up, wraps
 * an appointment and perhaps a change in an entry through Eintrag, and compares the colour
 * function's result with a fixed value. The scheme and the source of change texts are global, so
 * TearDown has to reset both. GoogleTest builds a new fixture per test, so a recoloured school
 * does not reach the next one.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

#include "controls/uColors.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uSchluessel.h"
#include "tests/plan/PlanFixture.h"
#include "views/uPlanFarben.h"

namespace tuPlanFarben_ {

// Differs from the other colours expected in these tests, so getting it back shows that the
// default was passed through.
constexpr TColor Vorgabe = 0x111111;

// The standard school with the colour scheme at its defaults.
class uPlanFarben : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitColors(FDir.filePath(QStringLiteral("Tesmar.colors")));
        S = &B.Schule();
    }
    void TearDown() override
    {
        // The source is global and outlives the fixture; a lambda set in one test would otherwise
        // still supply texts in the next.
        SetAenderungsFarbenQuelle({});
        DoneColors();
    }
    // An entry of the appointment with an optional change.
    std::unique_ptr<TZETPlaneintrag> Eintrag(TZETTermin* ATermin, TZETAenderung* AAenderung = nullptr)
    {
        auto eintrag = std::make_unique<TZETPlaneintrag>();
        eintrag->SetTermin(ATermin);
        if (AAenderung)
            eintrag->Aenderungen()->Add(AAenderung);
        return eintrag;
    }

    // Destroyed with its files after TearDown, so the directory still exists when DoneColors runs.
    QTemporaryDir FDir;
    plantests::TPlanBuilder B;
    const plantests::TStandardSchule* S = nullptr;
};

} // namespace tuPlanFarben_

using tuPlanFarben_::uPlanFarben;
using tuPlanFarben_::Vorgabe;

TEST_F(uPlanFarben, EntryColourByChangeKind)
{
    struct TFall { const char* Art; TZETTermin* Termin; TZETAenderung* Aenderung; bool ByTermin; TColor Farbe; };
    S->M->SetFarbe(0x0000AA);
    B.Einstellungen()->SetTerminfarbe(1);
    // A change outranks the appointment: the substitution has ByTermin set on a maths lesson
    // coloured 0x0000AA, yet 0x3C14DC is expected. For an unchanged entry the flag picks between
    // Vorgabe and the appointment colour. The message and the additional lesson have no
    // appointment, so the change alone must decide.
    const TFall faelle[] = {
        {"unchanged", S->MathAMo, nullptr, false, Vorgabe},
        {"unchanged, by appointment", S->MathAMo, nullptr, true, 0x0000AA},
        {"message", nullptr, S->Mitteilung, true, 0x80FFFF},
        {"additional lesson", nullptr, S->Zusatzunterricht, true, 0xFF6600},
        {"room change", S->DeutschADi, S->Raumaenderung, true, 0x578B2E},
        {"substitution", S->MathAMo, S->Vertretung, true, 0x3C14DC},
        {"cancellation", S->MathBFr, S->Entfall, false, 0x3C14DC},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.Art);
        auto eintrag = Eintrag(f.Termin, f.Aenderung);
        EXPECT_EQ(GetPlaneintragFarbe(eintrag.get(), Vorgabe, f.ByTermin), f.Farbe);
    }
    // A scheme colour of no colour gives the default.
    Colors()->LessonChangeColor = clNone;
    auto vertretung = Eintrag(S->MathAMo, S->Vertretung);
    EXPECT_EQ(GetPlaneintragFarbe(vertretung.get(), Vorgabe, true), Vorgabe);
}

TEST_F(uPlanFarben, AppointmentColourBySetting)
{
    S->M->SetFarbe(0x0000AA);
    S->K5a->SetFarbe(0x00BB00);
    S->MUE->SetFarbe(0x00CC00);
    S->R101->SetFarbe(0x00DD00);
    // The teachers of the appointment itself count.
    if (S->MathAMo->Lehrer()->Count() == 0)
        S->MathAMo->Lehrer()->Add(S->MUE);
    struct TFall { int32_t Modus; bool Hintergrund; TColor Farbe; };
    // Modes 1 to 4 pick the subject, class, teacher and room in that order, which the four
    // different colours make visible. The subject's background flag puts its colour first: mode 2
    // gives 0x00BB00 without it and 0x0000AA with it. Mode 9 picks none of the four and gives
    // Vorgabe unless the flag is set.
    const TFall faelle[] = {
        {0, false, Vorgabe},   {1, false, 0x0000AA}, {2, false, 0x00BB00}, {3, false, 0x00CC00},
        {4, false, 0x00DD00},  {2, true, 0x0000AA},  {4, true, 0x0000AA},
        {5, false, Vorgabe},   // no time window
        {9, false, Vorgabe},   {9, true, 0x0000AA},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.Modus << (f.Hintergrund ? " flagged" : ""));
        B.Einstellungen()->SetTerminfarbe(f.Modus);
        S->M->SetHintergrundfarbe(f.Hintergrund);
        EXPECT_EQ(GetTerminFarbe(S->MathAMo, Vorgabe), f.Farbe);
    }
    // An object without a colour of its own falls back to the default.
    B.Einstellungen()->SetTerminfarbe(2);
    // The last row of the table left the flag on, and the subject's colour would then hide the
    // missing class colour.
    S->M->SetHintergrundfarbe(false);
    S->K5a->SetFarbe(clNone);
    EXPECT_EQ(GetTerminFarbe(S->MathAMo, Vorgabe), Vorgabe);
    EXPECT_EQ(GetEintragTerminFarbe(Eintrag(nullptr).get(), Vorgabe), Vorgabe);
    EXPECT_EQ(GetFachFarbe(nullptr, Vorgabe), Vorgabe);
}

TEST_F(uPlanFarben, AbsenceColourFromItsReasonOrTheScheme)
{
    // Without a reason the absence keeps the fixed absence red, whatever the
    // scheme; a reason without a colour of its own takes the scheme's.
    Colors()->AbsenceColor = 0x010101;
    EXPECT_EQ(GetFehlzeitFarbe(S->FehlzeitMUE), 0x3C14DC);
    TZETRaumfehlzeit* raum = B.Raumfehlzeit(S->R101, plantests::Datum(2025, 9, 8), plantests::Datum(2025, 9, 9));
    EXPECT_EQ(GetFehlzeitFarbe(raum), 0x3C14DC);
    auto* raumgrund = NewDataObject<TZETRaumfehlgrund>();
    raum->SetFehlgrund(raumgrund);
    // A room reason without a colour falls back to a different colour than a teacher reason, which
    // gives AbsenceColor below.
    EXPECT_EQ(GetFehlzeitFarbe(raum), 0x578B2E);
    auto* lehrergrund = NewDataObject<TZETLehrerfehlgrund>();
    S->FehlzeitMUE->SetFehlgrund(lehrergrund);
    EXPECT_EQ(GetFehlzeitFarbe(S->FehlzeitMUE), 0x010101);
    // The test made these reasons and releases them itself. The absences let go of them first so
    // that they keep no pointer to a released object. MUE's absence must also be without a reason
    // for the class absence to count further down.
    S->FehlzeitMUE->SetFehlgrund(nullptr);
    raum->SetFehlgrund(nullptr);
    TMarletDataAbstractObject::Release(raumgrund);
    TMarletDataAbstractObject::Release(lehrergrund);

    auto* grund = NewDataObject<TZETKlassenfehlgrund>();
    grund->SetFarbe(0x020202);
    TZETKlassenfehlzeit* klasse =
        B.Klassenfehlzeit(S->K5a, plantests::Datum(2025, 9, 8), plantests::Datum(2025, 9, 9));
    klasse->SetFehlgrund(grund);
    EXPECT_EQ(GetFehlzeitFarbe(klasse), 0x020202);
    // A teacher absence without a reason takes that of its class absence.
    S->FehlzeitMUE->SetKlassenFehlzeit(klasse);
    EXPECT_EQ(GetFehlzeitFarbe(S->FehlzeitMUE), 0x020202);
    S->FehlzeitMUE->SetKlassenFehlzeit(nullptr);
    klasse->SetFehlgrund(nullptr);
    TMarletDataAbstractObject::Release(grund);
}

TEST_F(uPlanFarben, ChangeFrameColourAndText)
{
    // Filled with old values to show that a false result still resets the text and the frame
    // colour.
    QString text = QStringLiteral("old");
    TColor textFarbe = 0, farbe = 0;
    auto ohne = Eintrag(S->MathAMo);
    EXPECT_FALSE(GetAenderungsFarbe(S->MUE, ohne.get(), true, text, textFarbe, farbe));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(farbe, clNone);

    TAenderungsFarbenQuelle quelle;
    // Returns a different text for either value of ForObject, so the caption shows whether the
    // flag given to GetAenderungsFarbe reaches the source.
    quelle.AenderungsText = [](const TZETDataObject*, const TZETPlaneintrag*, bool ForObject) {
        return ForObject ? QStringLiteral("mit Kennzeichen") : QStringLiteral("Text");
    };
    SetAenderungsFarbenQuelle(quelle);
    auto raum = Eintrag(S->DeutschADi, S->Raumaenderung);
    EXPECT_TRUE(GetAenderungsFarbe(S->MUE, raum.get(), true, text, textFarbe, farbe));
    EXPECT_EQ(text, QStringLiteral("mit Kennzeichen"));
    EXPECT_EQ(farbe, DarkenColor(0x578B2E, -50));
    EXPECT_EQ(textFarbe, GetContrastTextColor(farbe, clBlack));

    // Without a lesson change colour of its own the frame is red.
    Colors()->LessonChangeColor = clWindow;
    auto vertretung = Eintrag(S->MathAMo, S->Vertretung);
    EXPECT_TRUE(GetAenderungsFarbe(S->MUE, vertretung.get(), false, text, textFarbe, farbe));
    EXPECT_EQ(text, QStringLiteral("Text"));
    EXPECT_EQ(farbe, clRed);
    EXPECT_EQ(textFarbe, clWhite);
}

TEST_F(uPlanFarben, TeacherEntryColour)
{
    auto unveraendert = Eintrag(S->MathAMo);
    EXPECT_EQ(GetLehrerEintragFarbe(S->MUE, unveraendert.get(), true), clWhite);
    EXPECT_EQ(GetLehrerEintragFarbe(S->MUE, unveraendert.get(), false), 0xFFFFFF);
    Colors()->EventColor = 0x030303;
    // With the flag false the scheme's event colour applies. Its default is white too, so it takes
    // a changed value to tell this from the white of the true case.
    EXPECT_EQ(GetLehrerEintragFarbe(S->MUE, unveraendert.get(), false), 0x030303);
    auto mitteilung = Eintrag(nullptr, S->Mitteilung);
    EXPECT_EQ(GetLehrerEintragFarbe(S->MUE, mitteilung.get(), true), 0x80FFFF);
    Colors()->MessageColor = clNone;
    EXPECT_EQ(GetLehrerEintragFarbe(S->MUE, mitteilung.get(), true), 0x00FFFF);
}
