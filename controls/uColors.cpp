/*
 * Turns a skin number or name into colours, and keeps the accent colours and the plan views'
 * colour scheme as global state. SetSkin looks the number up in SkinTable, passes the choice to
 * the installed TSkinHost and derives the accent colours from the skin's AccentPart. Shades are
 * made by converting a colour to hue, luminance and saturation, moving the luminance and
 * converting back. InitColors puts the scheme object in place that Colors returns until
 * DoneColors, and its reading and writing share one field order.
 */
#include "controls/uColors.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

// Equals the AccentPart of skin 0; SetAccentColor replaces all five together.
TColor AccentColor = 0xC26B01;
TColor AccentButtonColor = 0xC26B01;
TColor AccentColorDark = 0xC26B01;
TColor AccentShadowColor = 0xC26B01;
TColor AccentShadowLightColor = 0xC26B01;

namespace uColors_ {

// A row's position in SkinTable is its skin number, which the options also hold, so reordering
// rows changes what a stored number means. A new row needs MaxSkinIndex raised with it.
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
    // Row 0 stands in for numbers outside the table, so the index stays in bounds: -1 and 12 both
    // give Office2010Blue.
    return SkinTable[ASkin >= 1 && ASkin <= MaxSkinIndex ? ASkin : 0];
}

TSkinHost* gSkinHost = nullptr;
TZETColors* gColors = nullptr;

void ReplaceColors(TZETColors* AColors)
{
    // The global is switched before the old object is released, so Colors does not hand out an
    // object already given up.
    TZETColors* old = gColors;
    gColors = AColors;
    TMarletDataAbstractObject::Release(old);
}

// Hue, luminance and saturation on the 0..240 scale, in whole numbers as
// the classic shade functions compute them, so that stored shades match.
constexpr int32_t HlsMax = 240;
constexpr int32_t RgbMax = 255;

// Expects a resolved colour, as the three low bytes are read as channels. For 0xC26B01 (red 1,
// green 107, blue 194) the sum 195 gives L 92, the spread 193 gives S 238, and blue as the largest
// channel gives H 160 + 18 - 40 = 138.
void ColorsRgbToHls(TColor ARgb, int32_t& H, int32_t& L, int32_t& S)
{
    const int32_t r = ARgb & 0xFF, g = (ARgb >> 8) & 0xFF, b = (ARgb >> 16) & 0xFF;
    const int32_t cMax = std::max({r, g, b}), cMin = std::min({r, g, b});
    L = ((cMax + cMin) * HlsMax + RgbMax) / (2 * RgbMax);
    if (cMax == cMin) {
        S = 0;
        // A grey has no hue; 160 is a filler that ColorsHlsToRgb ignores because S is 0. Returning
        // here also keeps delta from being a zero divisor below.
        H = HlsMax * 2 / 3;
        return;
    }
    const int32_t sum = cMax + cMin, delta = cMax - cMin;
    // Half the divisor is added so that the division rounds to nearest. With delta above 0 the sum
    // lies strictly between 0 and 510, so neither divisor can be 0.
    if (L <= HlsMax / 2)
        S = (delta * HlsMax + sum / 2) / sum;
    else
        S = (delta * HlsMax + (2 * RgbMax - sum) / 2) / (2 * RgbMax - sum);
    const int32_t rDelta = ((cMax - r) * (HlsMax / 6) + delta / 2) / delta;
    const int32_t gDelta = ((cMax - g) * (HlsMax / 6) + delta / 2) / delta;
    const int32_t bDelta = ((cMax - b) * (HlsMax / 6) + delta / 2) / delta;
    // The largest channel picks the centre of the hue, 0 for red, 80 for green and 160 for blue,
    // and the other two move it by up to 40 either way. Only around red can it fall below 0, hence
    // the wrap.
    if (r == cMax)
        H = bDelta - gDelta;
    else if (g == cMax)
        H = HlsMax / 3 + rDelta - bDelta;
    else
        H = 2 * HlsMax / 3 + gDelta - rDelta;
    if (H < 0)
        H += HlsMax;
    if (H > HlsMax)
        H -= HlsMax;
}

