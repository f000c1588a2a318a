// The fixture writer against hand-computed bytes, so that the writer and the
// reader do not share one misreading of the layouts.
#include <gtest/gtest.h>

#include "ZetFixtureWriter.h"
#include "ZetSchool.h"
#include "support/TestSupport.h"

namespace tZetFixtureWriter_ {

using zetfixture::TZetFile;

TEST(ZetFixtureWriter, ExtendedFloatsByHand)
{
    // Each hex string is the ten stored bytes, low byte first: eight of significand, then two of
    // sign and exponent. For 40.0 the exponent is 16383 + 5 = 0x4004, stored as 04 40, and 1.25
    // puts A0 in the top significand byte. For -0.5 it is 0x3FFE plus the sign bit, 0xBFFE.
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
        // The blank in the 0.1 literal only sets the exponent apart and is removed before
        // comparing. That significand ends in zero bits because a double supplies just 53 of the
        // 64.
        EXPECT_EQ(zetfixture::Extended(c.value).toHex(), QByteArray(c.hex).replace(' ', QByteArray()));
    }
}

TEST(ZetFixtureWriter, Cp1252ByHand)
{
    // The euro sign (80) and the dash (96) lie where Latin-1 has control characters, so a plain
    // Latin-1 conversion would fail here.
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
    // Row times are minutes after midnight: 480 to 525 is 8:00 to 8:45, and the second row starts
    // without a break.
    f.Settings.Rows = {{480, 525, false, false, 0}, {525, 570, true, false, 0}};
    f.FreeTimes = {{38649, 38653, -1, -1, 2, QStringLiteral("Herbst")}};
    const QByteArray expected = zetfixture::ReadHexFile(testsupport::DataPath("legacy/release23.hex"));
    // An empty result would make the comparison below meaningless, so the test stops here.
    ASSERT_FALSE(expected.isEmpty());
    // Comparing spaced hex text instead of raw bytes makes a failure show which bytes differ.
    EXPECT_EQ(zetfixture::WriteZet(f).toHex(' '), expected.toHex(' '));
}

} // namespace tZetFixtureWriter_

namespace tZetFixtureWriter_ {

// Writes the fuzz target's seed files into the folder ONDO_ZET_SEED_DIR
// names (tests/data/legacy/seeds holds the committed ones); skipped without
// it.
TEST(ZetFixtureWriter, WritesFuzzSeeds)
{
    const QString dir = qEnvironmentVariable("ONDO_ZET_SEED_DIR");
    // A variable that is set but empty also skips the test; GTEST_SKIP returns at once, so nothing
    // is written.
    if (dir.isEmpty())
        GTEST_SKIP() << "ONDO_ZET_SEED_DIR not set";
    using zetfixture::TStrTag;
    struct Seed { int release; TStrTag tag; bool rich; };
    const Seed seeds[] = {{23, TStrTag::Ansi, false}, {24, TStrTag::LongAnsi, true}, {29, TStrTag::Wide, false},
                          {50, TStrTag::Utf8, true}, {64, TStrTag::Ansi, true}, {100, TStrTag::Utf8, true},
                          {101, TStrTag::Wide, true}, {110, TStrTag::Utf8, true}, {124, TStrTag::Ansi, true},
                          {602, TStrTag::Utf8, true}};
    for (const Seed& s : seeds) {
        TZetFile f;
        f.Release = uint16_t(s.release);
        f.StrTag = s.tag;
        // Seeds that are not rich keep the fixture's defaults and differ only in release and
        // string tag.
        if (s.rich) {
            f.Settings.UserName = QStringLiteral("Schule");
            f.Settings.Titel = QStringLiteral("Plan");
            f.Settings.Rows = {{480, 525, false, false, 0}, {530, 575, true, false, 0x00FF00}};
            f.Settings.AufsichtsZeiten = {470};
            f.Settings.AufsichtsEnde = {480};
            f.Settings.MarkLines = {{2, 1, 0xFF}};
            f.Settings.OldLessonTypes = {QStringLiteral("GK;Grundkurs")};
            f.Settings.Bezeichnungen = {QStringLiteral("Klasse"), QStringLiteral("Lehrer")};
            f.FreeTimes = {{38649, 38653, -1, -1, 2, QStringLiteral("Ferien")}};
            f.Codes[zetfixture::ctFehlgruendeLehrer] = {{10, 1, QStringLiteral("K"), QStringLiteral("2"),
                                                          QStringLiteral("krank"), 0xFF}};
            f.Codes[zetfixture::ctBildungsgaenge] = {{11, -1, QStringLiteral("BG"), {}, QStringLiteral("Gym")}};
            f.Estat.Bildungsgaenge = {{20, -1, 11, 23, false, 38000, -700000}};
            f.Estat.Unterrichtsfaecher = {{23, -1, 1, 2, -1, 11}};
            f.Estat.Reduktionen = {{24, -1, -1, 1.5, -700000, -700000}};
            f.VOption.Lehrer = {QStringLiteral("Bemerkung")};
            f.VOption.Dropped = {QStringLiteral("alt")};
        }
        // The release alone tells the files apart, so a second seed of the same release would
        // overwrite the first.
        const QString path = QStringLiteral("%1/release%2.zet").arg(dir).arg(s.release);
        EXPECT_TRUE(zetfixture::SaveBytes(path, zetfixture::WriteZet(f)));
    }
    // A whole school with every list, for the object sections.
    EXPECT_TRUE(zetfixture::SaveBytes(dir + QStringLiteral("/school124.zet"), zetfixture::WriteZet(zetschool::School())));
}

} // namespace tZetFixtureWriter_
