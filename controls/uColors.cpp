#include "controls/uColors.h"

#include <QColor>

#include <algorithm>

TColor AccentColor = 0xC26B01;
TColor AccentButtonColor = 0xC26B01;
TColor AccentColorDark = 0xC26B01;
TColor AccentShadowColor = 0xC26B01;
TColor AccentShadowLightColor = 0xC26B01;

namespace uColors_ {

struct TSkinRecord
{
    const char* Name;
    int32_t Scheme;
    platform::TSkinColors Colors;
};

// Skin number -> name, ribbon colour scheme and the colours we paint with.
const TSkinRecord SkinTable[MaxSkinIndex + 1] = {
    {"Office2010Blue", 0, {0xF7E4D5, 0x5B3A1E, 0xE9CFBB, 0x5B3A1E, 0xC26B01}},
    {"Office2010Black", 1, {0x4A4A4A, 0xF0F0F0, 0x303030, 0xF0F0F0, 0x505050}},
    {"Silver", 2, {0xF2EEEB, 0x3C3C3C, 0xDCD8D4, 0x3C3C3C, 0x9C8F86}},
    {"Foggy", 2, {0xEBE6E1, 0x4A4A4A, 0xD6D0CA, 0x4A4A4A, 0x8A7F76}},
    {"Blue", 0, {0xFBE3CF, 0x6B2E00, 0xF0CBAC, 0x6B2E00, 0xB05A10}},
    {"Summer2008", 2, {0xD9F3FF, 0x2E4A5C, 0xB6E4F7, 0x2E4A5C, 0x3C9BD8}},
    {"Springtime", 2, {0xE1F7E6, 0x2E5C3A, 0xC2EBCB, 0x2E5C3A, 0x4EA860}},
    {"Valentine", 2, {0xEEE0FA, 0x4A1E6B, 0xDDC2F2, 0x4A1E6B, 0x7A3CC8}},
    {"XMas2008Blue", 2, {0xF5E6D9, 0x5C2E10, 0xE8CCB4, 0x5C2E10, 0xA05020}},
    {"LondonLiquidSky", 1, {0x5A4E46, 0xF5F0EB, 0x40362F, 0xF5F0EB, 0x8C6A50}},
    {"Darkside", 1, {0x383838, 0xE6E6E6, 0x262626, 0xE6E6E6, 0x606060}},
    {"Coffee", 1, {0x5A7890, 0xF5EDE6, 0x3E566B, 0xF5EDE6, 0x406080}},
};

const TSkinRecord& SkinRecord(int32_t ASkin)
{
    return SkinTable[ASkin >= 1 && ASkin <= MaxSkinIndex ? ASkin : 0];
}

TSkinHost* gSkinHost = nullptr;

QColor ToQColor(TColor AColor)
{
    const TColor rgb = ColorToRGB(AColor);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

} // namespace uColors_

QString GetSkinNameByIndex(int32_t ASkin)
{
    return QString::fromLatin1(uColors_::SkinRecord(ASkin).Name);
}

int32_t GetSkinColorScheme(int32_t ASkin)
{
    return uColors_::SkinRecord(ASkin).Scheme;
}

QString GetColorSchemeName(int32_t AScheme)
{
    switch (AScheme) {
    case 1: return QStringLiteral("Office2010Black");
    case 2: return QStringLiteral("Office2010Silver");
    default: return QStringLiteral("Office2010Blue");
    }
}

namespace platform {

TSkinColors SkinColorsByName(const QString& ASkinName)
{
    for (const auto& record : uColors_::SkinTable)
        if (ASkinName.compare(QLatin1String(record.Name), Qt::CaseInsensitive) == 0)
            return record.Colors;
    return uColors_::SkinTable[0].Colors;
}

QString ColorToCssName(TColor AColor)
{
    return uColors_::ToQColor(AColor).name(QColor::HexRgb);
}

TColor ShiftColorLuminance(TColor AColor, int32_t ASteps)
{
    // Hue, luminance and saturation on the 0..240 scale of the stored colours.
    const QColor color = uColors_::ToQColor(AColor);
    float h = 0, s = 0, l = 0;
    color.getHslF(&h, &s, &l);
    const float lum = std::clamp(l * 240.0f + float(ASteps), 0.0f, 240.0f) / 240.0f;
    const QColor shifted = QColor::fromHslF(h < 0 ? 0 : h, s, lum).toRgb();
    return TColor(shifted.red() | (shifted.green() << 8) | (shifted.blue() << 16));
}

} // namespace platform

void SetAccentColor(TColor AColor)
{
    AccentColor = AColor;
    AccentButtonColor = AColor;
    AccentColorDark = platform::ShiftColorLuminance(AColor, -10);
    AccentShadowColor = platform::ShiftColorLuminance(AColor, -50);
    AccentShadowLightColor = platform::ShiftColorLuminance(AccentShadowColor, 30);
}

void SetSkinHost(TSkinHost* AHost)
{
    uColors_::gSkinHost = AHost;
}

TSkinHost* SkinHost()
{
    return uColors_::gSkinHost;
}

void SetSkin(int32_t ASkin)
{
    TSkinHost* host = uColors_::gSkinHost;
    if (host)
        host->SetOptionsColorScheme(0);
    if (ASkin < 0 || ASkin > MaxSkinIndex)
        return;
    const QString name = GetSkinNameByIndex(ASkin);
    if (host) {
        host->SetOptionsSkin(ASkin);
        host->SetOptionsColorScheme(GetSkinColorScheme(ASkin));
        host->SetRibbonColorSchemeName(name);
        host->SetNavBarSkinName(name);
    }
    SetAccentColor(platform::SkinColorsByName(name).AccentPart);
}

void ApplySkin()
{
    if (TSkinHost* host = uColors_::gSkinHost)
        SetSkin(host->OptionsSkin());
}
