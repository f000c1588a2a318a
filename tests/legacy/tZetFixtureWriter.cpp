// The fixture writer against hand-computed bytes, so that the writer and the
// reader do not share one misreading of the layouts.
#include <gtest/gtest.h>

#include "ZetFixtureWriter.h"
#include "support/TestSupport.h"

namespace tZetFixtureWriter_ {

using zetfixture::TZetFile;

TEST(ZetFixtureWriter, ExtendedFloatsByHand)
{
    struct Case { double value; const char* hex; };
    // Significand with its integer bit, then sign and exponent (bias 16383).
    const Case cases[] = {
        {1.0, "0000000000000080ff3f"},
        {40.0, "00000000000000a00440"},   // 1.25 * 2^5
        {-0.5, "0000000000000080febf"},
        {0.0, "00000000000000000000"},
        {0.1, "00d0cccccccccccc fb3f"},    // 0x1.999999999999a * 2^-4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(zetfixture::Extended(c.value).toHex(), QByteArray(c.hex).replace(' ', QByteArray()));
    }
}

TEST(ZetFixtureWriter, Cp1252ByHand)
{
    EXPECT_EQ(zetfixture::Cp1252(QStringLiteral("Ä€ß–")).toHex(), QByteArray("c480df96"));
}

TEST(ZetFixtureWriter, Release23FileEqualsTheHandWrittenBytes)
{
    TZetFile f;
    f.Release = 23;
    f.Settings.WochenAnzahl = 40;
    f.Settings.AufsichtsZeiten = {600, 700};
    f.Settings.Wochen = 0x10;
    f.Settings.Titel = QStringLiteral("Plan");
    f.Settings.Rows = {{480, 525, false, false, 0}, {525, 570, true, false, 0}};
    f.FreeTimes = {{38649, 38653, -1, -1, 2, QStringLiteral("Herbst")}};
    const QByteArray expected = zetfixture::ReadHexFile(testsupport::DataPath("legacy/release23.hex"));
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(zetfixture::WriteZet(f).toHex(' '), expected.toHex(' '));
}

} // namespace tZetFixtureWriter_
