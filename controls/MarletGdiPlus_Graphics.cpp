// The graphics object: drawing, filling, text, images, clipping,
// transforms and states on the shared painter of a canvas. Each graphics
// object keeps its own state (world and page transform, clip, quality
// settings) and sets it on the painter before every operation, so that any
// number of graphics objects can share one canvas.
#include "controls/MarletGdiPlus_Internal.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QRegion>

#include <cmath>

namespace MarletGdiPlus_ {

// Turns drawing calls given in world coordinates into QPainterPath shapes, text runs or image
// copies and paints them with QPainter. Shape calls check their arguments, build a path and pass
// it to Stroke or Fill; these, like the text and image calls, must first call Prepare, which loads
// this object's transform, clip and hints into the painter. Points go from world to page to device
// through WorldToDevice, while clips are stored in device coordinates and mapped back when a
// caller asks for them. Save, Restore and containers copy the whole state to and from one stack.
std::vector<QPointF> GdipArcPoints(double x, double y, double w, double h, double start, double sweep);
std::vector<QPointF> GdipCurvePoints(const std::vector<QPointF>& p, bool closed, float tension, int offset,
                                     int segments);
QPainterPath GdipCombine(const QPainterPath& a, const QPainterPath& b, TGPCombineMode mode);
bool GdipPathIsEmpty(const QPainterPath& p);
QPainterPath GdipRectPath(const QRectF& r);

// What Save and BeginContainer keep and Restore and EndContainer bring back.
struct TGdipGraphicsState
{
    // World to page units; WorldToDevice puts the page factor and Base behind it.
    QTransform World;
    TGPUnit PageUnit = TGPUnit::UnitDisplay;
    // A further factor on the page unit. It must stay above zero, since font and image sizes are
    // divided by PageFactor.
    float PageScale = 1;
    // The device space of a container, and the clip its parent gave it.
    QTransform Base;
    // In device coordinates and read only while BaseInfinite is false. A clip set inside the
    // container is intersected with it, so the container cannot draw outside its parent's clip.
    QPainterPath BaseClip;
    // Tells "no limit" from "nothing visible": an empty BaseClip with this flag false hides all
    // drawing, whereas with the flag true the path is not looked at.
    bool BaseInfinite = true;
    // The clip in device coordinates.
    QPainterPath Clip;
    // While true, Clip is ignored. Code that sets Clip must set this flag with it, as CombineClip
    // and ResetClip do.
    bool ClipInfinite = true;
    TGPSmoothingMode Smoothing = SmoothingModeNone;
    TGPTextRenderingHint TextHint = TextRenderingHintSystemDefault;
    uint32_t TextContrast = 4;
    TGPCompositingMode Compositing = CompositingModeSourceOver;
    TGPCompositingQuality CompositingQuality = 0;
    TGPInterpolationMode Interpolation = 0;
    TGPPixelOffsetMode PixelOffset = 0;
    // The device point from which hatch patterns are laid out; BrushOf reads it.
    TGPPoint RenderingOrigin;
};

namespace {

// Brings integer and float points into one form, so that both overloads of a drawing call end in
// the same helper.
template <typename P>
std::vector<QPointF> GdipGraphicsPoints(const std::vector<P>& points)
{
    // An empty list is a caller's error here. The helpers' own checks for too few points come
    // later and report InvalidParameter.
    GDIP_ASSERT(!points.empty());
    std::vector<QPointF> out;
    out.reserve(points.size());
    for (const P& p : points)
        out.emplace_back(p.X, p.Y);
    return out;
}

// Expects a start point followed by groups of three: two control points and an end point. Seven
// points give two curves, from indexes 1 to 3 and 4 to 6; points left over at the end that fill no
// group are ignored. The list must not be empty, as pts[0] is read unchecked.
QPainterPath GdipBezierPath(const std::vector<QPointF>& pts, bool closed)
{
    QPainterPath path;
    path.moveTo(pts[0]);
    for (size_t i = 1; i + 2 < pts.size(); i += 3)
        path.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
    if (closed)
        path.closeSubpath();
    return path;
}

QPolygonF GdipPolygon(const std::vector<QPointF>& pts) { return QPolygonF(QList<QPointF>(pts.begin(), pts.end())); }

} // namespace

// The area a line cap adds at an end point: dir points out of the line,
// w is the pen width. Anchor caps are centred on the point and twice the
// width; custom caps take their path in units of the width, y along dir.
QPainterPath GdipCapArea(const QPointF& p, const QPointF& dir, double w, TGPLineCap cap, const TNativeLineCap* custom,
                         QPainterPath* customStroke)
{
    // The line's direction turned by a quarter, so n runs across the line and dir along it. Both
    // have length 1, which lets the shapes below be written directly in pen widths.
    const QPointF n(-dir.y(), dir.x());
    const double h = w / 2;
    QPainterPath area;
    // With winding fill, parts of a shape that overlap in the same direction stay filled instead
    // of cancelling out.
    area.setFillRule(Qt::WindingFill);
    switch (cap) {
    case LineCapSquare:
        // Reaches half a width past the end. With p (10,0), dir (1,0) and w 4 it covers x from 10
        // to 12 and y from -2 to 2.
        area.addPolygon(QPolygonF({p + n * h, p + n * h + dir * h, p - n * h + dir * h, p - n * h}));
        break;
    case LineCapRound: area.addEllipse(p, h, h); break;
    case LineCapTriangle: area.addPolygon(QPolygonF({p + n * h, p + dir * h, p - n * h})); break;
    case 0x11: // square anchor
        area.addPolygon(QPolygonF({p + (n + dir) * w, p + (dir - n) * w, p - (n + dir) * w, p + (n - dir) * w}));
        break;
    case 0x12: area.addEllipse(p, w, w); break; // round anchor
    case 0x13: // diamond anchor
        area.addPolygon(QPolygonF({p + dir * w, p + n * w, p - dir * w, p - n * w}));
        break;
    case 0x14: // arrow anchor: the tip on the end point
        area.addPolygon(QPolygonF({p, p - dir * (2 * w) + n * w, p - dir * (2 * w) - n * w}));
        break;
    case LineCapCustom:
        // Without a custom cap object the area stays empty and the end looks flat.
        if (custom) {
            const double scale = w * custom->WidthScale;
            // Sends the cap's x axis across the line and its y axis along dir, scales both by the
            // pen width times WidthScale, and puts the cap's origin on the end point.
            const QTransform map(n.x() * scale, n.y() * scale, dir.x() * scale, dir.y() * scale, p.x(), p.y());
            if (custom->HasFill)
                area = map.map(custom->FillPath);
            if (custom->HasStroke && customStroke)
                *customStroke = map.map(custom->StrokePath);
        }
        break;
    default: break;
    }
    area.closeSubpath();
    return area;
}

// The ends of the open figures of a path with the direction out of the
// line at each (start first).
struct TGdipLineEnd
{
    QPointF Point, Out;
    bool Start;
};

// Walks the path figure by figure and gives two entries for each open one. Stroke uses them to
// place caps that the Qt pen cannot draw itself.
std::vector<TGdipLineEnd> GdipOpenEnds(const QPainterPath& path)
{
    std::vector<TGdipLineEnd> ends;
    const int n = path.elementCount();
    int first = 0;
    const auto unit = [](QPointF v) {
        const double len = std::hypot(v.x(), v.y());
        // A zero vector has no direction; the fallback avoids a division by zero.
        return len > 0 ? v / len : QPointF(1, 0);
    };
    // Runs one step past the last element, so that the last figure is closed off by the same code
    // as those followed by a MoveTo.
    for (int i = 1; i <= n; ++i) {
        if (i < n && path.elementAt(i).type != QPainterPath::MoveToElement)
            continue;
        const int last = i - 1;
        const QPointF a = path.elementAt(first), b = path.elementAt(last);
        // A figure that ends where it began counts as closed and gets no caps, whether it was
        // closed explicitly or its last point just meets the first. A lone MoveTo is skipped too.
        if (last > first && a != b) {
            // Looks for the nearest element that differs from the end point, because a repeated
            // point or a control point lying on the end gives no direction. For (0,0), (0,0),
            // (10,0) the start uses the third element and points out along (-1,0). The search
            // stops at the other end, which is known to differ.
            int k = first + 1;
            while (k < last && QPointF(path.elementAt(k)) == a)
                ++k;
            int m = last - 1;
            while (m > first && QPointF(path.elementAt(m)) == b)
                --m;
            ends.push_back({a, unit(a - QPointF(path.elementAt(k))), true});
            ends.push_back({b, unit(b - QPointF(path.elementAt(m))), false});
        }
        first = i;
    }
    return ends;
}

// The state and painting core behind a graphics object. The public class checks and converts
// arguments; this one knows how units, clip, pens and brushes reach the painter.
struct TNativeGraphics : TNativeObject
{
    // Not owned. The creator has to keep it alive; for a canvas that belongs to an image, the
    // Image field below does so.
    platform::TPaintCanvas* Canvas = nullptr;
    IGPImagePtr Image; // an image drawn on stays alive with its graphics object
    TGdipGraphicsState S;
    // States put away by Save and Enter, oldest first, each with the number handed to the caller.
    std::vector<std::pair<uint32_t, TGdipGraphicsState>> Stack;
    // Lies outside the saved state on purpose: restoring does not turn the count back, so the
    // number of a dropped state is not handed out again soon and mistaken for a newer one.
    uint32_t NextState = 1;

