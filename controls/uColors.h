#pragma once
// The accent colours of the main window and the views, and the skins: a
// skin number names a skin and the ribbon colour scheme it selects. Setting
// a skin stores it in the options, hands its name to the ribbon and the
// navigation bar and takes the accent colours from it. The options and the
// main window sit above this library; they take part through TSkinHost.
#include "controls/VclColors.h"
#include "foundation/MarletDataObjects.h"

#include <QString>

#include <cstdint>

// The colour scheme of the plan views, kept in "Tesmar.colors" (data-object
// XML, twelve integer tags after the storage's own properties).
class TZETColors : public TMarletDataStorage
{
    MARLET_DATA_CLASS(TZETColors, TMarletDataStorage, "TZETColors")
public:
    static constexpr TColor DefaultBackgroundColor = 0xF1DBCD;

    TColor BackgroundColor = DefaultBackgroundColor;
    TColor EventColor = 0xFFFFFF;
    TColor SupervisionColor = 0x567821;
    TColor SupervisionChangeColor = 0x3C14DC;
    TColor LessonChangeColor = 0x3C14DC;
    TColor HeaderBgColor;
    TColor RoomChangeColor = 0x578B2E;
    TColor MessageColor = 0x80FFFF;
    TColor AdditionalLessonColor = 0xFF6600;
    TColor AbsenceColor = 0x3C14DC;
    TColor TodayColor = 0x8FCCFF;
    TColor TodayHeaderColor = 0xC26B01;

    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;
    // "Tesmar.colors".
    QString GetDefaultFileName() const override;

protected:
    TZETColors();
};

// The global colour scheme; nullptr before InitColors and after DoneColors.
TZETColors* Colors();
// Makes the global colour scheme and loads AFileName (the default file name
// when empty). A file that cannot be read is first copied to "<name>.bak"
// and the defaults stay in force; nothing is reported.
void InitColors(const QString& AFileName = QString());
void DoneColors();

// 0xAARRGGBB, opaque, of a colour (system colours resolved).
uint32_t ColorToARGB(TColor AColor);
// White on a dark background, else ATextColor. System colours are taken as
// they are (their low bytes), not resolved.
TColor GetContrastTextColor(TColor ABackColor, TColor ATextColor);
// The colour with its luminance (0..240 scale) raised or lowered by
// ALuminance; clBlack, clNone and clWindow stay as they are.
TColor LightenColor(TColor AColor, int32_t ALuminance);
TColor DarkenColor(TColor AColor, int32_t ALuminance);
// ADefault for clNone and clWindow, else AColor.
TColor ColorOrDefault(TColor AColor, TColor ADefault);

// The five accent colours; they start from 0xC26B01.
extern TColor AccentColor;
extern TColor AccentButtonColor;
extern TColor AccentColorDark;
extern TColor AccentShadowColor;
extern TColor AccentShadowLightColor;

// The highest skin number.
constexpr int32_t MaxSkinIndex = 11;

// The skin name of a skin number; "Office2010Blue" outside 1 .. 11.
QString GetSkinNameByIndex(int32_t ASkin);
// The ribbon colour scheme a skin number selects (0 blue, 1 black, 2 silver).
int32_t GetSkinColorScheme(int32_t ASkin);
// The skin name of a ribbon colour scheme.
QString GetColorSchemeName(int32_t AScheme);

// Sets the five accent colours from a base colour.
void SetAccentColor(TColor AColor);

namespace platform {
// The colours a skin paints the window parts with (our stand-in for the
// skins of the ribbon library). AccentPart is the colour the accent colours
// are taken from.
struct TSkinColors
{
    TColor RibbonFace;
    TColor RibbonText;
    TColor StatusBarFace;
    TColor StatusBarText;
    TColor AccentPart;
};
// The colours of a skin name; those of "Office2010Blue" for an unknown name.
TSkinColors SkinColorsByName(const QString& ASkinName);
// The colours a skin gives scroll bars and tab sets, worked out from its
// window-part colours: the track in the ribbon face, the arrow buttons and
// the unselected tabs in the status-bar face, the slider a shade off the
// faces (darker on a light skin, lighter on a dark one), glyphs and texts
// in the skin's text colours, the selected tab in the ribbon face.
struct TSkinControlColors
{
    TColor Groove;
    TColor Button;
    TColor Handle;
    TColor HandleHot;
    TColor Frame;
    TColor Glyph;
    TColor Tab;
    TColor TabText;
    TColor TabSelected;
    TColor TabSelectedText;
};
TSkinControlColors SkinControlColorsByName(const QString& ASkinName);
// The contrast of two colours as the ratio of their relative luminances
// (1 for equal colours up to 21 for black on white).
double ContrastRatio(TColor AColor1, TColor AColor2);
// A face ASteps luminance steps off AFace for a text in AText: towards the
// text while the text stays readable on it (a contrast of 4.5), else away
// from it; the more readable of the two when neither is.
TColor ReadableShade(TColor AFace, TColor AText, int32_t ASteps);
// Black or white, whichever reads better on AFace.
TColor ReadableTextColor(TColor AFace);
// "#rrggbb" of a colour, for style sheets; system colours resolved.
QString ColorToCssName(TColor AColor);
// Lightens (positive) or darkens (negative) a colour by a step of the
// 0..240 luminance scale; system colours are resolved first.
TColor ShiftColorLuminance(TColor AColor, int32_t ASteps);
} // namespace platform

// What a skin change reaches above this library: the options' skin and
// colour scheme, the main ribbon and the navigation bar.
class TSkinHost
{
public:
    virtual ~TSkinHost() = default;
    virtual int32_t OptionsSkin() const = 0;
    virtual void SetOptionsSkin(int32_t ASkin) = 0;
    virtual void SetOptionsColorScheme(int32_t AScheme) = 0;
    virtual void SetRibbonColorSchemeName(const QString& AName) = 0;
    virtual void SetNavBarSkinName(const QString& AName) = 0;
};
// Installs the host (not owned); nullptr removes it.
void SetSkinHost(TSkinHost* AHost);
TSkinHost* SkinHost();

// Applies a skin: colour scheme 0; for 0 .. 11 the skin and its scheme in
// the options, its name on the ribbon and the navigation bar, and the accent
// colours from its colours. Any other number only resets the scheme.
void SetSkin(int32_t ASkin);
// SetSkin with the skin of the options.
void ApplySkin();
// Called by the options dialog after the colour scheme choice; the skin
// already carries the scheme, so there is nothing left to do.
void ApplyColorScheme();
