#pragma once
// What the drawing library's tests share: the status an operation raises.
#include "controls/MarletGdiPlus.h"

namespace GdiPlusTestSupport {

// The status an operation raises, Ok when it raises nothing.
template <typename F>
TGPStatus StatusOf(F&& f)
{
    try {
        f();
    } catch (const EGdipError& e) {
        return e.Status();
    }
    return TGPStatus::Ok;
}

} // namespace GdiPlusTestSupport