    double DpiX() const { return Canvas->DpiX(); }
    double DpiY() const { return Canvas->DpiY(); }

    // Device pixels per page unit.
    double PageFactor() const
    {
        // Units not listed below count as one device pixel. At 96 dpi a point is 96 / 72 = 1.333
        // pixels, and with a page scale of 2 it becomes 2.667. The vertical resolution is used for
        // both axes, so the page scale is uniform.
        double f = 1;
        switch (S.PageUnit) {
        case TGPUnit::UnitPoint: f = DpiY() / 72.0; break;
        case TGPUnit::UnitInch: f = DpiY(); break;
        case TGPUnit::UnitDocument: f = DpiY() / 300.0; break;
        case TGPUnit::UnitMillimeter: f = DpiY() / 25.4; break;
        default: break;
        }
        return f * S.PageScale;
    }
    // QTransform products apply the left factor first: the page scale, then the container's Base.
    // Outside a container Base is the identity.
    QTransform PageToDevice() const { return QTransform::fromScale(PageFactor(), PageFactor()) * S.Base; }
    QTransform WorldToDevice() const { return S.World * PageToDevice(); }

    QRectF DeviceRect() const
    {
        // The whole paint device in its own pixels; Clear, FillRegion and VisibleClip use it as
        // the outer limit.
        const QPaintDevice* d = Canvas->Device();
        return QRectF(0, 0, d->width(), d->height());
    }
    // The clip in device coordinates that drawing obeys (nothing for none).
    bool EffectiveClip(QPainterPath& clip) const
    {
        // False means no clip at all, and the output path is then left untouched. Callers must
        // test the result and not the path, since an empty path with a true result means that
        // nothing is visible.
        if (S.ClipInfinite && S.BaseInfinite)
            return false;
        if (S.ClipInfinite)
            clip = S.BaseClip;
        else if (S.BaseInfinite)
            clip = S.Clip;
        else
            clip = S.BaseClip.intersected(S.Clip);
        return true;
    }

    // Sets this object's state on the shared painter.
    QPainter* Prepare()
    {
        // Must be called at the start of each drawing operation, as another graphics object may
        // have changed the painter since the last one. Settings an operation makes afterwards,
        // such as an extra clip, last only until the next call.
        QPainter* p = Canvas->Painter();
        if (!p->isActive())
            GdipCheck(TGPStatus::WrongState);
        // The clip is held in device coordinates, and the painter reads a clip path through its
        // current transform. The transform is therefore reset first and the world transform set
        // only after the clip; in the other order the clip would be transformed twice.
        p->resetTransform();
        QPainterPath clip;
        if (EffectiveClip(clip))
            p->setClipPath(clip, Qt::ReplaceClip);
        else
            p->setClipping(false);
        // From here on, whatever the caller draws or clips is taken in world coordinates.
        p->setTransform(WorldToDevice());
        const bool aa = S.Smoothing == SmoothingModeHighQuality || S.Smoothing == SmoothingModeAntiAlias ||
                        S.Smoothing == 5 || S.Smoothing == 6;
        p->setRenderHint(QPainter::Antialiasing, aa);
        // Text smoothing follows the text hint alone, so shapes and text can differ in this.
        p->setRenderHint(QPainter::TextAntialiasing, S.TextHint != TextRenderingHintSingleBitPerPixel &&
                                                         S.TextHint != TextRenderingHintSingleBitPerPixelGridFit);
        p->setRenderHint(QPainter::SmoothPixmapTransform, S.Interpolation != 5 && S.Interpolation != 1);
        p->setCompositionMode(S.Compositing == CompositingModeSourceCopy ? QPainter::CompositionMode_Source
                                                                         : QPainter::CompositionMode_SourceOver);
        // The brush origin and opacity have no counterpart in the state, so they are put back to
        // neutral values in case earlier drawing changed them.
        p->setBrushOrigin(0, 0);
        p->setOpacity(1);
        return p;
    }

    // The Qt brush of a native brush; hatches stay aligned with the device
    // (from the rendering origin) whatever the world transform.
    QBrush BrushOf(const TBrushFill& fill) const
    {
        // Painting applies WorldToDevice to the brush as well. Setting its inverse on a hatch
        // brush cancels that, which leaves only the shift to the rendering origin; the hatch lines
        // therefore keep their size when the drawing is scaled.
        QBrush brush = fill.ToQBrush();
        if (fill.Type == BrushTypeHatchFill)
            brush.setTransform(QTransform::fromTranslate(S.RenderingOrigin.X, S.RenderingOrigin.Y) *
                               WorldToDevice().inverted());
        return brush;
    }
    QPen PenOf(const TNativePen& pen) const
    {
        // The pen's fill goes through BrushOf, so a hatched pen follows the same device alignment
        // as a hatched brush.
        QPen q = pen.ToQPen();
        q.setBrush(BrushOf(pen.Fill));
        return q;
    }

    void Stroke(const IGPPenPtr& pen, const QPainterPath& path)
    {
        const TNativePen* native = NativeOf<TNativePen>(pen);
        // Has to come before the inset clip below, because Prepare replaces the painter's clip.
        QPainter* p = Prepare();
        QPen q = PenOf(*native);
        if (native->Alignment == 1 && native->Width > 0) {
            // An inset pen stays inside closed shapes: twice as wide, clipped
            // to the shape.
            p->setClipPath(path, Qt::IntersectClip);
            // A stroke lies half on each side of its outline. For a width of 4 the pen is set to 8
            // and the clip leaves the inner 4.
            q.setWidthF(native->Width * 2);
        }
        // Flat, square and round caps that are equal at both ends exist in Qt, so the pen made by
        // PenOf can draw them with the stroke in one go.
        const bool simple = native->StartCap == native->EndCap &&
                            (native->StartCap == LineCapFlat || native->StartCap == LineCapSquare ||
                             native->StartCap == LineCapRound);
        // Caps are sized by the pen width; at zero or less they would have no area to add.
        if (simple || native->Width <= 0) {
            p->strokePath(path, q);
            return;
        }
        // Caps that differ between the ends, or that Qt has not, are drawn
        // onto the ends of a flat-capped stroke.
        q.setCapStyle(Qt::FlatCap);
        p->strokePath(path, q);
        const double w = native->Width;
        // Closed figures give no ends here, so only open lines receive caps.
        for (const TGdipLineEnd& end : GdipOpenEnds(path)) {
            QPainterPath stroke;
            const TGPLineCap cap = end.Start ? native->StartCap : native->EndCap;
            const TNativeLineCap* custom = end.Start ? native->CustomStart.get() : native->CustomEnd.get();
            const QPainterPath area = GdipCapArea(end.Point, end.Out, w, cap, custom, &stroke);
            // Painted with the pen's own brush, so that line and cap share one colour or pattern.
            p->fillPath(area, q.brush());
            // Only a custom cap with an outline fills this path; it is drawn with the flat-capped
            // pen at the line's width.
            if (!stroke.isEmpty())
                p->strokePath(stroke, q);
        }
    }
    void Fill(const IGPBrushPtr& brush, const QPainterPath& path)
    {
        const TNativeBrush* native = NativeOf<TNativeBrush>(brush);
        QPainter* p = Prepare();
        // Other wrap modes repeat the texture and fill the whole path. Clamp needs its own case
        // because a Qt texture brush tiles by itself.
        if (native->Type == BrushTypeTextureFill && native->WrapMode == TGPWrapMode::WrapModeClamp) {
            // A clamped texture covers its image once.
            QPainterPath once;
            once.addRect(QRectF(native->Texture.rect()));
            // The image rectangle is carried into world space by the brush's transform and cut
            // with the shape. Parts of the shape outside the image stay unpainted.
            p->fillPath(path.intersected(native->Transform.map(once)), BrushOf(*native));
            return;
        }
        p->fillPath(path, BrushOf(*native));
    }

