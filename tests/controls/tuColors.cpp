#include <gtest/gtest.h>

#include "controls/uColors.h"
#include "foundation/MarletExceptions.h"
#include "foundation/MarletIO.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tuColors_ {

// Records what a skin change reaches.
class TRecordingHost : public TSkinHost
{
public:
    int32_t Skin = 0;
    int32_t Scheme = -1;
    QString Ribbon = QStringLiteral("unchanged");
    QString NavBar = QStringLiteral("unchanged");
    int32_t OptionsSkin() const override { return Skin; }
    void SetOptionsSkin(int32_t ASkin) override { Skin = ASkin; }
    void SetOptionsColorScheme(int32_t AScheme) override { Scheme = AScheme; }
    void SetRibbonColorSchemeName(const QString& AName) override { Ribbon = AName; }
    void SetNavBarSkinName(const QString& AName) override { NavBar = AName; }
};

void WriteColorsFile(const QString& AFileName, const QByteArray& AContent)
{
    QFile file(AFileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AContent);
}

QByteArray ReadColorsFile(const QString& AFileName)
{
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The twelve colours in the order the file names them.
TColor* ColourField(TZETColors& AColors, int AIndex)
{
    TColor* fields[12] = {&AColors.BackgroundColor, &AColors.EventColor, &AColors.SupervisionColor,
                          &AColors.SupervisionChangeColor, &AColors.LessonChangeColor,
                          &AColors.HeaderBgColor, &AColors.RoomChangeColor, &AColors.MessageColor,
                          &AColors.AdditionalLessonColor, &AColors.AbsenceColor, &AColors.TodayColor,
                          &AColors.TodayHeaderColor};
    return fields[AIndex];
}

} // namespace tuColors_

TEST(uColors, SkinNamesAndSchemesByNumber)
{
    const char* const names[] = {"Office2010Blue", "Office2010Black", "Silver", "Foggy", "Blue", "Summer2008",
                                 "Springtime", "Valentine", "XMas2008Blue", "LondonLiquidSky", "Darkside", "Coffee"};
    const int32_t schemes[] = {0, 1, 2, 2, 0, 2, 2, 2, 2, 1, 1, 1};
    for (int32_t skin = 0; skin <= 11; ++skin) {
        SCOPED_TRACE(skin);
        EXPECT_EQ(GetSkinNameByIndex(skin), QString::fromLatin1(names[skin]));
        EXPECT_EQ(GetSkinColorScheme(skin), schemes[skin]);
    }
    for (int32_t outside : {-1, 12, 255})
        EXPECT_EQ(GetSkinNameByIndex(outside), QStringLiteral("Office2010Blue"));
    EXPECT_EQ(GetColorSchemeName(1), QStringLiteral("Office2010Black"));
    EXPECT_EQ(GetColorSchemeName(2), QStringLiteral("Office2010Silver"));
    EXPECT_EQ(GetColorSchemeName(0), QStringLiteral("Office2010Blue"));
    EXPECT_EQ(GetColorSchemeName(7), QStringLiteral("Office2010Blue"));
}

TEST(uColors, SetSkinReachesOptionsRibbonAndNavigationBarAndAnUnknownNumberOnlyResetsTheScheme)
{
    tuColors_::TRecordingHost host;
    SetSkinHost(&host);
    SetSkin(7);
    EXPECT_EQ(host.Skin, 7);
    EXPECT_EQ(host.Scheme, 2);
    EXPECT_EQ(host.Ribbon, QStringLiteral("Valentine"));
    EXPECT_EQ(host.NavBar, QStringLiteral("Valentine"));
    EXPECT_EQ(AccentColor, platform::SkinColorsByName(QStringLiteral("Valentine")).AccentPart);

    SetSkin(12);
    EXPECT_EQ(host.Skin, 7);
    EXPECT_EQ(host.Scheme, 0);
    EXPECT_EQ(host.Ribbon, QStringLiteral("Valentine"));

    host.Skin = 9;
    ApplySkin();
    EXPECT_EQ(host.Ribbon, QStringLiteral("LondonLiquidSky"));
    EXPECT_EQ(host.Scheme, 1);
    SetSkinHost(nullptr);
}