// Gives one channel for a hue: it climbs from N1 to N2 over the first 40 steps, holds N2 up to
// 120, falls back to N1 by 160 and stays there. ColorsHlsToRgb offsets the hue by 80 at most, so a
// single wrap is enough.
int32_t ColorsHueToRgb(int32_t N1, int32_t N2, int32_t AHue)
{
    if (AHue < 0)
        AHue += HlsMax;
    if (AHue > HlsMax)
        AHue -= HlsMax;
    if (AHue < HlsMax / 6)
        return N1 + ((N2 - N1) * AHue + HlsMax / 12) / (HlsMax / 6);
    if (AHue < HlsMax / 2)
        return N2;
    if (AHue < HlsMax * 2 / 3)
        return N1 + ((N2 - N1) * (HlsMax * 2 / 3 - AHue) + HlsMax / 12) / (HlsMax / 6);
    return N1;
}

TColor ColorsHlsToRgb(int32_t H, int32_t L, int32_t S)
{
    int32_t r, g, b;
    if (S == 0) {
        r = g = b = L * RgbMax / HlsMax;
    } else {
        // magic2 is the largest channel and magic1 the smallest, both on the 0..240 scale and
        // equally far from L. With L 42 and S 238 they are 84 and 0.
        const int32_t magic2 = L <= HlsMax / 2 ? (L * (HlsMax + S) + HlsMax / 2) / HlsMax
                                               : L + S - (L * S + HlsMax / 2) / HlsMax;
        const int32_t magic1 = 2 * L - magic2;
        r = (ColorsHueToRgb(magic1, magic2, H + HlsMax / 3) * RgbMax + HlsMax / 2) / HlsMax;
        g = (ColorsHueToRgb(magic1, magic2, H) * RgbMax + HlsMax / 2) / HlsMax;
        b = (ColorsHueToRgb(magic1, magic2, H - HlsMax / 3) * RgbMax + HlsMax / 2) / HlsMax;
    }
    r = std::clamp(r, 0, RgbMax);
    g = std::clamp(g, 0, RgbMax);
    b = std::clamp(b, 0, RgbMax);
    return TColor(r | (g << 8) | (b << 16));
}

// The tags in the order they are written.
const char* const SColorTags[12] = {"backgroundColor", "eventColor", "supervisionColor",
                                    "supervisionChangeColor", "lessonChangeColor", "headerBgColor",
                                    "roomChangeColor", "messageColor", "additionalLessonColor",
                                    "absenceColor", "todayColor", "todayHeaderColor"};
const char* const SLegacyAdditionalLessonTag = "tag_additionalLessonColor";

TColor* ColorFields(TZETColors& AColors, int AIndex)
{
    // The order must match SColorTags entry by entry, or a colour is stored under another one's
    // tag. AIndex is not checked and must be 0 to 11; the returned pointer points into AColors.
    TColor* fields[12] = {&AColors.BackgroundColor, &AColors.EventColor, &AColors.SupervisionColor,
                          &AColors.SupervisionChangeColor, &AColors.LessonChangeColor,
                          &AColors.HeaderBgColor, &AColors.RoomChangeColor, &AColors.MessageColor,
                          &AColors.AdditionalLessonColor, &AColors.AbsenceColor, &AColors.TodayColor,
                          &AColors.TodayHeaderColor};
    return fields[AIndex];
}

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

TSkinControlColors SkinControlColorsByName(const QString& ASkinName)
{
    const TSkinColors skin = SkinColorsByName(ASkinName);
    int32_t h = 0, l = 0, s = 0;
    uColors_::ColorsRgbToHls(ColorToRGB(skin.RibbonFace), h, l, s);
    // Towards the text: darker on a light skin, lighter on a dark one.
    const int32_t toText = l >= uColors_::HlsMax / 2 ? -1 : 1;
    TSkinControlColors colors{};
    colors.Groove = skin.RibbonFace;
    colors.Button = skin.StatusBarFace;
    // The slider starts from whichever face is nearer the text, so it stands off both track and
    // buttons. Office2010Blue's ribbon face has luminance 216, so it counts as light, and the
    // status bar face goes from 198 to about 168 for the slider, 148 when hot and 138 for the
    // frame.
    colors.Handle = ShiftColorLuminance(toText < 0 ? skin.StatusBarFace : skin.RibbonFace, toText * 30);
    colors.HandleHot = ShiftColorLuminance(colors.Handle, toText * 20);
    colors.Frame = ShiftColorLuminance(colors.Handle, toText * 30);
    colors.Glyph = skin.RibbonText;
    colors.Tab = skin.StatusBarFace;
    colors.TabText = skin.StatusBarText;
    colors.TabSelected = skin.RibbonFace;
    colors.TabSelectedText = skin.RibbonText;
    return colors;
}