    // A clip operand in world coordinates, made device coordinates.
    void CombineClip(const QPainterPath& world, TGPCombineMode mode, bool infiniteOperand = false)
    {
        const QPainterPath device = infiniteOperand ? TNativeRegion::InfinitePath() : WorldToDevice().map(world);
        // Replacing does not depend on the old clip, so the path operation is skipped and the
        // infinite flag is taken straight from the operand.
        if (mode == CombineModeReplace) {
            S.Clip = device;
            S.ClipInfinite = infiniteOperand;
            return;
        }
        // An unlimited clip is stored as a flag, not a path. It is turned into the large
        // stand-for-all path here so that GdipCombine can subtract from it or intersect it.
        const QPainterPath current = S.ClipInfinite ? TNativeRegion::InfinitePath() : S.Clip;
        QPainterPath result = GdipCombine(current, device, mode);
        // Finds out whether the result is unlimited again. Equal bounds are not enough: unlimited
        // minus a small rectangle has the same bounds but a hole, and the second test rejects
        // that. The rectangle is drawn in by 1 to keep the test off the outer edge.
        S.ClipInfinite = result.boundingRect() == TNativeRegion::InfiniteRect() &&
                         result.contains(TNativeRegion::InfiniteRect().adjusted(1, 1, -1, -1));
        S.Clip = result;
    }

    // The world transform's font em for a font.
    double EmWorld(const TNativeFont& font) const
    {
        // A size in world units needs no conversion, since the painter's transform scales it along
        // with everything else.
        if (font.Unit == TGPUnit::UnitWorld)
            return font.EmSize;
        // Divides the page factor out because the painter multiplies it in again. If the font
        // comes to 16 pixels and the page factor is 1.333, the em is 12 units and is drawn 16
        // pixels high. The world transform is not divided out, so it does scale the text.
        return font.EmPixels(DpiY()) / PageFactor();
    }
    QFont QFontOf(const TNativeFont& font) const
    {
        // Drawing and measuring both get their font here, so that measured sizes agree with what
        // is drawn.
        QFont f = font.ToQFont(EmWorld(font), DpiY());
        // The painter's text hint is set in Prepare; the font's style strategy is set as well so
        // that the single-bit hints also hold for the font itself.
        if (S.TextHint == TextRenderingHintSingleBitPerPixel || S.TextHint == TextRenderingHintSingleBitPerPixelGridFit)
            f.setStyleStrategy(QFont::NoAntialias);
        return f;
    }
};

// Vertical resolution for code that may have no graphics object; 96 dpi is assumed then.
double GraphicsDpiY(const IGPGraphicsPtr& graphics)
{
    if (!graphics)
        return 96;
    return NativeOf<TNativeGraphics>(graphics)->DpiY();
}

// Device pixels in one page unit, or 1 without a graphics object, so that sizes pass unchanged.
double GraphicsUnitPixels(const IGPGraphicsPtr& graphics)
{
    if (!graphics)
        return 1;
    return NativeOf<TNativeGraphics>(graphics)->PageFactor();
}

// The public face of TNativeGraphics. Overloads with integer points or rectangles are widened and
// sent to the float or QPointF versions, so checks and drawing exist once for each shape.
class TGPGraphicsImpl final : public TGdiplusBase<IGPGraphics, TNativeGraphics>
{
public:
    using TGdiplusBase::TGdiplusBase;

    // Returns a changeable reference even from const methods, because the state belongs to the
    // native object and not to this wrapper.
    TNativeGraphics& G() const { return *Native(); }
    TGdipGraphicsState& S() const { return Native()->S; }

    TGPPoint GetRenderingOrigin() const override { return S().RenderingOrigin; }
    void SetRenderingOrigin(const TGPPoint& Value) override { S().RenderingOrigin = Value; }
    TGPCompositingMode GetCompositingMode() const override { return S().Compositing; }
    void SetCompositingMode(TGPCompositingMode Value) override
    {
        CheckRange(Value, 0, 1);
        S().Compositing = Value;
    }
    TGPCompositingQuality GetCompositingQuality() const override { return S().CompositingQuality; }
    void SetCompositingQuality(TGPCompositingQuality Value) override
    {
        CheckRange(Value, 0, 4);
        S().CompositingQuality = Value;
    }
    TGPTextRenderingHint GetTextRenderingHint() const override { return S().TextHint; }
    void SetTextRenderingHint(TGPTextRenderingHint Value) override
    {
        CheckRange(Value, 0, 5);
        S().TextHint = Value;
    }
    uint32_t GetTextContrast() const override { return S().TextContrast; }
    void SetTextContrast(uint32_t Value) override
    {
        if (Value > 12)
            GdipCheck(TGPStatus::InvalidParameter);
        S().TextContrast = Value;
    }
    TGPInterpolationMode GetInterpolationMode() const override { return S().Interpolation; }
    void SetInterpolationMode(TGPInterpolationMode Value) override
    {
        CheckRange(Value, 0, 7);
        S().Interpolation = Value;
    }
    TGPSmoothingMode GetSmoothingMode() const override { return S().Smoothing; }
    void SetSmoothingMode(TGPSmoothingMode Value) override
    {
        CheckRange(Value, 0, 6);
        S().Smoothing = Value;
    }
    TGPPixelOffsetMode GetPixelOffsetMode() const override { return S().PixelOffset; }
    void SetPixelOffsetMode(TGPPixelOffsetMode Value) override
    {
        CheckRange(Value, 0, 4);
        S().PixelOffset = Value;
    }
    IGPMatrixPtr GetTransform() const override { return WrapMatrix(S().World); }
    void SetTransform(const IGPMatrixPtr& Matrix) override { S().World = NativeOf<TNativeMatrix>(Matrix)->M; }
    TGPUnit GetPageUnit() const override { return S().PageUnit; }
    void SetPageUnit(TGPUnit Value) override
    {
        // The page unit says how large a page unit is on the device, which UnitWorld cannot
        // express, so it is refused along with values outside 0 to 6.
        if (Value == TGPUnit::UnitWorld || int(Value) < 0 || int(Value) > 6)
            GdipCheck(TGPStatus::InvalidParameter);
        S().PageUnit = Value;
    }
    float GetPageScale() const override { return S().PageScale; }
    void SetPageScale(float Value) override
    {
        // Written as a negated comparison so that NaN is refused as well as zero and negative
        // values.
        if (!(Value > 0))
            GdipCheck(TGPStatus::InvalidParameter);
        S().PageScale = Value;
    }
    float GetDpiX() const override { return float(G().DpiX()); }
    float GetDpiY() const override { return float(G().DpiY()); }
    IGPRegionPtr GetClip() const override
    {
        // Returns the clip that drawing really obeys, including the one inherited from a
        // container, in world coordinates. Later changes of the transform do not alter the
        // returned region.
        auto* region = new TNativeRegion;
        QPainterPath clip;
        region->Path = G().EffectiveClip(clip) ? G().WorldToDevice().inverted().map(clip) : TNativeRegion::InfinitePath();
        return WrapRegion(region);
    }
    void SetClip(const IGPRegionPtr& Region) override { SetClip(Region, CombineModeReplace); }
    TGPRectF GetClipBounds() const override
    {
        // The bounds are taken after mapping back to world space. Under a rotation they can
        // therefore be larger than the clip itself.
        QPainterPath clip;
        const QRectF r = G().EffectiveClip(clip) ? G().WorldToDevice().inverted().map(clip).boundingRect()
                                                 : TNativeRegion::InfiniteRect();
        return ToRectF(r);
    }
    TGPRect GetClipBoundsI() const override { return ToRect(GetClipBounds()); }
    bool IsClipEmpty() const override
    {
        QPainterPath clip;
        // Without a clip the first test is false, so an unlimited clip is not reported as empty.
        return G().EffectiveClip(clip) && GdipPathIsEmpty(clip);
    }
    TGPRectF GetVisibleClipBounds() const override
    {
        const QPainterPath visible = VisibleClip();
        // Answers with an all-zero rectangle when nothing is visible, instead of mapping an empty
        // path.
        if (GdipPathIsEmpty(visible))
            return TGPRectF{};
        return ToRectF(G().WorldToDevice().inverted().map(visible).boundingRect());
    }
    TGPRect GetVisibleClipBoundsI() const override { return ToRect(GetVisibleClipBounds()); }
    bool IsVisibleClipEmpty() const override { return GdipPathIsEmpty(VisibleClip()); }
    TGPStatus Flush(TGPFlushIntention /*Intention*/) override
    {
        // Completes what was drawn; never raises.
        if (FNativeHandle)
            static_cast<TNativeGraphics*>(FNativeHandle)->Canvas->EndPaint();
        return TGPStatus::Ok;
    }
    // The device handle is the canvas itself, so drawing through it goes to the same painter
    // target. Nothing is locked or copied.
    HDC GetDC() override { return G().Canvas; }
    void ReleaseDC(HDC DC) override
    {
        // Only the handle that GetDC returned is accepted; there is nothing to give back, so no
        // other work follows.
        if (DC != G().Canvas)
            GdipCheck(TGPStatus::InvalidParameter);
    }
    void ResetTransform() override { S().World.reset(); }
    void MultiplyTransform(const IGPMatrixPtr& Matrix, TGPMatrixOrder Order) override
    {
        S().World = Compose(S().World, NativeOf<TNativeMatrix>(Matrix)->M, Order);
    }
    void TranslateTransform(float DX, float DY, TGPMatrixOrder Order) override
    {
        S().World = Compose(S().World, QTransform::fromTranslate(DX, DY), Order);
    }
    void ScaleTransform(float SX, float SY, TGPMatrixOrder Order) override
    {
        S().World = Compose(S().World, QTransform::fromScale(SX, SY), Order);
    }
    void RotateTransform(float Angle, TGPMatrixOrder Order) override
    {
        // The angle is in degrees, as QTransform::rotate takes it, and positive angles turn
        // clockwise while y points down.
        S().World = Compose(S().World, QTransform().rotate(Angle), Order);
    }
    void TransformPoints(TGPCoordinateSpace DestSpace, TGPCoordinateSpace SrcSpace,
                         std::vector<TGPPointF>& Points) const override
    {
        GDIP_ASSERT(!Points.empty());
        // Goes from the source space to the device and from there back into the target space. For
        // world to page this leaves just the world transform. QTransform::inverted gives the
        // identity for a matrix that has no inverse, so a singular target space does not fail
        // here.
        const QTransform m = SpaceToDevice(SrcSpace) * SpaceToDevice(DestSpace).inverted();
        for (TGPPointF& p : Points) {
            const QPointF q = m.map(QPointF(p.X, p.Y));
            p = TGPPointF{float(q.x()), float(q.y())};
        }
    }
    void TransformPoints(TGPCoordinateSpace DestSpace, TGPCoordinateSpace SrcSpace,
                         std::vector<TGPPoint>& Points) const override
    {
        GDIP_ASSERT(!Points.empty());
        const QTransform m = SpaceToDevice(SrcSpace) * SpaceToDevice(DestSpace).inverted();
        for (TGPPoint& p : Points) {
            const QPointF q = m.map(QPointF(p.X, p.Y));
            // Rounds to the nearest integer, with halves going away from zero: 2.5 becomes 3 and
            // -2.5 becomes -3.
            p = TGPPoint{int32_t(std::lround(q.x())), int32_t(std::lround(q.y()))};
        }
    }
    TGPColor GetNearestColor(TGPColor Color) const override { return Color; } // a true-colour device

