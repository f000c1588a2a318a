#include <gtest/gtest.h>

#include "controls/uColors.h"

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