double ContrastRatio(TColor AColor1, TColor AColor2)
{
    auto luminance = [](TColor AColor) {
        const TColor rgb = ColorToRGB(AColor);
        auto channel = [](int AValue) {
            const double c = AValue / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        // The channels are made linear first, then weighted by how bright the eye sees them; the
        // weights add up to 1, so white gives 1 and black 0.
        return 0.2126 * channel(rgb & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF)
               + 0.0722 * channel((rgb >> 16) & 0xFF);
    };
    const double l1 = luminance(AColor1), l2 = luminance(AColor2);
    // The 0.05 keeps the divisor above 0 and sets the upper limit: 1.05 / 0.05 = 21.
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

TColor ReadableShade(TColor AFace, TColor AText, int32_t ASteps)
{
    constexpr double Readable = 4.5;
    int32_t h = 0, faceL = 0, textL = 0, s = 0;
    uColors_::ColorsRgbToHls(ColorToRGB(AFace), h, faceL, s);
    // h and s are overwritten here; only the two luminances matter, to tell which direction leads
    // to the text.
    uColors_::ColorsRgbToHls(ColorToRGB(AText), h, textL, s);
    const int32_t toText = textL >= faceL ? 1 : -1;
    const TColor towards = ShiftColorLuminance(AFace, toText * ASteps);
    const double towardsContrast = ContrastRatio(towards, AText);
    if (towardsContrast >= Readable)
        return towards;
    const TColor away = ShiftColorLuminance(AFace, -toText * ASteps);
    // Both shades can miss 4.5, for instance with a mid-tone text; on a tie the shade towards the
    // text wins.
    return ContrastRatio(away, AText) > towardsContrast ? away : towards;
}

TColor ReadableTextColor(TColor AFace)
{
    return ContrastRatio(AFace, clWhite) >= ContrastRatio(AFace, clBlack) ? clWhite : clBlack;
}

QString ColorToCssName(TColor AColor)
{
    return uColors_::ToQColor(AColor).name(QColor::HexRgb);
}

TColor ShiftColorLuminance(TColor AColor, int32_t ASteps)
{
    int32_t h = 0, l = 0, s = 0;
    uColors_::ColorsRgbToHls(ColorToRGB(AColor), h, l, s);
    // The clamp makes large steps stop at black or white. The trip through whole numbers rounds,
    // so even 0 steps can alter a colour: 0x808080 has L 120 and comes back as 0x7F7F7F.
    return uColors_::ColorsHlsToRgb(h, std::clamp(l + ASteps, 0, uColors_::HlsMax), s);
}

} // namespace platform

void SetAccentColor(TColor AColor)
{
    AccentColor = AColor;
    AccentButtonColor = AColor;
    AccentColorDark = platform::ShiftColorLuminance(AColor, -10);
    AccentShadowColor = platform::ShiftColorLuminance(AColor, -50);
    // Derived from the shadow just set, not from AColor, so the order matters. A base with
    // luminance 92 gives 82 for the dark accent, 42 for the shadow and 72 here.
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
    // The scheme has already been reset at this point, so a number out of range still changes the
    // options but leaves skin, ribbon and accent colours alone.
    if (ASkin < 0 || ASkin > MaxSkinIndex)
        return;
    const QString name = GetSkinNameByIndex(ASkin);
    if (host) {
        host->SetOptionsSkin(ASkin);
        host->SetOptionsColorScheme(GetSkinColorScheme(ASkin));
        host->SetRibbonColorSchemeName(name);
        host->SetNavBarSkinName(name);
    }
    // Runs without a host too, so the accent colours follow the skin even when no options or main
    // window take part.
    SetAccentColor(platform::SkinColorsByName(name).AccentPart);
}

void ApplySkin()
{
    if (TSkinHost* host = uColors_::gSkinHost)
        SetSkin(host->OptionsSkin());
}

void ApplyColorScheme()
{
}

// The header colour is worked out from the default background, whose luminance of 210 drops to
// 160; it does not follow later changes of BackgroundColor.
TZETColors::TZETColors()
    : HeaderBgColor(platform::ShiftColorLuminance(DefaultBackgroundColor, -50))
{
}

void TZETColors::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletDataStorage::ReadProperties(AReader);
    for (int i = 0; i < 12; ++i) {
        TColor* field = uColors_::ColorFields(*this, i);
        // The value held now is the fallback, so a missing tag leaves the default in place.
        TColor fallback = *field;
        // Older files hold the additional-lesson colour under another tag.
        // A binary image has no tags: it holds the values as they were
        // written, one for each colour, and a read of the old tag there
        // would take the next colour's value (as a failed load's restore
        // and the images the server exchanges do).
        if (field == &AdditionalLessonColor && !dynamic_cast<TMarletDataObjectBinReader*>(&AReader))
            fallback = AReader.ReadLongInt(QLatin1String(uColors_::SLegacyAdditionalLessonTag), fallback);
        *field = AReader.ReadLongInt(QLatin1String(uColors_::SColorTags[i]), fallback);
    }
}

