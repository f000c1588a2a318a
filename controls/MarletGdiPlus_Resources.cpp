// Pens, brushes and their blends, line caps, string formats, font families
// and fonts.
#include "controls/MarletGdiPlus_Internal.h"

#include <QBrush>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLinearGradient>
#include <QPen>
#include <QRawFont>

#include <cmath>

namespace MarletGdiPlus_ {

// ---------------------------------------------------------------------------
// Hatch patterns: eight rows of eight pixels, the leftmost pixel in bit 7.

namespace {

// Rotates a byte within its eight bits, and a negative count turns to the left. GdipHatchRows uses
// both directions: 0x88 turned by 1 gives 0x44, turned by -1 it gives 0x11.
uint8_t GdipRotateRight(uint8_t v, int n)
{
    // Masking brings the count into 0 to 7, so -1 becomes 7, and seven steps right equal one step
    // left. A count of 0 shifts v left by 8, which is defined because v is widened to int first;
    // the cast then drops the upper bits.
    n &= 7;
    return uint8_t((v >> n) | (v << (8 - n)));
}

// Ordered dither thresholds for the percentage hatches.
const uint8_t gdipBayer8[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

// Fills one 8 by 8 tile, row 0 at the top. ToQBrush paints the set bits in the foreground colour
// and repeats the tile, so a pattern must also join up with itself across the tile's edges.
void GdipHatchRows(TGPHatchStyle style, uint8_t rows[8])
{
    // Indexed by the distance from HatchStyle05Percent, so the entries must stay in the order of
    // the enumerators, up to HatchStyle90Percent.
    static const int percents[] = {5, 10, 20, 25, 30, 40, 50, 60, 70, 75, 80, 90};
    for (int i = 0; i < 8; ++i) {
        uint8_t r = 0;
        switch (style) {
        case HatchStyleHorizontal: r = i == 0 ? 0xFF : 0; break;
        case HatchStyleVertical: r = 0x80; break;
        // The set bit moves one pixel right with each row, from 0x80 in row 0 to 0x01 in row 7, so
        // the line leaves at the bottom right corner and goes on in the next tile.
        case HatchStyleForwardDiagonal: r = uint8_t(0x80 >> i); break;
        case HatchStyleBackwardDiagonal: r = uint8_t(0x01 << i); break;
        case HatchStyleCross: r = i == 0 ? 0xFF : 0x80; break;
        case HatchStyleDiagonalCross: r = uint8_t((0x80 >> i) | (0x01 << i)); break;
        // 0x88 has two pixels four apart. Turning it by the row number gives 0x88, 0x44, 0x22,
        // 0x11 and then the same again, that is, two parallel lines per tile. The cases below do
        // the same with wider runs of bits, and a negative turn mirrors the slope.
        case 18: r = GdipRotateRight(0x88, i); break;            // light downward diagonal
        case 19: r = GdipRotateRight(0x88, -i); break;           // light upward diagonal
        case 20: r = GdipRotateRight(0xCC, i); break;            // dark downward diagonal
        case 21: r = GdipRotateRight(0xCC, -i); break;           // dark upward diagonal
        case 22: r = GdipRotateRight(0xE0, i); break;            // wide downward diagonal
        case 23: r = GdipRotateRight(0xE0, -i); break;           // wide upward diagonal
        case 24: r = 0x88; break;                                // light vertical
        case 25: r = i % 4 == 0 ? 0xFF : 0; break;               // light horizontal
        case 26: r = 0xAA; break;                                // narrow vertical
        case 27: r = i % 2 == 0 ? 0xFF : 0; break;               // narrow horizontal
        case 28: r = 0xCC; break;                                // dark vertical
        case 29: r = i % 4 < 2 ? 0xFF : 0; break;                // dark horizontal
        // Only the upper four rows carry the dash; the lower four stay empty and form the gap
        // before the next tile.
        case 30: r = i < 4 ? uint8_t(0x80 >> i) : 0; break;      // dashed downward diagonal
        case 31: r = i < 4 ? uint8_t(0x01 << i) : 0; break;      // dashed upward diagonal
        // The dash sits on the left half in row 0 and on the right half in row 4, so neighbouring
        // lines are staggered. The vertical case below does the same with columns 0 and 4.
        case 32: r = i == 0 ? 0xF0 : i == 4 ? 0x0F : 0; break;   // dashed horizontal
        case 33: r = i < 4 ? 0x80 : 0x08; break;                 // dashed vertical
        // Row 0 has every second pixel and the other even rows only the leftmost one, which makes
        // a grid of dots with cells of eight pixels.
        case 43: r = i == 0 ? 0xAA : i % 2 == 0 ? 0x80 : 0; break; // dotted grid
        case 48: r = i % 4 == 0 ? 0xFF : 0x88; break;            // small grid
        case 49: r = i % 2 == 0 ? 0xAA : 0x55; break;            // small checker board
        case 50: r = i < 4 ? 0xF0 : 0x0F; break;                 // large checker board
        default:
            // The percentage becomes a number of pixels out of 64, and a pixel is set where its
            // threshold lies below that number. As the table holds each value from 0 to 63 once,
            // the count comes out exactly: 5 percent gives 5 * 64 / 100 = 3 pixels, 50 percent
            // gives 32 and 90 percent gives 57.
            if (style >= HatchStyle05Percent && style <= HatchStyle90Percent) {
                const int limit = percents[style - HatchStyle05Percent] * 64 / 100;
                for (int x = 0; x < 8; ++x)
                    if (gdipBayer8[i][x] < limit)
                        r |= uint8_t(0x80 >> x);
            } else {
                // The remaining decorative hatches are drawn as a half tone.
                r = i % 2 == 0 ? 0xAA : 0x55;
            }
            break;
        }
        rows[i] = r;
    }
}

// Mixes all four channels, alpha included, straight in their stored values: t of 0 gives a and t
// of 1 gives b.
QColor GdipLerp(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// Interpolation in linear light, for gamma-corrected gradients.
QColor GdipLerpGamma(const QColor& a, const QColor& b, double t)
{
    // Colours are raised to the power 2.2, mixed and brought back with the inverse power, while
    // alpha is mixed directly because it is a coverage and not a light level. Halfway from black
    // to white this gives about 0.73 where GdipLerp gives 0.5.
    const auto lin = [](double v) { return std::pow(v, 2.2); };
    // The clamp comes before the power because a negative base with a fractional exponent has no
    // real result and would yield NaN.
    const auto enc = [](double v) { return std::pow(std::clamp(v, 0.0, 1.0), 1 / 2.2); };
    return QColor::fromRgbF(float(enc(lin(a.redF()) + (lin(b.redF()) - lin(a.redF())) * t)),
                            float(enc(lin(a.greenF()) + (lin(b.greenF()) - lin(a.greenF())) * t)),
                            float(enc(lin(a.blueF()) + (lin(b.blueF()) - lin(a.blueF())) * t)),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

} // namespace

// Turns the stored description into a Qt brush, built anew on each call, so changes made through
// the wrappers show up in the next brush. TNativePen::ToQPen uses it for the pen's fill as well.
QBrush TBrushFill::ToQBrush() const
{
    switch (Type) {
    case BrushTypeSolidColor:
        return QBrush(ToQColor(Color));
    case BrushTypeHatchFill: {
        uint8_t rows[8];
        // The rows are computed first and then spread over a tile, leftmost pixel from bit 7. Both
        // colours are written as whole ARGB values, so a partly transparent background stays
        // transparent.
        GdipHatchRows(HatchStyle, rows);
        QImage tile(8, 8, QImage::Format_ARGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                tile.setPixel(x, y, (rows[y] & (0x80 >> x)) ? Color.FArgb : BackColor.FArgb);
        return QBrush(tile);
    }
    case BrushTypeTextureFill: {
        QImage tile = Texture;
        // The XY mode counts for both directions. Qt textures only repeat, so mirroring has to be
        // built into the tile itself.
        const bool flipX = WrapMode == TGPWrapMode::WrapModeTileFlipX || WrapMode == TGPWrapMode::WrapModeTileFlipXY;
        const bool flipY = WrapMode == TGPWrapMode::WrapModeTileFlipY || WrapMode == TGPWrapMode::WrapModeTileFlipXY;
        if (flipX || flipY) {
            // One tile of the mirrored pattern holds the image and its mirrors.
            const int w = Texture.width(), h = Texture.height();
            // The tile is doubled only in the directions that are mirrored. A 3 by 2 image with X
            // flipping gives a 6 by 2 tile, and with both directions a 6 by 4 tile.
            QImage big(w * (flipX ? 2 : 1), h * (flipY ? 2 : 1), QImage::Format_ARGB32);
            for (int y = 0; y < big.height(); ++y)
                for (int x = 0; x < big.width(); ++x) {
                    // The first copy is read forwards and the second backwards. With w = 3, x = 3
                    // gives sx = 0 and then 2, so the columns read 0 1 2 2 1 0 and the edge pixels
                    // meet their own mirror image.
                    int sx = x % w, sy = y % h;
                    if (flipX && x >= w) sx = w - 1 - sx;
                    if (flipY && y >= h) sy = h - 1 - sy;
                    big.setPixel(x, y, Texture.pixel(sx, sy));
                }
            tile = big;
        }
        QBrush brush(tile);
        brush.setTransform(Transform);
        return brush;
    }
    case BrushTypeLinearGradient: {
        // The end points are in the coordinates before Base and Transform are applied; for a
        // scalable angle they lie in the unit square.
        QLinearGradient g(Start, End);
        const QColor c1 = ToQColor(Color), c2 = ToQColor(Color2);
        QGradientStops stops;
        // Preset colours win over blend factors, and the plain pair of colours comes last.
        // SetBlend, SetInterpolationColors and the two bell and triangle setters each clear the
        // other kind of table, so that the one set last takes effect.
        if (!PresetColors.empty()) {
            for (size_t i = 0; i < PresetColors.size(); ++i)
                stops.append({std::clamp(double(PresetPositions[i]), 0.0, 1.0), ToQColor(PresetColors[i])});
        } else if (!BlendFactors.empty()) {
            // A factor is the share of the second colour: 0 gives Color, 1 gives Color2 and 0.25 a
            // quarter of the way. The position is clamped because a Qt gradient stop must lie
            // within 0 to 1.
            for (size_t i = 0; i < BlendFactors.size(); ++i)
                stops.append({std::clamp(double(BlendPositions[i]), 0.0, 1.0),
                              Gamma ? GdipLerpGamma(c1, c2, BlendFactors[i]) : GdipLerp(c1, c2, BlendFactors[i])});
        } else {
            stops.append({0.0, c1});
            stops.append({1.0, c2});
        }
        // Qt mixes between stops in the stored colour values, so the curve of linear light is
        // approximated by many short straight pieces. This step also serves preset colours and the
        // plain pair.
        if (Gamma) {
            // Linear light between the stops.
            QGradientStops fine;
            // Each interval yields 16 stops starting at its left end, so two stops become 17 once
            // the last one is added after the loop. Without that final append the gradient would
            // end at 15/16 of the last interval.
            for (int i = 0; i + 1 < stops.size(); ++i)
                for (int k = 0; k < 16; ++k) {
                    // For an interval from 0.5 to 1.0, k = 8 gives t = 0.5 and the position 0.75.
                    const double t = k / 16.0;
                    fine.append({stops[i].first + (stops[i + 1].first - stops[i].first) * t,
                                 GdipLerpGamma(stops[i].second, stops[i + 1].second, t)});
                }
            fine.append(stops.last());
            stops = fine;
        }
        g.setStops(stops);
        // The mirrored wrap modes all become a reflected spread, since a linear gradient varies
        // along one direction only.
        switch (WrapMode) {
        case TGPWrapMode::WrapModeTile: g.setSpread(QGradient::RepeatSpread); break;
        case TGPWrapMode::WrapModeClamp: g.setSpread(QGradient::PadSpread); break;
        default: g.setSpread(QGradient::ReflectSpread); break;
        }
        QBrush brush(g);
        // Qt applies the left factor first. Base places the gradient line onto its rectangle, and
        // the caller's Transform then works on the result; in the other order a translation would
        // be scaled by the size of the rectangle.
        brush.setTransform(Base * Transform);
        return brush;
    }
    default:
        // Other types, such as a path gradient, have no Qt brush here and are represented by their
        // plain Color.
        return QBrush(ToQColor(Color));
    }
}

// ---------------------------------------------------------------------------
// Brushes

// The base of every brush wrapper; a plain TGPBrush (TGPBrushImpl) holds
// clones and path gradients, which offer only the common operations.
template <typename I>
class TGPBrush : public TGdiplusBase<I, TNativeBrush>
{
public:
    using TGdiplusBase<I, TNativeBrush>::TGdiplusBase;
    TGPBrushType GetType() const override { return this->Native()->Type; }
    // The native brush is copied in full, but the copy comes back in the plain wrapper whatever
    // its type, so it can be painted with and cloned while offering no colour, wrap mode or blend
    // operations.
    IGPBrushPtr Clone() const override { return WrapBrush(new TNativeBrush(*this->Native()), true); }
};

// The transform operations that pens and texture and gradient brushes
// share: each keeps its own matrix.
template <typename B>
class TGPTransformOps : public B
{
public:
    using B::B;
    IGPMatrixPtr GetTransform() const override { return WrapMatrix(this->Native()->Transform); }
    void SetTransform(const IGPMatrixPtr& Value) override
    {
        // The matrix is copied by value, so later changes to Value do not reach this object.
        this->Native()->Transform = NativeOf<TNativeMatrix>(Value)->M;
    }
    void ResetTransform() override { this->Native()->Transform.reset(); }
    void MultiplyTransform(const IGPMatrixPtr& Matrix, TGPMatrixOrder Order) override
    {
        // All four operations reduce to a matrix that Apply combines with the current one, so the
        // meaning of the order is settled in a single place.
        Apply(NativeOf<TNativeMatrix>(Matrix)->M, Order);
    }
    void TranslateTransform(float DX, float DY, TGPMatrixOrder Order) override
    {
        Apply(QTransform::fromTranslate(DX, DY), Order);
    }
    void ScaleTransform(float SX, float SY, TGPMatrixOrder Order) override
    {
        Apply(QTransform::fromScale(SX, SY), Order);
    }
    // The angle is in degrees, as QTransform::rotate takes it.
    void RotateTransform(float Angle, TGPMatrixOrder Order) override { Apply(QTransform().rotate(Angle), Order); }

private:
    // Replaces the stored matrix with its combination with m. The order decides which acts first,
    // and it matters: a shift by 10 followed by a scale of 2 moves the origin to 20, the other way
    // round to 10.
    void Apply(const QTransform& m, TGPMatrixOrder order)
    {
        this->Native()->Transform = Compose(this->Native()->Transform, m, order);
    }
};

class TGPBrushImpl final : public TGPBrush<IGPBrush>
{
public:
    using TGPBrush::TGPBrush;
};

class TGPSolidBrushImpl final : public TGPBrush<IGPSolidBrush>
{
public:
    using TGPBrush::TGPBrush;
    // Color is one native field with several uses: the solid colour here, the foreground of a
    // hatch and the first colour of a linear gradient.
    TGPColor GetColor() const override { return Native()->Color; }
    void SetColor(TGPColor Value) override { Native()->Color = Value; }
};

class TGPHatchBrushImpl final : public TGPBrush<IGPHatchBrush>
{
public:
    using TGPBrush::TGPBrush;
    // A hatch brush can only be read; its style and colours are fixed when it is created.
    TGPHatchStyle GetHatchStyle() const override { return Native()->HatchStyle; }
    TGPColor GetForegroundColor() const override { return Native()->Color; }
    TGPColor GetBackgroundColor() const override { return Native()->BackColor; }
};

class TGPTextureBrushImpl final : public TGPTransformOps<TGPBrush<IGPTextureBrush>>
{
public:
    using TGPTransformOps::TGPTransformOps;
    TGPWrapMode GetWrapMode() const override { return Native()->WrapMode; }
    void SetWrapMode(TGPWrapMode Value) override
    {
        // The full range 0 to 4 is accepted here, whereas a linear gradient stops at 3.
        if (int(Value) < 0 || int(Value) > 4)
            GdipCheck(TGPStatus::InvalidParameter);
        Native()->WrapMode = Value;
    }
    // Builds a new image from the texture as the brush holds it, that is, after conversion and
    // after cutting out the source rectangle. QImage shares its pixels until one side writes, so
    // handing it out is cheap and drawing on the result leaves the brush alone.
    IGPImagePtr GetImage() const override
    {
        auto* image = new TNativeImage;
        image->Frames[0] = Native()->Texture;
        image->RawFormat = ImageFormatMemoryBMP;
        return WrapImage(image);
    }
};

// A blend table: values (factors or colours) and their positions, of
// equal length; indexes are checked.
template <typename I, typename V>
class TGPBlendTable : public I
{
public:
    // Both tables are taken by value and moved in. A caller that passes its own vectors, such as
    // GetBlend, thereby hands over copies.
    TGPBlendTable(std::vector<V> values, std::vector<float> positions)
        : FValues(std::move(values)), FPositions(std::move(positions))
    {
    }
    // The count comes from the values alone and also bounds the position index, so the two tables
    // must have the same length from the start.
    int32_t GetCount() const override { return int32_t(FValues.size()); }
    float GetPosition(int32_t Index) const override
    {
        GdipCheckIndex(Index, GetCount());
        return FPositions[size_t(Index)];
    }
    void SetPosition(int32_t Index, float Value) override
    {
        GdipCheckIndex(Index, GetCount());
        FPositions[size_t(Index)] = Value;
    }
    // Gives direct access to the stored floats, so writing through the pointer changes the table
    // without a check. Positions are judged only when the blend is set on a brush. An empty table
    // yields null.
    float* GetPositionArray() override { return FPositions.empty() ? nullptr : FPositions.data(); }

    // Open to the gradient brush, which copies both tables in SetBlend and SetInterpolationColors.
    std::vector<V> FValues;
    std::vector<float> FPositions;

protected:
    // The derived classes build their named accessors on this and SetValueAt, so factors and
    // colours share the same index check.
    V ValueAt(int32_t Index) const
    {
        GdipCheckIndex(Index, GetCount());
        return FValues[size_t(Index)];
    }
    void SetValueAt(int32_t Index, V Value)
    {
        GdipCheckIndex(Index, GetCount());
        FValues[size_t(Index)] = Value;
    }
    V* Values() { return FValues.empty() ? nullptr : FValues.data(); }
};

class TGPBlendImpl final : public TGPBlendTable<IGPBlend, float>
{
public:
    using TGPBlendTable::TGPBlendTable;
    float GetFactor(int32_t Index) const override { return ValueAt(Index); }
    void SetFactor(int32_t Index, float Value) override { SetValueAt(Index, Value); }
    float* GetFactorArray() override { return Values(); }
};

class TGPColorBlendImpl final : public TGPBlendTable<IGPColorBlend, TGPColor>
{
public:
    using TGPBlendTable::TGPBlendTable;
    TGPColor GetColor(int32_t Index) const override { return ValueAt(Index); }
    void SetColor(int32_t Index, TGPColor Value) override { SetValueAt(Index, Value); }
    TGPColor* GetColorArray() override { return Values(); }
};

// Positions of a blend run from 0 to 1 and rise.
void GdipCheckBlendPositions(const float* positions, int32_t count)
{
    // The count is tested first, which keeps the null pointer of an empty table from being read.
    // The ends must be exactly 0 and 1. After that, equal neighbours pass and falling ones do not:
    // 0, 0.5, 0.5, 1 is accepted, 0, 0.6, 0.4, 1 is refused.
    if (count < 2 || positions[0] != 0.0f || positions[count - 1] != 1.0f)
        GdipCheck(TGPStatus::InvalidParameter);
    for (int32_t i = 1; i < count; ++i)
        if (positions[i] < positions[i - 1])
            GdipCheck(TGPStatus::InvalidParameter);
}

class TGPLinearGradientBrushImpl final : public TGPTransformOps<TGPBrush<IGPLinearGradientBrush>>
{
public:
    using TGPTransformOps::TGPTransformOps;
    TGPLinearColors GetLinearColors() const override { return TGPLinearColors{Native()->Color, Native()->Color2}; }
    // Replaces the two end colours and leaves the tables alone. Blend factors then mix the new
    // colours, while preset colours, if there are some, still take precedence in ToQBrush.
    void SetLinearColors(const TGPLinearColors& Value) override
    {
        Native()->Color = Value.Color1;
        Native()->Color2 = Value.Color2;
    }
    // This is the rectangle recorded at creation. It plays no part in drawing and does not follow
    // the brush's transform.
    TGPRectF GetRectangle() const override
    {
        const QRectF r = Native()->Rect;
        return TGPRectF{float(r.x()), float(r.y()), float(r.width()), float(r.height())};
    }
    bool GetGammaCorrection() const override { return Native()->Gamma; }
    void SetGammaCorrection(bool Value) override { Native()->Gamma = Value; }
    // Returns a copy of the tables. Editing the returned blend has no effect on the brush until it
    // is passed to SetBlend.
    IGPBlendPtr GetBlend() const override
    {
        const TNativeBrush* b = Native();
        if (b->BlendFactors.empty()) // the plain blend of the two colours
            return std::make_shared<TGPBlendImpl>(std::vector<float>{0, 1}, std::vector<float>{0, 1});
        return std::make_shared<TGPBlendImpl>(b->BlendFactors, b->BlendPositions);
    }
    void SetBlend(const IGPBlendPtr& Value) override
    {
        GDIP_ASSERT(Value);
        // The cast gives access to the tables, which the interface does not expose, so only blends
        // made by TGPBlend::Create or GetBlend are accepted.
        auto* blend = dynamic_cast<TGPBlendImpl*>(Value.get());
        GDIP_ASSERT(blend);
        // The check stands before the first assignment, so a refused blend leaves the brush as it
        // was.
        GdipCheckBlendPositions(blend->GetPositionArray(), blend->GetCount());
        Native()->BlendFactors = blend->FValues;
        Native()->BlendPositions = blend->FPositions;
        // Preset colours have to go, as ToQBrush would prefer them and the new factors would show
        // no effect.
        Native()->PresetColors.clear();
        Native()->PresetPositions.clear();
    }
    IGPColorBlendPtr GetInterpolationColors() const override
    {
        const TNativeBrush* b = Native();
        if (b->PresetColors.empty())
            GdipCheck(TGPStatus::WrongState);
        return std::make_shared<TGPColorBlendImpl>(b->PresetColors, b->PresetPositions);
    }
    // The counterpart of SetBlend: the same checks in the same order, after which the factors are
    // cleared so that only one kind of table is ever filled by these setters.
    void SetInterpolationColors(const IGPColorBlendPtr& Value) override
    {
        GDIP_ASSERT(Value);
        auto* blend = dynamic_cast<TGPColorBlendImpl*>(Value.get());
        GDIP_ASSERT(blend);
        GdipCheckBlendPositions(blend->GetPositionArray(), blend->GetCount());
        Native()->PresetColors = blend->FValues;
        Native()->PresetPositions = blend->FPositions;
        Native()->BlendFactors.clear();
        Native()->BlendPositions.clear();
    }
    TGPWrapMode GetWrapMode() const override { return Native()->WrapMode; }
    void SetWrapMode(TGPWrapMode Value) override
    {
        // A gradient repeats; it cannot be clamped.
        if (int(Value) < 0 || int(Value) > 3)
            GdipCheck(TGPStatus::InvalidParameter);
        Native()->WrapMode = Value;
    }
    void GetRectangle(TGPRectF& Rect) const override { Rect = GetRectangle(); }
    // The integer form rounds the stored rectangle, so fractional sides are lost; a width of 10.4
    // is reported as 10.
    void GetRectangle(TGPRect& Rect) const override
    {
        const QRect r = Native()->Rect.toRect();
        Rect = TGPRect{r.x(), r.y(), r.width(), r.height()};
    }
    // Samples the curve into blend factors, after which the brush behaves as if SetBlend had been
    // called. Factors climb from 0 at the start to Scale at Focus and fall back to 0 at the end;
    // with Focus at 0 or 1 only one of the two sides exists.
    void SetSigmaBlend(float Focus, float Scale) override
    {
        if (Focus < 0 || Focus > 1 || Scale < 0 || Scale > 1)
            GdipCheck(TGPStatus::InvalidParameter);
        // A bell-shaped fall-off (the normal distribution) rising to Scale
        // at Focus.
        std::vector<float> f, p;
        // Steps per side. A Focus inside the range gives 17 + 16 = 33 points, a Focus of 0 or 1
        // gives 17.
        constexpr int half = 16;
        // The cumulative normal distribution over two standard deviations on each side of t = 0.5.
        // It would run from about 0.023 to 0.977, so the low end s0 is taken off and the rest
        // divided by 1 - 2 * s0, which makes bell(0) = 0, bell(0.5) = 0.5 and bell(1) = 1.
        const auto bell = [](double t) { // 0 .. 1 over t 0 .. 1
            const double s = 0.5 * (1 + std::erf((t - 0.5) * 4 / std::sqrt(2.0)));
            const double s0 = 0.5 * (1 + std::erf(-2 / std::sqrt(2.0)));
            return (s - s0) / (1 - 2 * s0);
        };
        if (Focus > 0)
            for (int i = 0; i <= half; ++i) {
                // With Focus 0.5 and Scale 1, i = 8 gives the position 0.25 and the factor 0.5,
                // halfway up the rising side.
                p.push_back(float(Focus * i / half));
                f.push_back(float(Scale * bell(double(i) / half)));
            }
        if (Focus < 1)
            for (int i = Focus > 0 ? 1 : 0; i <= half; ++i) {
                // The falling side reads the same curve backwards. It starts at i = 1 when a
                // rising side exists, because that side has already put down the point at Focus.
                p.push_back(float(Focus + (1 - Focus) * i / half));
                f.push_back(float(Scale * bell(1 - double(i) / half)));
            }
        // Float rounding could leave the last position a little off 1, so both ends are set
        // exactly. The tables cannot be empty here: Focus is above 0, below 1 or both, so at least
        // one loop has run.
        p.front() = 0;
        p.back() = 1;
        Native()->BlendFactors = f;
        Native()->BlendPositions = p;
        Native()->PresetColors.clear();
        Native()->PresetPositions.clear();
    }
    // The triangular counterpart of SetSigmaBlend. With Focus 0.25 and Scale 0.8 the factors are
    // 0, 0.8, 0 at the positions 0, 0.25, 1, so at 0.625, halfway down, the mix is 0.4 of the
    // second colour.
    void SetLinearBlend(float Focus, float Scale) override
    {
        if (Focus < 0 || Focus > 1 || Scale < 0 || Scale > 1)
            GdipCheck(TGPStatus::InvalidParameter);
        std::vector<float> f, p;
        // At either end one side of the triangle has no length, so it is left out; otherwise two
        // different factors would share one position.
        if (Focus == 0) {
            f = {Scale, 0};
            p = {0, 1};
        } else if (Focus == 1) {
            f = {0, Scale};
            p = {0, 1};
        } else {
            f = {0, Scale, 0};
            p = {0, Focus, 1};
        }
        Native()->BlendFactors = f;
        Native()->BlendPositions = p;
        Native()->PresetColors.clear();
        Native()->PresetPositions.clear();
    }
};

// Chooses the wrapper class by the brush's type, so that a caller can reach the operations of that
// type. The plain flag skips the choice and is what Clone uses. The native brush is handed over to
// the new wrapper, so it should not be given to a second one.
IGPBrushPtr WrapBrush(TNativeBrush* native, bool plain)
{
    if (plain)
        return std::make_shared<TGPBrushImpl>(native);
    switch (native->Type) {
    case BrushTypeSolidColor: return std::make_shared<TGPSolidBrushImpl>(native);
    case BrushTypeHatchFill: return std::make_shared<TGPHatchBrushImpl>(native);
    case BrushTypeTextureFill: return std::make_shared<TGPTextureBrushImpl>(native);
    case BrushTypeLinearGradient: return std::make_shared<TGPLinearGradientBrushImpl>(native);
    // Types without a wrapper of their own get the common operations only.
    default: return std::make_shared<TGPBrushImpl>(native);
    }
}

// ---------------------------------------------------------------------------
// Line caps

class TGPCustomLineCapImpl final : public TGdiplusBase<IGPCustomLineCap, TNativeLineCap>
{
public:
    using TGdiplusBase::TGdiplusBase;
    TGPLineJoin GetStrokeJoin() const override { return Native()->StrokeJoin; }
    void SetStrokeJoin(TGPLineJoin Value) override { Native()->StrokeJoin = Value; }
    TGPLineCap GetBaseCap() const override { return Native()->BaseCap; }
    void SetBaseCap(TGPLineCap Value) override { Native()->BaseCap = Value; }
    float GetBaseInset() const override { return Native()->BaseInset; }
    void SetBaseInset(float Value) override { Native()->BaseInset = Value; }
    float GetWidthScale() const override { return Native()->WidthScale; }
    void SetWidthScale(float Value) override { Native()->WidthScale = Value; }
    // Copies the native cap with its outlines, so clone and original can be changed separately.
    IGPCustomLineCapPtr Clone() const override
    {
        return std::make_shared<TGPCustomLineCapImpl>(new TNativeLineCap(*Native()));
    }
    // One cap for both ends, passed through SetStrokeCaps.
    void SetStrokeCap(TGPLineCap Cap) override { SetStrokeCaps(Cap, Cap); }
    void SetStrokeCaps(TGPLineCap StartCap, TGPLineCap EndCap) override
    {
        Native()->StartCap = StartCap;
        Native()->EndCap = EndCap;
    }
    void GetStrokeCaps(TGPLineCap& StartCap, TGPLineCap& EndCap) const override
    {
        StartCap = Native()->StartCap;
        EndCap = Native()->EndCap;
    }
};

// Used by the pen to hand out its custom caps. The result wraps a copy, so changing it has no
// effect on the pen until it is set again.
IGPCustomLineCapPtr GdipWrapCap(const TNativeLineCap* cap)
{
    // A pen end without a custom cap arrives here as null and is reported as an invalid parameter.
    // The dereference below relies on GdipCheck not returning in that case.
    if (!cap)
        GdipCheck(TGPStatus::InvalidParameter);
    return std::make_shared<TGPCustomLineCapImpl>(new TNativeLineCap(*cap));
}

// ---------------------------------------------------------------------------
// Pens

TNativePen::TNativePen(const TNativePen& other)
    : TNativeObject(other), Fill(other.Fill), Width(other.Width), StartCap(other.StartCap), EndCap(other.EndCap),
      DashCap(other.DashCap), LineJoin(other.LineJoin),
      CustomStart(other.CustomStart ? std::make_unique<TNativeLineCap>(*other.CustomStart) : nullptr),
      CustomEnd(other.CustomEnd ? std::make_unique<TNativeLineCap>(*other.CustomEnd) : nullptr),
      MiterLimit(other.MiterLimit), Alignment(other.Alignment), Transform(other.Transform),
      DashStyle(other.DashStyle), DashOffset(other.DashOffset), DashPattern(other.DashPattern),
      Compound(other.Compound)
{
}

// Lengths alternate between dash and gap and count in pen widths: dash-dot is 3 on, 1 off, 1 on, 1
// off, which on a pen 2 wide gives 6, 2, 2, 2. ToQPen and GetDashPattern share this table, so the
// reported pattern is the one drawn. An empty result means a solid line.
std::vector<qreal> GdipDashPattern(TGPDashStyle style, const std::vector<float>& custom)
{
    switch (style) {
    case DashStyleDash: return {3, 1};
    case DashStyleDot: return {1, 1};
    case DashStyleDashDot: return {3, 1, 1, 1};
    case DashStyleDashDotDot: return {3, 1, 1, 1, 1, 1};
    case DashStyleCustom: return std::vector<qreal>(custom.begin(), custom.end());
    default: return {};
    }
}

QPen TNativePen::ToQPen() const
{
    // The fill supplies the pen's brush, so a hatch, texture or gradient works for lines too.
    QPen pen(Fill.ToQBrush(), Width);
    // QPen has a single cap style for both ends, and the start cap supplies it. Caps without a Qt
    // counterpart, custom ones among them, become flat.
    switch (StartCap) {
    case LineCapSquare: pen.setCapStyle(Qt::SquareCap); break;
    case LineCapRound: pen.setCapStyle(Qt::RoundCap); break;
    case 0x12: pen.setCapStyle(Qt::RoundCap); break;  // round anchor
    case 0x11: pen.setCapStyle(Qt::SquareCap); break; // square anchor
    default: pen.setCapStyle(Qt::FlatCap); break;
    }
    switch (LineJoin) {
    case LineJoinBevel: pen.setJoinStyle(Qt::BevelJoin); break;
    case LineJoinRound: pen.setJoinStyle(Qt::RoundJoin); break;
    case LineJoinMiterClipped: pen.setJoinStyle(Qt::SvgMiterJoin); break;
    default: pen.setJoinStyle(Qt::MiterJoin); break;
    }
    pen.setMiterLimit(MiterLimit);
    const std::vector<qreal> dashes = GdipDashPattern(DashStyle, DashPattern);
    // A solid pen must skip this block, since setting a dash pattern turns a QPen into a custom
    // dashed one.
    if (!dashes.empty()) {
        // Qt expects pairs of dash and gap. An odd pattern has its last entry repeated, so 3, 1, 2
        // becomes 3, 1, 2, 2.
        QList<qreal> pattern(dashes.begin(), dashes.end());
        if (pattern.size() % 2)
            pattern.append(pattern.last());
        pen.setDashPattern(pattern);
        pen.setDashOffset(DashOffset);
    }
    return pen;
}

class TGPPenImpl final : public TGPTransformOps<TGdiplusBase<IGPPen, TNativePen>>
{
public:
    using TGPTransformOps::TGPTransformOps;
    float GetWidth() const override { return Native()->Width; }
    void SetWidth(float Value) override { Native()->Width = Value; }
    TGPLineCap GetStartCap() const override { return Native()->StartCap; }
    void SetStartCap(TGPLineCap Value) override { Native()->StartCap = Value; }
    TGPLineCap GetEndCap() const override { return Native()->EndCap; }
    void SetEndCap(TGPLineCap Value) override { Native()->EndCap = Value; }
    TGPDashCap GetDashCap() const override { return Native()->DashCap; }
    void SetDashCap(TGPDashCap Value) override { Native()->DashCap = Value; }
    TGPLineJoin GetLineJoin() const override { return Native()->LineJoin; }
    void SetLineJoin(TGPLineJoin Value) override { Native()->LineJoin = Value; }
    IGPCustomLineCapPtr GetCustomStartCap() const override { return GdipWrapCap(Native()->CustomStart.get()); }
    // The pen keeps its own copy of the cap. Line cap and custom cap are changed together: a cap
    // sets LineCapCustom, null removes the stored cap and goes back to a flat end.
    void SetCustomStartCap(const IGPCustomLineCapPtr& Value) override
    {
        const TNativeLineCap* cap = OptionalNativeOf<TNativeLineCap>(Value);
        Native()->CustomStart = cap ? std::make_unique<TNativeLineCap>(*cap) : nullptr;
        Native()->StartCap = cap ? LineCapCustom : LineCapFlat;
    }
    IGPCustomLineCapPtr GetCustomEndCap() const override { return GdipWrapCap(Native()->CustomEnd.get()); }
    // Works as SetCustomStartCap does, for the other end.
    void SetCustomEndCap(const IGPCustomLineCapPtr& Value) override
    {
        const TNativeLineCap* cap = OptionalNativeOf<TNativeLineCap>(Value);
        Native()->CustomEnd = cap ? std::make_unique<TNativeLineCap>(*cap) : nullptr;
        Native()->EndCap = cap ? LineCapCustom : LineCapFlat;
    }
    float GetMiterLimit() const override { return Native()->MiterLimit; }
    // Values below 1 are raised to 1 without an error, so the getter may return something other
    // than what was set.
    void SetMiterLimit(float Value) override { Native()->MiterLimit = std::max(1.0f, Value); }
    TGPPenAlignment GetAlignment() const override { return Native()->Alignment; }
    void SetAlignment(TGPPenAlignment Value) override { Native()->Alignment = Value; }
    // A pen has no type of its own; it is the type of its fill, so SetColor and SetBrush change
    // it.
    TGPPenType GetPenType() const override { return Native()->Fill.Type; }
    TGPColor GetColor() const override
    {
        // Only a solid fill has one colour that speaks for the whole pen.
        if (GetPenType() != PenTypeSolidColor)
            GdipCheck(TGPStatus::WrongState);
        return Native()->Fill.Color;
    }
    void SetColor(TGPColor Color) override
    {
        // Starts from a fresh fill and replaces the old one as a whole. Assigning only the type
        // and colour would leave a former brush's texture, transform or gradient tables in place.
        TBrushFill solid;
        solid.Type = BrushTypeSolidColor;
        solid.Color = Color;
        Native()->Fill = solid;
    }
    // The result wraps a copy of the fill, so a change to it reaches the pen only through
    // SetBrush.
    IGPBrushPtr GetBrush() const override
    {
        const TGPPenType type = GetPenType();
        if (type < 0 || type > 4)
            return nullptr;
        // An empty wrapper of the fill's class that then takes the copy.
        IGPBrushPtr brush = std::make_shared<TGPBrushImpl>();
        switch (type) {
        case PenTypeSolidColor: brush = std::make_shared<TGPSolidBrushImpl>(); break;
        case PenTypeHatchFill: brush = std::make_shared<TGPHatchBrushImpl>(); break;
        case PenTypeTextureFill: brush = std::make_shared<TGPTextureBrushImpl>(); break;
        case PenTypeLinearGradient: brush = std::make_shared<TGPLinearGradientBrushImpl>(); break;
        // A path gradient stays with the plain wrapper created above.
        default: break;
        }
        // The wrapper was made without a native object and gets it here. Until this call it must
        // not be used.
        brush->SetNativeHandle(new TNativeBrush(Native()->Fill));
        return brush;
    }
    void SetBrush(const IGPBrushPtr& Brush) override
    {
        // Only the TBrushFill part of the native brush is copied. The pen is independent of the
        // brush from then on, so the brush may be changed or released.
        Native()->Fill = static_cast<const TBrushFill&>(*NativeOf<TNativeBrush>(Brush));
    }
    TGPDashStyle GetDashStyle() const override { return Native()->DashStyle; }
    void SetDashStyle(TGPDashStyle Value) override
    {
        if (Value < DashStyleSolid || Value > DashStyleCustom)
            GdipCheck(TGPStatus::InvalidParameter);
        // Only the style changes. A custom pattern stored earlier is kept and returns when
        // DashStyleCustom is chosen again.
        Native()->DashStyle = Value;
    }
    float GetDashOffset() const override { return Native()->DashOffset; }
    void SetDashOffset(float Value) override { Native()->DashOffset = Value; }
    // Reports the pattern in force, so the built-in styles return their own lengths and a solid
    // pen returns an empty array, even if a custom pattern is stored.
    IGPArrayPtr<float> GetDashPattern() const override
    {
        const std::vector<qreal> d = GdipDashPattern(Native()->DashStyle, Native()->DashPattern);
        auto a = TGPArray<float>::Create(int32_t(d.size()));
        for (size_t i = 0; i < d.size(); ++i)
            a->GetItemPtr()[i] = float(d[i]);
        return a;
    }
    void SetDashPattern(const IGPArrayPtr<float>& Pattern) override
    {
        GDIP_ASSERT(Pattern);
        std::vector<float> v;
        for (int32_t i = 0; i < Pattern->GetCount(); ++i)
            v.push_back(Pattern->GetItem(i));
        // The vector form holds the checks and the switch to the custom style; this one only
        // unpacks the array.
        SetDashPattern(v);
    }
    IGPArrayPtr<float> GetCompoundArray() const override
    {
        const std::vector<float>& c = Native()->Compound;
        auto a = TGPArray<float>::Create(int32_t(c.size()));
        std::copy(c.begin(), c.end(), a->GetItemPtr() ? a->GetItemPtr() : nullptr);
        return a;
    }
    // Each pair gives the start and end of one stripe across the line. The values 0, 0.2, 0.8, 1
    // stand for two stripes, each a fifth of the width, with a gap of three fifths between them.
    void SetCompoundArray(const IGPArrayPtr<float>& Value) override
    {
        GDIP_ASSERT(Value);
        std::vector<float> v;
        for (int32_t i = 0; i < Value->GetCount(); ++i)
            v.push_back(Value->GetItem(i));
        // Pairs of rising fractions of the width.
        if (v.size() < 2 || v.size() % 2)
            GdipCheck(TGPStatus::InvalidParameter);
        // Each value must lie within 0 to 1 and not below the one before it; equal neighbours
        // pass. The array is stored only after the whole of it has been checked, so a refused one
        // changes nothing.
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i] < 0 || v[i] > 1 || (i > 0 && v[i] < v[i - 1]))
                GdipCheck(TGPStatus::InvalidParameter);
        Native()->Compound = v;
    }
    // The copy constructor of TNativePen duplicates the custom caps, which are held by unique_ptr,
    // so the two pens share none. It lists its members by hand, and a field added to the pen must
    // be added there too or clones would lose it.
    IGPPenPtr Clone() const override { return std::make_shared<TGPPenImpl>(new TNativePen(*Native())); }
    void SetLineCap(TGPLineCap StartCap, TGPLineCap EndCap, TGPDashCap DashCap) override
    {
        Native()->StartCap = StartCap;
        Native()->EndCap = EndCap;
        Native()->DashCap = DashCap;
    }
    void SetDashPattern(const std::vector<float>& Pattern) override
    {
        // A pattern needs at least one entry and lengths above 0. All entries are checked before
        // anything is stored.
        GDIP_ASSERT(!Pattern.empty());
        for (float v : Pattern)
            if (v <= 0)
                GdipCheck(TGPStatus::InvalidParameter);
        Native()->DashPattern = Pattern;
        // Setting a pattern also selects the custom style; without this GdipDashPattern would go
        // on returning the built-in one.
        Native()->DashStyle = DashStyleCustom;
    }
};

// ---------------------------------------------------------------------------
// String formats

class TGPStringFormatImpl final : public TGdiplusBase<IGPStringFormat, TNativeStringFormat>
{
public:
    using TGdiplusBase::TGdiplusBase;
    TGPStringFormatFlags GetFormatFlags() const override { return Native()->Flags; }
    void SetFormatFlags(TGPStringFormatFlags Value) override { Native()->Flags = Value; }
    TGPStringAlignment GetAlignment() const override { return Native()->Align; }
    void SetAlignment(TGPStringAlignment Value) override
    {
        // Horizontal and line alignment share the same check, which runs before the assignment so
        // that a bad value leaves the old one.
        CheckAlignment(Value);
        Native()->Align = Value;
    }
    TGPStringAlignment GetLineAlignment() const override { return Native()->LineAlign; }
    void SetLineAlignment(TGPStringAlignment Value) override
    {
        CheckAlignment(Value);
        Native()->LineAlign = Value;
    }
    TGPHotkeyPrefix GetHotkeyPrefix() const override { return Native()->HotkeyPrefix; }
    void SetHotkeyPrefix(TGPHotkeyPrefix Value) override
    {
        if (Value < HotkeyPrefixNone || Value > HotkeyPrefixHide)
            GdipCheck(TGPStatus::InvalidParameter);
        Native()->HotkeyPrefix = Value;
    }
    uint16_t GetDigitSubstitutionLanguage() const override { return Native()->DigitLanguage; }
    TGPStringDigitSubstitute GetDigitSubstitutionMethod() const override { return Native()->DigitMethod; }
    TGPStringTrimming GetTrimming() const override { return Native()->Trimming; }
    void SetTrimming(TGPStringTrimming Value) override
    {
        if (Value < StringTrimmingNone || Value > StringTrimmingEllipsisPath)
            GdipCheck(TGPStatus::InvalidParameter);
        Native()->Trimming = Value;
    }
    int32_t GetMeasurableCharacterRangeCount() const override { return int32_t(Native()->Ranges.size()); }
    // Copies the complete format, with its tab stops, digit settings and character ranges.
    IGPStringFormatPtr Clone() const override
    {
        return std::make_shared<TGPStringFormatImpl>(new TNativeStringFormat(*Native()));
    }
    IGPArrayPtr<float> GetTabStops(float& FirstTabOffset) const override
    {
        FirstTabOffset = Native()->FirstTabOffset;
        const std::vector<float>& t = Native()->TabStops;
        auto a = TGPArray<float>::Create(int32_t(t.size()));
        // With no tab stops there is nothing to copy, and the new array is returned empty. The
        // offset is reported in either case.
        if (!t.empty())
            std::copy(t.begin(), t.end(), a->GetItemPtr());
        return a;
    }
    void SetTabStops(float FirstTabOffset, const std::vector<float>& TabStops) override
    {
        // An empty list is refused, so tab stops once set can be replaced through this call but
        // not removed.
        GDIP_ASSERT(!TabStops.empty());
        Native()->FirstTabOffset = FirstTabOffset;
        Native()->TabStops = TabStops;
    }
    void SetDigitSubstitution(uint16_t Language, TGPStringDigitSubstitute Substitute) override
    {
        Native()->DigitLanguage = Language;
        Native()->DigitMethod = Substitute;
    }
    void SetMeasurableCharacterRanges(const IGPArrayPtr<TGPCharacterRange>& Ranges) override
    {
        GDIP_ASSERT(Ranges);
        // The library measures at most 32 ranges at a time.
        if (Ranges->GetCount() > 32)
            GdipCheck(TGPStatus::ValueOverflow);
        // The ranges are gathered first and then replace the old ones as a whole. An empty array
        // is accepted and clears them.
        std::vector<TGPCharacterRange> v;
        for (int32_t i = 0; i < Ranges->GetCount(); ++i)
            v.push_back(Ranges->GetItem(i));
        Native()->Ranges = v;
    }

private:
    static void CheckAlignment(TGPStringAlignment v)
    {
        if (v < StringAlignmentNear || v > StringAlignmentFar)
            GdipCheck(TGPStatus::InvalidParameter);
    }
};

// ---------------------------------------------------------------------------
// Font families and fonts

// The installed family of a name (compared without case), or empty.
QString GdipInstalledFamily(const QString& name)
{
    // The result has the spelling of the font database, not that of the caller: "ARIAL" comes back
    // as "Arial" where that family is installed. The list is searched afresh on each call.
    const QStringList families = QFontDatabase::families();
    for (const QString& f : families)
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return QString();
}

// The family the system takes for a generic kind.
QString GdipGenericFamily(QFont::StyleHint hint, const QString& alias)
{
    // The alias is tried as a family name, and the style hint guides Qt if no such family exists.
    // QFontInfo then tells which family was really picked.
    QFont f(alias);
    f.setStyleHint(hint);
    const QString resolved = QFontInfo(f).family();
    const QString installed = GdipInstalledFamily(resolved);
    // The database spelling is preferred; if the picked family is not listed, its name is used as
    // it is.
    return installed.isEmpty() ? resolved : installed;
}

// Design metrics of a family and style: em, ascent, descent, line spacing.
struct TGdipDesignMetrics
{
    // The em is not zero even when no font can be loaded, because GetHeight divides by it. The
    // other values stay 0 then, and so does the height.
    double Em = 2048, Ascent = 0, Descent = 0, LineSpacing = 0;
};

// Only bold and italic select a different face; underline and strikeout do not change the metrics.
TGdipDesignMetrics GdipDesignMetrics(const QString& family, TGPFontStyle style)
{
    QFont f(family);
    f.setBold(style.Contains(TGPFontStyleEntry::FontStyleBold));
    f.setItalic(style.Contains(TGPFontStyleEntry::FontStyleItalic));
    // The size is provisional, as the raw font is needed before its units per em can be asked for.
    f.setPixelSize(100);
    QRawFont raw = QRawFont::fromFont(f);
    TGdipDesignMetrics m;
    if (!raw.isValid())
        return m;
    m.Em = raw.unitsPerEm();
    // At a pixel size equal to the units per em, one pixel is one design unit, so the values read
    // below are in design units without further scaling. They must therefore be read after this
    // line.
    raw.setPixelSize(m.Em);
    m.Ascent = raw.ascent();
    m.Descent = raw.descent();
    m.LineSpacing = raw.ascent() + raw.descent() + raw.leading();
    return m;
}

// Converts a font size to pixels; the physical units go by way of inches. At 96 dpi 12 points give
// 12 * 96 / 72 = 16 pixels and 150 document units give 48. World and pixel sizes ignore the
// resolution, and UnitDisplay is refused.
double FontUnitToPixels(float size, TGPUnit unit, double dpi)
{
    switch (unit) {
    case TGPUnit::UnitWorld:
    case TGPUnit::UnitPixel: return size;
    case TGPUnit::UnitPoint: return size * dpi / 72.0;
    case TGPUnit::UnitInch: return size * dpi;
    case TGPUnit::UnitDocument: return size * dpi / 300.0;
    case TGPUnit::UnitMillimeter: return size * dpi / 25.4;
    default: GdipCheck(TGPStatus::InvalidParameter);
    }
    return size;
}

double TNativeFont::EmPixels(double dpi) const { return FontUnitToPixels(EmSize, Unit, dpi); }

QFont TNativeFont::ToQFont(double pixels, double dpi) const
{
    QFont f(Family);
    // Turns pixels back into points for the given resolution: 16 pixels at 96 dpi are 12 points.
    // The lower bound is there because Qt accepts only point sizes above 0.
    f.setPointSizeF(std::max(0.01, pixels * 72.0 / dpi));
    f.setBold(Style.Contains(TGPFontStyleEntry::FontStyleBold));
    f.setItalic(Style.Contains(TGPFontStyleEntry::FontStyleItalic));
    f.setUnderline(Style.Contains(TGPFontStyleEntry::FontStyleUnderline));
    f.setStrikeOut(Style.Contains(TGPFontStyleEntry::FontStyleStrikeout));
    // Without hinting the glyph outlines are not fitted to the pixel grid, so text keeps its
    // proportions when it is scaled.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

class TGPFontFamilyImpl final : public TGdiplusBase<IGPFontFamily, TNativeFontFamily>
{
public:
    using TGdiplusBase::TGdiplusBase;
    // The language makes no difference: both forms return the stored name, cut to 31 characters.
    QString GetFamilyName() const override { return GetFamilyName(0); }
    QString GetFamilyName(uint16_t /*Language*/) const override
    {
        // The face-name buffer holds 31 characters and the terminator.
        return Native()->Name.left(31);
    }
    IGPFontFamilyPtr Clone() const override
    {
        return std::make_shared<TGPFontFamilyImpl>(new TNativeFontFamily(*Native()));
    }
    // An object from TGPFontFamily::Create without arguments has no native family, and this is how
    // a caller can tell.
    bool IsAvailable() const override { return FNativeHandle != nullptr; }
    bool IsStyleAvailable(TGPFontStyle Style) const override
    {
        // An empty family answers false here instead of failing in Native().
        if (!FNativeHandle)
            return false;
        const bool bold = Style.Contains(TGPFontStyleEntry::FontStyleBold);
        const bool italic = Style.Contains(TGPFontStyleEntry::FontStyleItalic);
        const QString& family = static_cast<TNativeFontFamily*>(FNativeHandle)->Name;
        // Both properties must match one installed style exactly. A family with only regular and
        // bold faces gives false for italic and for bold italic, though Qt might slant a face by
        // itself. Underline and strikeout are not looked at.
        for (const QString& style : QFontDatabase::styles(family))
            if (QFontDatabase::bold(family, style) == bold && QFontDatabase::italic(family, style) == italic)
                return true;
        return false;
    }
    // The four metrics share one unit, design units of the face, so only their ratios carry
    // meaning for a size: at an em of 2048, an ascent of 1854 makes about 0.905 of the font size.
    // Each call loads the metrics anew.
    uint16_t GetEmHeight(TGPFontStyle Style) const override
    {
        return uint16_t(std::lround(GdipDesignMetrics(Native()->Name, Style).Em));
    }
    uint16_t GetCellAscent(TGPFontStyle Style) const override
    {
        return uint16_t(std::lround(GdipDesignMetrics(Native()->Name, Style).Ascent));
    }
    uint16_t GetCellDescent(TGPFontStyle Style) const override
    {
        return uint16_t(std::lround(GdipDesignMetrics(Native()->Name, Style).Descent));
    }
    uint16_t GetLineSpacing(TGPFontStyle Style) const override
    {
        return uint16_t(std::lround(GdipDesignMetrics(Native()->Name, Style).LineSpacing));
    }
};

template <typename C>
void GdipFillLogFont(const TNativeFont* f, double dpi, TGPLogFont<C>& LogFont)
{
    // Clearing the structure first sets the fields not named below to 0 and also terminates the
    // face name, of which at most 31 characters are written.
    LogFont = TGPLogFont<C>{};
    // A negative height is the Windows convention for an em size, a positive one for a cell
    // height. A font of 16 pixels gives -16, and GdipFontFromLogFont reads it back the same way.
    LogFont.lfHeight = -int32_t(std::lround(f->EmPixels(dpi)));
    // 700 and 400 are the usual weights of bold and regular type.
    LogFont.lfWeight = f->Style.Contains(TGPFontStyleEntry::FontStyleBold) ? 700 : 400;
    LogFont.lfItalic = f->Style.Contains(TGPFontStyleEntry::FontStyleItalic) ? 1 : 0;
    LogFont.lfUnderline = f->Style.Contains(TGPFontStyleEntry::FontStyleUnderline) ? 1 : 0;
    LogFont.lfStrikeOut = f->Style.Contains(TGPFontStyleEntry::FontStyleStrikeout) ? 1 : 0;
    LogFont.lfCharSet = 1; // the default character set
    const QString name = f->Family.left(31);
    for (int i = 0; i < name.size(); ++i)
        LogFont.lfFaceName[i] = C(name[i].unicode());
}

class TGPFontImpl final : public TGdiplusBase<IGPFont, TNativeFont>
{
public:
    using TGdiplusBase::TGdiplusBase;
    TGPFontStyle GetStyle() const override { return Native()->Style; }
    float GetSize() const override { return Native()->EmSize; }
    TGPUnit GetUnit() const override { return Native()->Unit; }
    // Makes a new family object from the stored name on each call, so two results are equal in
    // content but are not the same object.
    IGPFontFamilyPtr GetFamily() const override
    {
        auto* family = new TNativeFontFamily;
        family->Name = Native()->Family;
        return std::make_shared<TGPFontFamilyImpl>(family);
    }
    IGPFontPtr Clone() const override { return std::make_shared<TGPFontImpl>(new TNativeFont(*Native())); }
    void GetLogFontA(const IGPGraphicsPtr& Graphics, LOGFONTA& LogFont) const override
    {
        GdipFillLogFont(Native(), GraphicsDpiY(Graphics), LogFont);
    }
    void GetLogFontW(const IGPGraphicsPtr& Graphics, LOGFONTW& LogFont) const override
    {
        GdipFillLogFont(Native(), GraphicsDpiY(Graphics), LogFont);
    }
    bool IsAvailable() const override { return FNativeHandle != nullptr; }
    float GetHeight(const IGPGraphicsPtr& Graphics) const override
    {
        // The pixel height at the vertical resolution is divided by the pixels per page unit,
        // which gives the height in the units of the graphics object.
        return float(GetHeight(float(GraphicsDpiY(Graphics))) / GraphicsUnitPixels(Graphics));
    }
    // Scales the line spacing from design units to the font's size. With a spacing of 2355, an em
    // of 2048 and 16 pixels the result is about 18.4 pixels.
    float GetHeight(float Dpi) const override
    {
        const TNativeFont* f = Native();
        const TGdipDesignMetrics m = GdipDesignMetrics(f->Family, f->Style);
        return float(m.LineSpacing * f->EmPixels(Dpi) / m.Em);
    }
};

namespace {
// Shared objects, made by the Generic functions on first use. Every caller gets the same object
// until ReleaseGenericObjects is called, so a setter used on a generic string format is felt by
// all who hold it.
IGPFontFamilyPtr gdipSansSerif, gdipSerif, gdipMonospace;
IGPStringFormatPtr gdipGenericDefault, gdipGenericTypographic;
} // namespace

// Drops the cached references only. An object that a caller still holds lives on, and the next
// request to a Generic function makes a new one.
void ReleaseGenericObjects()
{
    gdipSansSerif.reset();
    gdipSerif.reset();
    gdipMonospace.reset();
    gdipGenericDefault.reset();
    gdipGenericTypographic.reset();
}

// Takes the name as given and does not look it up; TGPFontFamily::Create and GdipGenericFamily
// settle the name first.
IGPFontFamilyPtr GdipMakeFamily(const QString& name)
{
    CheckStarted();
    auto* family = new TNativeFontFamily;
    family->Name = name;
    return std::make_shared<TGPFontFamilyImpl>(family);
}

IGPFontPtr GdipMakeFont(const QString& family, float emSize, TGPFontStyle style, TGPUnit unit)
{
    CheckStarted();
    // The units that pass are those FontUnitToPixels can convert, so a finished font does not fail
    // later for its unit. The check precedes the allocation, so nothing is left behind when it
    // fails.
    if (emSize <= 0 || unit == TGPUnit::UnitDisplay || int(unit) < 0 || int(unit) > 6)
        GdipCheck(TGPStatus::InvalidParameter);
    auto* font = new TNativeFont;
    font->Family = family;
    font->EmSize = emSize;
    font->Style = style;
    font->Unit = unit;
    return std::make_shared<TGPFontImpl>(font);
}

// Collects the four flags a GDI+ font knows; other weights and widths of the Qt font have no place
// in it.
TGPFontStyle GdipStyleOf(const QFont& f)
{
    TGPFontStyle style;
    if (f.bold()) style.Include(TGPFontStyleEntry::FontStyleBold);
    if (f.italic()) style.Include(TGPFontStyleEntry::FontStyleItalic);
    if (f.underline()) style.Include(TGPFontStyleEntry::FontStyleUnderline);
    if (f.strikeOut()) style.Include(TGPFontStyleEntry::FontStyleStrikeout);
    return style;
}

IGPFontPtr GdipFontFromQFont(const QFont& f)
{
    // Prefers the installed spelling and otherwise takes the family Qt would really draw with.
    QString family = GdipInstalledFamily(f.family());
    if (family.isEmpty())
        family = QFontInfo(f).family();
    // A QFont is sized either in points or in pixels, and pointSizeF is -1 in the second case. The
    // unit is kept along with the size, so a point size still follows the resolution later.
    if (f.pointSizeF() > 0)
        return GdipMakeFont(family, float(f.pointSizeF()), GdipStyleOf(f), TGPUnit::UnitPoint);
    return GdipMakeFont(family, float(f.pixelSize()), GdipStyleOf(f), TGPUnit::UnitPixel);
}

template <typename LF>
IGPFontPtr GdipFontFromLogFont(HDC DC, const LF& lf, const QString& face)
{
    // An unknown face name is replaced by the generic sans serif family, so a missing font is no
    // error here.
    QString family = GdipInstalledFamily(face);
    if (family.isEmpty())
        family = TGPFontFamily::GenericSansSerif()->GetFamilyName();
    TGPFontStyle style;
    // The style knows only bold or not bold, so weights from 600 up count as bold: 500 becomes
    // regular and 600 bold.
    if (lf.lfWeight >= 600) style.Include(TGPFontStyleEntry::FontStyleBold);
    if (lf.lfItalic) style.Include(TGPFontStyleEntry::FontStyleItalic);
    if (lf.lfUnderline) style.Include(TGPFontStyleEntry::FontStyleUnderline);
    if (lf.lfStrikeOut) style.Include(TGPFontStyleEntry::FontStyleStrikeout);
    double em;
    // The sign tells what the height measures: a negative one is the em size itself, so -16 gives
    // 16.
    if (lf.lfHeight < 0) {
        em = -lf.lfHeight;
    } else if (lf.lfHeight > 0) { // a cell height: ascent plus descent
        // Family and style must be settled before this point, as the ratio of em to cell depends
        // on the face. With an em of 2048 and ascent plus descent of 2560, a cell of 20 gives 20 *
        // 2048 / 2560 = 16. The lower bound of 1 avoids a division by 0 when the metrics could not
        // be loaded.
        const TGdipDesignMetrics m = GdipDesignMetrics(family, style);
        em = lf.lfHeight * m.Em / std::max(1.0, m.Ascent + m.Descent);
    } else {
        // A height of 0 asks for a default, here 10 points at the device's resolution, or about
        // 13.3 pixels at 96 dpi when there is no device.
        em = DC ? DC->DpiY() * 10 / 72 : 96.0 * 10 / 72; // the default height
    }
    // The size is already in device pixels, so the world unit is used, which FontUnitToPixels
    // passes through unchanged.
    return GdipMakeFont(family, float(em), style, TGPUnit::UnitWorld);
}

} // namespace MarletGdiPlus_

using MarletGdiPlus_::CheckStarted;
using MarletGdiPlus_::TNativeBrush;

// ---------------------------------------------------------------------------
// Constructors

IGPPenPtr TGPPen::Create(TGPColor Color, float Width)
{
    // The check stands first in the constructors that make a native object, so that none is
    // allocated before the library has been started.
    CheckStarted();
    auto* pen = new MarletGdiPlus_::TNativePen;
    pen->Fill.Type = BrushTypeSolidColor;
    pen->Fill.Color = Color;
    pen->Width = Width;
    return std::make_shared<MarletGdiPlus_::TGPPenImpl>(pen);
}

IGPPenPtr TGPPen::Create(const IGPBrushPtr& Brush, float Width)
{
    CheckStarted();
    const TNativeBrush* brush = MarletGdiPlus_::NativeOf<TNativeBrush>(Brush);
    auto* pen = new MarletGdiPlus_::TNativePen;
    // Takes over the description of the brush and not the brush itself, as SetBrush does, so the
    // two have separate lives afterwards.
    pen->Fill = static_cast<const MarletGdiPlus_::TBrushFill&>(*brush);
    pen->Width = Width;
    return std::make_shared<MarletGdiPlus_::TGPPenImpl>(pen);
}

IGPSolidBrushPtr TGPSolidBrush::Create(TGPColor Color)
{
    CheckStarted();
    auto* brush = new TNativeBrush;
    brush->Type = BrushTypeSolidColor;
    brush->Color = Color;
    return std::make_shared<MarletGdiPlus_::TGPSolidBrushImpl>(brush);
}

IGPHatchBrushPtr TGPHatchBrush::Create(TGPHatchStyle HatchStyle, TGPColor ForeColor, TGPColor BackColor)
{
    CheckStarted();
    // Only the range is checked. A style within it that has no pattern of its own is drawn as a
    // half tone by GdipHatchRows.
    if (HatchStyle < 0 || HatchStyle > HatchStyleMax)
        GdipCheck(TGPStatus::InvalidParameter);
    auto* brush = new TNativeBrush;
    brush->Type = BrushTypeHatchFill;
    brush->HatchStyle = HatchStyle;
    brush->Color = ForeColor;
    brush->BackColor = BackColor;
    return std::make_shared<MarletGdiPlus_::TGPHatchBrushImpl>(brush);
}

IGPHatchBrushPtr TGPHatchBrush::Create(TGPHatchStyle HatchStyle, TGPColor ForeColor)
{
    // The background defaults to opaque black, the alpha being the top byte.
    return Create(HatchStyle, ForeColor, TGPColor(0xFF000000u));
}

namespace MarletGdiPlus_ {
// All texture constructors end here. A rectangle that isNull, with both width and height 0, stands
// for the whole image. The checks precede the allocation of the brush.
IGPTextureBrushPtr GdipMakeTexture(const IGPImagePtr& Image, TGPWrapMode WrapMode, const QRectF& src)
{
    CheckStarted();
    TNativeImage* image = NativeOf<TNativeImage>(Image);
    image->Settle();
    if (int(WrapMode) < 0 || int(WrapMode) > 4)
        GdipCheck(TGPStatus::InvalidParameter);
    // Works on a converted copy, so the pixel reads in ToQBrush meet one known format and the
    // image can change later without affecting the brush.
    QImage texture = image->Image().convertToFormat(QImage::Format_ARGB32);
    if (!src.isNull()) {
        const QRect r = src.toRect();
        // The rectangle is rounded to whole pixels first and must then lie entirely inside: on an
        // image 100 wide, a rectangle from 90 with a width of 20 is refused, not trimmed.
        if (r.width() <= 0 || r.height() <= 0 || !texture.rect().contains(r))
            GdipCheck(TGPStatus::InvalidParameter); // outside the image
        texture = texture.copy(r);
    }
    if (texture.isNull())
        GdipCheck(TGPStatus::InvalidParameter);
    auto* brush = new TNativeBrush;
    brush->Type = BrushTypeTextureFill;
    brush->Texture = texture;
    brush->WrapMode = WrapMode;
    return std::make_shared<TGPTextureBrushImpl>(brush);
}
} // namespace MarletGdiPlus_

IGPTextureBrushPtr TGPTextureBrush::Create(const IGPImagePtr& Image, TGPWrapMode WrapMode)
{
    // The empty rectangle selects the whole image.
    return MarletGdiPlus_::GdipMakeTexture(Image, WrapMode, QRectF());
}

IGPTextureBrushPtr TGPTextureBrush::Create(const IGPImagePtr& Image, TGPWrapMode WrapMode, const TGPRectF& DstRect)
{
    return MarletGdiPlus_::GdipMakeTexture(Image, WrapMode,
                                           QRectF(DstRect.X, DstRect.Y, DstRect.Width, DstRect.Height));
}

IGPTextureBrushPtr TGPTextureBrush::Create(const IGPImagePtr& Image, TGPWrapMode WrapMode, float DstX, float DstY,
                                           float DstWidth, float DstHeight)
{
    return Create(Image, WrapMode, TGPRectF{DstX, DstY, DstWidth, DstHeight});
}

IGPTextureBrushPtr TGPTextureBrush::Create(const IGPImagePtr& Image, TGPWrapMode WrapMode, const TGPRect& DstRect)
{
    return MarletGdiPlus_::GdipMakeTexture(Image, WrapMode,
                                           QRectF(DstRect.X, DstRect.Y, DstRect.Width, DstRect.Height));
}

IGPTextureBrushPtr TGPTextureBrush::Create(const IGPImagePtr& Image, TGPWrapMode WrapMode, int32_t DstX,
                                           int32_t DstY, int32_t DstWidth, int32_t DstHeight)
{
    return Create(Image, WrapMode, TGPRect{DstX, DstY, DstWidth, DstHeight});
}

IGPTextureBrushPtr TGPTextureBrush::Create(const IGPImagePtr& Image, const TGPRectF& DstRect,
                                           const IGPImageAttributesPtr& /*ImageAttributes*/)
{
    // This form takes no wrap mode and tiles without mirroring.
    return Create(Image, TGPWrapMode::WrapModeTile, DstRect);
}

IGPTextureBrushPtr TGPTextureBrush::Create(const IGPImagePtr& Image, const TGPRect& DstRect,
                                           const IGPImageAttributesPtr& /*ImageAttributes*/)
{
    return Create(Image, TGPWrapMode::WrapModeTile, DstRect);
}

namespace MarletGdiPlus_ {
// The common end of the linear gradient constructors. Start, end and base define what is drawn,
// while rect is only kept for GetRectangle. No checks are made here, so callers must refuse empty
// rectangles and equal points first.
IGPLinearGradientBrushPtr GdipMakeLinear(const QRectF& rect, QPointF start, QPointF end, const QTransform& base,
                                         TGPColor c1, TGPColor c2)
{
    CheckStarted();
    auto* brush = new TNativeBrush;
    brush->Type = BrushTypeLinearGradient;
    brush->Rect = rect;
    brush->Start = start;
    brush->End = end;
    brush->Base = base;
    brush->Color = c1;
    brush->Color2 = c2;
    brush->WrapMode = TGPWrapMode::WrapModeTile;
    return std::make_shared<TGPLinearGradientBrushImpl>(brush);
}

// The gradient line across a rectangle along an angle: from the corner
// that lies furthest back to the projection of the one furthest ahead.
void GdipAngleLine(const QRectF& r, double angle, QPointF& start, QPointF& end)
{
    // The y axis points down, so a growing angle turns clockwise on the screen. The vector d has
    // length 1, which makes the products below true distances along the direction.
    const double rad = angle * M_PI / 180;
    const QPointF d(std::cos(rad), std::sin(rad));
    const QPointF corners[4] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    // The limits start beyond any ordinary coordinate, so the first corner replaces both of them.
    double lo = 1e300, hi = -1e300;
    QPointF loCorner;
    for (const QPointF& c : corners) {
        // The distance of the corner along the direction. In the unit square at 135 degrees the
        // top right corner has the lowest value, about -0.707, and the bottom left the highest,
        // 0.707.
        const double p = c.x() * d.x() + c.y() * d.y();
        if (p < lo) { lo = p; loCorner = c; }
        hi = std::max(hi, p);
    }
    start = loCorner;
    // Going from the first corner along d makes the first and last colours fall exactly on the
    // outermost corners. In the example the line starts at (1, 0), is 1.414 long and ends at (0,
    // 1).
    end = loCorner + (hi - lo) * d;
}

// Angles are in degrees. When scalable, the line is laid out in the unit square and stretched by
// the base matrix, so the nominal angle changes with the shape of the rectangle; otherwise the
// angle holds as given.
IGPLinearGradientBrushPtr GdipMakeLinearAngle(const QRectF& r, TGPColor c1, TGPColor c2, double angle, bool scalable)
{
    if (r.width() <= 0 || r.height() <= 0)
        GdipCheck(TGPStatus::OutOfMemory); // the library's answer for an empty rectangle
    QPointF start, end;
    if (scalable) {
        // The angle holds in the unit square that is stretched onto the
        // rectangle.
        GdipAngleLine(QRectF(0, 0, 1, 1), angle, start, end);
        // Scales first and then moves, so the offset is not scaled. For a rectangle at (10, 20) of
        // 100 by 50, the unit point (1, 1) becomes (100, 50) and then (110, 70).
        const QTransform base = QTransform::fromScale(r.width(), r.height()) * QTransform::fromTranslate(r.x(), r.y());
        return GdipMakeLinear(r, start, end, base, c1, c2);
    }
    GdipAngleLine(r, angle, start, end);
    return GdipMakeLinear(r, start, end, QTransform(), c1, c2);
}
} // namespace MarletGdiPlus_

IGPLinearGradientBrushPtr TGPLinearGradientBrush::Create(const TGPPointF& Point1, const TGPPointF& Point2,
                                                         TGPColor Color1, TGPColor Color2)
{
    const QPointF p1(Point1.X, Point1.Y), p2(Point2.X, Point2.Y);
    // Two equal points give no direction. They are answered with the same status as an empty
    // rectangle.
    if (p1 == p2)
        GdipCheck(TGPStatus::OutOfMemory);
    // The rectangle of the two points; a side of 0 becomes as long as the
    // other, centred on the line.
    QRectF r = QRectF(p1, p2).normalized();
    // For a vertical line from (5, 0) to (5, 10) the rectangle becomes x 0, y 0, 10 by 10. Both
    // sides cannot be 0, as equal points were refused above.
    if (r.width() == 0)
        r = QRectF(r.x() - r.height() / 2, r.y(), r.height(), r.height());
    else if (r.height() == 0)
        r = QRectF(r.x(), r.y() - r.width() / 2, r.width(), r.width());
    return MarletGdiPlus_::GdipMakeLinear(r, p1, p2, QTransform(), Color1, Color2);
}

IGPLinearGradientBrushPtr TGPLinearGradientBrush::Create(const TGPPoint& Point1, const TGPPoint& Point2,
                                                         TGPColor Color1, TGPColor Color2)
{
    return Create(TGPPointF{float(Point1.X), float(Point1.Y)}, TGPPointF{float(Point2.X), float(Point2.Y)}, Color1,
                  Color2);
}

IGPLinearGradientBrushPtr TGPLinearGradientBrush::Create(const TGPRectF& Rect, TGPColor Color1, TGPColor Color2,
                                                         TGPLinearGradientMode Mode)
{
    // Indexed by the mode: horizontal, vertical, forward diagonal and backward diagonal.
    static const float angles[] = {0, 90, 45, 135};
    if (int(Mode) < 0 || int(Mode) > 3)
        GdipCheck(TGPStatus::InvalidParameter);
    // The angle is always scalable here, so a diagonal gradient runs from corner to corner in
    // colour whatever the shape of the rectangle, and the other two corners get the middle colour.
    return MarletGdiPlus_::GdipMakeLinearAngle(QRectF(Rect.X, Rect.Y, Rect.Width, Rect.Height), Color1, Color2,
                                               angles[int(Mode)], true);
}

IGPLinearGradientBrushPtr TGPLinearGradientBrush::Create(const TGPRect& Rect, TGPColor Color1, TGPColor Color2,
                                                         TGPLinearGradientMode Mode)
{
    return Create(TGPRectF{float(Rect.X), float(Rect.Y), float(Rect.Width), float(Rect.Height)}, Color1, Color2,
                  Mode);
}

IGPLinearGradientBrushPtr TGPLinearGradientBrush::Create(const TGPRectF& Rect, TGPColor Color1, TGPColor Color2,
                                                         float Angle, bool IsAngleScalable)
{
    return MarletGdiPlus_::GdipMakeLinearAngle(QRectF(Rect.X, Rect.Y, Rect.Width, Rect.Height), Color1, Color2,
                                               Angle, IsAngleScalable);
}

IGPLinearGradientBrushPtr TGPLinearGradientBrush::Create(const TGPRect& Rect, TGPColor Color1, TGPColor Color2,
                                                         float Angle, bool IsAngleScalable)
{
    return Create(TGPRectF{float(Rect.X), float(Rect.Y), float(Rect.Width), float(Rect.Height)}, Color1, Color2,
                  Angle, IsAngleScalable);
}

IGPBlendPtr TGPBlend::Create(const std::vector<float>& AFactors, const std::vector<float>& APositions)
{
    // The table counts only its values, so equal lengths must be ensured here. Order and end
    // points of the positions are checked later, in SetBlend, so a blend can be built first and
    // adjusted before use.
    GDIP_ASSERT(!AFactors.empty() && AFactors.size() == APositions.size());
    return std::make_shared<MarletGdiPlus_::TGPBlendImpl>(AFactors, APositions);
}

IGPColorBlendPtr TGPColorBlend::Create(const std::vector<TGPColor>& AColors, const std::vector<float>& APositions)
{
    // As for TGPBlend::Create; here SetInterpolationColors checks the positions.
    GDIP_ASSERT(!AColors.empty() && AColors.size() == APositions.size());
    return std::make_shared<MarletGdiPlus_::TGPColorBlendImpl>(AColors, APositions);
}

// Both paths are optional. The flags record which were given, which an empty painter path alone
// could not tell from a path without figures.
IGPCustomLineCapPtr TGPCustomLineCap::Create(const IGPGraphicsPathPtr& FillPath, const IGPGraphicsPathPtr& StrokePath,
                                             TGPLineCap BaseCap, float BaseInset)
{
    CheckStarted();
    using MarletGdiPlus_::TNativePath;
    auto* cap = new MarletGdiPlus_::TNativeLineCap;
    if (const TNativePath* fill = MarletGdiPlus_::OptionalNativeOf<TNativePath>(FillPath)) {
        // The outline is converted at once, so changing the path afterwards does not alter the
        // cap.
        cap->FillPath = fill->ToQPainterPath();
        cap->HasFill = true;
    }
    if (const TNativePath* stroke = MarletGdiPlus_::OptionalNativeOf<TNativePath>(StrokePath)) {
        cap->StrokePath = stroke->ToQPainterPath();
        cap->HasStroke = true;
    }
    cap->BaseCap = BaseCap;
    cap->BaseInset = BaseInset;
    return std::make_shared<MarletGdiPlus_::TGPCustomLineCapImpl>(cap);
}

IGPStringFormatPtr TGPStringFormat::Create(TGPStringFormatFlags FormatFlags, uint16_t Language)
{
    CheckStarted();
    auto* format = new MarletGdiPlus_::TNativeStringFormat;
    format->Flags = FormatFlags;
    format->Language = Language;
    return std::make_shared<MarletGdiPlus_::TGPStringFormatImpl>(format);
}

// Makes an independent copy, as Clone does. This is the way to get a changeable version of one of
// the shared generic formats.
IGPStringFormatPtr TGPStringFormat::Create(const IGPStringFormatPtr& Format)
{
    CheckStarted();
    const auto* source = MarletGdiPlus_::NativeOf<MarletGdiPlus_::TNativeStringFormat>(Format);
    return std::make_shared<MarletGdiPlus_::TGPStringFormatImpl>(new MarletGdiPlus_::TNativeStringFormat(*source));
}

// Made on the first call and then shared; see gdipGenericDefault for what that means for changes.
IGPStringFormatPtr TGPStringFormat::GenericDefault()
{
    if (!MarletGdiPlus_::gdipGenericDefault)
        MarletGdiPlus_::gdipGenericDefault = Create();
    return MarletGdiPlus_::gdipGenericDefault;
}

IGPStringFormatPtr TGPStringFormat::GenericTypographic()
{
    if (!MarletGdiPlus_::gdipGenericTypographic) {
        IGPStringFormatPtr format = Create(TGPStringFormatFlags{TGPStringFormatFlag::StringFormatFlagsNoFitBlackBox,
                                                                TGPStringFormatFlag::StringFormatFlagsLineLimit,
                                                                TGPStringFormatFlag::StringFormatFlagsNoClip});
        // The format is completed before it is put into the cache, so a failure on the way leaves
        // the cache empty and the next call starts again.
        format->SetTrimming(StringTrimmingNone);
        MarletGdiPlus_::gdipGenericTypographic = format;
    }
    return MarletGdiPlus_::gdipGenericTypographic;
}

// Returns a wrapper without a native family, for which IsAvailable is false. It does not need the
// library to be started.
IGPFontFamilyPtr TGPFontFamily::Create()
{
    return std::make_shared<MarletGdiPlus_::TGPFontFamilyImpl>();
}

IGPFontFamilyPtr TGPFontFamily::Create(const QString& Name, const IGPFontCollectionPtr& /*FontCollection*/)
{
    CheckStarted();
    // The stored name is the installed spelling. Unlike the fonts made from a LOGFONT, an unknown
    // name is an error here.
    const QString family = MarletGdiPlus_::GdipInstalledFamily(Name);
    if (family.isEmpty())
        GdipCheck(TGPStatus::FontFamilyNotFound);
    return MarletGdiPlus_::GdipMakeFamily(family);
}

// The family is looked up once and kept, so fonts installed later are not considered until
// ReleaseGenericObjects has been called.
IGPFontFamilyPtr TGPFontFamily::GenericSansSerif()
{
    if (!MarletGdiPlus_::gdipSansSerif)
        MarletGdiPlus_::gdipSansSerif = MarletGdiPlus_::GdipMakeFamily(
            MarletGdiPlus_::GdipGenericFamily(QFont::SansSerif, QStringLiteral("Sans Serif")));
    return MarletGdiPlus_::gdipSansSerif;
}

IGPFontFamilyPtr TGPFontFamily::GenericSerif()
{
    if (!MarletGdiPlus_::gdipSerif)
        MarletGdiPlus_::gdipSerif =
            MarletGdiPlus_::GdipMakeFamily(MarletGdiPlus_::GdipGenericFamily(QFont::Serif, QStringLiteral("Serif")));
    return MarletGdiPlus_::gdipSerif;
}

IGPFontFamilyPtr TGPFontFamily::GenericMonospace()
{
    if (!MarletGdiPlus_::gdipMonospace)
        MarletGdiPlus_::gdipMonospace = MarletGdiPlus_::GdipMakeFamily(
            MarletGdiPlus_::GdipGenericFamily(QFont::Monospace, QStringLiteral("Monospace")));
    return MarletGdiPlus_::gdipMonospace;
}

IGPFontPtr TGPFont::Create(const IGPFontFamilyPtr& Family, float EmSize, TGPFontStyle Style, TGPUnit MeasureUnit)
{
    const auto* family = MarletGdiPlus_::NativeOf<MarletGdiPlus_::TNativeFontFamily>(Family);
    // Uses the full stored name and not GetFamilyName, which cuts it to 31 characters and might no
    // longer match a long family name.
    return MarletGdiPlus_::GdipMakeFont(family->Name, EmSize, Style, MeasureUnit);
}

IGPFontPtr TGPFont::Create(const QString& FamilyName, float EmSize, TGPFontStyle Style, TGPUnit MeasureUnit,
                           const IGPFontCollectionPtr& FontCollection)
{
    IGPFontFamilyPtr family;
    // An unknown family name is not an error for a font: the generic sans serif family takes its
    // place.
    try {
        family = TGPFontFamily::Create(FamilyName, FontCollection);
    } catch (const EMarletException&) {
        family = TGPFontFamily::GenericSansSerif();
    }
    // Stands outside the try block, so a bad size or unit is still reported to the caller.
    return Create(family, EmSize, Style, MeasureUnit);
}

IGPFontPtr TGPFont::Create(HDC DC)
{
    if (!DC)
        GdipCheck(TGPStatus::InvalidParameter);
    // The font currently selected in the device context is converted.
    return MarletGdiPlus_::GdipFontFromQFont(DC->Font());
}

IGPFontPtr TGPFont::Create(HDC DC, const LOGFONTA& LogFont)
{
    // The length is limited to 32 because a face name may fill its field without a terminator.
    return MarletGdiPlus_::GdipFontFromLogFont(
        DC, LogFont, QString::fromLatin1(LogFont.lfFaceName, int(strnlen(LogFont.lfFaceName, 32))));
}

IGPFontPtr TGPFont::Create(HDC DC, const LOGFONTW& LogFont)
{
    // Counts the 16-bit characters up to the terminator, or 32 if there is none; QString then
    // copies just that many.
    int n = 0;
    while (n < 32 && LogFont.lfFaceName[n])
        ++n;
    return MarletGdiPlus_::GdipFontFromLogFont(DC, LogFont, QString(reinterpret_cast<const QChar*>(LogFont.lfFaceName), n));
}

IGPFontPtr TGPFont::Create(HDC DC, HFONT FontHandle)
{
    // A font handle goes first and the device context is then not used. Without a handle the
    // context's own font serves, and a null context is refused there.
    if (FontHandle)
        return MarletGdiPlus_::GdipFontFromQFont(*FontHandle);
    return Create(DC);
}