TEST(uColors, AccentShadesFollowTheBaseColour)
{
    // Grey 0x808080 has luminance 120.5 of 240: -50 gives 70.5, i.e. 75 of
    // 255; the dark shade (-10) 110.5, i.e. 117; the shadow's light shade
    // (+30) 100.5, i.e. 107.
    SetAccentColor(0x808080);
    EXPECT_EQ(AccentColor, 0x808080);
    EXPECT_EQ(AccentButtonColor, 0x808080);
    auto grey = [](TColor c) { return c & 0xFF; };
    EXPECT_NEAR(grey(AccentShadowColor), 75, 1);
    EXPECT_NEAR(grey(AccentColorDark), 117, 1);
    EXPECT_NEAR(grey(AccentShadowLightColor), 107, 1);
    EXPECT_EQ(platform::ColorToCssName(0x0000FF), QStringLiteral("#ff0000"));
    SetAccentColor(0xC26B01);
}

TEST(uColors, ContrastTextColourEdges)
{
    // 2.5, 6.25 and 1.25 per 256 steps of red, green and blue: black sums to
    // 0, white to 10, mid grey 128 to exactly 5 and 0xA0 grey to 6.25.
    struct TCase { TColor Back; TColor Expected; };
    const TCase cases[] = {{0x000000, clWhite}, {0xFFFFFF, 0x123456}, {0x808080, clWhite},
                           {0xA0A0A0, 0x123456},
                           // green weighs most: 0x00F600 sums to 6.0 and keeps the text colour
                           {0x00F600, 0x123456}, {0x00F500, clWhite}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Back);
        EXPECT_EQ(GetContrastTextColor(c.Back, 0x123456), c.Expected);
    }
}

TEST(uColors, ReadableShadesKeepTheTextReadableAndTurnAwayFromItWhenTheyMust)
{
    // Black on white 21 (1.05 / 0.05), equal colours 1, in either order.
    EXPECT_NEAR(platform::ContrastRatio(clBlack, clWhite), 21.0, 1e-9);
    EXPECT_NEAR(platform::ContrastRatio(clWhite, clBlack), 21.0, 1e-9);
    EXPECT_NEAR(platform::ContrastRatio(0x808080, 0x808080), 1.0, 1e-9);
    // White reads better on a dark grey, black on a light one.
    EXPECT_EQ(platform::ReadableTextColor(0x404040), clWhite);
    EXPECT_EQ(platform::ReadableTextColor(0xD0D0D0), clBlack);
    // A light face under dark text: the shade goes towards the text, darker.
    const TColor light = platform::ReadableShade(0xF0F0F0, 0x202020, 20);
    EXPECT_EQ(light, platform::ShiftColorLuminance(0xF0F0F0, -20));
    // A mid grey under white: lighter would leave white unreadable, so the
    // shade turns darker.
    const TColor mid = platform::ReadableShade(0x787878, clWhite, 40);
    EXPECT_EQ(mid, platform::ShiftColorLuminance(0x787878, -40));
    EXPECT_GE(platform::ContrastRatio(mid, clWhite), 4.5);
}

TEST(uColors, ShadesLeaveTheNoColourValuesAndWorkInWholeLuminanceSteps)
{
    EXPECT_EQ(DarkenColor(clNone, -50), clNone);
    EXPECT_EQ(DarkenColor(clWindow, -50), clWindow);
    EXPECT_EQ(LightenColor(clBlack, 30), clBlack);
    // Grey 128: luminance (256 * 240 + 255) / 510 = 120; 70 is 74 of 255,
    // 150 is 159.
    EXPECT_EQ(DarkenColor(0x808080, -50), 0x4A4A4A);
    EXPECT_EQ(LightenColor(0x808080, 30), 0x9F9F9F);
    // Pure red: hue 0, saturation 240, luminance 120; at 70 the red channel
    // is (140 * 255 + 120) / 240 = 149.
    EXPECT_EQ(DarkenColor(0x0000FF, -50), 0x000095);
    // Clamped at the ends of the scale.
    EXPECT_EQ(LightenColor(0x808080, 500), 0xFFFFFF);
    EXPECT_EQ(DarkenColor(0x808080, -500), 0x000000);

    EXPECT_EQ(ColorOrDefault(clWindow, 0x123456), 0x123456);
    EXPECT_EQ(ColorOrDefault(clNone, 0x123456), 0x123456);
    EXPECT_EQ(ColorOrDefault(clBlack, 0x123456), clBlack);

    // TColor is 0x00BBGGRR, ARGB 0xAARRGGBB.
    EXPECT_EQ(ColorToARGB(0x0000FF), 0xFFFF0000u);
    EXPECT_EQ(ColorToARGB(0x563412), 0xFF123456u);
}

