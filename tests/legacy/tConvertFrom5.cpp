// The conversion of a whole version-5 school into a plan: what the user
// sees afterwards (lists, the class week, changes, absences), the hand-over
// into the open plan, and files that must leave the open plan alone.
// Expected values come from the school's description (ZetSchool.cpp) and
// the conversion rules, worked out by hand.
#include "ZetSchool.h"
#include "ZetTestSupport.h"

#include "foundation/MarletDataObjects.h"
#include "foundation/MarletIO.h"
#include "legacy/uConvertFrom5.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Erzeugen.h"
#include "plan/uSchluessel.h"

#include <QFile>

namespace tConvertFrom5_ {

using zetfixture::TZetFile;

class TConvertFrom5Test : public zettest::TZetTest
{
protected:
    TMarletDataPtr<TZETPlan> Plan{NewDataObject<TZETPlan>()};

    static QByteArray SaveXml(TZETPlan* APlan)
    {
        TMarletMemoryStream stream;
        APlan->SaveToXMLStream(stream);
        return stream.ToByteArray();
    }

    template<class T> static T* ByCode(TZETDataList* AList, const QString& ACode)
    {
        for (int32_t i = 0; i < AList->Count(); ++i)
            if (auto* o = dynamic_cast<T*>(AList->GetItem(i)); o != nullptr && o->Kuerzel() == ACode)
                return o;
        return nullptr;
    }