void TZETColors::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletDataStorage::WriteProperties(AWriter);
    // A binary image is read back by position, so this loop and the one in ReadProperties must run
    // over the same fields in the same order, after the base class's own properties.
    for (int i = 0; i < 12; ++i)
        AWriter.WriteLongInt(QLatin1String(uColors_::SColorTags[i]), *uColors_::ColorFields(*this, i));
}

QString TZETColors::GetDefaultFileName() const
{
    return QStringLiteral("Tesmar.colors");
}

TZETColors* Colors()
{
    return uColors_::gColors;
}

void InitColors(const QString& AFileName)
{
    auto* colors = NewDataObject<TZETColors>();
    const QString fileName = AFileName.isEmpty() ? colors->GetDefaultFileName() : AFileName;
    colors->SetFileName(fileName);
    // Installed before loading, so Colors already has the defaults if the file is missing.
    uColors_::ReplaceColors(colors);
    if (!QFileInfo::exists(fileName))
        return;
    try {
        colors->LoadFromFile(fileName);
    } catch (...) {
        // Keep the unreadable file for the user before the defaults are
        // saved over it.
        const QString backup = fileName + QStringLiteral(".bak");
        // QFile::copy does not overwrite an existing file, so an earlier backup has to go first.
        QFile::remove(backup);
        QFile::copy(fileName, backup);
        // The failed load may have filled some fields, so a new object with untouched defaults
        // takes over; colors must not be used after the replacement.
        auto* fresh = NewDataObject<TZETColors>();
        fresh->SetFileName(fileName);
        uColors_::ReplaceColors(fresh);
    }
}

void DoneColors()
{
    uColors_::ReplaceColors(nullptr);
}

uint32_t ColorToARGB(TColor AColor)
{
    const uint32_t rgb = uint32_t(ColorToRGB(AColor));
    // Swaps red and blue and sets full opacity: 0xC26B01 becomes 0xFF016BC2.
    return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

TColor GetContrastTextColor(TColor ABackColor, TColor ATextColor)
{
    const float r = float(ABackColor & 0xFF), g = float((ABackColor >> 8) & 0xFF),
                b = float((ABackColor >> 16) & 0xFF);
    // The weights add up to 10, so the sum runs from 0 to just under 10 and below 6 counts as
    // dark. 0xC26B01 gives about 3.6 and gets white; 0xF1DBCD gives about 8.5 and keeps
    // ATextColor.
    const float sum = r * 2.5f / 256.0f + g * 6.25f / 256.0f + b * 1.25f / 256.0f;
    return sum < 6.0f ? clWhite : ATextColor;
}

TColor LightenColor(TColor AColor, int32_t ALuminance)
{
    if (AColor == clBlack || AColor == clNone || AColor == clWindow)
        return AColor;
    return platform::ShiftColorLuminance(AColor, ALuminance);
}

TColor DarkenColor(TColor AColor, int32_t ALuminance)
{
    // The sign is passed on unchanged, so a darker colour needs a negative ALuminance.
    return LightenColor(AColor, ALuminance);
}

TColor ColorOrDefault(TColor AColor, TColor ADefault)
{
    return AColor == clNone || AColor == clWindow ? ADefault : AColor;
}
