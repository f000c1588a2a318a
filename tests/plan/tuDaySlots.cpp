// Day tagesabschnitte from a position scheme over the standard school's rows
// (1 08:00-08:45, 2 08:50-09:35, 3 09:55-10:40, ...).
#include <gtest/gtest.h>

#include "plan/uDaySlots.h"
#include "plan/uPlandaten.h"
#include "tests/plan/PlanFixture.h"

namespace tuDaySlots_ {

using plantests::Uhr;

struct uDaySlots : plantests::TPlanFixture
{
    // Initialising this member calls B.Schule() before the test body runs, although the body
    // itself never names S.
    const plantests::TStandardSchule& S = B.Schule();
};

TEST_F(uDaySlots, SlotsFollowThePositionsOfTheScheme)
{
    TMarletDataPtr<TZETPositionsschema> schema(NewDataObject<TZETPositionsschema>());
    // 08:00, 08:20 (inside row 1), 08:50, 09:55.
    for (int32_t m : {480, 500, 530, 595})
        schema->Positionen()->Add(m);
    std::unique_ptr<TZETDaySlotList> tagesabschnitte(CreateDaySlots(schema.get(), B.Zeitrahmen()));
    ASSERT_EQ(tagesabschnitte->Count(), 4);
    // Four slots fall on three rows: 08:20 lies inside the first row and shares index 0 with
    // 08:00, so PosIndex counts rows from zero and not slots.
    const struct
    {
        double Start;
        int32_t PosIndex;
    } soll[] = {{Uhr(8, 0), 0}, {Uhr(8, 20), 0}, {Uhr(8, 50), 1}, {Uhr(9, 55), 2}};
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(tagesabschnitte->GetItem(i)->Start, soll[i].Start, 1e-9);
        EXPECT_EQ(tagesabschnitte->GetItem(i)->PosIndex, soll[i].PosIndex);
    }
    // Of two slots on the same row the first is returned. Row index 2 is found at slot 3 because
    // 08:20 takes a place of its own.
    EXPECT_EQ(tagesabschnitte->IndexOfPos(0), 0);
    EXPECT_EQ(tagesabschnitte->IndexOfPos(2), 3);
    EXPECT_EQ(tagesabschnitte->IndexOfPos(5), -1);

    // Without a scheme the caller still gets a list to own, empty instead of null.
    std::unique_ptr<TZETDaySlotList> none(CreateDaySlots(nullptr, B.Zeitrahmen()));
    EXPECT_EQ(none->Count(), 0);
    EXPECT_EQ(none->IndexOfPos(-1), -1);
    // A new slot has no row.
    EXPECT_EQ(TZETDaySlot().PosIndex, -1);
}

} // namespace tuDaySlots_
