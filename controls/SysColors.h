#pragma once
// The system colours by their classic index (0 scroll bar ... 30 gradient of
// an inactive caption), taken from the application's palette. A colour
// value with the high bit set names such a colour in its low byte.
#include <cstdint>

namespace platform {

// The colour as 0x00BBGGRR; indexes without a palette role give the
// window colour.
uint32_t SysColorRef(int index);

} // namespace platform