    void DrawLine(const IGPPenPtr& Pen, float X1, float Y1, float X2, float Y2) override
    {
        QPainterPath path;
        path.moveTo(X1, Y1);
        path.lineTo(X2, Y2);
        G().Stroke(Pen, path);
    }
    void DrawLines(const IGPPenPtr& Pen, const std::vector<TGPPointF>& Points) override
    {
        DrawLinesQ(Pen, GdipGraphicsPoints(Points));
    }
    void DrawLines(const IGPPenPtr& Pen, const std::vector<TGPPoint>& Points) override
    {
        DrawLinesQ(Pen, GdipGraphicsPoints(Points));
    }
    void DrawArc(const IGPPenPtr& Pen, float X, float Y, float Width, float Height, float StartAngle,
                 float SweepAngle) override
    {
        // An arc needs a box with positive width and height; anything else is refused before the
        // points are computed.
        CheckSize(Width, Height);
        G().Stroke(Pen, GdipBezierPath(GdipArcPoints(X, Y, Width, Height, StartAngle, SweepAngle), false));
    }
    void DrawBeziers(const IGPPenPtr& Pen, const std::vector<TGPPointF>& Points) override
    {
        DrawBeziersQ(Pen, GdipGraphicsPoints(Points));
    }
    void DrawBeziers(const IGPPenPtr& Pen, const std::vector<TGPPoint>& Points) override
    {
        DrawBeziersQ(Pen, GdipGraphicsPoints(Points));
    }
    void DrawRectangles(const IGPPenPtr& Pen, const std::vector<TGPRectF>& Rects) override
    {
        GDIP_ASSERT(!Rects.empty());
        // All rectangles go into one path and one stroke, so the painter is prepared only once.
        QPainterPath path;
        for (const TGPRectF& r : Rects)
            path.addRect(QRectF(r.X, r.Y, r.Width, r.Height));
        G().Stroke(Pen, path);
    }
    void DrawRectangles(const IGPPenPtr& Pen, const std::vector<TGPRect>& Rects) override
    {
        DrawRectangles(Pen, ToRectsF(Rects));
    }
    void DrawEllipse(const IGPPenPtr& Pen, float X, float Y, float Width, float Height) override
    {
        G().Stroke(Pen, GdipBezierPath(GdipArcPoints(X, Y, Width, Height, 0, 360), true));
    }
    void DrawPie(const IGPPenPtr& Pen, float X, float Y, float Width, float Height, float StartAngle,
                 float SweepAngle) override
    {
        G().Stroke(Pen, PiePath(X, Y, Width, Height, StartAngle, SweepAngle));
    }
    void DrawPolygon(const IGPPenPtr& Pen, const std::vector<TGPPointF>& Points) override
    {
        DrawPolygonQ(Pen, GdipGraphicsPoints(Points));
    }
    void DrawPolygon(const IGPPenPtr& Pen, const std::vector<TGPPoint>& Points) override
    {
        DrawPolygonQ(Pen, GdipGraphicsPoints(Points));
    }
    void DrawPath(const IGPPenPtr& Pen, const IGPGraphicsPathPtr& Path) override
    {
        G().Stroke(Pen, NativeOf<TNativePath>(Path)->ToQPainterPath());
    }
    void DrawCurve(const IGPPenPtr& Pen, const std::vector<TGPPointF>& Points, int32_t Offset, int32_t NumberOfSegments,
                   float Tension) override
    {
        DrawCurveQ(Pen, GdipGraphicsPoints(Points), Offset, NumberOfSegments, Tension);
    }
    void DrawCurve(const IGPPenPtr& Pen, const std::vector<TGPPoint>& Points, int32_t Offset, int32_t NumberOfSegments,
                   float Tension) override
    {
        DrawCurveQ(Pen, GdipGraphicsPoints(Points), Offset, NumberOfSegments, Tension);
    }
    void DrawClosedCurve(const IGPPenPtr& Pen, const std::vector<TGPPointF>& Points, float Tension) override
    {
        // The fill mode does not affect a plain stroke. It counts only for an inset pen, where
        // Stroke uses this path as a clip.
        G().Stroke(Pen, ClosedCurvePath(GdipGraphicsPoints(Points), Tension, TGPFillMode::FillModeAlternate));
    }
    void DrawClosedCurve(const IGPPenPtr& Pen, const std::vector<TGPPoint>& Points, float Tension) override
    {
        G().Stroke(Pen, ClosedCurvePath(GdipGraphicsPoints(Points), Tension, TGPFillMode::FillModeAlternate));
    }
    void Clear(TGPColor Color) override
    {
        // Replaces every pixel inside the clip.
        QPainter* p = G().Prepare();
        // Source mode overwrites colour and alpha, so clearing with a transparent colour really
        // empties the pixels. It overrides the mode set by Prepare and has to follow it.
        p->setCompositionMode(QPainter::CompositionMode_Source);
        // The painter works in world coordinates, so the device rectangle is mapped back. Under a
        // rotation mapRect gives the enclosing rectangle, which still covers the whole device.
        p->fillRect(G().WorldToDevice().inverted().mapRect(G().DeviceRect()), ToQColor(Color));
    }