    void Convert(const TZetFile& AFile)
    {
        const QString path = Save(AFile);
        ConvertFrom5(path, Plan.get());
    }
};

double At(double day, int h, int m)
{
    return day + (h * 60 + m) / 1440.0;
}

TEST_F(TConvertFrom5Test, TheSchoolArrivesWhole)
{
    Convert(zetschool::School());
    TZETPlan* p = Plan.get();
    EXPECT_TRUE(p->FileName().endsWith(QStringLiteral("plan.tesmar")));
    EXPECT_EQ(p->Klassen()->Count(), 2);
    EXPECT_EQ(p->Lehrer()->Count(), 3);
    EXPECT_EQ(p->Raeume()->Count(), 3);
    EXPECT_EQ(p->Faecher()->Count(), 4);
    EXPECT_EQ(p->Teams()->Count(), 1);
    EXPECT_EQ(p->Gebaeude()->Count(), 1);
    EXPECT_EQ(p->Aufsichtsbereiche()->Count(), 1);
    EXPECT_EQ(p->Perioden()->Count(), 1);
    EXPECT_EQ(p->Schueler()->Count(), 3);
    EXPECT_EQ(p->Blockungen()->Count(), 1);
    // The subject combination becomes a curriculum of its own next to the
    // real one.
    EXPECT_EQ(p->Stundentafeln()->Count(), 2);
    // Five lessons; the teacher's blocking entry is no lesson.
    EXPECT_EQ(p->Veranstaltungen()->Count(), 5);
    // The key with operator "=" leaves, "A" stays without an operator.
    TZETSchluesselverzeichnis* keys = p->Verzeichnisse()->LehrerSollSchluessel();
    EXPECT_EQ(keys->Count(), 2);
    auto* anr = dynamic_cast<TZETLehrerSollAenderungsSchluessel*>(keys->FindKuerzel(QStringLiteral("ANR")));
    ASSERT_NE(anr, nullptr);
    EXPECT_TRUE(anr->Operator().isEmpty());
    EXPECT_EQ(keys->FindKuerzel(QStringLiteral("GLEICH")), nullptr);

    auto* mue = ByCode<TZETLehrer>(p->Lehrer(), QStringLiteral("MUE"));
    ASSERT_NE(mue, nullptr);
    EXPECT_EQ(mue->Nachname(), QStringLiteral("Müller"));
    EXPECT_EQ(mue->Vorname(), QStringLiteral("Anna"));
    auto* k5 = ByCode<TZETKlasse>(p->Klassen(), QStringLiteral("5a"));
    ASSERT_NE(k5, nullptr);
    EXPECT_EQ(k5->Bezeichnung(), QStringLiteral("Klasse 5a"));

    // Absences: MUE's Monday and Saturday, room R2 on Tuesday, 5a on
    // Wednesday.
    EXPECT_EQ(p->Fehlzeiten()->Count(), 4);
    // Totals: Müller's two extra units of September (the first total of
    // its pass starts with the timetable) and his three units back on
    // Thursday, Schmidt's two credited hours on Friday.
    ASSERT_EQ(p->Anrechnungen()->Count(), 3);
    auto* sch = ByCode<TZETLehrer>(p->Lehrer(), QStringLiteral("SCH"));
    struct Expected { TZETLehrer* teacher; double start; float hours; };
    const Expected totals[] = {
        {mue, 38579, 2}, {mue, zetschool::kMonday + 3, -3}, {sch, zetschool::kMonday + 4, 2}};
    for (const Expected& x : totals) {
        bool found = false;
        for (int32_t i = 0; i < p->Anrechnungen()->Count(); ++i) {
            const TZETAnrechnung* a = p->Anrechnungen()->GetItem(i);
            if (a->Lehrer() == x.teacher && a->Start() == x.start) {
                found = true;
                EXPECT_EQ(a->Stunden(), x.hours);
                EXPECT_EQ(a->Ende(), x.start + 1);
            }
        }
        EXPECT_TRUE(found) << x.start;
    }
}

TEST_F(TConvertFrom5Test, TheClassWeekIsTheOneOfVersion5)
{
    Convert(zetschool::School());
    TZETPlan* p = Plan.get();
    auto* k5 = ByCode<TZETKlasse>(p->Klassen(), QStringLiteral("5a"));
    ASSERT_NE(k5, nullptr);
    const double mon = zetschool::kMonday;
    TZETPlanEintragListe plain;
    ErzeugePlaneintraege(p, k5, false, false, mon, mon + 7, &plain, nullptr, false, GetMaxPlaneintraege(), false,
                         false);
    // Rows 1 and 2 are 8:00-8:45 and 8:50-9:35; English takes two rows.
    struct Expected { const char* subject; double start, end; };
    const Expected expected[] = {
        {"Ma", At(mon, 8, 0), At(mon, 8, 45)},
        {"De", At(mon, 8, 50), At(mon, 9, 35)},
        {"En", At(mon + 1, 8, 0), At(mon + 1, 9, 35)},
    };
    ASSERT_EQ(plain.Count(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TZETPlaneintrag* e = plain.Items(i);
        ASSERT_NE(e->Termin(), nullptr);
        ASSERT_NE(e->Termin()->Fach(), nullptr);
        EXPECT_EQ(e->Termin()->Fach()->Kuerzel(), QString::fromUtf8(expected[i].subject));
        EXPECT_NEAR(e->Start(), expected[i].start, 1e-6);
        EXPECT_NEAR(e->Finish(), expected[i].end, 1e-6);
    }

    // With the changes: Schmidt stands in for Monday's maths, and the
    // message of the day for 5a shows.
    TZETPlanEintragListe changed;
    ErzeugePlaneintraege(p, k5, true, false, mon, mon + 7, &changed, nullptr, false, GetMaxPlaneintraege(), false,
                         false);
    auto* sch = ByCode<TZETLehrer>(p->Lehrer(), QStringLiteral("SCH"));
    bool substituted = false;
    bool message = false;
    for (int32_t i = 0; i < changed.Count(); ++i) {
        const TZETPlaneintrag* e = changed.Items(i);
        if (e->Termin() != nullptr && e->Termin()->Fach() != nullptr &&
            e->Termin()->Fach()->Kuerzel() == QStringLiteral("Ma") && e->NeueLehrer()->Contains(sch))
            substituted = true;
        if (e->Termin() == nullptr && e->Aenderung() != nullptr)
            message = true;
    }
    EXPECT_TRUE(substituted);
    EXPECT_TRUE(message);
}

TEST_F(TConvertFrom5Test, TheConvertedPlanSavesAndLoadsAsItIs)
{
    Convert(zetschool::School());
    const QByteArray first = SaveXml(Plan.get());
    TMarletDataPtr<TZETPlan> again(NewDataObject<TZETPlan>());
    TMarletMemoryStream stream;
    stream.WriteBuffer(first.constData(), first.size());
    stream.SetPosition(0);
    again->LoadFromXMLStream(stream);
    EXPECT_EQ(SaveXml(again.get()), first);
}

TEST_F(TConvertFrom5Test, AFileThatFailsLeavesTheOpenPlanAlone)
{
    // The open plan holds one class of its own.
    auto* own = NewDataObject<TZETKlasse>(Plan->Klassen());
    own->SetKuerzel(QStringLiteral("Eigene"));
    Plan->Klassen()->Add(own);
    Plan->SetFileName(QStringLiteral("/tmp/eigen.tesmar"));
    const QByteArray before = SaveXml(Plan.get());

    const QByteArray whole = zetfixture::WriteZet(zetschool::School());
    TZetFile newer = zetschool::School();
    newer.Release = 603;
    struct Case { const char* what; QByteArray bytes; };
    const Case cases[] = {
        {"cut in the header", whole.left(20)},
        {"cut in the lists", whole.left(whole.size() * 2 / 3)},
        {"cut before the last byte", whole.left(whole.size() - 1)},
        {"a newer release", zetfixture::WriteZet(newer)},
        {"no plan file", QByteArray("Kein Plan, nur Text.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = SaveBytes(c.bytes, QStringLiteral("kaputt.zet"));
        EXPECT_ANY_THROW(ConvertFrom5(path, Plan.get()));
        EXPECT_EQ(Plan->FileName(), QStringLiteral("/tmp/eigen.tesmar"));
        EXPECT_EQ(SaveXml(Plan.get()), before);
        // The file itself is untouched.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.bytes);
    }
    // A missing file fails the same way.
    EXPECT_ANY_THROW(ConvertFrom5(Dir.filePath(QStringLiteral("fehlt.zet")), Plan.get()));
    EXPECT_EQ(SaveXml(Plan.get()), before);
}

} // namespace tConvertFrom5_
