// Block infos over the courses of KurswahlFixture.h: E1a and E2 form block
// S1 (band 1), MQ block S2 (band 1); the plan also has block S3 (band 2) of
// grade 11 without lessons.
#include <gtest/gtest.h>

#include "plan/uBlockUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege.h"
#include "tests/plan/KurswahlFixture.h"

namespace tuBlockUtils_ {

using plantests::Uhr;

// The infos in L point at blocks and courses of the plan, so L is prepared after SetUp has tied
// these together and is emptied again before the base fixture is torn down.
struct uBlockUtils : plantests::TKurswahlFixture
{
    TZETBlock* S1 = nullptr;
    TZETBlock* S2 = nullptr;
    TZETBlock* S3 = nullptr;
    TZETKursBlockInfoliste& L = *KursBlockInfoliste();

    void SetUp() override
    {
        TKurswahlFixture::SetUp();
        // With 45 minutes to the hour, E2's appointment from 8:00 to 8:45 comes to exactly one
        // weekly hour.
        B->Einstellungen()->SetMinProDefaultStd(45);
        S1 = Block(QStringLiteral("S1"), 1);
        S2 = Block(QStringLiteral("S2"), 1);
        S3 = Block(QStringLiteral("S3"), 2);
        // A course is tied to its block by text: the block id has to equal the block's name.
        E1a->SetBlockID(QStringLiteral("S1"));
        E2->SetBlockID(QStringLiteral("S1"));
        MQ->SetBlockID(QStringLiteral("S2"));
        E1a->Schueler()->Add(Anna);
        E1a->Schueler()->Add(Ben);
        // Ben sits in both courses of S1, so the block's count of 3 is one of places taken, not of
        // persons.
        E2->Schueler()->Add(Ben);
        E1a->SetOptimum(0.6f);
        E2->SetOptimum(3.0f);
        B->Termin(E2, TZETDay::zetMonday, Uhr(8, 0), Uhr(8, 45));
    }
    void TearDown() override
    {
        L.Clear();
        TKurswahlFixture::TearDown();
    }
    TZETBlock* Block(const QString& AName, int32_t ABand)
    {
        auto* block = NewDataObject<TZETBlock>(GetPlan()->Blockungen());
        block->SetName(AName);
        block->SetBand(ABand);
        block->SetStufe(11);
        GetPlan()->Blockungen()->Add(block);
        return block;
    }
    QStringList Namen() const
    {
        QStringList names;
        for (int32_t i = 0; i < L.Count(); ++i)
            names << L.GetItem(i)->Name;
        return names;
    }
};

TEST_F(uBlockUtils, AGradeGathersItsBlocksHigherBandsFirst)
{
    L.Prepare(11);
    // S3 comes first because its band 2 is above the band 1 of the others. It is listed although
    // it has no course, since Prepare goes by the blocks of the grade.
    EXPECT_EQ(Namen(), (QStringList{"S3", "S1", "S2"}));
    const TZETKursBlockInfo* s1 = L.GetItem(1);
    EXPECT_EQ(s1->Block, S1);
    ASSERT_EQ(s1->Kurse->Count(), 2);
    EXPECT_EQ(s1->Kurse->Item(0), E1a);
    EXPECT_EQ(s1->Kurse->Item(1), E2);
    // A course's own BlockIndex is its place inside the block, while L.BlockIndex below gives the
    // position of the course's info in the list.
    EXPECT_EQ(E1a->BlockIndex(), 0);
    EXPECT_EQ(E2->BlockIndex(), 1);
    EXPECT_EQ(s1->SchuelerAnzahl, 3);
    // Sizes 2 and 1 against 0.6 and 3.0: 1 and 2 off; 3.6 rounds to 4.
    EXPECT_EQ(s1->Abweichung(), 3);
    EXPECT_EQ(s1->Optimum(), 4);
    EXPECT_EQ(L.GetItem(0)->Kurse->Count(), 0);

    EXPECT_EQ(L.IndexOfKurs(E2), 1);
    EXPECT_EQ(L.IndexOfKurs(E1b), -1);
    EXPECT_EQ(L.BlockIndex(MQ), 2);
    EXPECT_EQ(L.BlockIndex(E1b), -1);
    EXPECT_EQ(L.FindBlockID(QStringLiteral("S2")), L.GetItem(2));
    EXPECT_EQ(L.FindBlock(S3), L.GetItem(0));
    EXPECT_EQ(L.FindBlockID(QStringLiteral("S9")), nullptr);
    EXPECT_EQ(L.GetBlockMaxKurseCount(), 2);
    EXPECT_EQ(L.GetBlockCount(1), 2);
    EXPECT_EQ(L.GetBlockCount(2), 1);
    EXPECT_EQ(L.GetBlockCount(3), 0);

    // Index 1 is freed: E1a at 0 stays, E2 moves from 1 to 2.
    L.GetItem(1)->ArrangeIndex(1);
    EXPECT_EQ(E1a->BlockIndex(), 0);
    EXPECT_EQ(E2->BlockIndex(), 2);

    // Another grade has none of them.
    L.Prepare(5);
    EXPECT_EQ(L.Count(), 0);
}

TEST_F(uBlockUtils, AllLessonsGiveInfosWithMembersAndWeeklyHours)
{
    // The attribute leaves MQ out of the list, and S2 with it. S3 is missing too, since PrepareAll
    // starts from lessons and S3 has none.
    MQ->SetVeranstaltungsattribute(
        MQ->Veranstaltungsattribute().Include(TZETVeranstaltungsattribut::vmIgnoriereAutomatik));
    L.PrepareAll();
    // E1b has no block id and is named by class, subject and position.
    EXPECT_EQ(Namen(), (QStringList{"Q1/E/1", "S1"}));
    const TZETKursBlockInfo* s1 = L.GetItem(1);
    EXPECT_EQ(s1->Members->Count(), 3);
    EXPECT_TRUE(s1->Members->Contains(Q1));
    EXPECT_TRUE(s1->Members->Contains(MUE));
    EXPECT_TRUE(s1->Members->Contains(SCH));
    EXPECT_FLOAT_EQ(s1->Wochenstunden, 1.0f);
    EXPECT_EQ(L.GetItem(0)->Block, nullptr);
    EXPECT_EQ(L.IndexOfKurs(E1b), 0);

    // The block frame moves the blocks to grade 12 and gives E1b's info a new block.
    const int32_t blocks = GetPlan()->Blockungen()->Count();
    // The frame works on the infos in the list: S1 has one and changes its grade, S2 has none and
    // keeps 11.
    L.CreateBlockFrame(12);
    EXPECT_EQ(S1->Stufe(), 12);
    EXPECT_EQ(S2->Stufe(), 11);
    ASSERT_EQ(GetPlan()->Blockungen()->Count(), blocks + 1);
    TZETBlock* neu = GetPlan()->Blockungen()->FindBlock(QStringLiteral("Q1/E/1"));
    ASSERT_NE(neu, nullptr);
    EXPECT_EQ(neu->Stufe(), 12);
    // The info is not linked to the new block, which has to be looked up by name.
    EXPECT_EQ(L.GetItem(0)->Block, nullptr);
}

TEST_F(uBlockUtils, ClearingABlockTakesOutStudentsAndCourses)
{
    L.Prepare(11);
    TZETKursBlockInfo* s1 = L.GetItem(1);
    // Students go first, while the info still lists its courses; ClearKurse empties that list. The
    // removal shows on both sides, in the course and in Ben's own lessons.
    s1->ClearSchueler();
    EXPECT_EQ(E1a->Schueler()->Count(), 0);
    EXPECT_EQ(E2->Schueler()->Count(), 0);
    EXPECT_FALSE(Ben->Veranstaltungen()->Contains(E2));
    s1->ClearKurse();
    EXPECT_EQ(s1->Kurse->Count(), 0);
    EXPECT_TRUE(E1a->BlockID().isEmpty());
    EXPECT_TRUE(E2->BlockID().isEmpty());
    EXPECT_EQ(MQ->BlockID(), QStringLiteral("S2"));
}

} // namespace tuBlockUtils_