    void FillRectangles(const IGPBrushPtr& Brush, const std::vector<TGPRectF>& Rects) override
    {
        GDIP_ASSERT(!Rects.empty());
        QPainterPath path;
        // With the odd-even rule, two overlapping rectangles would leave a hole where they meet;
        // winding fill paints the overlap once.
        path.setFillRule(Qt::WindingFill);
        // Rectangles with zero or negative size are left out and not treated as an error. If none
        // remains, an empty path is filled and nothing appears.
        for (const TGPRectF& r : Rects)
            if (r.Width > 0 && r.Height > 0)
                path.addRect(QRectF(r.X, r.Y, r.Width, r.Height));
        G().Fill(Brush, path);
    }
    void FillRectangles(const IGPBrushPtr& Brush, const std::vector<TGPRect>& Rects) override
    {
        FillRectangles(Brush, ToRectsF(Rects));
    }
    void FillPolygon(const IGPBrushPtr& Brush, const std::vector<TGPPointF>& Points, TGPFillMode FillMode) override
    {
        FillPolygonQ(Brush, GdipGraphicsPoints(Points), FillMode);
    }
    void FillPolygon(const IGPBrushPtr& Brush, const std::vector<TGPPoint>& Points, TGPFillMode FillMode) override
    {
        FillPolygonQ(Brush, GdipGraphicsPoints(Points), FillMode);
    }
    void FillEllipse(const IGPBrushPtr& Brush, float X, float Y, float Width, float Height) override
    {
        G().Fill(Brush, GdipBezierPath(GdipArcPoints(X, Y, Width, Height, 0, 360), true));
    }
    void FillPie(const IGPBrushPtr& Brush, float X, float Y, float Width, float Height, float StartAngle,
                 float SweepAngle) override
    {
        G().Fill(Brush, PiePath(X, Y, Width, Height, StartAngle, SweepAngle));
    }
    void FillPath(const IGPBrushPtr& Brush, const IGPGraphicsPathPtr& Path) override
    {
        G().Fill(Brush, NativeOf<TNativePath>(Path)->ToQPainterPath());
    }
    void FillClosedCurve(const IGPBrushPtr& Brush, const std::vector<TGPPointF>& Points, TGPFillMode FillMode,
                         float Tension) override
    {
        G().Fill(Brush, ClosedCurvePath(GdipGraphicsPoints(Points), Tension, FillMode));
    }
    void FillClosedCurve(const IGPBrushPtr& Brush, const std::vector<TGPPoint>& Points, TGPFillMode FillMode,
                         float Tension) override
    {
        G().Fill(Brush, ClosedCurvePath(GdipGraphicsPoints(Points), Tension, FillMode));
    }
    void FillRegion(const IGPBrushPtr& Brush, const IGPRegionPtr& Region) override
    {
        const TNativeRegion* region = NativeOf<TNativeRegion>(Region);
        // An unlimited region is cut down to the device, mapped back to world space, because only
        // that part can be seen.
        if (region->IsInfinite()) {
            QPainterPath all;
            all.addRect(G().WorldToDevice().inverted().mapRect(G().DeviceRect()));
            G().Fill(Brush, all);
        } else {
            G().Fill(Brush, region->Path);
        }
    }

