/*
 * Tests the TZETAnrechnung entries of a plan in three ways: stored to XML and binary and read
 * back, ordered by their list, and copied with Assign. Each test builds its entries in the
 * fixture's plan and reaches them through that plan's lists. References to teachers, absences and
 * changes are compared as pointers, so the tests show which plan's object a reference leads to and
 * not only that the contents match.
 */
#include <vector>

#include "foundation/MarletDateTime.h"
#include "tests/plan/ChangesFixture.h"

namespace tuPlandaten_Anrechnungen_ {

using namespace changestest;

using uPlandaten_Anrechnungen = TPlanFixture;

namespace {

// Year and month are fixed, so a test varies only day and hour: At(2, 8) is 2 March 2026, 08:00.
double At(int Day, int Hour)
{
    return platform::EncodeDateTime(2026, 3, Day, Hour, 0, 0, 0);
}

} // namespace

TEST_F(uPlandaten_Anrechnungen, ATotalRoundTripsAndAlwaysWritesItsLessons)
{
    auto* mue = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("MUE"));
    auto* absence = Add<TZETLehrerfehlzeit>(Plan->Fehlzeiten());
    auto* change = Add<TZETVertretung>(Plan->Aenderungen());
    auto* total = Add<TZETAnrechnung>(Plan->Anrechnungen());
    total->SetStart(At(2, 8));
    total->SetEnde(At(6, 16));
    total->SetBemerkung(QStringLiteral("Mehrarbeit"));
    // One half has an exact binary form, so both the text 0.5 and the value read back can be
    // compared without rounding.
    total->SetStunden(0.5f);
    total->SetLehrer(mue);
    total->SetFehlzeit(absence);
    total->SetAenderung(change);
    // Pointing the total at a teacher and at an absence does not put that absence into the
    // teacher's own list.
    EXPECT_EQ(mue->Fehlzeiten()->Count(), 0);
    EXPECT_TRUE(SaveXml(Plan.get()).contains("<Lessons>0.5</Lessons>"));

    for (bool xml : {true, false}) {
        SCOPED_TRACE(xml ? "xml" : "binary");
        const QByteArray image = xml ? SaveXml(Plan.get()) : SaveBin(Plan.get());
        TMarletDataPtr<TZETPlan> copy(NewDataObject<TZETPlan>());
        xml ? LoadXml(copy.get(), image) : LoadBin(copy.get(), image);
        // Saving the copy again must give the same bytes, which also covers stored data that the
        // field checks below do not name.
        EXPECT_EQ(xml ? SaveXml(copy.get()) : SaveBin(copy.get()), image);
        ASSERT_EQ(copy->Anrechnungen()->Count(), 1);
        TZETAnrechnung* read = copy->Anrechnungen()->GetItem(0);
        EXPECT_EQ(read->Start(), At(2, 8));
        EXPECT_EQ(read->Ende(), At(6, 16));
        EXPECT_EQ(read->Bemerkung(), QStringLiteral("Mehrarbeit"));
        EXPECT_FLOAT_EQ(read->Stunden(), 0.5f);
        // References must lead to objects of the copy, not of the plan that was saved. Index 0 is
        // enough because one teacher, one absence and one change were added.
        EXPECT_EQ(read->Lehrer(), copy->Lehrer()->GetItem(0));
        EXPECT_EQ(read->Fehlzeit(), copy->Fehlzeiten()->GetItem(0));
        EXPECT_EQ(read->Aenderung(), copy->Aenderungen()->GetItem(0));
    }

    // Zero is written like any other value, because the reader refuses a total without this
    // element, as the load below shows.
    total->SetStunden(0);
    EXPECT_TRUE(SaveXml(Plan.get()).contains("<Lessons>0</Lessons>"));
    try {
        LoadXml(Plan.get(), Fixture(QStringLiteral("totals-without-lessons.tesmar")));
        ADD_FAILURE() << "read";
    } catch (const EMarletDataObjectReaderError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("XML-Tag \"Lessons\" erwartet"))) << e.Message().toStdString();
    }
}

TEST_F(uPlandaten_Anrechnungen, SortsByStartThenTheTeachersCodeIgnoringTheCaseOfAToZ)
{
    auto* upper = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("MUE"));
    auto* lower = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("mue"));
    auto* umlaut = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("Ä"));
    auto* umlautLower = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("ä"));
    // The total enters the list only with the Add further down, when its start and teacher are
    // already set.
    auto total = [this](TZETLehrer* ATeacher, double AStart) {
        auto* result = NewDataObject<TZETAnrechnung>(Plan->Anrechnungen());
        result->SetLehrer(ATeacher);
        result->SetStart(AStart);
        return result;
    };
    // Neither start is set, so the two are equal and the teacher alone decides the result.
    auto compare = [](TZETLehrer* A, TZETLehrer* B) {
        TMarletDataPtr<TZETAnrechnung> a(NewDataObject<TZETAnrechnung>());
        TMarletDataPtr<TZETAnrechnung> b(NewDataObject<TZETAnrechnung>());
        a->SetLehrer(A);
        b->SetLehrer(B);
        return TZETAnrechnungsliste::CompareItems(a.get(), b.get());
    };
    EXPECT_EQ(compare(upper, lower), 0);
    // Letters beyond A to Z keep their case.
    EXPECT_NE(compare(umlaut, umlautLower), 0);

    TZETAnrechnungsliste* list = Plan->Anrechnungen();
    auto* later = total(nullptr, At(3, 8));
    auto* mue = total(upper, At(2, 8));
    auto* none = total(nullptr, At(2, 8));
    // Added as later, mue, none, they must come out as none, mue, later: 2 March precedes 3 March,
    // and at an equal start the total without a teacher precedes the one with a code.
    for (TZETAnrechnung* item : {later, mue, none})
        list->Add(item);
    EXPECT_EQ(list->GetItem(0), none);
    EXPECT_EQ(list->GetItem(1), mue);
    EXPECT_EQ(list->GetItem(2), later);
}

TEST_F(uPlandaten_Anrechnungen, AssignCopiesEveryField)
{
    auto* mue = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("MUE"));
    auto* change = Add<TZETRaumaenderung>(Plan->Aenderungen());
    auto* source = Add<TZETAnrechnung>(Plan->Anrechnungen());
    source->SetStart(At(2, 8));
    source->SetEnde(At(2, 9));
    source->SetBemerkung(QStringLiteral("x"));
    source->SetStunden(2);
    source->SetLehrer(mue);
    source->SetAenderung(change);
    auto* copy = Add<TZETAnrechnung>(Plan->Anrechnungen());
    copy->Assign(source);
    EXPECT_EQ(copy->Start(), At(2, 8));
    EXPECT_EQ(copy->Ende(), At(2, 9));
    EXPECT_EQ(copy->Bemerkung(), QStringLiteral("x"));
    EXPECT_FLOAT_EQ(copy->Stunden(), 2);
    EXPECT_EQ(copy->Lehrer(), mue);
    EXPECT_EQ(copy->Aenderung(), change);
    // An object of another class leaves the fields as they are, so the teacher from the first
    // Assign remains.
    copy->Assign(change);
    EXPECT_EQ(copy->Lehrer(), mue);
    EXPECT_EQ(copy->GetDisplayName(), QStringLiteral("Anrechnung"));
}

} // namespace tuPlandaten_Anrechnungen_