TEST(uColors, ColourFileRoundTripKeepsTheTagsInOrder)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("Tesmar.colors"));
    InitColors(fileName);
    ASSERT_NE(Colors(), nullptr);
    EXPECT_EQ(Colors()->FileName(), fileName);
    EXPECT_EQ(Colors()->AdditionalLessonColor, 0xFF6600);
    EXPECT_EQ(Colors()->HeaderBgColor, DarkenColor(0xF1DBCD, -50));
    Colors()->AdditionalLessonColor = 0x112233;
    Colors()->TodayHeaderColor = 0x445566;
    Colors()->SaveToFile(fileName);

    const QByteArray xml = tuColors_::ReadColorsFile(fileName);
    const char* const tags[] = {"backgroundColor", "eventColor", "supervisionColor", "supervisionChangeColor",
                                "lessonChangeColor", "headerBgColor", "roomChangeColor", "messageColor",
                                "additionalLessonColor", "absenceColor", "todayColor", "todayHeaderColor"};
    qsizetype last = -1;
    for (const char* tag : tags) {
        SCOPED_TRACE(tag);
        const qsizetype at = xml.indexOf(QByteArray("<") + tag);
        EXPECT_GT(at, last);
        last = at;
    }

    DoneColors();
    EXPECT_EQ(Colors(), nullptr);
    InitColors(fileName);
    EXPECT_EQ(Colors()->AdditionalLessonColor, 0x112233);
    EXPECT_EQ(Colors()->TodayHeaderColor, 0x445566);
    EXPECT_EQ(Colors()->EventColor, 0xFFFFFF);

    // A file of an older release with the legacy tag of the additional-lesson
    // colour.
    QByteArray legacy = xml;
    legacy.replace("additionalLessonColor", "tag_additionalLessonColor");
    legacy.replace(QByteArray::number(0x112233), QByteArray::number(0x0A0B0C));
    tuColors_::WriteColorsFile(fileName, legacy);
    InitColors(fileName);
    EXPECT_EQ(Colors()->AdditionalLessonColor, 0x0A0B0C);
    DoneColors();
}

// The binary image keeps every colour in its place (it has no tags, so the
// old tag of the additional-lesson colour must not be read there), and a
// load that fails gives back the colours the storage held.
TEST(uColors, BinaryImageAndAFailedLoadKeepEveryColour)
{
    TMarletDataPtr<TZETColors> colors(NewDataObject<TZETColors>());
    for (int i = 0; i < 12; ++i)
        *tuColors_::ColourField(*colors, i) = TColor(0x010101 * (i + 1));
    TMarletMemoryStream image;
    colors->SaveToBinStream(image);
    image.SetPosition(0);
    TMarletDataPtr<TZETColors> copy(NewDataObject<TZETColors>());
    copy->LoadFromBinStream(image);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(*tuColors_::ColourField(*copy, i), TColor(0x010101 * (i + 1))) << i;

    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("Tesmar.colors"));
    tuColors_::WriteColorsFile(fileName, QByteArray());
    EXPECT_THROW(copy->LoadFromFile(fileName), EMarletException);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(*tuColors_::ColourField(*copy, i), TColor(0x010101 * (i + 1))) << i;
}

TEST(uColors, DamagedColourFileKeepsTheDefaultsAndABackup)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("Tesmar.colors"));
    const QByteArray damaged("<?xml version=\"1.0\"?><TZETColors><eventColor>12");
    tuColors_::WriteColorsFile(fileName, damaged);
    InitColors(fileName);
    ASSERT_NE(Colors(), nullptr);
    EXPECT_EQ(Colors()->EventColor, 0xFFFFFF);
    EXPECT_EQ(Colors()->AbsenceColor, 0x3C14DC);
    EXPECT_EQ(Colors()->FileName(), fileName);
    EXPECT_EQ(tuColors_::ReadColorsFile(fileName + QStringLiteral(".bak")), damaged);
    DoneColors();
}
