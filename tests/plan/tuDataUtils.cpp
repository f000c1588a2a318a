#include <gtest/gtest.h>

#include <vector>

#include "plan/uDataUtils.h"

TEST(uDataUtils, GuidTextsAreLowerCaseWithoutBraces)
{
    const TMarletGuid id = TMarletGuid::FromString(QStringLiteral("{0A1B2C3D-4E5F-6A7B-8C9D-AEBFC0D1E2F3}"));
    EXPECT_EQ(GUIDToText(id), QStringLiteral("0a1b2c3d-4e5f-6a7b-8c9d-aebfc0d1e2f3"));
    EXPECT_EQ(GUIDToText(TMarletGuid()), QStringLiteral("00000000-0000-0000-0000-000000000000"));
}

TEST(uDataUtils, GuidsCompareInTheOrderOfTheirTexts)
{
    // Values that differ in each group, in digits and letters, and in the
    // high bits where a signed comparison would go wrong.
    const std::vector<const char*> texts = {
        "{00000000-0000-0000-0000-000000000000}", "{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}",
        "{80000000-0000-0000-0000-000000000000}", "{7FFFFFFF-0000-0000-0000-000000000000}",
        "{00000009-0000-0000-0000-000000000000}", "{0000000A-0000-0000-0000-000000000000}",
        "{00000000-A000-0000-0000-000000000000}", "{00000000-9FFF-0000-0000-000000000000}",
        "{00000000-0000-0001-0000-000000000000}", "{00000000-0000-0000-0100-000000000000}",
        "{00000000-0000-0000-00FF-000000000000}", "{00000000-0000-0000-0000-000000000001}",
        "{00000000-0000-0000-0000-F00000000000}", "{00000000-0000-0000-0000-0000000000A0}",
    };
    std::vector<TMarletGuid> ids;
    for (const char* text : texts)
        ids.push_back(TMarletGuid::FromString(QString::fromLatin1(text)));
    for (const TMarletGuid& a : ids)
        for (const TMarletGuid& b : ids) {
            SCOPED_TRACE((GUIDToText(a) + QStringLiteral(" ") + GUIDToText(b)).toStdString());
            const int text = QString::compare(GUIDToText(a), GUIDToText(b), Qt::CaseSensitive);
            EXPECT_EQ(CompareGUIDTexts(a, b), text < 0 ? -1 : (text > 0 ? 1 : 0));
        }
}
