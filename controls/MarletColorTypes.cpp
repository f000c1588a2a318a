#include "controls/MarletColorTypes.h"

#include <array>
#include <cstddef>

namespace {

// The classic light desktop scheme, so that painted results do not depend on
// the desktop the program runs under. Indexes are the system colour numbers.
constexpr std::array<TColor, 31> kSystemColorsRGB = {
    0xC8C8C8, // scroll bar
    0x000000, // background
    0xD1B499, // active caption
    0xDBCDBF, // inactive caption
    0xF0F0F0, // menu
    0xFFFFFF, // window
    0x646464, // window frame
    0x000000, // menu text
    0x000000, // window text
    0x000000, // caption text
    0xB4B4B4, // active border
    0xFCF7F4, // inactive border
    0xABABAB, // application workspace
    0xFF9933, // highlight
    0xFFFFFF, // highlight text
    0xF0F0F0, // button face
    0xA0A0A0, // button shadow
    0x6D6D6D, // gray text
    0x000000, // button text
    0x000000, // inactive caption text
    0xFFFFFF, // button highlight
    0x696969, // 3D dark shadow
    0xE3E3E3, // 3D light
    0x000000, // info text
    0xE1FFFF, // info background
    0x000000, // (unused)
    0xCC6600, // hot light
    0xEAD1B9, // gradient active caption
    0xF2E4D7, // gradient inactive caption
    0xFF9933, // menu highlight
    0xF0F0F0, // menu bar
};

} // namespace

TColor ColorToRGB(TColor AColor)
{
    if (AColor == clNone)
        return clWhite;
    if (AColor == clDefault)
        return clBlack;
    if ((AColor & clSystemColor) == clSystemColor) {
        const int index = AColor & 0xFF;
        return index < int(kSystemColorsRGB.size()) ? kSystemColorsRGB[std::size_t(index)] : clBlack;
    }
    return AColor & 0xFFFFFF;
}
