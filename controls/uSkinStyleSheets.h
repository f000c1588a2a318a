#pragma once
// Style sheets that give scroll bars and tab sets the colours of a skin
// (platform::SkinControlColorsByName in uColors).
#include <QString>

namespace platform {
struct TSkinControlColors;
// Scroll bars of 17 pixels: the track, the slider with its hover shade and
// frame, the arrow buttons and their glyphs.
QString SkinScrollBarStyleSheet(const TSkinControlColors& AColors);
// The style sheet that gives a tab set a skin's tab colours; ATabSize holds
// the size rules of one tab (for example "width: 38px;").
QString SkinTabSetStyleSheet(const TSkinControlColors& AColors, const QString& ATabSize);
} // namespace platform