    void DrawString(const QString& Str, const IGPFontPtr& Font, const TGPRectF& LayoutRect,
                    const IGPStringFormatPtr& Format, const IGPBrushPtr& Brush) override
    {
        const TNativeFont* font = NativeOf<TNativeFont>(Font);
        const TNativeBrush* brush = NativeOf<TNativeBrush>(Brush);
        const TNativeStringFormat* format = OptionalNativeOf<TNativeStringFormat>(Format);
        if (Str.isEmpty())
            return;
        const QFont qfont = G().QFontOf(*font);
        const QRectF layout(LayoutRect.X, LayoutRect.Y, LayoutRect.Width, LayoutRect.Height);
        // The layout is worked out in world units with the same font that is drawn below, so each
        // line's origin can go to the painter as it is.
        const TTextLayoutResult text = LayoutText(Str, qfont, layout, format, G().Canvas->Device());
        QPainter* p = G().Prepare();
        // A missing format means the default, which is to clip.
        const bool noClip = format && format->Flags.Contains(TGPStringFormatFlag::StringFormatFlagsNoClip);
        if (!noClip && layout.width() > 0 && layout.height() > 0) // the text stays inside its rectangle
            p->setClipRect(layout, p->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        p->setFont(qfont);
        // QPainter draws text with the pen and not the brush, so the text brush is wrapped in a
        // pen.
        p->setPen(QPen(G().BrushOf(*brush), 0));
        p->setBrush(Qt::NoBrush);
        for (const TTextLine& line : text.Lines)
            p->drawText(line.Origin, line.Text);
        if (!text.Underlined.empty()) {
            // The hot-key characters get their underline.
            const QFontMetricsF fm(qfont, G().Canvas->Device());
            p->setPen(QPen(G().BrushOf(*brush), fm.lineWidth()));
            for (const int index : text.Underlined)
                for (const TTextLine& line : text.Lines) {
                    // The place of the character within this line; lines that do not hold it are
                    // skipped. With index 5 and a line starting at 3, k is 2, and the underline
                    // begins after the width of the line's first two characters.
                    const int k = index - line.Start;
                    if (k < 0 || k >= line.Text.size())
                        continue;
                    const double x0 = line.Origin.x() + fm.horizontalAdvance(line.Text.left(k));
                    const double x1 = x0 + fm.horizontalAdvance(line.Text.mid(k, 1));
                    // The underline position is measured downwards from the baseline, which is
                    // where the line's origin lies.
                    const double y = line.Origin.y() + fm.underlinePos();
                    p->drawLine(QLineF(x0, y, x1, y));
                }
        }
    }
    TGPRectF MeasureString(const QString& Str, const IGPFontPtr& Font, const TGPRectF& LayoutRect,
                           const IGPStringFormatPtr& Format, int32_t& CodepointsFitted,
                           int32_t& LinesFilled) const override
    {
        const TNativeFont* font = NativeOf<TNativeFont>(Font);
        // Uses the same layout and font as DrawString but does not touch the painter, so measuring
        // leaves no trace on the canvas.
        const TTextLayoutResult text =
            LayoutText(Str, G().QFontOf(*font), QRectF(LayoutRect.X, LayoutRect.Y, LayoutRect.Width, LayoutRect.Height),
                       OptionalNativeOf<TNativeStringFormat>(Format), G().Canvas->Device());
        CodepointsFitted = text.CodepointsFitted;
        LinesFilled = text.LinesFilled;
        return ToRectF(text.Bounds);
    }
    IGPArrayPtr<IGPRegionPtr> MeasureCharacterRanges(const QString& Str, const IGPFontPtr& Font,
                                                     const TGPRectF& LayoutRect,
                                                     const IGPStringFormatPtr& Format) const override
    {
        // The ranges to measure are stored in the format, so unlike in the other text calls it
        // cannot be left out.
        if (!Format)
            GdipCheck(TGPStatus::InvalidParameter);
        const TNativeStringFormat* format = NativeOf<TNativeStringFormat>(Format);
        const TNativeFont* font = NativeOf<TNativeFont>(Font);
        const QFont qfont = G().QFontOf(*font);
        const TTextLayoutResult text =
            LayoutText(Str, qfont, QRectF(LayoutRect.X, LayoutRect.Y, LayoutRect.Width, LayoutRect.Height), format,
                       G().Canvas->Device());
        const QFontMetricsF fm(qfont, G().Canvas->Device());
        const int32_t n = int32_t(format->Ranges.size());
        auto regions = TGPArray<IGPRegionPtr>::Create(n);
        for (int32_t i = 0; i < n; ++i) {
            const TGPCharacterRange range = format->Ranges[size_t(i)];
            // Each range has to lie inside the string. One bad range stops the whole call, even if
            // earlier ranges were already measured.
            if (range.First < 0 || range.Length < 0 || range.First + range.Length > Str.size())
                GdipCheck(TGPStatus::InvalidParameter);
            // One region for each range. A range that runs over several lines gathers one
            // rectangle per line, and an empty range leaves its region empty.
            auto* region = new TNativeRegion;
            for (const TTextLine& line : text.Lines) {
                // Cuts the range down to this line and counts from the line's start. A range of 5
                // from index 4 over lines starting at 0 (6 characters) and 6 (10 characters) gives
                // 4 to 6 in the first and 0 to 3 in the second.
                const int from = std::max(range.First, line.Start) - line.Start;
                const int to = std::min(range.First + range.Length, line.Start + int(line.Text.size())) - line.Start;
                if (to <= from)
                    continue;
                // Both edges are measured from the line's beginning, so that spacing between
                // characters before the range is counted.
                const double x0 = line.Origin.x() + fm.horizontalAdvance(line.Text.left(from));
                const double x1 = line.Origin.x() + fm.horizontalAdvance(line.Text.left(to));
                region->Path.addRect(QRectF(x0, line.Origin.y() - text.Ascent, x1 - x0, text.LineHeight));
            }
            // Merges the rectangles into one outline, so that touching or overlapping lines do not
            // cancel out under the path's fill rule.
            region->Path = region->Path.simplified();
            regions->SetItem(i, WrapRegion(region));
        }
        return regions;
    }
    void DrawDriverString(const char16_t* Text, int32_t Length, const IGPFontPtr& Font, const IGPBrushPtr& Brush,
                          const TGPPointF* Positions, TGPDriverStringOptions Flags, const IGPMatrixPtr& Matrix) override
    {
        const TNativeFont* font = NativeOf<TNativeFont>(Font);
        const TNativeBrush* brush = NativeOf<TNativeBrush>(Brush);
        // Built before Prepare, so a refused length changes nothing on the painter.
        const std::vector<std::pair<QPointF, QString>> glyphs = DriverGlyphs(Text, Length, *font, Positions, Flags);
        QPainter* p = G().Prepare();
        // The extra matrix is applied first and the world transform after it. It moves glyph
        // positions and shapes together, not just the positions.
        if (const TNativeMatrix* m = OptionalNativeOf<TNativeMatrix>(Matrix))
            p->setTransform(m->M * G().WorldToDevice());
        p->setFont(G().QFontOf(*font));
        p->setPen(QPen(G().BrushOf(*brush), 0));
        for (const auto& g : glyphs)
            p->drawText(g.first, g.second);
    }
    TGPRectF MeasureDriverString(const char16_t* Text, int32_t Length, const IGPFontPtr& Font,
                                 const TGPPointF* Positions, TGPDriverStringOptions Flags,
                                 const IGPMatrixPtr& Matrix) const override
    {
        const TNativeFont* font = NativeOf<TNativeFont>(Font);
        const QFont qfont = G().QFontOf(*font);
        const QFontMetricsF fm(qfont, G().Canvas->Device());
        QRectF bounds;
        for (const auto& g : DriverGlyphs(Text, Length, *font, Positions, Flags)) {
            // A glyph's position is on its baseline, so the box starts one ascent above it.
            const QRectF r(g.first.x(), g.first.y() - fm.ascent(), fm.horizontalAdvance(g.second), fm.height());
            bounds = bounds.isNull() ? r : bounds.united(r);
        }
        // Applied to the joined bounds, to match the matrix in DrawDriverString. A rotation
        // therefore yields the enclosing upright rectangle.
        if (const TNativeMatrix* m = OptionalNativeOf<TNativeMatrix>(Matrix))
            bounds = m->M.mapRect(bounds);
        return ToRectF(bounds);
    }
    void DrawCachedBitmap(TGPCachedBitmap /*CachedBitmap*/, int32_t /*X*/, int32_t /*Y*/) override
    {
        GdipCheck(TGPStatus::NotImplemented);
    }

    void DrawImage(const IGPImagePtr& Image, float X, float Y) override
    {
        const QImage& image = Source(Image);
        // Without a target size the image keeps its physical size: its own resolution decides how
        // large it is, not its pixel count.
        DrawImageQ(image, QRectF(X, Y, PhysicalWidth(Image, image.width()), PhysicalHeight(Image, image.height())),
                   QRectF(image.rect()));
    }
    void DrawImage(const IGPImagePtr& Image, float X, float Y, float Width, float Height) override
    {
        const QImage& image = Source(Image);
        DrawImageQ(image, QRectF(X, Y, Width, Height), QRectF(image.rect()));
    }
    void DrawImage(const IGPImagePtr& Image, const TGPPlgPointsF& DestPoints) override
    {
        const QImage& image = Source(Image);
        DrawImagePlg(image, DestPoints, QRectF(image.rect()));
    }
    void DrawImage(const IGPImagePtr& Image, float X, float Y, float SrcX, float SrcY, float SrcWidth,
                   float SrcHeight, TGPUnit SrcUnit) override
    {
        const QImage& image = Source(Image);
        const QRectF src = SourceRect(Image, SrcX, SrcY, SrcWidth, SrcHeight, SrcUnit);
        // The target size comes from the source rectangle after its conversion to pixels, so the
        // unit of the source no longer matters at this point.
        DrawImageQ(image, QRectF(X, Y, PhysicalWidth(Image, src.width()), PhysicalHeight(Image, src.height())), src);
    }
    void DrawImage(const IGPImagePtr& Image, float DestX, float DestY, float DestWidth, float DestHeight, float SrcX,
                   float SrcY, float SrcWidth, float SrcHeight, TGPUnit SrcUnit,
                   const IGPImageAttributesPtr& /*ImageAttributes*/, TGPDrawImageAbort Callback,
                   void* CallbackData) override
    {
        const QImage& image = Source(Image);
        const QRectF src = SourceRect(Image, SrcX, SrcY, SrcWidth, SrcHeight, SrcUnit);
        // Asked once, before anything is painted. A true answer ends the call with Aborted and
        // leaves the canvas as it was.
        if (Callback && Callback(CallbackData))
            GdipCheck(TGPStatus::Aborted);
        DrawImageQ(image, QRectF(DestX, DestY, DestWidth, DestHeight), src);
    }
    void DrawImage(const IGPImagePtr& Image, const TGPPlgPointsF& DestPoints, float SrcX, float SrcY, float SrcWidth,
                   float SrcHeight, TGPUnit SrcUnit, const IGPImageAttributesPtr& /*ImageAttributes*/,
                   TGPDrawImageAbort Callback, void* CallbackData) override
    {
        const QImage& image = Source(Image);
        const QRectF src = SourceRect(Image, SrcX, SrcY, SrcWidth, SrcHeight, SrcUnit);
        if (Callback && Callback(CallbackData))
            GdipCheck(TGPStatus::Aborted);
        DrawImagePlg(image, DestPoints, src);
    }

// Each overload of the interface needs its own override, and they differ only in the target and
// source arguments, which the macro takes as its parameter list. A new overload needs just one
// more line below.
#define GDIP_NO_METAFILES(...)                                                                                    \
    void EnumerateMetafile(const IGPImagePtr&, __VA_ARGS__, TGPEnumerateMetafileProc, void*,                       \
                           const IGPImageAttributesPtr&) override                                                  \
    {                                                                                                              \
        GdipCheck(TGPStatus::NotImplemented);                                                                      \
    }
    GDIP_NO_METAFILES(const TGPPointF&)
    GDIP_NO_METAFILES(const TGPPoint&)
    GDIP_NO_METAFILES(const TGPRectF&)
    GDIP_NO_METAFILES(const TGPRect&)
    GDIP_NO_METAFILES(const TGPPlgPointsF&)
    GDIP_NO_METAFILES(const TGPPlgPoints&)
    GDIP_NO_METAFILES(const TGPPointF&, const TGPRectF&, TGPUnit)
    GDIP_NO_METAFILES(const TGPPoint&, const TGPRect&, TGPUnit)
    GDIP_NO_METAFILES(const TGPRectF&, const TGPRectF&, TGPUnit)
    GDIP_NO_METAFILES(const TGPRect&, const TGPRect&, TGPUnit)
    GDIP_NO_METAFILES(const TGPPlgPointsF&, const TGPRectF&, TGPUnit)
    GDIP_NO_METAFILES(const TGPPlgPoints&, const TGPRect&, TGPUnit)
#undef GDIP_NO_METAFILES

    void SetClip(const IGPGraphicsPtr& Graphics, TGPCombineMode CombineMode) override
    {
        // The other object's clip, as it lies on the device.
        const TNativeGraphics* other = NativeOf<TNativeGraphics>(Graphics);
        // Mapped into this object's world space only because CombineClip maps it out again. The
        // two steps cancel, so the clip stays on the same pixels even if the two objects have
        // different transforms.
        QPainterPath clip;
        const bool finite = other->EffectiveClip(clip);
        G().CombineClip(finite ? G().WorldToDevice().inverted().map(clip) : QPainterPath(), CheckMode(CombineMode),
                        !finite);
    }
    void SetClip(const TGPRectF& Rect, TGPCombineMode CombineMode) override
    {
        G().CombineClip(GdipRectPath(QRectF(Rect.X, Rect.Y, Rect.Width, Rect.Height)), CheckMode(CombineMode));
    }
    void SetClip(const IGPGraphicsPathPtr& Path, TGPCombineMode CombineMode) override
    {
        G().CombineClip(NativeOf<TNativePath>(Path)->ToQPainterPath(), CheckMode(CombineMode));
    }
    void SetClip(const IGPRegionPtr& Region, TGPCombineMode CombineMode) override
    {
        const TNativeRegion* region = NativeOf<TNativeRegion>(Region);
        G().CombineClip(region->Path, CheckMode(CombineMode), region->IsInfinite());
    }
    void SetClip(HRGN Region, TGPCombineMode CombineMode) override
    {
        // Window-system regions are in device coordinates.
        if (!Region)
            GdipCheck(TGPStatus::InvalidParameter);
        QPainterPath device;
        // The region is a list of rectangles; they are collected into one path and simplified, so
        // that inner borders disappear before the clip is combined.
        for (const QRect& r : *Region)
            device.addRect(QRectF(r));
        G().CombineClip(G().WorldToDevice().inverted().map(device.simplified()), CheckMode(CombineMode));
    }
    void ResetClip() override
    {
        // Clears only this object's own clip. Inside a container the clip inherited from the
        // parent stays in force.
        S().Clip = QPainterPath();
        S().ClipInfinite = true;
    }
    void TranslateClip(float DX, float DY) override
    {
        if (S().ClipInfinite)
            return;
        // The shift is given in world units but the clip is stored in device units, so it is
        // mapped to world, moved and mapped back. With inches at 96 dpi and no world transform, a
        // DX of 1 moves the clip by 96 pixels. An unlimited clip has nothing to move.
        const QTransform t = G().WorldToDevice();
        S().Clip = t.map(QTransform::fromTranslate(DX, DY).map(t.inverted().map(S().Clip)));
    }
    bool IsVisible(float X, float Y) const override
    {
        // Tested in device space, so the answer takes in the edge of the device as well as the
        // clip.
        return VisibleClip().contains(G().WorldToDevice().map(QPointF(X, Y)));
    }
    bool IsVisible(const TGPRectF& Rect) const override
    {
        // The rectangle becomes a path because under rotation it is no longer an upright rectangle
        // on the device. Any remaining overlap counts as visible.
        QPainterPath r;
        r.addRect(QRectF(Rect.X, Rect.Y, Rect.Width, Rect.Height));
        return !GdipPathIsEmpty(VisibleClip().intersected(G().WorldToDevice().map(r)));
    }

    uint32_t Save() override
    {
        // Copies the whole state and leaves the current one as it is. Numbers start at 1.
        const uint32_t id = G().NextState++;
        G().Stack.emplace_back(id, S());
        return id;
    }
    void Restore(uint32_t State) override
    {
        // Back to the state saved as State; the states saved after it go.
        auto& stack = G().Stack;
        // Searches from the newest state down. With states 1, 2 and 3 saved, restoring 2 leaves
        // only 1 on the stack, so 2 cannot be restored a second time. An unknown number changes
        // nothing.
        for (size_t i = stack.size(); i-- > 0;) {
            if (stack[i].first == State) {
                // The copy must come before resize, which destroys the entry.
                S() = stack[i].second;
                stack.resize(i);
                return;
            }
        }
    }
    uint32_t BeginContainer(const TGPRectF& DestRect, const TGPRectF& SrcRect, TGPUnit Unit) override
    {
        // A source size of zero is refused because the scale below divides by it.
        if (Unit == TGPUnit::UnitDisplay || int(Unit) < 0 || int(Unit) > 6 || SrcRect.Width == 0 ||
            SrcRect.Height == 0)
            GdipCheck(TGPStatus::InvalidParameter);
        // Moves the source corner to zero, scales, then moves to the target corner. For source
        // (10,10,100,50) and target (0,0,200,100), the point (60,35) becomes (50,25) and then
        // (100,50).
        const QTransform map = QTransform::fromTranslate(-SrcRect.X, -SrcRect.Y) *
                               QTransform::fromScale(DestRect.Width / SrcRect.Width, DestRect.Height / SrcRect.Height) *
                               QTransform::fromTranslate(DestRect.X, DestRect.Y);
        return Enter(map);
    }
    uint32_t BeginContainer() override { return Enter(QTransform()); }
    // Containers and saved states share one stack and one count. Ending an outer container also
    // drops the containers and states opened inside it.
    void EndContainer(uint32_t State) override { Restore(State); }
    void Comment(const std::vector<uint8_t>& Data) override
    {
        // Comments go into metafiles only; other devices ignore them.
        GDIP_ASSERT(!Data.empty());
    }

private:
    static void CheckRange(int32_t v, int32_t lo, int32_t hi)
    {
        // Both limits are allowed values.
        if (v < lo || v > hi)
            GdipCheck(TGPStatus::InvalidParameter);
    }
    static TGPCombineMode CheckMode(TGPCombineMode mode)
    {
        CheckRange(mode, CombineModeReplace, CombineModeComplement);
        return mode;
    }
    static void CheckSize(float w, float h)
    {
        if (w <= 0 || h <= 0)
            GdipCheck(TGPStatus::InvalidParameter);
    }
    static TGPRectF ToRectF(const QRectF& r)
    {
        return TGPRectF{float(r.x()), float(r.y()), float(r.width()), float(r.height())};
    }
    static TGPRect ToRect(const TGPRectF& r)
    {
        // Gives the smallest whole-number rectangle that encloses r. A left edge of 1.2 and a
        // right edge of 3.3 become left 1 and width 4 - 1 = 3; rounding the width on its own could
        // cut off the right edge.
        const int32_t left = int32_t(std::floor(r.X)), top = int32_t(std::floor(r.Y));
        return TGPRect{left, top, int32_t(std::ceil(r.Right())) - left, int32_t(std::ceil(r.Bottom())) - top};
    }
    static std::vector<TGPRectF> ToRectsF(const std::vector<TGPRect>& rects)
    {
        std::vector<TGPRectF> out;
        for (const TGPRect& r : rects)
            out.push_back(TGPRectF{float(r.X), float(r.Y), float(r.Width), float(r.Height)});
        return out;
    }
    // Expresses each coordinate space by its way to the device, so any pair of spaces can be
    // linked by one such transform and the inverse of another.
    QTransform SpaceToDevice(TGPCoordinateSpace space) const
    {
        switch (space) {
        case CoordinateSpaceWorld: return G().WorldToDevice();
        case CoordinateSpacePage: return G().PageToDevice();
        case CoordinateSpaceDevice: return QTransform();
        default: GdipCheck(TGPStatus::InvalidParameter);
        }
        return QTransform();
    }
    // The clip within the device, in device coordinates.
    QPainterPath VisibleClip() const
    {
        QPainterPath device;
        device.addRect(G().DeviceRect());
        QPainterPath clip;
        return G().EffectiveClip(clip) ? device.intersected(clip) : device;
    }
    // Opens a container: keeps the current state and starts a fresh one whose world is placed by
    // map within the present world.
    uint32_t Enter(const QTransform& map)
    {
        // Saved first, so that EndContainer finds the parent's state exactly as it was.
        const uint32_t id = Save();
        // Starts from the defaults: page unit, page scale, world transform and quality settings
        // are not taken over from the parent.
        TGdipGraphicsState inner;
        inner.Base = map * G().WorldToDevice();
        QPainterPath clip;
        // Has to be read before the new state is set, since it describes the parent. The parent's
        // effective clip already includes that of any outer container, so nested containers only
        // narrow it.
        inner.BaseInfinite = !G().EffectiveClip(clip);
        inner.BaseClip = clip;
        S() = inner;
        return id;
    }
    QPainterPath PiePath(float x, float y, float w, float h, float start, float sweep) const
    {
        CheckSize(w, h);
        const std::vector<QPointF> arc = GdipArcPoints(x, y, w, h, start, sweep);
        QPainterPath path;
        // Starts at the centre, runs to the start of the arc and along it. Closing the figure
        // draws the second straight side back to the centre.
        path.moveTo(x + w / 2, y + h / 2);
        path.lineTo(arc[0]);
        for (size_t i = 1; i + 2 < arc.size(); i += 3)
            path.cubicTo(arc[i], arc[i + 1], arc[i + 2]);
        path.closeSubpath();
        return path;
    }
    static QPainterPath ClosedCurvePath(const std::vector<QPointF>& pts, float tension, TGPFillMode mode)
    {
        if (pts.size() < 3)
            GdipCheck(TGPStatus::InvalidParameter);
        // A closed curve has as many segments as points, because the last point is joined to the
        // first; hence the segment count is pts.size().
        QPainterPath path = GdipBezierPath(GdipCurvePoints(pts, true, tension, 0, int(pts.size())), true);
        path.setFillRule(mode == TGPFillMode::FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
        return path;
    }
    void DrawLinesQ(const IGPPenPtr& pen, const std::vector<QPointF>& pts)
    {
        // Two points are the least that make a line. The figure is not closed, so its ends get the
        // pen's caps unless the last point equals the first.
        if (pts.size() < 2)
            GdipCheck(TGPStatus::InvalidParameter);
        QPainterPath path;
        path.addPolygon(GdipPolygon(pts));
        G().Stroke(pen, path);
    }
    void DrawBeziersQ(const IGPPenPtr& pen, const std::vector<QPointF>& pts)
    {
        // A chain of curves shares its end points, so the count must be 4, 7, 10 and so on: one
        // start point and three more for each curve.
        if (pts.size() < 4 || (pts.size() - 1) % 3 != 0)
            GdipCheck(TGPStatus::InvalidParameter);
        G().Stroke(pen, GdipBezierPath(pts, false));
    }
    void DrawPolygonQ(const IGPPenPtr& pen, const std::vector<QPointF>& pts)
    {
        if (pts.size() < 2)
            GdipCheck(TGPStatus::InvalidParameter);
        QPainterPath path;
        path.addPolygon(GdipPolygon(pts));
        // Closing joins the last point to the first with a proper corner instead of two caps.
        path.closeSubpath();
        G().Stroke(pen, path);
    }
    void DrawCurveQ(const IGPPenPtr& pen, const std::vector<QPointF>& pts, int32_t offset, int32_t segments,
                    float tension)
    {
        // n points have n - 1 segments. With 5 points and offset 1, 3 segments are allowed and end
        // at the last point; 4 would need a sixth point and are refused.
        if (pts.size() < 2 || offset < 0 || segments < 1 || offset + segments >= int32_t(pts.size()))
            GdipCheck(TGPStatus::InvalidParameter);
        G().Stroke(pen, GdipBezierPath(GdipCurvePoints(pts, false, tension, offset, segments), false));
    }
    void FillPolygonQ(const IGPBrushPtr& brush, const std::vector<QPointF>& pts, TGPFillMode mode)
    {
        // Needs three points where DrawPolygonQ accepts two, since two points enclose no area.
        if (pts.size() < 3)
            GdipCheck(TGPStatus::InvalidParameter);
        QPainterPath path;
        path.setFillRule(mode == TGPFillMode::FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
        path.addPolygon(GdipPolygon(pts));
        path.closeSubpath();
        G().Fill(brush, path);
    }
    // The pixels of an image to draw, complete; an image cannot draw on
    // itself.
    const QImage& Source(const IGPImagePtr& image) const
    {
        TNativeImage* native = NativeOf<TNativeImage>(image);
        // Graphics objects made from the same image share its canvas, so comparing canvases also
        // finds an image drawn through another graphics object.
        if (native->Canvas && native->Canvas.get() == G().Canvas)
            GdipCheck(TGPStatus::ObjectBusy);
        // Must come before the pixels are read, so that the returned reference shows the image in
        // its finished state. The reference points into the image and is valid only while the
        // image is held.
        native->Settle();
        return native->Image();
    }
    // The size in world units of an image drawn at its own resolution.
    float PhysicalWidth(const IGPImagePtr& image, double pixels) const
    {
        // A 200 pixel wide image at 100 dpi on a 96 dpi canvas covers 192 device pixels. With page
        // units of one inch the factor is 96, which gives 2 units. An image without a resolution
        // is drawn pixel for pixel.
        const float dpi = image->GetHorizontalResolution();
        return float(pixels * (dpi > 0 ? G().DpiX() / dpi : 1) / G().PageFactor());
    }
    float PhysicalHeight(const IGPImagePtr& image, double pixels) const
    {
        const float dpi = image->GetVerticalResolution();
        return float(pixels * (dpi > 0 ? G().DpiY() / dpi : 1) / G().PageFactor());
    }
    static QRectF SourceRect(const IGPImagePtr& image, float x, float y, float w, float h, TGPUnit unit)
    {
        // Source rectangles of bitmaps are in pixels, or in a unit the
        // image's resolution converts.
        double f = 1;
        if (unit != TGPUnit::UnitPixel) {
            if (unit == TGPUnit::UnitDisplay || unit == TGPUnit::UnitWorld)
                GdipCheck(TGPStatus::InvalidParameter);
            // The factor turns one source unit into image pixels and is applied to position and
            // size alike. UnitDisplay and UnitWorld are refused because they say nothing about an
            // image.
            f = FontUnitToPixels(1, unit, image->GetHorizontalResolution());
        }
        // An empty or mirrored source is refused; flipping has to be done through the target or
        // the transform.
        if (w <= 0 || h <= 0)
            GdipCheck(TGPStatus::InvalidParameter);
        return QRectF(x * f, y * f, w * f, h * f);
    }
    void DrawImageQ(const QImage& image, const QRectF& dest, const QRectF& src)
    {
        QPainter* p = G().Prepare();
        p->drawImage(dest, image, src);
    }
    void DrawImagePlg(const QImage& image, const TGPPlgPointsF& plg, const QRectF& src)
    {
        // The three points are the corners for the image's upper left, upper right and lower left.
        // The fourth follows from them: (0,0), (10,0) and (2,5) put the lower right corner at
        // (12,5).
        const QPointF p0(plg.Points[0].X, plg.Points[0].Y), p1(plg.Points[1].X, plg.Points[1].Y),
            p2(plg.Points[2].X, plg.Points[2].Y);
        // The unit square onto the parallelogram.
        const QTransform unit(p1.x() - p0.x(), p1.y() - p0.y(), p2.x() - p0.x(), p2.y() - p0.y(), p0.x(), p0.y());
        QPainter* p = G().Prepare();
        // Replaces the transform set by Prepare, so the call has to follow it. The image is then
        // drawn into a square of size 1, which this transform stretches to the parallelogram.
        p->setTransform(unit * G().WorldToDevice());
        p->drawImage(QRectF(0, 0, 1, 1), image, src);
    }
    // Splits a text into single characters with a baseline position for each; drawing and
    // measuring share it, so both see the same places.
    std::vector<std::pair<QPointF, QString>> DriverGlyphs(const char16_t* text, int32_t length, const TNativeFont& font,
                                                           const TGPPointF* positions, TGPDriverStringOptions flags) const
    {
        GDIP_ASSERT(text && positions);
        if (length < 0)
            GdipCheck(TGPStatus::InvalidParameter);
        // Built from an explicit length, so the text needs no terminating zero.
        const QString s(reinterpret_cast<const QChar*>(text), length);
        const QFontMetricsF fm(G().QFontOf(font), G().Canvas->Device());
        std::vector<std::pair<QPointF, QString>> glyphs;
        const bool realized = flags & 4; // positions after the first follow the advances
        // The first position is read even when length is 0, so positions must hold at least one
        // entry. Without the flag it must hold one for each character.
        QPointF pos(positions[0].X, positions[0].Y);
        for (int i = 0; i < s.size(); ++i) {
            if (!realized)
                pos = QPointF(positions[i].X, positions[i].Y);
            glyphs.emplace_back(pos, QString(s[i]));
            // Takes effect only with the flag set; otherwise the next round overwrites it. From a
            // first position at x 10 with advances of 7 and 5, the characters stand at 10, 17 and
            // 22.
            pos.rx() += fm.horizontalAdvance(s[i]);
        }
        return glyphs;
    }
};

// The common end of the Create functions. Pass the image when the canvas belongs to it, or null
// for a canvas that the caller keeps alive.
IGPGraphicsPtr GdipMakeGraphics(platform::TPaintCanvas* canvas, const IGPImagePtr& image)
{
    CheckStarted();
    if (!canvas || !canvas->Device())
        GdipCheck(TGPStatus::InvalidParameter);
    auto* native = new TNativeGraphics;
    native->Canvas = canvas;
    native->Image = image;
    return std::make_shared<TGPGraphicsImpl>(native);
}

} // namespace MarletGdiPlus_

IGPGraphicsPtr TGPGraphics::Create(HDC DC) { return MarletGdiPlus_::GdipMakeGraphics(DC, nullptr); }

IGPGraphicsPtr TGPGraphics::Create(HDC DC, uint32_t /*Device*/) { return Create(DC); }

// Drawing straight onto a window is not offered; after the start-up check the call reports
// NotImplemented.
IGPGraphicsPtr TGPGraphics::Create(HWND /*Window*/, bool /*ICM*/)
{
    MarletGdiPlus_::CheckStarted();
    GdipCheck(TGPStatus::NotImplemented);
    return nullptr;
}

IGPGraphicsPtr TGPGraphics::Create(const IGPImagePtr& Image)
{
    GDIP_ASSERT(Image);
    auto* image = MarletGdiPlus_::NativeOf<MarletGdiPlus_::TNativeImage>(Image);
    // A reference to the image's own pixels, so the conversion below changes the image itself and
    // not a copy.
    QImage& pixels = image->Image();
    // Indexed images cannot be drawn on.
    if (pixels.format() == QImage::Format_Indexed8 || pixels.format() == QImage::Format_Mono ||
        pixels.format() == QImage::Format_MonoLSB)
        GdipCheck(TGPStatus::OutOfMemory);
    if (pixels.format() != QImage::Format_ARGB32 && pixels.format() != QImage::Format_ARGB32_Premultiplied &&
        pixels.format() != QImage::Format_RGB32) {
        // The old canvas was made for the pixels that are about to be replaced, so it goes first.
        // The image stays in the converted format afterwards.
        image->Canvas.reset();
        pixels = pixels.convertToFormat(QImage::Format_ARGB32);
    }
    // One canvas is kept for each image and used again by later graphics objects, so that they all
    // draw through the same painter.
    if (!image->Canvas)
        image->Canvas = std::make_unique<platform::TPaintCanvas>(&pixels);
    // The image is passed along because it owns the canvas: the graphics object then keeps both
    // alive, even if the caller lets go of the image.
    return MarletGdiPlus_::GdipMakeGraphics(image->Canvas.get(), Image);
}
