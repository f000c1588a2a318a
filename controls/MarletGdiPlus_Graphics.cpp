// The graphics object: drawing, filling, text, images, clipping,
// transforms and states on the shared painter of a canvas.
#include "controls/MarletGdiPlus_Internal.h"

namespace MarletGdiPlus_ {

double GraphicsDpiY(const IGPGraphicsPtr& graphics)
{
    if (!graphics)
        return 96;
    GdipCheck(TGPStatus::NotImplemented);
    return 96;
}

double GraphicsUnitPixels(const IGPGraphicsPtr& graphics)
{
    if (!graphics)
        return 1;
    GdipCheck(TGPStatus::NotImplemented);
    return 1;
}

} // namespace MarletGdiPlus_
