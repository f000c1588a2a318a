/*
 * Declares the drawing layer that painting code works with: plain value types, status codes and
 * exceptions, abstract interfaces, and at the end the structs whose static functions make the
 * objects. A caller starts the library, creates pens, brushes, fonts or paths, and passes them to
 * an IGPGraphics made on a canvas or an image. In the path, region and graphics interfaces many
 * overloads are inline forwarders that convert their arguments and end in a pure virtual form, so
 * an implementation overrides just the virtual ones. Results with several items come back in
 * counted IGPArray objects, whose item pointer lets them be filled in place.
 */
#pragma once
// The object layer of the drawing library: every kind of drawing object
// (graphics, pen, brush, path, region, matrix, image, font, font family,
// string format, line cap) is a small class that owns one native object and
// is reached only through its counted interface (std::shared_ptr of the
// interface). The native objects sit on Qt's painting classes; callers see
// handles as untyped pointers only. Every failed operation raises EGdipError
// with the status code of the drawing library.
//
// Constructors are the static Create functions of the T classes: they return
// the new object's interface at once, so that no caller ever frees a wrapper.
#include <QString>

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "foundation/MarletExceptions.h"
#include "foundation/MarletGuid.h"
#include "platform/TSet.h"

// Forward declarations are enough here because the Qt classes appear just as pointers or as a
// declared return type. Code that calls ToQImage needs the full QImage definition and must include
// that header itself.
class QFont;
class QIODevice;
class QImage;
class QRegion;
class QWidget;

namespace platform {
class TPaintCanvas;
}

// The device context of a canvas, a window, a region and a font handle as
// this system has them.
using HDC = platform::TPaintCanvas*;
using HWND = QWidget*;
using HRGN = QRegion*;
using HFONT = const QFont*;
// A byte stream for images.
using IStream = QIODevice;

// ---------------------------------------------------------------------------
// Enumerations and sets

enum class TGPStatus : int32_t {
    // The numbers are part of the contract: other comments here refer to statuses by value (2 for
    // a bad index, 6 for an operation this system lacks, 8 for a wrong state, 18 when not
    // started). Add new codes without renumbering the existing ones.
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20
};

// Units for page coordinates, font sizes and source rectangles. A point is 1/72 inch and a
// document unit 1/300 inch, so a 12 point font at 96 dpi has an em of 12 / 72 * 96 = 16 pixels.
enum class TGPUnit : int32_t {
    UnitWorld = 0,
    UnitDisplay = 1,
    UnitPixel = 2,
    UnitPoint = 3,
    UnitInch = 4,
    UnitDocument = 5,
    UnitMillimeter = 6
};

// Decides what is inside when outlines overlap. Alternate counts crossings and fills where the
// count is odd; Winding adds up directions and fills where the sum is not zero. An area enclosed
// twice in the same direction is therefore a hole with Alternate and filled with Winding.
enum class TGPFillMode : int32_t { FillModeAlternate = 0, FillModeWinding = 1 };

// How a texture or gradient goes on beyond its own rectangle. The flip modes mirror every second
// tile, and the values combine as bits: FlipX 1 and FlipY 2 give FlipXY 3. Clamp does not repeat
// at all.
enum class TGPWrapMode : int32_t {
    WrapModeTile = 0,
    WrapModeTileFlipX = 1,
    WrapModeTileFlipY = 2,
    WrapModeTileFlipXY = 3,
    WrapModeClamp = 4
};

// Forward diagonal runs from the upper-left to the lower-right corner, backward diagonal from the
// upper-right to the lower-left. Being a scoped enumeration, it never converts to a number, which
// keeps the mode overloads of the gradient brush apart from those that take an angle.
enum class TGPLinearGradientMode : int32_t {
    LinearGradientModeHorizontal = 0,
    LinearGradientModeVertical = 1,
    LinearGradientModeForwardDiagonal = 2,
    LinearGradientModeBackwardDiagonal = 3
};

// Font style bits: bold 1, italic 2, underline 4, strikeout 8.
enum class TGPFontStyleEntry : int32_t {
    // The entries are bit numbers for the set, not masks, so they must not be combined with |
    // themselves. Strikeout is entry 3 and stands for 1 << 3 = 8; bold with underline is 1 + 4 =
    // 5.
    FontStyleBold = 0,
    FontStyleItalic = 1,
    FontStyleUnderline = 2,
    FontStyleStrikeout = 3
};
using TGPFontStyle = TSet<TGPFontStyleEntry, uint32_t>;

// String format flag bits (bit number of each flag).
enum class TGPStringFormatFlag : int32_t {
    StringFormatFlagsDirectionRightToLeft = 0,   // 0x0001
    StringFormatFlagsDirectionVertical = 1,      // 0x0002
    StringFormatFlagsNoFitBlackBox = 2,          // 0x0004
    // Entries 3, 4 and 6 to 9 are left out, so the numbering jumps here. The explicit values have
    // to stay, because each one is the position of the flag in the library's word: NoWrap is entry
    // 12 and 1 << 12 = 0x1000.
    StringFormatFlagsDisplayFormatControl = 5,   // 0x0020
    StringFormatFlagsNoFontFallback = 10,        // 0x0400
    StringFormatFlagsMeasureTrailingSpaces = 11, // 0x0800
    StringFormatFlagsNoWrap = 12,                // 0x1000
    StringFormatFlagsLineLimit = 13,             // 0x2000
    StringFormatFlagsNoClip = 14                 // 0x4000
};
using TGPStringFormatFlags = TSet<TGPStringFormatFlag, uint32_t>;

// Palette flag bits: has alpha 1, grey scale 2, halftone 4.
enum class TGPPaletteFlag : int32_t {
    // As with the font styles, these are bit positions: a grey scale palette with alpha is entries
    // 0 and 1, which makes the flag word 1 + 2 = 3.
    PaletteFlagsHasAlpha = 0,
    PaletteFlagsGrayScale = 1,
    PaletteFlagsHalftone = 2
};
using TGPPaletteFlags = TSet<TGPPaletteFlag, uint32_t>;

// The enumerations passed through as the library's integers.
using TGPSmoothingMode = int32_t;
using TGPTextRenderingHint = int32_t;
using TGPCompositingMode = int32_t;
using TGPCompositingQuality = int32_t;
using TGPInterpolationMode = int32_t;
using TGPPixelOffsetMode = int32_t;
using TGPLineCap = int32_t;
using TGPDashStyle = int32_t;
using TGPDashCap = int32_t;
using TGPLineJoin = int32_t;
using TGPPenAlignment = int32_t;
using TGPPenType = int32_t;
using TGPBrushType = int32_t;
using TGPHatchStyle = int32_t;
using TGPStringAlignment = int32_t;
using TGPStringTrimming = int32_t;
using TGPHotkeyPrefix = int32_t;
using TGPStringDigitSubstitute = int32_t;
using TGPCombineMode = int32_t;
using TGPMatrixOrder = int32_t;
using TGPFlushIntention = int32_t;
using TGPRotateFlipType = int32_t;
using TGPImageType = int32_t;
using TGPPixelFormat = int32_t;
using TGPWarpMode = int32_t;
using TGPCoordinateSpace = int32_t;
using TGPDriverStringOptions = int32_t;

// The values this system's drawing code names.
constexpr TGPSmoothingMode SmoothingModeInvalid = -1;
// These modes are plain integers rather than scoped enumerations, so the compiler does not notice
// when a value of one kind is passed for another. SmoothingModeNone and
// TextRenderingHintAntiAliasGridFit are both 3, for instance.
constexpr TGPSmoothingMode SmoothingModeDefault = 0;
constexpr TGPSmoothingMode SmoothingModeHighSpeed = 1;
constexpr TGPSmoothingMode SmoothingModeHighQuality = 2;
constexpr TGPSmoothingMode SmoothingModeNone = 3;
constexpr TGPSmoothingMode SmoothingModeAntiAlias = 4;
constexpr TGPTextRenderingHint TextRenderingHintSystemDefault = 0;
constexpr TGPTextRenderingHint TextRenderingHintSingleBitPerPixelGridFit = 1;
constexpr TGPTextRenderingHint TextRenderingHintSingleBitPerPixel = 2;
constexpr TGPTextRenderingHint TextRenderingHintAntiAliasGridFit = 3;
constexpr TGPTextRenderingHint TextRenderingHintAntiAlias = 4;
constexpr TGPTextRenderingHint TextRenderingHintClearTypeGridFit = 5;
// SourceOver blends a colour with what is already there according to its alpha. SourceCopy
// replaces the pixels, alpha included, so a half transparent fill leaves half transparent pixels
// behind.
constexpr TGPCompositingMode CompositingModeSourceOver = 0;
constexpr TGPCompositingMode CompositingModeSourceCopy = 1;
// A flat cap ends exactly at the end point, while a square one adds half the pen width. A line
// from 0 to 100 with width 10 covers 0 to 100 with flat caps and -5 to 105 with square ones.
constexpr TGPLineCap LineCapFlat = 0;
constexpr TGPLineCap LineCapSquare = 1;
constexpr TGPLineCap LineCapRound = 2;
constexpr TGPLineCap LineCapTriangle = 3;
// Stands for a cap that is described by an IGPCustomLineCap object instead of a number; it lies
// far from the built-in shapes 0 to 3.
constexpr TGPLineCap LineCapCustom = 0xFF;
constexpr TGPDashStyle DashStyleSolid = 0;
constexpr TGPDashStyle DashStyleDash = 1;
constexpr TGPDashStyle DashStyleDot = 2;
constexpr TGPDashStyle DashStyleDashDot = 3;
constexpr TGPDashStyle DashStyleDashDotDot = 4;
// Says that the dashes come from an explicit pattern, the one handed to SetDashPattern of a pen.
constexpr TGPDashStyle DashStyleCustom = 5;
constexpr TGPLineJoin LineJoinMiter = 0;
constexpr TGPLineJoin LineJoinBevel = 1;
constexpr TGPLineJoin LineJoinRound = 2;
constexpr TGPLineJoin LineJoinMiterClipped = 3;
// Pen types number the kinds of fill exactly as the brush types below do (solid 0, hatch 1,
// texture 2, path gradient 3, linear gradient 4). The two lists have to stay in step wherever one
// is compared with the other.
constexpr TGPPenType PenTypeSolidColor = 0;
constexpr TGPPenType PenTypeHatchFill = 1;
constexpr TGPPenType PenTypeTextureFill = 2;
constexpr TGPPenType PenTypePathGradient = 3;
constexpr TGPPenType PenTypeLinearGradient = 4;
constexpr TGPBrushType BrushTypeSolidColor = 0;
constexpr TGPBrushType BrushTypeHatchFill = 1;
constexpr TGPBrushType BrushTypeTextureFill = 2;
constexpr TGPBrushType BrushTypePathGradient = 3;
constexpr TGPBrushType BrushTypeLinearGradient = 4;
constexpr TGPHatchStyle HatchStyleHorizontal = 0;
constexpr TGPHatchStyle HatchStyleVertical = 1;
constexpr TGPHatchStyle HatchStyleForwardDiagonal = 2;
constexpr TGPHatchStyle HatchStyleBackwardDiagonal = 3;
constexpr TGPHatchStyle HatchStyleCross = 4;
constexpr TGPHatchStyle HatchStyleDiagonalCross = 5;
// The percentage patterns take the values from here to HatchStyle90Percent; just the two ends have
// names, so the values 7 to 16 between them are valid styles as well.
constexpr TGPHatchStyle HatchStyle05Percent = 6;
constexpr TGPHatchStyle HatchStyle90Percent = 17;
// The highest hatch style. Valid styles run from 0 to this value inclusive, so a table indexed by
// style needs 53 entries.
constexpr TGPHatchStyle HatchStyleMax = 52;
// Near and Far follow the reading direction rather than left and right: Near is the left side for
// left-to-right text and the right side when the right-to-left format flag is set.
constexpr TGPStringAlignment StringAlignmentNear = 0;
constexpr TGPStringAlignment StringAlignmentCenter = 1;
constexpr TGPStringAlignment StringAlignmentFar = 2;
// Decides what happens to text that does not fit its layout rectangle. The character and word
// forms cut at that boundary, the ellipsis forms also mark the cut, and the path form leaves out
// the middle so that the end of a file path stays readable.
constexpr TGPStringTrimming StringTrimmingNone = 0;
constexpr TGPStringTrimming StringTrimmingCharacter = 1;
constexpr TGPStringTrimming StringTrimmingWord = 2;
constexpr TGPStringTrimming StringTrimmingEllipsisCharacter = 3;
constexpr TGPStringTrimming StringTrimmingEllipsisWord = 4;
constexpr TGPStringTrimming StringTrimmingEllipsisPath = 5;
// How an ampersand in the text is treated: None draws it as it is, Show removes it and underlines
// the next character, and Hide removes it without underlining.
constexpr TGPHotkeyPrefix HotkeyPrefixNone = 0;
constexpr TGPHotkeyPrefix HotkeyPrefixShow = 1;
constexpr TGPHotkeyPrefix HotkeyPrefixHide = 2;
// Names how a new shape is combined with an existing clip. Exclude keeps the old area minus the
// new one and Complement the new area minus the old one. With an old span of 0 to 10 and a new one
// of 5 to 15, Exclude leaves 0 to 5 and Complement 10 to 15.
constexpr TGPCombineMode CombineModeReplace = 0;
constexpr TGPCombineMode CombineModeIntersect = 1;
constexpr TGPCombineMode CombineModeUnion = 2;
constexpr TGPCombineMode CombineModeXor = 3;
constexpr TGPCombineMode CombineModeExclude = 4;
constexpr TGPCombineMode CombineModeComplement = 5;
// Prepend makes the new operation act on a point before the existing matrix, Append after it. With
// an existing shift of 10 and a new scaling by 2, x = 1 becomes 1 * 2 + 10 = 12 when prepended and
// (1 + 10) * 2 = 22 when appended.
constexpr TGPMatrixOrder MatrixOrderPrepend = 0;
constexpr TGPMatrixOrder MatrixOrderAppend = 1;
constexpr TGPImageType ImageTypeUnknown = 0;
constexpr TGPImageType ImageTypeBitmap = 1;
// The second lowest byte of a pixel format holds its bits per pixel, so it can be read without a
// table: for PixelFormat24bppRGB, (0x00021808 >> 8) & 0xFF is 0x18, which is 24.
constexpr TGPPixelFormat PixelFormat1bppIndexed = 0x00030101;
constexpr TGPPixelFormat PixelFormat4bppIndexed = 0x00030402;
constexpr TGPPixelFormat PixelFormat8bppIndexed = 0x00030803;
constexpr TGPPixelFormat PixelFormat16bppGrayScale = 0x00101004;
constexpr TGPPixelFormat PixelFormat16bppRGB555 = 0x00021005;
constexpr TGPPixelFormat PixelFormat16bppRGB565 = 0x00021006;
constexpr TGPPixelFormat PixelFormat24bppRGB = 0x00021808;
constexpr TGPPixelFormat PixelFormat32bppRGB = 0x00022009;
constexpr TGPPixelFormat PixelFormat32bppARGB = 0x0026200A;
constexpr TGPPixelFormat PixelFormat32bppPARGB = 0x000E200B;
// World coordinates pass through the world transform to page coordinates, and page unit and scale
// then turn these into device pixels.
constexpr TGPCoordinateSpace CoordinateSpaceWorld = 0;
constexpr TGPCoordinateSpace CoordinateSpacePage = 1;
constexpr TGPCoordinateSpace CoordinateSpaceDevice = 2;
// Path point types: start 0, line 1, Bézier 3 in the low bits; marker and
// close flags above.
constexpr uint8_t PathPointTypeStart = 0;
constexpr uint8_t PathPointTypeLine = 1;
constexpr uint8_t PathPointTypeBezier = 3;
// Strip the flags with this mask before comparing a point type. A Bézier point that also closes
// its figure is 0x83, and 0x83 & 0x07 gives 3; a direct comparison with PathPointTypeBezier would
// miss it.
constexpr uint8_t PathPointTypePathTypeMask = 0x07;
constexpr uint8_t PathPointTypeDashMode = 0x10;
constexpr uint8_t PathPointTypePathMarker = 0x20;
// Set on the last point of a figure. A triangle has the types 0, 1 and 0x81: a start, a line, and
// a line whose end is joined back to the start.
constexpr uint8_t PathPointTypeCloseSubpath = 0x80;

// ---------------------------------------------------------------------------
// Value types

// Sizes, points and rectangles come in a float and an integer form of the
// same shape.
template <typename T>
struct TGPSizeT
{
    // Both members start at zero, so a size that is declared without values is Empty. The type
    // must stay an aggregate, because the Create functions and operators build it with braces.
    T Width = 0;
    T Height = 0;

    // The Initialize family overwrites an existing value in place, while the Create family returns
    // a new one. The other value types here follow the same pairing.
    void Initialize() { Width = Height = 0; }
    void Initialize(const TGPSizeT& Size) { *this = Size; }
    void Initialize(T AWidth, T AHeight) { Width = AWidth; Height = AHeight; }
    static TGPSizeT Create(const TGPSizeT& Size) { return Size; }
    static TGPSizeT Create(T AWidth, T AHeight) { return TGPSizeT{AWidth, AHeight}; }
    TGPSizeT operator+(const TGPSizeT& B) const { return {Width + B.Width, Height + B.Height}; }
    TGPSizeT operator-(const TGPSizeT& B) const { return {Width - B.Width, Height - B.Height}; }
    // True just when both sides are zero: a size of 0 by 5 is not Empty. The comparison is exact,
    // unlike IsEmptyArea of the rectangles, which needs a single side below its limit.
    bool Empty() const { return Width == 0 && Height == 0; }
    // Exact comparison, in the float form too, so two sizes that were computed in different ways
    // can differ by rounding and count as unequal.
    bool Equals(const TGPSizeT& Size) const { return Width == Size.Width && Height == Size.Height; }
};
using TGPSizeF = TGPSizeT<float>;
using TGPSize = TGPSizeT<int32_t>;

// A position with the same two-number layout as the size above. Points are passed to the library
// as contiguous arrays, so a new member would change the layout that array users rely on.
template <typename T>
struct TGPPointT
{
    T X = 0;
    T Y = 0;

    void Initialize() { X = Y = 0; }
    void Initialize(const TGPPointT& Point) { *this = Point; }
    // Reads a size as the offset from the origin: width becomes X and height becomes Y.
    void Initialize(const TGPSizeT<T>& Size) { X = Size.Width; Y = Size.Height; }
    void Initialize(T AX, T AY) { X = AX; Y = AY; }
    static TGPPointT Create(const TGPPointT& Point) { return Point; }
    static TGPPointT Create(const TGPSizeT<T>& Size) { return TGPPointT{Size.Width, Size.Height}; }
    static TGPPointT Create(T AX, T AY) { return TGPPointT{AX, AY}; }
    TGPPointT operator+(const TGPPointT& B) const { return {X + B.X, Y + B.Y}; }
    TGPPointT operator-(const TGPPointT& B) const { return {X - B.X, Y - B.Y}; }
    bool Equals(const TGPPointT& Point) const { return X == Point.X && Y == Point.Y; }
};
using TGPPointF = TGPPointT<float>;
using TGPPoint = TGPPointT<int32_t>;

// The rectangle of the platform's window API: left, top, right, bottom.
struct TRect
{
    // Holds edges rather than a size. TGPRectT stores width and height instead, so a TRect has to
    // go through InitializeFromLTRB and must not be copied member by member.
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
};

// The single-precision epsilon below which a side counts as empty (for
// both rectangle forms).
constexpr float GPRectEmptyEpsilon = 1.192092896e-7f;

// A rectangle kept as corner and size, with its right and bottom edges computed on demand. Points
// on those two edges are outside, which makes rectangles that share an edge neighbours without
// overlap. Negative sizes are not normalized; IsEmptyArea reports them as empty.
template <typename T>
struct TGPRectT
{
    T X = 0;
    T Y = 0;
    T Width = 0;
    T Height = 0;

    // The first coordinate beyond the rectangle, not the last one in it: X 10 and Width 5 give 15.
    // In the integer form the sum has to fit 32 bits.
    T Right() const { return X + Width; }
    T Bottom() const { return Y + Height; }

    void Initialize() { X = Y = Width = Height = 0; }
    void Initialize(T AX, T AY, T AWidth, T AHeight)
    {
        X = AX; Y = AY; Width = AWidth; Height = AHeight;
    }
    void Initialize(const TGPPointT<T>& Location, const TGPSizeT<T>& Size)
    {
        X = Location.X; Y = Location.Y; Width = Size.Width; Height = Size.Height;
    }
    // Limited to the integer form because a TRect has integer edges. With the constraint, passing
    // one to TGPRectF is a compile error instead of a silent conversion.
    void Initialize(const TRect& Rect) requires(!std::is_floating_point_v<T>)
    {
        InitializeFromLTRB(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
    }
    static TGPRectT Create(T AX, T AY, T AWidth, T AHeight) { return TGPRectT{AX, AY, AWidth, AHeight}; }
    static TGPRectT Create(const TGPPointT<T>& Location, const TGPSizeT<T>& Size)
    {
        return TGPRectT{Location.X, Location.Y, Size.Width, Size.Height};
    }
    static TGPRectT Create(const TRect& Rect) requires(!std::is_floating_point_v<T>)
    {
        TGPRectT r;
        r.Initialize(Rect);
        return r;
    }
    // Turns edges into corner and size: (10, 20, 110, 70) becomes X 10, Y 20, Width 100, Height
    // 50. The parameters Right and Bottom hide the methods of the same names inside the body.
    // Edges in reversed order give negative sizes.
    void InitializeFromLTRB(T Left, T Top, T Right, T Bottom)
    {
        X = Left; Y = Top; Width = Right - Left; Height = Bottom - Top;
    }
    TGPRectT Clone() const { return *this; }
    bool IsEmptyArea() const
    {
        // One side at or below the limit is enough. For integers this means a side of 0 or less,
        // since 1 is well above the limit; for floats it also catches tiny remainders of a
        // subtraction. The conversion to double is exact for both number types, so one expression
        // serves both.
        return double(Width) <= double(GPRectEmptyEpsilon) || double(Height) <= double(GPRectEmptyEpsilon);
    }
    bool Equals(const TGPRectT& Rect) const
    {
        return X == Rect.X && Y == Rect.Y && Width == Rect.Width && Height == Rect.Height;
    }
    // Left and top edges belong to the rectangle, right and bottom ones do not: (0, 0, 10, 10)
    // contains (0, 0) and (9, 9), but not (10, 9). A rectangle with no width or height contains no
    // point.
    bool Contains(T AX, T AY) const { return AX >= X && AX < Right() && AY >= Y && AY < Bottom(); }
    bool Contains(const TGPPointT<T>& Point) const { return Contains(Point.X, Point.Y); }
    bool Contains(const TGPRectT& Rect) const
    {
        // Edges may coincide here, so a rectangle contains itself. The argument is not tested for
        // emptiness; a rectangle without area counts as contained if its edges lie within these.
        return X <= Rect.X && Rect.Right() <= Right() && Y <= Rect.Y && Rect.Bottom() <= Bottom();
    }
    // Moves every edge outwards, so each size grows by twice the amount: (10, 10, 20, 20) inflated
    // by (2, 3) becomes (8, 7, 24, 26). Negative amounts shrink, and shrinking by more than half a
    // side leaves a negative size.
    void Inflate(T DX, T DY) { X -= DX; Y -= DY; Width += 2 * DX; Height += 2 * DY; }
    // One amount for both directions is offered for the float form only; integer rectangles have
    // to name both amounts.
    void Inflate(T DXY) requires std::is_floating_point_v<T> { Inflate(DXY, DXY); }
    void Inflate(const TGPPointT<T>& Point) { Inflate(Point.X, Point.Y); }
    static bool Intersect(TGPRectT& C, const TGPRectT& A, const TGPRectT& B)
    {
        // Both far edges are worked out before C is written, because C may be the same object as A
        // or B, as in the member form below. Writing C.X first would change what A.Right()
        // returns.
        const T right = A.Right() < B.Right() ? A.Right() : B.Right();
        const T bottom = A.Bottom() < B.Bottom() ? A.Bottom() : B.Bottom();
        C.X = A.X > B.X ? A.X : B.X;
        C.Y = A.Y > B.Y ? A.Y : B.Y;
        C.Width = right - C.X;
        C.Height = bottom - C.Y;
        // C is filled in either case, so test the result before using it. For (0, 0, 10, 10) and
        // (20, 0, 5, 5) the right edge is 10 and X is 20, which leaves Width -10 and gives false.
        // Rectangles that merely touch get size 0 and give false too.
        return !C.IsEmptyArea();
    }
    bool Intersect(const TGPRectT& Rect) { return Intersect(*this, *this, Rect); }
    bool IntersectsWith(const TGPRectT& Rect) const
    {
        // Strict comparisons, so rectangles that share just an edge do not intersect. Unlike
        // Intersect it changes nothing and applies no epsilon, so the two can disagree about an
        // overlap narrower than that limit.
        return Rect.Right() > X && Rect.Bottom() > Y && Right() > Rect.X && Bottom() > Rect.Y;
    }
    static bool Union(TGPRectT& C, const TGPRectT& A, const TGPRectT& B)
    {
        // As in Intersect, the far edges are taken before C is written, since C may be A or B. The
        // result is the smallest rectangle around both: (0, 0, 10, 10) and (20, 5, 5, 5) give (0,
        // 0, 25, 10).
        const T right = A.Right() > B.Right() ? A.Right() : B.Right();
        const T bottom = A.Bottom() > B.Bottom() ? A.Bottom() : B.Bottom();
        C.X = A.X < B.X ? A.X : B.X;
        C.Y = A.Y < B.Y ? A.Y : B.Y;
        C.Width = right - C.X;
        C.Height = bottom - C.Y;
        // Empty inputs are not skipped: their corner still counts. Starting from a zero rectangle
        // and adding (5, 5, 10, 10) therefore gives (0, 0, 15, 15); begin a running union with the
        // first real rectangle instead.
        return !C.IsEmptyArea();
    }
    bool Union(const TGPRectT& Rect) { return Union(*this, *this, Rect); }
    void Offset(T DX, T DY) { X += DX; Y += DY; }
    void Offset(const TGPPointT<T>& Point) { Offset(Point.X, Point.Y); }
};
using TGPRectF = TGPRectT<float>;
using TGPRect = TGPRectT<int32_t>;

// An ARGB colour: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7.
struct TGPColor
{
    // A colour declared without a value is 0, fully transparent black. Calling Initialize()
    // without arguments gives opaque black instead, so the two are not interchangeable.
    uint32_t FArgb = 0;

    TGPColor() = default;
    // Lets a plain number such as 0xFF112233 stand wherever a colour is expected. The alpha byte
    // has to be included: 0x112233 alone is a fully transparent colour.
    TGPColor(uint32_t AArgb) : FArgb(AArgb) {} // implicit, both directions
    operator uint32_t() const { return FArgb; }

    static uint32_t MakeARGB(uint8_t A, uint8_t R, uint8_t G, uint8_t B)
    {
        // Each byte is widened before it is shifted, because a uint8_t would be promoted to signed
        // int and a large alpha shifted by 24 would reach the sign bit. Example: A 255, R 0x11, G
        // 0x22, B 0x33 give 0xFF112233.
        return uint32_t(B) | uint32_t(G) << 8 | uint32_t(R) << 16 | uint32_t(A) << 24;
    }
    void Initialize() { FArgb = 0xFF000000u; }
    void Initialize(uint8_t R, uint8_t G, uint8_t B) { FArgb = MakeARGB(255, R, G, B); }
    void Initialize(uint8_t A, uint8_t R, uint8_t G, uint8_t B) { FArgb = MakeARGB(A, R, G, B); }
    void Initialize(uint32_t AArgb) { FArgb = AArgb; }
    static TGPColor Create(uint8_t R, uint8_t G, uint8_t B) { return TGPColor(MakeARGB(255, R, G, B)); }
    static TGPColor Create(uint8_t A, uint8_t R, uint8_t G, uint8_t B) { return TGPColor(MakeARGB(A, R, G, B)); }
    static TGPColor Create(uint32_t AArgb) { return TGPColor(AArgb); }
    // Keeps red, green and blue of AArgb and replaces its alpha: an A of 0x80 with 0xFF112233
    // gives 0x80112233.
    static TGPColor Create(uint8_t A, uint32_t AArgb) { return TGPColor((AArgb & 0x00FFFFFFu) | uint32_t(A) << 24); }
    void SetAlpha(uint8_t A) { FArgb = (FArgb & 0x00FFFFFFu) | uint32_t(A) << 24; }
    // A colour of the window system, 0x00BBGGRR, or a system colour (high
    // bit set, index in the low byte); the result is opaque.
    void InitializeFromColorRef(int32_t ColorRef);
    // Red and blue trade places between the two layouts: in 0x00BBGGRR red is the lowest byte,
    // while FArgb keeps blue there. A window colour must therefore not be assigned to FArgb
    // directly.
    static TGPColor CreateFromColorRef(int32_t ColorRef);

    // The four channel readers shift their byte to the bottom and let the cast to uint8_t drop the
    // rest. For 0x80112233 alpha is 0x80 and red is 0x11.
    uint8_t GetAlpha() const { return uint8_t(FArgb >> 24); }
    uint8_t GetRed() const { return uint8_t(FArgb >> 16); }
    uint8_t GetGreen() const { return uint8_t(FArgb >> 8); }
    uint8_t GetBlue() const { return uint8_t(FArgb); }
    uint32_t GetValue() const { return FArgb; }
};

struct TGPPlgPointsF
{
    // Three corners describe the whole parallelogram; the fourth is upper-right plus lower-left
    // minus upper-left. With (0, 0), (10, 0) and (2, 5) it is (12, 5).
    TGPPointF Points[3]; // upper-left, upper-right, lower-left
};
struct TGPPlgPoints
{
    // Same corner order as in the float form above: upper-left, upper-right, lower-left.
    TGPPoint Points[3];
};

// The two by three part of an affine matrix that can vary, as the identity by default. A point
// maps to x * M11 + y * M21 + DX and x * M12 + y * M22 + DY. With M11 = M22 = 2, DX 10 and DY 20,
// the point (3, 4) becomes (16, 28).
struct TGPMatrixElements
{
    float M11 = 1, M12 = 0, M21 = 0, M22 = 1, DX = 0, DY = 0;
};

// A run of characters given by start and length, not by start and end: First 2 and Length 3 cover
// the characters 2, 3 and 4.
struct TGPCharacterRange
{
    int32_t First = 0;
    int32_t Length = 0;
};

// The native records handed to and from the library as they are.
struct TGPNativeColorPalette
{
    uint32_t Flags;
    int32_t Count;
    // Declared with one element but followed in memory by Count of them, so the record has to be
    // allocated as one larger block. For 256 entries that is sizeof(TGPNativeColorPalette) + 255 *
    // 4 = 12 + 1020 = 1032 bytes. Copying the struct by value would carry just the first entry.
    uint32_t Entries[1]; // Count entries
};
// One encoder setting: Guid says which, ValueType how the items at Value are to be read, and
// NumberOfValues how many items there are, which is not their size in bytes. The record has no
// destructor, so the memory behind Value has to be managed elsewhere.
struct TGPNativeEncoderParameter
{
    TGUID Guid;
    uint32_t NumberOfValues;
    uint32_t ValueType;
    void* Value;
};
struct TGPNativeEncoderParameters
{
    uint32_t Count;
    // Another array that runs on past the end of the struct; it needs room for Count parameters in
    // the same block.
    TGPNativeEncoderParameter Parameter[1]; // Count parameters
};
// One item of image metadata. Length is the size of the data at Value in bytes, so for 16-bit data
// it is twice the number of items. Value is a bare pointer and the record does not free it.
struct TGPNativePropertyItem
{
    uint32_t Id;
    uint32_t Length;
    uint16_t ValueType;
    void* Value;
};
struct TGPNativePathData
{
    // Points and Types are parallel: entry i of one belongs to entry i of the other, and both hold
    // Count entries. The record points to the arrays without owning them.
    int32_t Count = 0;
    TGPPointF* Points = nullptr;
    uint8_t* Types = nullptr;
};

// A font description as the window system's logical font has it, with
// the face name in wide or 8-bit characters.
template <typename C>
struct TGPLogFont
{
    // By the window system's convention a negative height is the em size and a positive one the
    // height of the whole character cell, so the sign must survive any conversion. Zero leaves the
    // choice to the font mapper.
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    // Escapement and orientation are given in tenths of a degree, so 900 means a quarter turn.
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    // 400 is normal and 700 bold; a weight of 0 leaves the choice open.
    int32_t lfWeight = 0;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    // Includes the terminating zero, so a face name can have 31 characters at most. The
    // initializer clears the whole field, which leaves a shorter name terminated after it is
    // copied in.
    C lfFaceName[32] = {};
};
using LOGFONTW = TGPLogFont<char16_t>;
using LOGFONTA = TGPLogFont<char>;

// An image codec: the encoder's class identifier and what it writes.
struct TGPImageCodecInfo
{
    // Identifies the encoder, whereas FormatID identifies the file format it writes. The two are
    // different identifiers and cannot stand in for each other; the Save overloads that take an
    // encoder identifier want this one.
    TGUID Clsid;
    TGUID FormatID;
    QString CodecName;
    QString MimeType;
};

// The encoders this system has (PNG, BMP, JPEG).
const std::vector<TGPImageCodecInfo>& GetImageEncoders();
// The encoder for a MIME type ("image/png"), or nullptr.
const TGPImageCodecInfo* GetEncoderInfo(const QString& MimeType);

// Well-known identifiers: image formats, frame dimensions, encoders.
extern const TGUID ImageFormatUndefined;
// Marks an image that was built in memory and does not come from a file format, in contrast to
// ImageFormatBMP for BMP files.
extern const TGUID ImageFormatMemoryBMP;
extern const TGUID ImageFormatBMP;
extern const TGUID ImageFormatJPEG;
extern const TGUID ImageFormatPNG;
extern const TGUID ImageFormatGIF;
extern const TGUID ImageFormatTIFF;
// Names the kind of sequence that a multi-frame image holds: Time for animations and Page for
// documents with several pages. It is what GetFrameCount and SelectActiveFrame take as
// DimensionID.
extern const TGUID FrameDimensionTime;
extern const TGUID FrameDimensionPage;
// The parameter identifier for the compression quality of an encoder such as JPEG; it goes into an
// IGPEncoderParameters list that is passed to Save.
extern const TGUID EncoderQuality;

// Callbacks passed through to image drawing and thumbnails: a true result
// aborts the operation.
using TGPDrawImageAbort = bool (*)(void* CallbackData);
using TGPGetThumbnailImageAbort = bool (*)(void* CallbackData);
using TGPEnumerateMetafileProc = bool (*)(int32_t RecordType, uint32_t Flags, uint32_t DataSize,
                                          const uint8_t* Data, void* CallbackData);

// ---------------------------------------------------------------------------
// Errors, start-up and assertions

// A failed drawing operation: "(GDI+ Error) " and the text for the status.
class EGdipError : public EMarletException
{
public:
    // Takes the status, from which the message is made; explicit, so that a bare status never
    // turns into an exception object by accident.
    explicit EGdipError(TGPStatus AStatus);
    TGPStatus Status() const { return FStatus; }

    // The message for a status (raw value, so that unknown codes have one).
    static QString MessageFor(int32_t AStatus);

private:
    // Kept next to the message so that a handler can branch on the code instead of comparing
    // texts.
    TGPStatus FStatus;
};

// A broken precondition of a wrapper operation (an empty array, arrays of
// different lengths, a nil object): "Assertion failure (<file>, line <n>)".
class EGdipAssertionFailed : public EMarletException
{
public:
    // Signals a mistake in the calling code rather than a failure of the library. It does not
    // derive from EGdipError, so a handler for that class lets it pass; catch EMarletException to
    // get both.
    EGdipAssertionFailed(const char* File, int Line);
};

// Raises EGdipError for a status other than Ok.
void GdipCheck(TGPStatus Status);

// Counted start-up and shut-down of the drawing library: only the first
// start and the last stop act. Objects made while it is not started fail
// with status 18; the stop releases the cached generic font families and
// string formats first.
void StartGdiPlus();
// Has to balance the starts: after two starts the first stop changes nothing and the second shuts
// the library down. Release drawing objects before the last stop.
void StopGdiPlus();
// Lets code ask beforehand instead of running into status 18 when it creates an object.
bool GdiPlusStarted();

// ---------------------------------------------------------------------------
// Interfaces

template <typename T>
using TGPIntf = std::shared_ptr<T>;

// Whether the object behind an interface also has interface I (the query
// for another interface of its chain); nullptr when it has not.
template <typename I, typename J>
TGPIntf<I> Supports(const TGPIntf<J>& Object)
{
    // The result shares ownership with the argument, so it keeps the object alive by itself. A
    // null argument gives a null result. J needs a virtual method for the dynamic cast, and test
    // the result before use: a brush asked for IGPSolidBrush answers just if its class implements
    // it.
    return std::dynamic_pointer_cast<I>(Object);
}

// The interfaces refer to each other in circles, for example a font to the graphics object and the
// graphics object to fonts. Declaring all names first lets the pointer aliases below be used
// before the classes are complete.
class IGPGraphics;
class IGPPen;
class IGPBrush;
class IGPSolidBrush;
class IGPHatchBrush;
class IGPTextureBrush;
class IGPLinearGradientBrush;
class IGPBlend;
class IGPColorBlend;
class IGPCustomLineCap;
class IGPStringFormat;
class IGPFontFamily;
class IGPFont;
class IGPFontCollection;
class IGPMatrix;
class IGPGraphicsPath;
class IGPPathData;
class IGPRegion;
class IGPImage;
class IGPImageAttributes;
class IGPPropertyItem;
class IGPColorPalette;
class IGPEncoderParameters;
class IGPBuffer;

using IGPGraphicsPtr = TGPIntf<IGPGraphics>;
using IGPPenPtr = TGPIntf<IGPPen>;
using IGPBrushPtr = TGPIntf<IGPBrush>;
using IGPSolidBrushPtr = TGPIntf<IGPSolidBrush>;
using IGPHatchBrushPtr = TGPIntf<IGPHatchBrush>;
using IGPTextureBrushPtr = TGPIntf<IGPTextureBrush>;
using IGPLinearGradientBrushPtr = TGPIntf<IGPLinearGradientBrush>;
using IGPBlendPtr = TGPIntf<IGPBlend>;
using IGPColorBlendPtr = TGPIntf<IGPColorBlend>;
using IGPCustomLineCapPtr = TGPIntf<IGPCustomLineCap>;
using IGPStringFormatPtr = TGPIntf<IGPStringFormat>;
using IGPFontFamilyPtr = TGPIntf<IGPFontFamily>;
using IGPFontPtr = TGPIntf<IGPFont>;
using IGPFontCollectionPtr = TGPIntf<IGPFontCollection>;
using IGPMatrixPtr = TGPIntf<IGPMatrix>;
using IGPGraphicsPathPtr = TGPIntf<IGPGraphicsPath>;
using IGPPathDataPtr = TGPIntf<IGPPathData>;
using IGPRegionPtr = TGPIntf<IGPRegion>;
using IGPImagePtr = TGPIntf<IGPImage>;
using IGPImageAttributesPtr = TGPIntf<IGPImageAttributes>;
using IGPPropertyItemPtr = TGPIntf<IGPPropertyItem>;
using IGPColorPalettePtr = TGPIntf<IGPColorPalette>;
using IGPEncoderParametersPtr = TGPIntf<IGPEncoderParameters>;
using IGPBufferPtr = TGPIntf<IGPBuffer>;

// Raises status 2 for an index outside 0 .. Count - 1.
void GdipCheckIndex(int32_t Index, int32_t Count);

// Common root of the interfaces that stand for a native object. Objects that live purely in this
// layer, such as arrays, blends and buffers, do not derive from it and have no handle.
class IGdiplusBase
{
public:
    // A derived interface declares an IID of its own, which hides this one. Supports does not
    // consult these strings; it relies on the C++ type of the object.
    static constexpr const char* IID = "{24A5D3F5-4A9B-42A2-9F60-20825E2740F5}";
    virtual ~IGdiplusBase() = default;
    // The object keeps ownership of what it returns, so the pointer must not be used after the
    // last interface to the object is gone.
    virtual void* GetNativeHandle() const = 0;
    // Replaces the handle without freeing the previous one.
    virtual void SetNativeHandle(void* Value) = 0;
};

// Read access to a block of bytes. The pointer stays valid as long as the buffer object does, so
// keep the interface while reading through it.
class IGPBuffer
{
public:
    static constexpr const char* IID = "{F252CE33-4F54-4B76-9261-2344D1BCD19C}";
    virtual ~IGPBuffer() = default;
    virtual const void* GetData() const = 0;
    virtual uint32_t GetSize() const = 0;
};

// An owned block of bytes (the serialized data of a region).
class TGPBuffer final : public IGPBuffer
{
public:
    // Takes ownership of a block made with new uint8_t[].
    TGPBuffer(uint8_t* Data, uint32_t Size) : FData(Data), FSize(Size) {}
    // The array form of delete matches the new uint8_t[] that the constructor asks for; a block
    // from malloc or a plain new must not be handed in. A null block is harmless here.
    ~TGPBuffer() override { delete[] FData; }
    static IGPBufferPtr Create(uint8_t* Data, uint32_t Size) { return std::make_shared<TGPBuffer>(Data, Size); }
    const void* GetData() const override { return FData; }
    uint32_t GetSize() const override { return FSize; }

private:
    // Released in the destructor and nowhere else. Once the block has been handed over, the code
    // that made it must not free it.
    uint8_t* FData;
    uint32_t FSize;
};

// A counted array used for results and arguments that hold several items. It combines checked
// access by index with a raw pointer to the first item, which allows the library to fill a whole
// array in one call.
template <typename T>
class IGPArray
{
public:
    static constexpr const char* IID = "{E80D8F50-F3E5-4E5F-8E07-FC4535EA90EA}";
    virtual ~IGPArray() = default;
    virtual int32_t GetCount() const = 0;
    // Changing the count may move the items, so fetch a pointer from GetItemPtr again afterwards.
    virtual void SetCount(int32_t Value) = 0;
    // Returns a copy, so changing the result does not change the array; use SetItem or the item
    // pointer for that.
    virtual T GetItem(int32_t Index) const = 0;
    virtual void SetItem(int32_t Index, const T& Value) = 0;
    // The first item (nullptr when empty); results are written straight here.
    virtual T* GetItemPtr() = 0;
    // Declared here and defined after the class, because its methods call GetCount and GetItem of
    // the finished interface.
    class TEnumerator;
    // The caller owns the enumerator, but the enumerator does not keep the array alive. Hold the
    // array's interface in a variable for the whole walk, and call MoveNext before the first
    // Current.
    virtual std::unique_ptr<TEnumerator> GetEnumerator() = 0;
};

// Walks an array: a new enumerator stands before the first item.
template <typename T>
class IGPArray<T>::TEnumerator
{
public:
    explicit TEnumerator(IGPArray<T>* AnArray) : FArray(AnArray) {}
    bool MoveNext()
    {
        // Once the index has reached the count it stays there, so further calls keep returning
        // false. With two items the index goes -1, 0, 1, 2 and the results are true, true, false.
        // The count is read anew each time, so a SetCount during the walk is noticed.
        if (FIndex >= FArray->GetCount())
            return false;
        ++FIndex;
        return FIndex < FArray->GetCount();
    }
    // Valid after a MoveNext that returned true. Before the first step the index is -1 and after
    // the end it equals the count; a TGPArray answers both with status 2.
    T Current() const { return FArray->GetItem(FIndex); }
    T GetCurrent() const { return Current(); }

private:
    // A counted reference is not possible here, because the array hands over its bare this
    // pointer. The array therefore has to outlive the enumerator.
    IGPArray<T>* FArray; // not counted
    int32_t FIndex = -1;
};

// The vector-backed implementation. T needs a default value, since new items are made without
// arguments, and it cannot be bool, because std::vector<bool> offers no pointer to its items.
template <typename T>
class TGPArray final : public IGPArray<T>
{
public:
    // A negative count is treated as 0 before the conversion to size_t, which would otherwise turn
    // -1 into an enormous size. Items start value-initialized, so numbers are 0 and interfaces
    // null.
    explicit TGPArray(int32_t Count) : FItems(size_t(Count > 0 ? Count : 0)) {}
    static TGPIntf<IGPArray<T>> Create(int32_t Count) { return std::make_shared<TGPArray<T>>(Count); }
    int32_t GetCount() const override { return int32_t(FItems.size()); }
    void SetCount(int32_t Value) override
    {
        // The same clamp as in the constructor, needed before the conversion to size_t. Growing
        // keeps the existing items and adds value-initialized ones; shrinking drops items from the
        // end.
        if (Value < 0)
            Value = 0;
        if (Value != GetCount())
            FItems.resize(size_t(Value));
    }
    // Indexes are checked: an index outside the items raises status 2.
    T GetItem(int32_t Index) const override
    {
        GdipCheckIndex(Index, GetCount());
        return FItems[size_t(Index)];
    }
    void SetItem(int32_t Index, const T& Value) override
    {
        GdipCheckIndex(Index, GetCount());
        FItems[size_t(Index)] = Value;
    }
    // Gives a clear null for an empty array, since data() of an empty vector may return any
    // pointer. Code that writes through the result must check for null or for a count of 0 first.
    T* GetItemPtr() override { return FItems.empty() ? nullptr : FItems.data(); }
    std::unique_ptr<typename IGPArray<T>::TEnumerator> GetEnumerator() override
    {
        return std::make_unique<typename IGPArray<T>::TEnumerator>(this);
    }

private:
    std::vector<T> FItems;
};

template <typename T>
using IGPArrayPtr = TGPIntf<IGPArray<T>>;

// Shapes a two-colour gradient by pairs of factor and position. A factor tells how far the colour
// has moved from the first (0) to the second (1), at a position between 0 and 1 along the
// gradient. Factors 0, 1, 0 at 0, 0.5, 1 put the second colour in the middle.
class IGPBlend
{
public:
    static constexpr const char* IID = "{497DDA96-3962-4037-B5D4-089D0C463378}";
    virtual ~IGPBlend() = default;
    virtual int32_t GetCount() const = 0;
    virtual float GetFactor(int32_t Index) const = 0;
    virtual void SetFactor(int32_t Index, float Value) = 0;
    virtual float GetPosition(int32_t Index) const = 0;
    virtual void SetPosition(int32_t Index, float Value) = 0;
    // The raw arrays have GetCount entries each, and equal indexes belong together.
    virtual float* GetFactorArray() = 0;
    virtual float* GetPositionArray() = 0;
};

// Like IGPBlend, but with a full colour at each position, so a gradient can pass through more than
// two colours. The positions should begin at 0 and end at 1 so that the whole length has a colour.
class IGPColorBlend
{
public:
    static constexpr const char* IID = "{5F3C0BE0-BFED-4275-A21B-7FF97687F271}";
    virtual ~IGPColorBlend() = default;
    virtual int32_t GetCount() const = 0;
    virtual TGPColor GetColor(int32_t Index) const = 0;
    virtual void SetColor(int32_t Index, TGPColor Value) = 0;
    virtual float GetPosition(int32_t Index) const = 0;
    virtual void SetPosition(int32_t Index, float Value) = 0;
    virtual TGPColor* GetColorArray() = 0;
    virtual float* GetPositionArray() = 0;
};

// An affine transformation with its own native object. The changing operations work on the matrix
// itself and return nothing, so take a Clone first if the old state is still needed.
class IGPMatrix : public IGdiplusBase
{
public:
    static constexpr const char* IID = "{2B5AA3D4-F4AA-436D-AB48-18321613FF99}";
    virtual TGPMatrixElements GetElements() const = 0;
    virtual void SetElements(const TGPMatrixElements& Value) = 0;
    virtual float GetOffsetX() const = 0;
    virtual float GetOffsetY() const = 0;
    virtual bool IsInvertible() const = 0;
    virtual bool IsIdentity() const = 0;
    // Needed for an independent copy: copying the interface pointer only adds another reference to
    // the same matrix.
    virtual IGPMatrixPtr Clone() const = 0;
    virtual void Reset() = 0;
    virtual void SetElements(float M11, float M12, float M21, float M22, float DX, float DY) = 0;
    // The default order is Prepend, so the call made last acts first on a point. Translate
    // followed by Scale with defaults scales the point and then moves it by the unscaled offset.
    virtual void Multiply(const IGPMatrixPtr& Matrix, TGPMatrixOrder Order = MatrixOrderPrepend) = 0;
    virtual void Translate(float OffsetX, float OffsetY, TGPMatrixOrder Order = MatrixOrderPrepend) = 0;
    virtual void Scale(float ScaleX, float ScaleY, TGPMatrixOrder Order = MatrixOrderPrepend) = 0;
    virtual void Rotate(float Angle, TGPMatrixOrder Order = MatrixOrderPrepend) = 0;
    // Turns about Center instead of the origin, so that point stays where it is. The angle is in
    // degrees, clockwise on a device whose Y axis points down.
    virtual void RotateAt(float Angle, const TGPPointF& Center, TGPMatrixOrder Order = MatrixOrderPrepend) = 0;
    virtual void Shear(float ShearX, float ShearY, TGPMatrixOrder Order = MatrixOrderPrepend) = 0;
    // Replaces the matrix by its inverse. A matrix that squeezes the plane onto a line or a point
    // has none, for example one scaled by 0 in a direction; ask IsInvertible first.
    virtual void Invert() = 0;
    // Overwrites the argument with the mapped point. Copy the original beforehand if both are
    // needed.
    virtual void TransformPoint(TGPPointF& Point) const = 0;
    virtual void TransformPoint(TGPPoint& Point) const = 0;
    virtual void TransformPoints(std::vector<TGPPointF>& Points) const = 0;
    virtual void TransformPoints(std::vector<TGPPoint>& Points) const = 0;
    // Treats the argument as a distance and leaves out the offset. With a scaling of 2 and an
    // offset of (10, 20), (3, 4) becomes (6, 8) here but (16, 28) in TransformPoint.
    virtual void TransformVector(TGPPointF& Point) const = 0;
    virtual void TransformVector(TGPPoint& Point) const = 0;
    virtual void TransformVectors(std::vector<TGPPointF>& Points) const = 0;
    virtual void TransformVectors(std::vector<TGPPoint>& Points) const = 0;
    virtual bool Equals(const IGPMatrixPtr& Matrix) const = 0;
};

// Base of the brushes, and the type the fill operations accept. Properties of a special brush are
// reached by asking Supports for its interface.
class IGPBrush : public IGdiplusBase
{
public:
    static constexpr const char* IID = "{E0A8536C-D389-43E9-984F-B6DB6B1AFBF2}";
    // Tells which kind of brush this is, as one of the BrushType constants, so code can choose the
    // right interface before asking for it.
    virtual TGPBrushType GetType() const = 0;
    // A copy with the brush operations only.
    virtual IGPBrushPtr Clone() const = 0;
};

class IGPSolidBrush : public IGPBrush
{
public:
    static constexpr const char* IID = "{5DC6D20E-74C1-48B8-83A1-00D213827298}";
    virtual TGPColor GetColor() const = 0;
    virtual void SetColor(TGPColor Value) = 0;
};

// Style and colours have readers but no setters, so a different pattern or colour needs a new
// brush.
class IGPHatchBrush : public IGPBrush
{
public:
    static constexpr const char* IID = "{5EED3025-99F4-435D-A854-FDF2B0A08FBD}";
    virtual TGPHatchStyle GetHatchStyle() const = 0;
    virtual TGPColor GetForegroundColor() const = 0;
    virtual TGPColor GetBackgroundColor() const = 0;
};

// Fills with a repeated image. The transform moves, scales or turns the pattern inside the filled
// shape, without moving the shape itself.
class IGPTextureBrush : public IGPBrush
{
public:
    static constexpr const char* IID = "{37076023-1AE9-4F95-BB6C-D09C4E647AC2}";
    virtual IGPMatrixPtr GetTransform() const = 0;
    virtual void SetTransform(const IGPMatrixPtr& Value) = 0;
    virtual TGPWrapMode GetWrapMode() const = 0;
    virtual void SetWrapMode(TGPWrapMode Value) = 0;
    virtual IGPImagePtr GetImage() const = 0;
    virtual void ResetTransform() = 0;
    virtual void MultiplyTransform(const IGPMatrixPtr& Matrix, TGPMatrixOrder Order = MatrixOrderPrepend) = 0;
    virtual void TranslateTransform(float DX, float DY, TGPMatrixOrder Order = MatrixOrderPrepend) = 0;
    virtual void ScaleTransform(float SX, float SY, TGPMatrixOrder Order = MatrixOrderPrepend) = 0;
    virtual void RotateTransform(float Angle, TGPMatrixOrder Order = MatrixOrderPrepend) = 0;
};

// Carries the start and end colour together, so that both are read or replaced in one step.
struct TGPLinearColors
{
    TGPColor Color1;
    TGPColor Color2;
};

// Fills with a colour change along a line. The two linear colours are the basic form; a blend
// changes how fast one turns into the other, and interpolation colours define a whole series of
// colours instead.
class IGPLinearGradientBrush : public IGPBrush
{
public:
    static constexpr const char* IID = "{85ECE5BB-FE0F-4CD9-9094-6608696C8475}";
    virtual TGPLinearColors GetLinearColors() const = 0;
    virtual void SetLinearColors(const TGPLinearColors& Value) = 0;
    virtual TGPRectF GetRectangle() const = 0;
    virtual bool GetGammaCorrection() const = 0;
    virtual void SetGammaCorrection(bool Value) = 0;
    virtual IGPBlendPtr GetBlend() const = 0;
    virtual void SetBlend(const IGPBlendPtr& Value) = 0;
    virtual IGPColorBlendPtr GetInterpolationColors() const = 0;
    virtual void SetInterpolationColors(const IGPColorBlendPtr& Value) = 0;
    virtual IGPMatrixPtr GetTransform() const = 0;
    virtual void SetTransform(const IGPMatrixPtr& Value) = 0;
    virtual TGPWrapMode GetWrapMode() const = 0;
    virtual void SetWrapMode(TGPWrapMode Value) = 0;
    // The out-parameter forms exist because overloads cannot differ by return type alone; this way
    // the type of the argument selects float or integer results.
    virtual void GetRectangle(TGPRectF& Rect) const = 0;
    virtual void GetRectangle(TGPRect& Rect) const = 0;
    // Focus is the position, from 0 to 1, at which the second colour is strongest, and Scale how
    // much of it is reached there. A Focus of 0.5 gives the first colour at both ends and the
    // second in the middle. The change follows a bell curve here and straight lines in
    // SetLinearBlend.
    virtual void SetSigmaBlend(float Focus, float Scale = 1.0f) = 0;
    virtual void SetLinearBlend(float Focus, float Scale = 1.0f) = 0;
    virtual void ResetTransform() = 0;
    virtual void MultiplyTransform(const IGPMatrixPtr& Matrix, TGPMatrixOrder Order = MatrixOrderPrepend) = 0;
    virtual void TranslateTransform(float DX, float DY, TGPMatrixOrder Order = MatrixOrderPrepend) = 0;
    virtual void ScaleTransform(float SX, float SY, TGPMatrixOrder Order = MatrixOrderPrepend) = 0;
    virtual void RotateTransform(float Angle, TGPMatrixOrder Order = MatrixOrderPrepend) = 0;
};

// A line end drawn from a path. A pen takes it for either end through its custom cap setters.
class IGPCustomLineCap : public IGdiplusBase
{
public:
    static constexpr const char* IID = "{6BF10928-312C-42F6-83DE-76D98FFFCD7B}";
    virtual TGPLineJoin GetStrokeJoin() const = 0;
    virtual void SetStrokeJoin(TGPLineJoin Value) = 0;
    virtual TGPLineCap GetBaseCap() const = 0;
    virtual void SetBaseCap(TGPLineCap Value) = 0;
    // The distance between the end of the line and the base of the cap, so that the line does not
    // show through the cap's shape.
    virtual float GetBaseInset() const = 0;
    virtual void SetBaseInset(float Value) = 0;
    // Relates the size of the cap to the pen width, so a cap grows with the pen it is used on.
    virtual float GetWidthScale() const = 0;
    virtual void SetWidthScale(float Value) = 0;
    virtual IGPCustomLineCapPtr Clone() const = 0;
    virtual void SetStrokeCap(TGPLineCap Cap) = 0;
    virtual void SetStrokeCaps(TGPLineCap StartCap, TGPLineCap EndCap) = 0;
    // Both values leave through the parameters; whatever they held before the call does not
    // matter.
    virtual void GetStrokeCaps(TGPLineCap& StartCap, TGPLineCap& EndCap) const = 0;
};

// Describes how outlines are drawn: width, colour or brush, ends, corners and dashes. A pen gets
// its paint either from a colour or from a brush, so code that reads the colour should look at
// GetPenType first.
class IGPPen : public IGdiplusBase
{
public:
    static constexpr const char* IID = "{5F88EBBC-6104-44AC-BDCE-691DBEF21607}";
    virtual float GetWidth() const = 0;
    virtual void SetWidth(float Value) = 0;
    virtual TGPLineCap GetStartCap() const = 0;
    virtual void SetStartCap(TGPLineCap Value) = 0;
    virtual TGPLineCap GetEndCap() const = 0;
    virtual void SetEndCap(TGPLineCap Value) = 0;
    virtual TGPDashCap GetDashCap() const = 0;
    virtual void SetDashCap(TGPDashCap Value) = 0;
    virtual TGPLineJoin GetLineJoin() const = 0;
    virtual void SetLineJoin(TGPLineJoin Value) = 0;
    virtual IGPCustomLineCapPtr GetCustomStartCap() const = 0;
    // Replaces the built-in shape at the start of the line; GetStartCap reports built-in shapes by
    // number and LineCapCustom for a cap object.
    virtual void SetCustomStartCap(const IGPCustomLineCapPtr& Value) = 0;
    virtual IGPCustomLineCapPtr GetCustomEndCap() const = 0;
    virtual void SetCustomEndCap(const IGPCustomLineCapPtr& Value) = 0;
    virtual float GetMiterLimit() const = 0;
    // Limits the spike at sharp corners. The value is the longest allowed spike in relation to the
    // pen width, so a limit of 10 on a pen 2 wide allows 20.
    virtual void SetMiterLimit(float Value) = 0;
    virtual TGPPenAlignment GetAlignment() const = 0;
    virtual void SetAlignment(TGPPenAlignment Value) = 0;
    virtual IGPMatrixPtr GetTransform() const = 0;
    virtual void SetTransform(const IGPMatrixPtr& Value) = 0;
    virtual TGPPenType GetPenType() const = 0;
    // Raises status 8 unless the pen draws with one colour.
    virtual TGPColor GetColor() const = 0;
    virtual void SetColor(TGPColor Color) = 0;
    virtual IGPBrushPtr GetBrush() const = 0;
    virtual void SetBrush(const IGPBrushPtr& Brush) = 0;
    virtual TGPDashStyle GetDashStyle() const = 0;
    // Chooses one of the predefined patterns. For other lengths use SetDashPattern, which belongs
    // to DashStyleCustom.
    virtual void SetDashStyle(TGPDashStyle Value) = 0;
    virtual float GetDashOffset() const = 0;
    virtual void SetDashOffset(float Value) = 0;
    virtual IGPArrayPtr<float> GetDashPattern() const = 0;
    // Lengths of dashes and gaps in turn, as multiples of the pen width. The pattern 3, 1 on a pen
    // 2 wide draws 6 units and skips 2, so a wider pen stretches the pattern as well.
    virtual void SetDashPattern(const IGPArrayPtr<float>& Pattern) = 0;
    virtual IGPArrayPtr<float> GetCompoundArray() const = 0;
    // Splits the pen along its width into parallel stripes. The numbers are rising fractions from
    // 0 to 1, read in pairs of begin and end: 0, 0.2, 0.8, 1 draws two thin lines and leaves the
    // middle 60 percent free.
    virtual void SetCompoundArray(const IGPArrayPtr<float>& Value) = 0;
    virtual IGPPenPtr Clone() const = 0;
    // Sets both line ends and the dash cap at once; note that the dash cap has its own type,
    // although all of them are plain integers.
    virtual void SetLineCap(TGPLineCap StartCap, TGPLineCap EndCap, TGPDashCap DashCap) = 0;
    virtual void ResetTransform() = 0;
    virtual void MultiplyTransform(const IGPMatrixPtr& Matrix, TGPMatrixOrder Order = MatrixOrderPrepend) = 0;
    virtual void TranslateTransform(float DX, float DY, TGPMatrixOrder Order = MatrixOrderPrepend) = 0;
    virtual void ScaleTransform(float SX, float SY, TGPMatrixOrder Order = MatrixOrderPrepend) = 0;
    virtual void RotateTransform(float Angle, TGPMatrixOrder Order = MatrixOrderPrepend) = 0;
    // Convenience form for callers that hold a vector and would otherwise have to build a counted
    // array.
    virtual void SetDashPattern(const std::vector<float>& Pattern) = 0;
};

// The layout rules for drawing and measuring text. Use the same format for both, or the measured
// size will not match what is drawn.
class IGPStringFormat : public IGdiplusBase
{
public:
    static constexpr const char* IID = "{15875A7E-A799-4460-AC3B-4C5A966319E8}";
    virtual TGPStringFormatFlags GetFormatFlags() const = 0;
    // Replaces the whole set of flags. To switch on a single one, read the set, add the flag and
    // write it back.
    virtual void SetFormatFlags(TGPStringFormatFlags Value) = 0;
    virtual TGPStringAlignment GetAlignment() const = 0;
    virtual void SetAlignment(TGPStringAlignment Value) = 0;
    // Places the lines within the height of the layout rectangle for horizontal text, while
    // GetAlignment places the text within each line.
    virtual TGPStringAlignment GetLineAlignment() const = 0;
    virtual void SetLineAlignment(TGPStringAlignment Value) = 0;
    virtual TGPHotkeyPrefix GetHotkeyPrefix() const = 0;
    virtual void SetHotkeyPrefix(TGPHotkeyPrefix Value) = 0;
    virtual uint16_t GetDigitSubstitutionLanguage() const = 0;
    virtual TGPStringDigitSubstitute GetDigitSubstitutionMethod() const = 0;
    virtual TGPStringTrimming GetTrimming() const = 0;
    virtual void SetTrimming(TGPStringTrimming Value) = 0;
    // Equals the number of regions to expect from MeasureCharacterRanges when it is given this
    // format.
    virtual int32_t GetMeasurableCharacterRangeCount() const = 0;
    virtual IGPStringFormatPtr Clone() const = 0;
    // The stops come back as the result and the offset of the first one through the parameter,
    // because both are needed to restore them with SetTabStops.
    virtual IGPArrayPtr<float> GetTabStops(float& FirstTabOffset) const = 0;
    virtual void SetTabStops(float FirstTabOffset, const std::vector<float>& TabStops) = 0;
    virtual void SetDigitSubstitution(uint16_t Language, TGPStringDigitSubstitute Substitute) = 0;
    // Selects the parts of a string whose positions are wanted. The ranges are used later, when
    // MeasureCharacterRanges is called with this format.
    virtual void SetMeasurableCharacterRanges(const IGPArrayPtr<TGPCharacterRange>& Ranges) = 0;
};

// A typeface without a size. A font combines it with size, style and unit.
class IGPFontFamily : public IGdiplusBase
{
public:
    static constexpr const char* IID = "{FC545EB0-E826-476E-9435-8ADAE2D191B4}";
    virtual QString GetFamilyName() const = 0;
    // Gives the name in a certain language; the form without a parameter leaves the choice of
    // language to the implementation.
    virtual QString GetFamilyName(uint16_t Language) const = 0;
    virtual IGPFontFamilyPtr Clone() const = 0;
    virtual bool IsAvailable() const = 0;
    // False on any error instead of raising.
    virtual bool IsStyleAvailable(TGPFontStyle Style) const = 0;
    // This and the three metrics below are in the design units of the font and not in pixels.
    // Scale them by font size / em height: with an em of 2048 and a line spacing of 2355, a 16
    // pixel font has lines of 16 * 2355 / 2048, about 18.4 pixels.
    virtual uint16_t GetEmHeight(TGPFontStyle Style) const = 0;
    virtual uint16_t GetCellAscent(TGPFontStyle Style) const = 0;
    virtual uint16_t GetCellDescent(TGPFontStyle Style) const = 0;
    virtual uint16_t GetLineSpacing(TGPFontStyle Style) const = 0;
};

// Declared as a parameter type only: always passed as nil.
class IGPFontCollection : public IGdiplusBase
{
public:
    static constexpr const char* IID = "{5040653F-C5E1-4CA1-9623-6CD258F6DD6C}";
};

// A family at a certain size and style. It has no setters, so another size or style means creating
// another font.
class IGPFont : public IGdiplusBase
{
public:
    static constexpr const char* IID = "{63A81FE2-D0BC-4031-9DD8-0254A1CC732D}";
    virtual TGPFontStyle GetStyle() const = 0;
    // The number alone says nothing; it is measured in GetUnit, so 12 may be points or pixels.
    virtual float GetSize() const = 0;
    virtual TGPUnit GetUnit() const = 0;
    virtual IGPFontFamilyPtr GetFamily() const = 0;
    virtual IGPFontPtr Clone() const = 0;
    // The two forms differ in the character type of the face name. In the 8-bit form a name with
    // characters outside the code page cannot be kept exactly, so prefer the wide one.
    virtual void GetLogFontA(const IGPGraphicsPtr& Graphics, LOGFONTA& LogFont) const = 0;
    virtual void GetLogFontW(const IGPGraphicsPtr& Graphics, LOGFONTW& LogFont) const = 0;
    virtual bool IsAvailable() const = 0;
    // The line spacing in the graphics object's page unit (96 dpi pixels
    // without one).
    virtual float GetHeight(const IGPGraphicsPtr& Graphics) const = 0;
    // Takes the resolution directly and so needs no graphics object. The resolution matters when
    // the size is in a physical unit: 12 points are 16 pixels at 96 dpi and 32 at 192.
    virtual float GetHeight(float Dpi) const = 0;
};

// The points of a path with their types, as two arrays of equal length. Entry i of the type array
// tells how point i is reached.
class IGPPathData
{
public:
    static constexpr const char* IID = "{2FC67BFC-7013-4279-839A-1FCD71BD0909}";
    virtual ~IGPPathData() = default;
    virtual int32_t GetCount() const = 0;
    virtual void SetCount(int32_t Value) = 0;
    virtual TGPPointF GetPoint(int32_t Index) const = 0;
    // Holds the kind of point in the low bits and flags above, so mask it with
    // PathPointTypePathTypeMask before comparing.
    virtual uint8_t GetPointType(int32_t Index) const = 0;
    virtual TGPPointF* GetPointArray() = 0;
    virtual uint8_t* GetTypeArray() = 0;
    // Fills Data with the count and the two array pointers. The struct owns nothing, so this
    // object has to stay alive while Data is in use.
    virtual void GetNativePathData(TGPNativePathData& Data) = 0;
};

// A sequence of figures made of lines and curves, which can be drawn, filled, used as a clip or
// turned into a region. Adding a segment to an open figure joins it to the last point, so separate
// shapes need StartFigure or a close between them.
class IGPGraphicsPath : public IGdiplusBase
{
public:
    static constexpr const char* IID = "{9F117627-F765-41C0-96BD-44AA9165BF07}";
    virtual TGPFillMode GetFillMode() const = 0;
    virtual void SetFillMode(TGPFillMode Value) = 0;
    virtual IGPPathDataPtr GetPathData() const = 0;
    virtual int32_t GetPointCount() const = 0;
    virtual IGPArrayPtr<uint8_t> GetPathTypes() const = 0;
    virtual IGPArrayPtr<TGPPointF> GetPathPoints() const = 0;
    // The suffix is needed because the float version has the same parameters, and C++ cannot
    // overload by return type alone.
    virtual IGPArrayPtr<TGPPoint> GetPathPointsI() const = 0;
    virtual IGPGraphicsPathPtr Clone() const = 0;
    virtual void Reset() = 0;
    // Begins a new figure and leaves the current one open, whereas CloseFigure also draws the line
    // back to its first point.
    virtual void StartFigure() = 0;
    virtual void CloseFigure() = 0;
    virtual void CloseAllFigures() = 0;
    // Marks the last point so that a path can be divided into sections later; the outline itself
    // does not change.
    virtual void SetMarker() = 0;
    virtual void ClearMarkers() = 0;
    virtual void Reverse() = 0;
    virtual TGPPointF GetLastPoint() const = 0;
    // This and similar inline forms just unpack their arguments. A class that overrides the
    // virtual AddLine hides them in its own scope, so call them through the interface. Literals
    // should be 1.0f rather than 1.0: a double converts equally well to float and int32_t, which
    // makes the call ambiguous.
    void AddLine(const TGPPointF& Pt1, const TGPPointF& Pt2) { AddLine(Pt1.X, Pt1.Y, Pt2.X, Pt2.Y); }
    virtual void AddLine(float X1, float Y1, float X2, float Y2) = 0;
    // The members are int32_t, so the call selects the integer form below without passing through
    // float.
    void AddLine(const TGPPoint& Pt1, const TGPPoint& Pt2) { AddLine(Pt1.X, Pt1.Y, Pt2.X, Pt2.Y); }
    virtual void AddLine(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) = 0;
    virtual void AddLines(const std::vector<TGPPointF>& Points) = 0;
    virtual void AddLines(const std::vector<TGPPoint>& Points) = 0;
    void AddArc(const TGPRectF& Rect, float StartAngle, float SweepAngle)
    {
        AddArc(Rect.X, Rect.Y, Rect.Width, Rect.Height, StartAngle, SweepAngle);
    }
    // The arc is part of the ellipse that fits the rectangle. Angles are in degrees, measured
    // clockwise from the positive X axis; a sweep of 90 from 0 goes from the right side to the
    // bottom, and a negative sweep runs the other way.
    virtual void AddArc(float X, float Y, float Width, float Height, float StartAngle, float SweepAngle) = 0;
    void AddArc(const TGPRect& Rect, float StartAngle, float SweepAngle)
    {
        AddArc(Rect.X, Rect.Y, Rect.Width, Rect.Height, StartAngle, SweepAngle);
    }
    virtual void AddArc(int32_t X, int32_t Y, int32_t Width, int32_t Height, float StartAngle, float SweepAngle) = 0;
    void AddBezier(const TGPPointF& Pt1, const TGPPointF& Pt2, const TGPPointF& Pt3, const TGPPointF& Pt4)
    {
        AddBezier(Pt1.X, Pt1.Y, Pt2.X, Pt2.Y, Pt3.X, Pt3.Y, Pt4.X, Pt4.Y);
    }
    // The first and last points are on the curve, and the two between them are control points that
    // pull it.
    virtual void AddBezier(float X1, float Y1, float X2, float Y2, float X3, float Y3, float X4, float Y4) = 0;
    void AddBezier(const TGPPoint& Pt1, const TGPPoint& Pt2, const TGPPoint& Pt3, const TGPPoint& Pt4)
    {
        AddBezier(Pt1.X, Pt1.Y, Pt2.X, Pt2.Y, Pt3.X, Pt3.Y, Pt4.X, Pt4.Y);
    }
    virtual void AddBezier(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4,
                           int32_t Y4) = 0;
    // Consecutive curves share an end point, so the number of points is 3 * n + 1: four points
    // make one curve and seven make two.
    virtual void AddBeziers(const std::vector<TGPPointF>& Points) = 0;
    virtual void AddBeziers(const std::vector<TGPPoint>& Points) = 0;
    // Draws a smooth curve through all the points, unlike AddBeziers, whose control points the
    // curve does not touch in general. Tension 0 gives straight lines, larger values rounder
    // bends.
    virtual void AddCurve(const std::vector<TGPPointF>& Points) = 0;
    virtual void AddCurve(const std::vector<TGPPointF>& Points, float Tension) = 0;
    // Uses a part of the points: Offset is the index of the starting point and NumberOfSegments
    // counts the pieces. With five points, Offset 1 and 2 segments, the curve runs from point 1
    // through 2 to 3. Offset + NumberOfSegments must not exceed the last index.
    virtual void AddCurve(const std::vector<TGPPointF>& Points, int32_t Offset, int32_t NumberOfSegments,
                          float Tension) = 0;
    virtual void AddCurve(const std::vector<TGPPoint>& Points) = 0;
    virtual void AddCurve(const std::vector<TGPPoint>& Points, float Tension) = 0;
    virtual void AddCurve(const std::vector<TGPPoint>& Points, int32_t Offset, int32_t NumberOfSegments,
                          float Tension) = 0;
    // Also joins the last point to the first, so n points make n segments and the first point need
    // not be repeated.
    virtual void AddClosedCurve(const std::vector<TGPPointF>& Points) = 0;
    virtual void AddClosedCurve(const std::vector<TGPPointF>& Points, float Tension) = 0;
    virtual void AddClosedCurve(const std::vector<TGPPoint>& Points) = 0;
    virtual void AddClosedCurve(const std::vector<TGPPoint>& Points, float Tension) = 0;
    virtual void AddRectangle(const TGPRectF& Rect) = 0;
    virtual void AddRectangle(const TGPRect& Rect) = 0;
    virtual void AddRectangles(const std::vector<TGPRectF>& Rects) = 0;
    virtual void AddRectangles(const std::vector<TGPRect>& Rects) = 0;
    void AddEllipse(const TGPRectF& Rect) { AddEllipse(Rect.X, Rect.Y, Rect.Width, Rect.Height); }
    virtual void AddEllipse(float X, float Y, float Width, float Height) = 0;
    void AddEllipse(const TGPRect& Rect) { AddEllipse(Rect.X, Rect.Y, Rect.Width, Rect.Height); }
    virtual void AddEllipse(int32_t X, int32_t Y, int32_t Width, int32_t Height) = 0;
    void AddPie(const TGPRectF& Rect, float StartAngle, float SweepAngle)
    {
        AddPie(Rect.X, Rect.Y, Rect.Width, Rect.Height, StartAngle, SweepAngle);
    }
    // An arc with lines from both ends to the centre of the ellipse, which makes a closed figure.
    virtual void AddPie(float X, float Y, float Width, float Height, float StartAngle, float SweepAngle) = 0;
    void AddPie(const TGPRect& Rect, float StartAngle, float SweepAngle)
    {
        AddPie(Rect.X, Rect.Y, Rect.Width, Rect.Height, StartAngle, SweepAngle);
    }
    virtual void AddPie(int32_t X, int32_t Y, int32_t Width, int32_t Height, float StartAngle, float SweepAngle) = 0;
    virtual void AddPolygon(const std::vector<TGPPointF>& Points) = 0;
    virtual void AddPolygon(const std::vector<TGPPoint>& Points) = 0;
    // With Connect the first figure of the added path is joined to the last open figure here;
    // without it, it starts on its own.
    virtual void AddPath(const IGPGraphicsPathPtr& AddingPath, bool Connect) = 0;
    void AddString(const QString& Str, const IGPFontFamilyPtr& Family, TGPFontStyle Style, float EmSize,
                   const TGPPointF& Origin, const IGPStringFormatPtr& Format)
    {
        // Passes the origin as a rectangle of size 0 by 0, so the virtual form has just one kind
        // of layout argument to deal with.
        AddString(Str, Family, Style, EmSize, TGPRectF{Origin.X, Origin.Y, 0, 0}, Format);
    }
    // Takes family, style and size separately instead of a font, because the characters are added
    // as outlines. EmSize is in the units of the path and not in points.
    virtual void AddString(const QString& Str, const IGPFontFamilyPtr& Family, TGPFontStyle Style, float EmSize,
                           const TGPRectF& LayoutRect, const IGPStringFormatPtr& Format) = 0;
    void AddString(const QString& Str, const IGPFontFamilyPtr& Family, TGPFontStyle Style, float EmSize,
                   const TGPPoint& Origin, const IGPStringFormatPtr& Format)
    {
        AddString(Str, Family, Style, EmSize, TGPRect{Origin.X, Origin.Y, 0, 0}, Format);
    }
    virtual void AddString(const QString& Str, const IGPFontFamilyPtr& Family, TGPFontStyle Style, float EmSize,
                           const TGPRect& LayoutRect, const IGPStringFormatPtr& Format) = 0;
    // Changes the points of this path itself; apply it to a Clone to keep the original.
    virtual void Transform(const IGPMatrixPtr& Matrix) = 0;
    // The optional matrix gives the bounds as they would be after that transformation, without
    // changing the path. With a pen the bounds also take the width of the outline into account.
    virtual void GetBounds(TGPRectF& Bounds, const IGPMatrixPtr& Matrix = nullptr,
                           const IGPPenPtr& Pen = nullptr) const = 0;
    virtual void GetBounds(TGPRect& Bounds, const IGPMatrixPtr& Matrix = nullptr,
                           const IGPPenPtr& Pen = nullptr) const = 0;
    // Replaces curves by short lines. Flatness is the largest distance allowed between a line and
    // the true curve, so a smaller number means more points and a smoother result.
    virtual void Flatten(const IGPMatrixPtr& Matrix = nullptr, float Flatness = 0.25f) = 0;
    // Turns the path into the outline of the stroke the pen would draw. Filling the result then
    // looks like drawing the original path, whose own points are gone afterwards.
    virtual void Widen(const IGPPenPtr& Pen, const IGPMatrixPtr& Matrix = nullptr, float Flatness = 0.25f) = 0;
    virtual void Outline(const IGPMatrixPtr& Matrix = nullptr, float Flatness = 0.25f) = 0;
    // Distorts the path so that SrcRect lands on the figure given by DestPoints: three points
    // describe a parallelogram, four any quadrilateral.
    virtual void Warp(const std::vector<TGPPointF>& DestPoints, const TGPRectF& SrcRect,
                      const IGPMatrixPtr& Matrix = nullptr, TGPWarpMode WarpMode = 0, float Flatness = 0.25f) = 0;
    bool IsVisible(const TGPPointF& Point, const IGPGraphicsPtr& Graphics = nullptr) const
    {
        return IsVisible(Point.X, Point.Y, Graphics);
    }
    // Asks whether the point lies in the filled area, which depends on the fill mode.
    // IsOutlineVisible asks about the line instead.
    virtual bool IsVisible(float X, float Y, const IGPGraphicsPtr& Graphics = nullptr) const = 0;
    bool IsVisible(const TGPPoint& Point, const IGPGraphicsPtr& Graphics = nullptr) const
    {
        return IsVisible(Point.X, Point.Y, Graphics);
    }
    virtual bool IsVisible(int32_t X, int32_t Y, const IGPGraphicsPtr& Graphics = nullptr) const = 0;
    bool IsOutlineVisible(const TGPPointF& Point, const IGPPenPtr& Pen,
                          const IGPGraphicsPtr& Graphics = nullptr) const
    {
        return IsOutlineVisible(Point.X, Point.Y, Pen, Graphics);
    }
    // True when the point is on the stroke that Pen would draw along the path, so a wider pen
    // gives a larger target. This suits hit tests on thin lines.
    virtual bool IsOutlineVisible(float X, float Y, const IGPPenPtr& Pen,
                                  const IGPGraphicsPtr& Graphics = nullptr) const = 0;
    bool IsOutlineVisible(const TGPPoint& Point, const IGPPenPtr& Pen,
                          const IGPGraphicsPtr& Graphics = nullptr) const
    {
        return IsOutlineVisible(Point.X, Point.Y, Pen, Graphics);
    }
    virtual bool IsOutlineVisible(int32_t X, int32_t Y, const IGPPenPtr& Pen,
                                  const IGPGraphicsPtr& Graphics = nullptr) const = 0;
};

// An area of any shape, built by combining rectangles, paths and other regions. The set operations
// change this region and leave the argument as it is; use Clone to keep the old area.
class IGPRegion : public IGdiplusBase
{
public:
    static constexpr const char* IID = "{BA76B8F7-FEF0-41AA-9E96-59946D279F4D}";
    virtual IGPRegionPtr Clone() const = 0;
    // Covers the whole plane, which is the right start for a series of Intersect calls. For a
    // series of Union calls begin with MakeEmpty, since adding to an infinite region changes
    // nothing.
    virtual void MakeInfinite() = 0;
    virtual void MakeEmpty() = 0;
    // Packs the region into bytes from which TGPRegion::Create can rebuild it. GetData and GetSize
    // of the buffer supply the two arguments of that call.
    virtual IGPBufferPtr GetData() const = 0;
    virtual void Intersect(const TGPRect& Rect) = 0;
    virtual void Intersect(const TGPRectF& Rect) = 0;
    virtual void Intersect(const IGPGraphicsPathPtr& Path) = 0;
    virtual void Intersect(const IGPRegionPtr& Region) = 0;
    virtual void Union(const TGPRect& Rect) = 0;
    virtual void Union(const TGPRectF& Rect) = 0;
    virtual void Union(const IGPGraphicsPathPtr& Path) = 0;
    virtual void Union(const IGPRegionPtr& Region) = 0;
    // Keeps what belongs to exactly one of the two areas. The spans 0 to 10 and 5 to 15 leave 0 to
    // 5 and 10 to 15, and repeating the call with the same area restores the first one.
    virtual void Xor(const TGPRect& Rect) = 0;
    virtual void Xor(const TGPRectF& Rect) = 0;
    virtual void Xor(const IGPGraphicsPathPtr& Path) = 0;
    virtual void Xor(const IGPRegionPtr& Region) = 0;
    // Removes the argument from this region: 0 to 10 without 5 to 15 leaves 0 to 5.
    virtual void Exclude(const TGPRect& Rect) = 0;
    virtual void Exclude(const TGPRectF& Rect) = 0;
    virtual void Exclude(const IGPGraphicsPathPtr& Path) = 0;
    virtual void Exclude(const IGPRegionPtr& Region) = 0;
    // The reverse of Exclude: keeps what is in the argument but not in this region, so 0 to 10 and
    // an argument of 5 to 15 leave 10 to 15.
    virtual void Complement(const TGPRect& Rect) = 0;
    virtual void Complement(const TGPRectF& Rect) = 0;
    virtual void Complement(const IGPGraphicsPathPtr& Path) = 0;
    virtual void Complement(const IGPRegionPtr& Region) = 0;
    virtual void Translate(float DX, float DY) = 0;
    virtual void Translate(int32_t DX, int32_t DY) = 0;
    virtual void Transform(const IGPMatrixPtr& Matrix) = 0;
    // The graphics object supplies the transformation and resolution that turn the region into
    // device terms, so the answer can differ between two graphics objects.
    virtual void GetBounds(TGPRect& Rect, const IGPGraphicsPtr& Graphics) const = 0;
    virtual void GetBounds(TGPRectF& Rect, const IGPGraphicsPtr& Graphics) const = 0;
    // A new region of the window system, owned by the caller.
    virtual HRGN GetHRGN(const IGPGraphicsPtr& Graphics) const = 0;
    virtual bool IsEmpty(const IGPGraphicsPtr& Graphics) const = 0;
    virtual bool IsInfinite(const IGPGraphicsPtr& Graphics) const = 0;
    // In this interface the point and rectangle forms are the virtual ones and the coordinate
    // forms forward to them, which is the reverse of IGPGraphicsPath. Two numbers ask about a
    // point, four about a rectangle.
    bool IsVisible(int32_t X, int32_t Y, const IGPGraphicsPtr& Graphics = nullptr) const
    {
        return IsVisible(TGPPoint{X, Y}, Graphics);
    }
    virtual bool IsVisible(const TGPPoint& Point, const IGPGraphicsPtr& Graphics = nullptr) const = 0;
    // The coordinates must all be of one type. A call such as IsVisible(1, 2.0f) fits this
    // overload and the integer one equally well and does not compile.
    bool IsVisible(float X, float Y, const IGPGraphicsPtr& Graphics = nullptr) const
    {
        return IsVisible(TGPPointF{X, Y}, Graphics);
    }
    virtual bool IsVisible(const TGPPointF& Point, const IGPGraphicsPtr& Graphics = nullptr) const = 0;
    bool IsVisible(int32_t X, int32_t Y, int32_t Width, int32_t Height,
                   const IGPGraphicsPtr& Graphics = nullptr) const
    {
        return IsVisible(TGPRect{X, Y, Width, Height}, Graphics);
    }
    // True as soon as some part of the rectangle is in the region; the rectangle need not be
    // covered completely.
    virtual bool IsVisible(const TGPRect& Rect, const IGPGraphicsPtr& Graphics = nullptr) const = 0;
    bool IsVisible(float X, float Y, float Width, float Height, const IGPGraphicsPtr& Graphics = nullptr) const
    {
        return IsVisible(TGPRectF{X, Y, Width, Height}, Graphics);
    }
    virtual bool IsVisible(const TGPRectF& Rect, const IGPGraphicsPtr& Graphics = nullptr) const = 0;
    virtual bool Equals(const IGPRegionPtr& Region, const IGPGraphicsPtr& Graphics) const = 0;
    // Breaks the region into rectangles that together cover it, after applying the matrix. The
    // result has as many items as the shape needs, and an empty region needs none.
    virtual IGPArrayPtr<TGPRectF> GetRegionScans(const IGPMatrixPtr& Matrix) const = 0;
    virtual IGPArrayPtr<TGPRect> GetRegionScansI(const IGPMatrixPtr& Matrix) const = 0;
};

// One metadata entry of an image. Id, type, length and value are set one by one, so all four have
// to agree before the item is given to SetPropertyItem.
class IGPPropertyItem
{
public:
    static constexpr const char* IID = "{8886FE82-91E0-4069-B7BA-EA4A99E28AB4}";
    virtual ~IGPPropertyItem() = default;
    virtual uint32_t GetId() const = 0;
    virtual void SetId(uint32_t Value) = 0;
    virtual uint32_t GetLength() const = 0;
    virtual void SetLength(uint32_t Value) = 0;
    virtual uint16_t GetValueType() const = 0;
    virtual void SetValueType(uint16_t Value) = 0;
    virtual void* GetValue() const = 0;
    // Takes a bare pointer without a size; set Length, in bytes, and ValueType to match the data
    // it points to.
    virtual void SetValue(void* Value) = 0;
    virtual TGPNativePropertyItem* GetNativeItem() = 0;
};

// The colour table of an indexed image. The pixels hold indexes into the entries, so changing one
// entry recolours every pixel that uses it.
class IGPColorPalette
{
public:
    static constexpr const char* IID = "{17D63D7E-20F6-445F-AEFC-3D53FC8D01CE}";
    virtual ~IGPColorPalette() = default;
    virtual TGPPaletteFlags GetFlags() const = 0;
    virtual void SetFlags(TGPPaletteFlags Value) = 0;
    virtual int32_t GetCount() const = 0;
    // An entry is a plain ARGB number, which converts to and from TGPColor implicitly.
    virtual uint32_t GetEntry(int32_t Index) const = 0;
    virtual void SetEntry(int32_t Index, uint32_t Value) = 0;
    // Points to GetCount consecutive entries, to fill the table in one go.
    virtual uint32_t* GetEntryArray() = 0;
    virtual TGPNativeColorPalette* GetNativePalette() = 0;
};

class TGPEncoderParameterEnumerator;

// A list of settings for an image encoder, passed to Save. The Add overloads derive the stored
// type from the C++ type of the value, so the argument's type matters as much as its number.
class IGPEncoderParameters
{
public:
    static constexpr const char* IID = "{284A0A77-1831-483A-AF75-903FCFB50A56}";
    virtual ~IGPEncoderParameters() = default;
    virtual int32_t GetCount() const = 0;
    virtual TGPNativeEncoderParameter* GetParam(int32_t Index) = 0;
    virtual TGPNativeEncoderParameters* GetNativeParams() = 0;
    virtual std::unique_ptr<TGPEncoderParameterEnumerator> GetEnumerator() = 0;
    virtual void Clear() = 0;
    // A plain literal such as 90 is an int and picks the int32_t overload; write 90u, or use a
    // uint32_t variable, to reach this one.
    virtual void Add(const TGUID& Guid, uint32_t Value) = 0;
    virtual void Add(const TGUID& Guid, const std::vector<uint32_t>& Values) = 0;
    virtual void Add(const TGUID& Guid, uint8_t Value) = 0;
    virtual void Add(const TGUID& Guid, const std::vector<uint8_t>& Values) = 0;
    virtual void Add(const TGUID& Guid, uint16_t Value) = 0;
    virtual void Add(const TGUID& Guid, const std::vector<uint16_t>& Values) = 0;
    virtual void Add(const TGUID& Guid, int32_t Value) = 0;
    virtual void Add(const TGUID& Guid, const std::vector<int32_t>& Values) = 0;
    // Has a name of its own because its parameters are exactly those of the uint32_t form of Add,
    // and C++ cannot overload two identical signatures.
    virtual void AddLongWord(const TGUID& Guid, uint32_t Value) = 0;
    virtual void Add(const TGUID& Guid, const std::vector<int64_t>& Values) = 0;
    virtual void Add(const TGUID& Guid, const QString& Value) = 0;
    // The additional flag sets this apart from the plain byte form, so that a byte can be stored
    // as untyped data.
    virtual void Add(const TGUID& Guid, uint8_t Value, bool Undefined) = 0;
    virtual void Add(const TGUID& Guid, const std::vector<uint8_t>& Values, bool Undefined) = 0;
    virtual void AddRational(const TGUID& Guid, uint32_t Numerator, uint32_t Denominator) = 0;
    // The two vectors are parallel: element i of one belongs to element i of the other, so they
    // need equal lengths. Numerators 1, 3 with denominators 2, 4 mean 1/2 and 3/4.
    virtual void AddRational(const TGUID& Guid, const std::vector<uint32_t>& Numerators,
                             const std::vector<uint32_t>& Denominators) = 0;
    virtual void AddRange(const TGUID& Guid, uint32_t RangeBegin, uint32_t RangeEnd) = 0;
    virtual void AddRange(const TGUID& Guid, const std::vector<int64_t>& RangesBegin,
                          const std::vector<int64_t>& RangesEnd) = 0;
    // The general form: Values has no size of its own, so NumberOfValues and ValueType must
    // describe exactly what is stored there, or memory beyond the data is read.
    virtual void Add(const TGUID& Guid, uint32_t NumberOfValues, const void* Values, uint32_t ValueType) = 0;
    // A range whose two ends are fractions: the first pair is the lower end and the second the
    // upper one.
    virtual void AddRationalRange(const TGUID& Guid, uint32_t Numerator1, uint32_t Denominator1,
                                  uint32_t Numerator2, uint32_t Denominator2) = 0;
    virtual void AddRationalRange(const TGUID& Guid, const std::vector<uint32_t>& Numerators1,
                                  const std::vector<uint32_t>& Denominators1,
                                  const std::vector<uint32_t>& Numerators2,
                                  const std::vector<uint32_t>& Denominators2) = 0;
};

// Walks an encoder parameter list; owned by the caller.
class TGPEncoderParameterEnumerator
{
public:
    // Shares ownership of the list, so unlike the array enumerator it remains valid when the
    // caller lets go of the list.
    explicit TGPEncoderParameterEnumerator(const IGPEncoderParametersPtr& AParams) : FParams(AParams) {}
    bool MoveNext()
    {
        // Stops on the last parameter instead of moving past it: with two parameters the index
        // goes -1, 0, 1 and stays 1 while the results are true, true, false. For an empty list 0 -
        // 1 = -1 is not greater than the index, so the first call already gives false.
        const bool result = FIndex < FParams->GetCount() - 1;
        if (result)
            ++FIndex;
        return result;
    }
    // Call MoveNext first, because the index starts at -1. After the end it still refers to the
    // last parameter, so use the result of MoveNext to stop the loop.
    TGPNativeEncoderParameter* Current() const { return FParams->GetParam(FIndex); }
    TGPNativeEncoderParameter* GetCurrent() const { return Current(); }

private:
    int32_t FIndex = -1;
    IGPEncoderParametersPtr FParams;
};

// A picture with its metadata, frames and palette. It can be drawn through IGPGraphics, used as a
// texture, or serve as the surface of a graphics object of its own.
class IGPImage : public IGdiplusBase
{
public:
    static constexpr const char* IID = "{9E494AC2-7002-41CD-9776-CA6B5A4E8426}";
    virtual TGPImageType GetType() const = 0;
    virtual uint32_t GetWidth() const = 0;
    virtual uint32_t GetHeight() const = 0;
    // In dots per inch. Together with the pixel size it gives the physical size: 300 pixels at 150
    // dpi are 2 inches, which drawing without an explicit size takes into account.
    virtual float GetHorizontalResolution() const = 0;
    virtual float GetVerticalResolution() const = 0;
    virtual uint32_t GetFlags() const = 0;
    // Tells which file format the image came from, as one of the ImageFormat identifiers, and not
    // how its pixels are stored; that is GetPixelFormat.
    virtual void GetRawFormat(TGUID& Format) const = 0;
    virtual TGPPixelFormat GetPixelFormat() const = 0;
    virtual IGPColorPalettePtr GetPalette() const = 0;
    virtual void SetPalette(const IGPColorPalettePtr& Palette) = 0;
    // Lists the ids that are present, so that GetPropertyItem need not be called for one the image
    // does not have.
    virtual IGPArrayPtr<uint32_t> GetPropertyIdList() const = 0;
    virtual IGPArrayPtr<IGPPropertyItemPtr> GetAllPropertyItems() const = 0;
    virtual IGPImagePtr Clone() const = 0;
    virtual void Save(const QString& Filename, const TGPImageCodecInfo* Format,
                      const IGPEncoderParametersPtr& Params = nullptr) = 0;
    // Differs from the form above in the type of a pointer alone, so a literal nullptr for the
    // encoder is ambiguous and does not compile. The identifier wanted here is that of the
    // encoder, not of the file format.
    virtual void Save(const QString& Filename, const TGUID* Encoder,
                      const IGPEncoderParametersPtr& Params = nullptr) = 0;
    virtual void Save(IStream* Stream, const TGPImageCodecInfo* Format,
                      const IGPEncoderParametersPtr& Params = nullptr) = 0;
    virtual void Save(IStream* Stream, const TGUID* Encoder, const IGPEncoderParametersPtr& Params = nullptr) = 0;
    // Continues a file that a previous Save has opened for several frames: this form adds the
    // active frame of this image, the next one a different image.
    virtual void SaveAdd(const IGPEncoderParametersPtr& Params) = 0;
    virtual void SaveAdd(const IGPImagePtr& NewImage, const IGPEncoderParametersPtr& Params) = 0;
    virtual TGPSizeF GetPhysicalDimension() const = 0;
    // Returns the rectangle and its unit together, because the numbers cannot be interpreted
    // without the unit.
    virtual void GetBounds(TGPRectF& SrcRect, TGPUnit& SrcUnit) const = 0;
    virtual IGPImagePtr GetThumbnailImage(uint32_t ThumbWidth, uint32_t ThumbHeight,
                                          TGPGetThumbnailImageAbort Callback = nullptr,
                                          void* CallbackData = nullptr) const = 0;
    virtual IGPArrayPtr<TGUID> GetFrameDimensionsList() const = 0;
    virtual uint32_t GetFrameCount(const TGUID& DimensionID) const = 0;
    // Selects the frame that later drawing and pixel access refer to. Frames count from 0, so the
    // last is GetFrameCount - 1 for the same dimension.
    virtual void SelectActiveFrame(const TGUID& DimensionID, uint32_t FrameIndex) = 0;
    virtual void RotateFlip(TGPRotateFlipType RotateFlipType) = 0;
    virtual IGPPropertyItemPtr GetPropertyItem(uint32_t PropId) const = 0;
    virtual void SetPropertyItem(const IGPPropertyItemPtr& Item) = 0;
    virtual void RemovePropertyItem(uint32_t PropId) = 0;
    virtual IGPEncoderParametersPtr GetEncoderParameterList(const TGUID& ClsidEncoder) const = 0;
    // Pixel access of this system's bitmaps (coordinates checked, status 2).
    virtual TGPColor GetPixel(int32_t X, int32_t Y) const = 0;
    virtual void SetPixel(int32_t X, int32_t Y, TGPColor Color) = 0;
    // A copy of the pixels as a 32-bit ARGB image.
    virtual QImage ToQImage() const = 0;
};

// Opaque objects of the library that this system does not have.
using TGPCachedBitmap = void*;

// The drawing surface: state such as transform, clip and rendering modes, and the operations that
// use it. State stays in force until it is changed, so code that borrows a graphics object should
// bracket its changes with Save and Restore.
class IGPGraphics : public IGdiplusBase
{
public:
    static constexpr const char* IID = "{57F85BA4-CB01-4466-8441-948D03588F54}";
    virtual TGPPoint GetRenderingOrigin() const = 0;
    virtual void SetRenderingOrigin(const TGPPoint& Value) = 0;
    virtual TGPCompositingMode GetCompositingMode() const = 0;
    // Affects all later drawing, so set it back to CompositingModeSourceOver after copying pixels,
    // or transparent colours will overwrite the background.
    virtual void SetCompositingMode(TGPCompositingMode Value) = 0;
    virtual TGPCompositingQuality GetCompositingQuality() const = 0;
    virtual void SetCompositingQuality(TGPCompositingQuality Value) = 0;
    virtual TGPTextRenderingHint GetTextRenderingHint() const = 0;
    virtual void SetTextRenderingHint(TGPTextRenderingHint Value) = 0;
    virtual uint32_t GetTextContrast() const = 0;
    virtual void SetTextContrast(uint32_t Value) = 0;
    virtual TGPInterpolationMode GetInterpolationMode() const = 0;
    virtual void SetInterpolationMode(TGPInterpolationMode Value) = 0;
    virtual TGPSmoothingMode GetSmoothingMode() const = 0;
    virtual void SetSmoothingMode(TGPSmoothingMode Value) = 0;
    virtual TGPPixelOffsetMode GetPixelOffsetMode() const = 0;
    virtual void SetPixelOffsetMode(TGPPixelOffsetMode Value) = 0;
    virtual IGPMatrixPtr GetTransform() const = 0;
    // Replaces the world transform completely, while MultiplyTransform and its relatives add to
    // the present one.
    virtual void SetTransform(const IGPMatrixPtr& Matrix) = 0;
    virtual TGPUnit GetPageUnit() const = 0;
    // Page unit and page scale together map page coordinates to pixels: with UnitInch, scale 0.5
    // and 96 dpi, a length of 1 is 48 pixels.
    virtual void SetPageUnit(TGPUnit Value) = 0;
    virtual float GetPageScale() const = 0;
    virtual void SetPageScale(float Value) = 0;
    virtual float GetDpiX() const = 0;
    virtual float GetDpiY() const = 0;
    virtual IGPRegionPtr GetClip() const = 0;
    virtual void SetClip(const IGPRegionPtr& Region) = 0;
    // The bounds of the clip region alone. GetVisibleClipBounds also limits them to the visible
    // area of the device, which makes it the better choice for skipping invisible items.
    virtual TGPRectF GetClipBounds() const = 0;
    virtual TGPRect GetClipBoundsI() const = 0;
    virtual bool IsClipEmpty() const = 0;
    virtual TGPRectF GetVisibleClipBounds() const = 0;
    virtual TGPRect GetVisibleClipBoundsI() const = 0;
    virtual bool IsVisibleClipEmpty() const = 0;
    // Returns the status instead of raising.
    virtual TGPStatus Flush(TGPFlushIntention Intention = 0) = 0;
    // Gives access to the canvas underneath. Return it with ReleaseDC before drawing through this
    // object again.
    virtual HDC GetDC() = 0;
    virtual void ReleaseDC(HDC DC) = 0;
    void GetRenderingOrigin(int32_t& X, int32_t& Y) const
    {
        // Calls the virtual form without parameters and splits the point; the number of arguments
        // selects the overload.
        const TGPPoint p = GetRenderingOrigin();
        X = p.X;
        Y = p.Y;
    }
    void SetRenderingOrigin(int32_t X, int32_t Y) { SetRenderingOrigin(TGPPoint{X, Y}); }
    virtual void ResetTransform() = 0;
    virtual void MultiplyTransform(const IGPMatrixPtr& Matrix, TGPMatrixOrder Order = MatrixOrderPrepend) = 0;
    virtual void TranslateTransform(float DX, float DY, TGPMatrixOrder Order = MatrixOrderPrepend) = 0;
    virtual void ScaleTransform(float SX, float SY, TGPMatrixOrder Order = MatrixOrderPrepend) = 0;
    virtual void RotateTransform(float Angle, TGPMatrixOrder Order = MatrixOrderPrepend) = 0;
    // The destination space comes first, then the source space, and the points are overwritten. To
    // find the world position of a mouse click pass CoordinateSpaceWorld, CoordinateSpaceDevice.
    virtual void TransformPoints(TGPCoordinateSpace DestSpace, TGPCoordinateSpace SrcSpace,
                                 std::vector<TGPPointF>& Points) const = 0;
    virtual void TransformPoints(TGPCoordinateSpace DestSpace, TGPCoordinateSpace SrcSpace,
                                 std::vector<TGPPoint>& Points) const = 0;
    virtual TGPColor GetNearestColor(TGPColor Color) const = 0;

    // Lines and outlines.
    void DrawLine(const IGPPenPtr& Pen, const TGPPointF& Pt1, const TGPPointF& Pt2)
    {
        DrawLine(Pen, Pt1.X, Pt1.Y, Pt2.X, Pt2.Y);
    }
    // All four DrawLine forms end here, so an implementation has just this one to provide.
    virtual void DrawLine(const IGPPenPtr& Pen, float X1, float Y1, float X2, float Y2) = 0;
    void DrawLine(const IGPPenPtr& Pen, const TGPPoint& Pt1, const TGPPoint& Pt2)
    {
        DrawLine(Pen, Pt1.X, Pt1.Y, Pt2.X, Pt2.Y);
    }
    // Integer coordinates are converted to float, which is exact up to 16,777,216; larger ones may
    // be rounded to a neighbouring value.
    void DrawLine(const IGPPenPtr& Pen, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
    {
        DrawLine(Pen, float(X1), float(Y1), float(X2), float(Y2));
    }
    // Draws connected lines, each point joined to the next, so n points make n - 1 lines.
    // DrawPolygon also joins the last to the first.
    virtual void DrawLines(const IGPPenPtr& Pen, const std::vector<TGPPointF>& Points) = 0;
    virtual void DrawLines(const IGPPenPtr& Pen, const std::vector<TGPPoint>& Points) = 0;
    void DrawArc(const IGPPenPtr& Pen, const TGPRectF& Rect, float StartAngle, float SweepAngle)
    {
        DrawArc(Pen, Rect.X, Rect.Y, Rect.Width, Rect.Height, StartAngle, SweepAngle);
    }
    // As in the path, angles are degrees clockwise from the positive X axis, and the rectangle is
    // the frame of the full ellipse.
    virtual void DrawArc(const IGPPenPtr& Pen, float X, float Y, float Width, float Height, float StartAngle,
                         float SweepAngle) = 0;
    void DrawArc(const IGPPenPtr& Pen, const TGPRect& Rect, float StartAngle, float SweepAngle)
    {
        DrawArc(Pen, Rect.X, Rect.Y, Rect.Width, Rect.Height, StartAngle, SweepAngle);
    }
    void DrawArc(const IGPPenPtr& Pen, int32_t X, int32_t Y, int32_t Width, int32_t Height, float StartAngle,
                 float SweepAngle)
    {
        DrawArc(Pen, float(X), float(Y), float(Width), float(Height), StartAngle, SweepAngle);
    }
    void DrawBezier(const IGPPenPtr& Pen, const TGPPointF& Pt1, const TGPPointF& Pt2, const TGPPointF& Pt3,
                    const TGPPointF& Pt4)
    {
        // A single curve is drawn as a list of four points, so there is no separate virtual
        // function for it.
        DrawBeziers(Pen, std::vector<TGPPointF>{Pt1, Pt2, Pt3, Pt4});
    }
    void DrawBezier(const IGPPenPtr& Pen, float X1, float Y1, float X2, float Y2, float X3, float Y3, float X4,
                    float Y4)
    {
        DrawBeziers(Pen, std::vector<TGPPointF>{{X1, Y1}, {X2, Y2}, {X3, Y3}, {X4, Y4}});
    }
    void DrawBezier(const IGPPenPtr& Pen, const TGPPoint& Pt1, const TGPPoint& Pt2, const TGPPoint& Pt3,
                    const TGPPoint& Pt4)
    {
        DrawBeziers(Pen, std::vector<TGPPoint>{Pt1, Pt2, Pt3, Pt4});
    }
    void DrawBezier(const IGPPenPtr& Pen, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3,
                    int32_t X4, int32_t Y4)
    {
        // The integer forms stay with integers and reach the integer DrawBeziers, unlike DrawLine
        // and DrawArc, whose integer forms change to float.
        DrawBeziers(Pen, std::vector<TGPPoint>{{X1, Y1}, {X2, Y2}, {X3, Y3}, {X4, Y4}});
    }
    // Expects 3 * n + 1 points, since each further curve starts at the end of the previous one.
    virtual void DrawBeziers(const IGPPenPtr& Pen, const std::vector<TGPPointF>& Points) = 0;
    virtual void DrawBeziers(const IGPPenPtr& Pen, const std::vector<TGPPoint>& Points) = 0;
    void DrawRectangle(const IGPPenPtr& Pen, const TGPRectF& Rect)
    {
        DrawRectangle(Pen, Rect.X, Rect.Y, Rect.Width, Rect.Height);
    }
    void DrawRectangle(const IGPPenPtr& Pen, const TGPRect& Rect)
    {
        DrawRectangle(Pen, Rect.X, Rect.Y, Rect.Width, Rect.Height);
    }
    void DrawRectangle(const IGPPenPtr& Pen, float X, float Y, float Width, float Height)
    {
        // The inner braces make one rectangle and the outer ones the vector, so a single rectangle
        // is drawn as a list of one. For many rectangles call DrawRectangles directly and save a
        // vector for each.
        DrawRectangles(Pen, std::vector<TGPRectF>{{X, Y, Width, Height}});
    }
    void DrawRectangle(const IGPPenPtr& Pen, int32_t X, int32_t Y, int32_t Width, int32_t Height)
    {
        // The float conversion leads to the overload above and so to the float DrawRectangles; the
        // integer DrawRectangles is reached just by passing a vector.
        DrawRectangle(Pen, float(X), float(Y), float(Width), float(Height));
    }
    virtual void DrawRectangles(const IGPPenPtr& Pen, const std::vector<TGPRectF>& Rects) = 0;
    virtual void DrawRectangles(const IGPPenPtr& Pen, const std::vector<TGPRect>& Rects) = 0;
    void DrawEllipse(const IGPPenPtr& Pen, const TGPRectF& Rect)
    {
        DrawEllipse(Pen, Rect.X, Rect.Y, Rect.Width, Rect.Height);
    }
    virtual void DrawEllipse(const IGPPenPtr& Pen, float X, float Y, float Width, float Height) = 0;
    void DrawEllipse(const IGPPenPtr& Pen, const TGPRect& Rect)
    {
        DrawEllipse(Pen, Rect.X, Rect.Y, Rect.Width, Rect.Height);
    }
    void DrawEllipse(const IGPPenPtr& Pen, int32_t X, int32_t Y, int32_t Width, int32_t Height)
    {
        DrawEllipse(Pen, float(X), float(Y), float(Width), float(Height));
    }
    void DrawPie(const IGPPenPtr& Pen, const TGPRectF& Rect, float StartAngle, float SweepAngle)
    {
        DrawPie(Pen, Rect.X, Rect.Y, Rect.Width, Rect.Height, StartAngle, SweepAngle);
    }
    virtual void DrawPie(const IGPPenPtr& Pen, float X, float Y, float Width, float Height, float StartAngle,
                         float SweepAngle) = 0;
    void DrawPie(const IGPPenPtr& Pen, const TGPRect& Rect, float StartAngle, float SweepAngle)
    {
        DrawPie(Pen, Rect.X, Rect.Y, Rect.Width, Rect.Height, StartAngle, SweepAngle);
    }
    void DrawPie(const IGPPenPtr& Pen, int32_t X, int32_t Y, int32_t Width, int32_t Height, float StartAngle,
                 float SweepAngle)
    {
        DrawPie(Pen, float(X), float(Y), float(Width), float(Height), StartAngle, SweepAngle);
    }
    virtual void DrawPolygon(const IGPPenPtr& Pen, const std::vector<TGPPointF>& Points) = 0;
    virtual void DrawPolygon(const IGPPenPtr& Pen, const std::vector<TGPPoint>& Points) = 0;
    virtual void DrawPath(const IGPPenPtr& Pen, const IGPGraphicsPathPtr& Path) = 0;
    // Supplies the usual tension of 0.5; the call then goes through the next overload to the
    // virtual form.
    void DrawCurve(const IGPPenPtr& Pen, const std::vector<TGPPointF>& Points) { DrawCurve(Pen, Points, 0.5f); }
    void DrawCurve(const IGPPenPtr& Pen, const std::vector<TGPPointF>& Points, float Tension)
    {
        // Covers the whole curve: four points give 3 segments from offset 0. The size is made
        // signed before 1 is subtracted, so an empty vector arrives as -1 segments and not as a
        // huge number; the virtual form has to judge such a count.
        DrawCurve(Pen, Points, 0, int32_t(Points.size()) - 1, Tension);
    }
    // Works on part of the points, with Offset as the starting index and NumberOfSegments as the
    // number of pieces to draw.
    virtual void DrawCurve(const IGPPenPtr& Pen, const std::vector<TGPPointF>& Points, int32_t Offset,
                           int32_t NumberOfSegments, float Tension) = 0;
    void DrawCurve(const IGPPenPtr& Pen, const std::vector<TGPPoint>& Points) { DrawCurve(Pen, Points, 0.5f); }
    void DrawCurve(const IGPPenPtr& Pen, const std::vector<TGPPoint>& Points, float Tension)
    {
        DrawCurve(Pen, Points, 0, int32_t(Points.size()) - 1, Tension);
    }
    virtual void DrawCurve(const IGPPenPtr& Pen, const std::vector<TGPPoint>& Points, int32_t Offset,
                           int32_t NumberOfSegments, float Tension) = 0;
    void DrawClosedCurve(const IGPPenPtr& Pen, const std::vector<TGPPointF>& Points)
    {
        DrawClosedCurve(Pen, Points, 0.5f);
    }
    // The curve returns to its first point, so n points give n segments and no segment count is
    // needed.
    virtual void DrawClosedCurve(const IGPPenPtr& Pen, const std::vector<TGPPointF>& Points, float Tension) = 0;
    void DrawClosedCurve(const IGPPenPtr& Pen, const std::vector<TGPPoint>& Points)
    {
        DrawClosedCurve(Pen, Points, 0.5f);
    }
    virtual void DrawClosedCurve(const IGPPenPtr& Pen, const std::vector<TGPPoint>& Points, float Tension) = 0;
    // Fills the surface with one colour and takes no brush. A transparent colour erases, since the
    // old pixels are replaced and not blended.
    virtual void Clear(TGPColor Color) = 0;

    // Fills.
    void FillRectangle(const IGPBrushPtr& Brush, const TGPRectF& Rect)
    {
        FillRectangle(Brush, Rect.X, Rect.Y, Rect.Width, Rect.Height);
    }
    void FillRectangle(const IGPBrushPtr& Brush, const TGPRect& Rect)
    {
        FillRectangle(Brush, Rect.X, Rect.Y, Rect.Width, Rect.Height);
    }
    void FillRectangle(const IGPBrushPtr& Brush, float X, float Y, float Width, float Height)
    {
        // As with the outlines, one rectangle travels as a vector with a single item, so
        // FillRectangles is the function that does the work.
        FillRectangles(Brush, std::vector<TGPRectF>{{X, Y, Width, Height}});
    }
    void FillRectangle(const IGPBrushPtr& Brush, int32_t X, int32_t Y, int32_t Width, int32_t Height)
    {
        FillRectangle(Brush, float(X), float(Y), float(Width), float(Height));
    }
    virtual void FillRectangles(const IGPBrushPtr& Brush, const std::vector<TGPRectF>& Rects) = 0;
    virtual void FillRectangles(const IGPBrushPtr& Brush, const std::vector<TGPRect>& Rects) = 0;
    void FillPolygon(const IGPBrushPtr& Brush, const std::vector<TGPPointF>& Points)
    {
        // Uses the even-odd rule when no fill mode is given, so the inner part of a self-crossing
        // star stays empty. Pass FillModeWinding to fill it.
        FillPolygon(Brush, Points, TGPFillMode::FillModeAlternate);
    }
    void FillPolygon(const IGPBrushPtr& Brush, const std::vector<TGPPoint>& Points)
    {
        FillPolygon(Brush, Points, TGPFillMode::FillModeAlternate);
    }
    virtual void FillPolygon(const IGPBrushPtr& Brush, const std::vector<TGPPointF>& Points,
                             TGPFillMode FillMode) = 0;
    virtual void FillPolygon(const IGPBrushPtr& Brush, const std::vector<TGPPoint>& Points,
                             TGPFillMode FillMode) = 0;
    void FillEllipse(const IGPBrushPtr& Brush, const TGPRectF& Rect)
    {
        FillEllipse(Brush, Rect.X, Rect.Y, Rect.Width, Rect.Height);
    }
    virtual void FillEllipse(const IGPBrushPtr& Brush, float X, float Y, float Width, float Height) = 0;
    void FillEllipse(const IGPBrushPtr& Brush, const TGPRect& Rect)
    {
        FillEllipse(Brush, Rect.X, Rect.Y, Rect.Width, Rect.Height);
    }
    void FillEllipse(const IGPBrushPtr& Brush, int32_t X, int32_t Y, int32_t Width, int32_t Height)
    {
        FillEllipse(Brush, float(X), float(Y), float(Width), float(Height));
    }
    void FillPie(const IGPBrushPtr& Brush, const TGPRectF& Rect, float StartAngle, float SweepAngle)
    {
        FillPie(Brush, Rect.X, Rect.Y, Rect.Width, Rect.Height, StartAngle, SweepAngle);
    }
    // Fills the sector between the two angles including the centre; the angles follow the same
    // convention as in DrawArc.
    virtual void FillPie(const IGPBrushPtr& Brush, float X, float Y, float Width, float Height, float StartAngle,
                         float SweepAngle) = 0;
    void FillPie(const IGPBrushPtr& Brush, const TGPRect& Rect, float StartAngle, float SweepAngle)
    {
        FillPie(Brush, Rect.X, Rect.Y, Rect.Width, Rect.Height, StartAngle, SweepAngle);
    }
    void FillPie(const IGPBrushPtr& Brush, int32_t X, int32_t Y, int32_t Width, int32_t Height, float StartAngle,
                 float SweepAngle)
    {
        FillPie(Brush, float(X), float(Y), float(Width), float(Height), StartAngle, SweepAngle);
    }
    // The fill rule comes from the path itself, through its fill mode, which is why there is no
    // parameter for it.
    virtual void FillPath(const IGPBrushPtr& Brush, const IGPGraphicsPathPtr& Path) = 0;
    void FillClosedCurve(const IGPBrushPtr& Brush, const std::vector<TGPPointF>& Points)
    {
        // Applies the defaults of the shorter forms together: even-odd filling and a tension of
        // 0.5.
        FillClosedCurve(Brush, Points, TGPFillMode::FillModeAlternate, 0.5f);
    }
    virtual void FillClosedCurve(const IGPBrushPtr& Brush, const std::vector<TGPPointF>& Points,
                                 TGPFillMode FillMode, float Tension) = 0;
    void FillClosedCurve(const IGPBrushPtr& Brush, const std::vector<TGPPoint>& Points)
    {
        FillClosedCurve(Brush, Points, TGPFillMode::FillModeAlternate, 0.5f);
    }
    virtual void FillClosedCurve(const IGPBrushPtr& Brush, const std::vector<TGPPoint>& Points,
                                 TGPFillMode FillMode, float Tension) = 0;
    virtual void FillRegion(const IGPBrushPtr& Brush, const IGPRegionPtr& Region) = 0;

    // Text.
    void DrawString(const QString& Str, const IGPFontPtr& Font, const TGPPointF& Origin, const IGPBrushPtr& Brush)
    {
        // Passes no format and a layout of size 0 by 0, which carries nothing but the position.
        DrawString(Str, Font, TGPRectF{Origin.X, Origin.Y, 0, 0}, nullptr, Brush);
    }
    // The layout rectangle positions and limits the text according to the format, so alignment
    // needs a rectangle with a real size to have a visible effect.
    virtual void DrawString(const QString& Str, const IGPFontPtr& Font, const TGPRectF& LayoutRect,
                            const IGPStringFormatPtr& Format, const IGPBrushPtr& Brush) = 0;
    void DrawString(const QString& Str, const IGPFontPtr& Font, const TGPPointF& Origin,
                    const IGPStringFormatPtr& Format, const IGPBrushPtr& Brush)
    {
        DrawString(Str, Font, TGPRectF{Origin.X, Origin.Y, 0, 0}, Format, Brush);
    }
    TGPRectF MeasureString(const QString& Str, const IGPFontPtr& Font, const TGPRectF& LayoutRect,
                           const IGPStringFormatPtr& Format) const
    {
        // The counters are required by the full form and dropped here; call that form directly to
        // find out how much of the text fitted.
        int32_t fitted = 0, lines = 0;
        return MeasureString(Str, Font, LayoutRect, Format, fitted, lines);
    }
    // Besides the bounds it reports how many characters and lines found room. If CodepointsFitted
    // is less than the length of the text, the layout rectangle was too small.
    virtual TGPRectF MeasureString(const QString& Str, const IGPFontPtr& Font, const TGPRectF& LayoutRect,
                                   const IGPStringFormatPtr& Format, int32_t& CodepointsFitted,
                                   int32_t& LinesFilled) const = 0;
    TGPSizeF MeasureString(const QString& Str, const IGPFontPtr& Font, const TGPSizeF& LayoutRectSize,
                           const IGPStringFormatPtr& Format) const
    {
        int32_t fitted = 0, lines = 0;
        return MeasureString(Str, Font, LayoutRectSize, Format, fitted, lines);
    }
    TGPSizeF MeasureString(const QString& Str, const IGPFontPtr& Font, const TGPSizeF& LayoutRectSize,
                           const IGPStringFormatPtr& Format, int32_t& CodepointsFitted, int32_t& LinesFilled) const
    {
        // Measures in a rectangle at the origin and keeps just the size, as the position has no
        // meaning for a caller that passed a size.
        const TGPRectF r = MeasureString(Str, Font, TGPRectF{0, 0, LayoutRectSize.Width, LayoutRectSize.Height},
                                         Format, CodepointsFitted, LinesFilled);
        return TGPSizeF{r.Width, r.Height};
    }
    TGPRectF MeasureString(const QString& Str, const IGPFontPtr& Font, const TGPPointF& Origin,
                           const IGPStringFormatPtr& Format) const
    {
        // The layout of 0 by 0 gives no width to wrap at, so use a form with a size or rectangle
        // to measure wrapped text.
        return MeasureString(Str, Font, TGPRectF{Origin.X, Origin.Y, 0, 0}, Format);
    }
    TGPRectF MeasureString(const QString& Str, const IGPFontPtr& Font, const TGPRectF& LayoutRect) const
    {
        return MeasureString(Str, Font, LayoutRect, nullptr);
    }
    TGPRectF MeasureString(const QString& Str, const IGPFontPtr& Font, const TGPPointF& Origin) const
    {
        return MeasureString(Str, Font, TGPRectF{Origin.X, Origin.Y, 0, 0}, nullptr);
    }
    // One region per measurable character range of the format; status 2
    // without a format.
    virtual IGPArrayPtr<IGPRegionPtr> MeasureCharacterRanges(const QString& Str, const IGPFontPtr& Font,
                                                             const TGPRectF& LayoutRect,
                                                             const IGPStringFormatPtr& Format) const = 0;
    // Draws characters at given positions without the layout of DrawString. Positions is a bare
    // pointer without a length, so it has to match the text: with one position per character,
    // Length entries are read.
    virtual void DrawDriverString(const char16_t* Text, int32_t Length, const IGPFontPtr& Font,
                                  const IGPBrushPtr& Brush, const TGPPointF* Positions, TGPDriverStringOptions Flags,
                                  const IGPMatrixPtr& Matrix) = 0;
    virtual TGPRectF MeasureDriverString(const char16_t* Text, int32_t Length, const IGPFontPtr& Font,
                                         const TGPPointF* Positions, TGPDriverStringOptions Flags,
                                         const IGPMatrixPtr& Matrix) const = 0;
    // Cached bitmaps are the window system's; status 6.
    virtual void DrawCachedBitmap(TGPCachedBitmap CachedBitmap, int32_t X, int32_t Y) = 0;

    // Images: at their physical size, into a rectangle or a parallelogram,
    // or a part of them.
    void DrawImage(const IGPImagePtr& Image, const TGPPointF& Point) { DrawImage(Image, Point.X, Point.Y); }
    // Without a target size the physical size counts, so an image whose resolution differs from
    // that of the surface is scaled: 100 pixels at 192 dpi take up 50 pixels at 96 dpi.
    virtual void DrawImage(const IGPImagePtr& Image, float X, float Y) = 0;
    void DrawImage(const IGPImagePtr& Image, const TGPRectF& Rect)
    {
        DrawImage(Image, Rect.X, Rect.Y, Rect.Width, Rect.Height);
    }
    // Stretches the whole image to the given size; to keep its proportions the caller has to work
    // out a fitting width and height.
    virtual void DrawImage(const IGPImagePtr& Image, float X, float Y, float Width, float Height) = 0;
    void DrawImage(const IGPImagePtr& Image, const TGPPoint& Point) { DrawImage(Image, Point.X, Point.Y); }
    // Changes to float and calls the virtual position form; the integer point overload above
    // arrives here first.
    void DrawImage(const IGPImagePtr& Image, int32_t X, int32_t Y) { DrawImage(Image, float(X), float(Y)); }
    void DrawImage(const IGPImagePtr& Image, const TGPRect& Rect)
    {
        DrawImage(Image, Rect.X, Rect.Y, Rect.Width, Rect.Height);
    }
    void DrawImage(const IGPImagePtr& Image, int32_t X, int32_t Y, int32_t Width, int32_t Height)
    {
        DrawImage(Image, float(X), float(Y), float(Width), float(Height));
    }
    // Maps the image's upper-left, upper-right and lower-left corners to the three points, which
    // allows rotation, shearing and mirroring in one call.
    virtual void DrawImage(const IGPImagePtr& Image, const TGPPlgPointsF& DestPoints) = 0;
    void DrawImage(const IGPImagePtr& Image, const TGPPlgPoints& DestPoints)
    {
        // Converts the corners first, so that an implementation has to handle the float form only.
        DrawImage(Image, TGPGraphicsPlg(DestPoints));
    }
    // Draws a section of the image and gives just its target position. SrcUnit applies to the
    // source rectangle and not to X and Y.
    virtual void DrawImage(const IGPImagePtr& Image, float X, float Y, float SrcX, float SrcY, float SrcWidth,
                           float SrcHeight, TGPUnit SrcUnit) = 0;
    void DrawImage(const IGPImagePtr& Image, const TGPRectF& DestRect, float SrcX, float SrcY, float SrcWidth,
                   float SrcHeight, TGPUnit SrcUnit, const IGPImageAttributesPtr& ImageAttributes = nullptr,
                   TGPDrawImageAbort Callback = nullptr, void* CallbackData = nullptr)
    {
        DrawImage(Image, DestRect.X, DestRect.Y, DestRect.Width, DestRect.Height, SrcX, SrcY, SrcWidth, SrcHeight,
                  SrcUnit, ImageAttributes, Callback, CallbackData);
    }
    // The target comes first and the source section second, each as position and size. If the two
    // sizes differ, the section is scaled. The callback can end a long operation early, and
    // CallbackData is there for the callback's use.
    virtual void DrawImage(const IGPImagePtr& Image, float DestX, float DestY, float DestWidth, float DestHeight,
                           float SrcX, float SrcY, float SrcWidth, float SrcHeight, TGPUnit SrcUnit,
                           const IGPImageAttributesPtr& ImageAttributes = nullptr,
                           TGPDrawImageAbort Callback = nullptr, void* CallbackData = nullptr) = 0;
    virtual void DrawImage(const IGPImagePtr& Image, const TGPPlgPointsF& DestPoints, float SrcX, float SrcY,
                           float SrcWidth, float SrcHeight, TGPUnit SrcUnit,
                           const IGPImageAttributesPtr& ImageAttributes = nullptr,
                           TGPDrawImageAbort Callback = nullptr, void* CallbackData = nullptr) = 0;
    // Six integers before the unit mean a target position and a source rectangle; the integer form
    // with a target size has eight. Counting the arguments is the way to tell these overloads
    // apart.
    void DrawImage(const IGPImagePtr& Image, int32_t X, int32_t Y, int32_t SrcX, int32_t SrcY, int32_t SrcWidth,
                   int32_t SrcHeight, TGPUnit SrcUnit)
    {
        DrawImage(Image, float(X), float(Y), float(SrcX), float(SrcY), float(SrcWidth), float(SrcHeight), SrcUnit);
    }
    void DrawImage(const IGPImagePtr& Image, const TGPRect& DestRect, int32_t SrcX, int32_t SrcY, int32_t SrcWidth,
                   int32_t SrcHeight, TGPUnit SrcUnit, const IGPImageAttributesPtr& ImageAttributes = nullptr,
                   TGPDrawImageAbort Callback = nullptr, void* CallbackData = nullptr)
    {
        // Goes straight to the float form with a source section, so all integer variants with a
        // target rectangle end in the same virtual function.
        DrawImage(Image, float(DestRect.X), float(DestRect.Y), float(DestRect.Width), float(DestRect.Height),
                  float(SrcX), float(SrcY), float(SrcWidth), float(SrcHeight), SrcUnit, ImageAttributes, Callback,
                  CallbackData);
    }
    void DrawImage(const IGPImagePtr& Image, int32_t DestX, int32_t DestY, int32_t DestWidth, int32_t DestHeight,
                   int32_t SrcX, int32_t SrcY, int32_t SrcWidth, int32_t SrcHeight, TGPUnit SrcUnit,
                   const IGPImageAttributesPtr& ImageAttributes = nullptr, TGPDrawImageAbort Callback = nullptr,
                   void* CallbackData = nullptr)
    {
        DrawImage(Image, float(DestX), float(DestY), float(DestWidth), float(DestHeight), float(SrcX), float(SrcY),
                  float(SrcWidth), float(SrcHeight), SrcUnit, ImageAttributes, Callback, CallbackData);
    }
    void DrawImage(const IGPImagePtr& Image, const TGPPlgPoints& DestPoints, int32_t SrcX, int32_t SrcY,
                   int32_t SrcWidth, int32_t SrcHeight, TGPUnit SrcUnit,
                   const IGPImageAttributesPtr& ImageAttributes = nullptr, TGPDrawImageAbort Callback = nullptr,
                   void* CallbackData = nullptr)
    {
        // Just the corners need the helper; the source numbers are converted one by one, and
        // callback and attributes pass through unchanged.
        DrawImage(Image, TGPGraphicsPlg(DestPoints), float(SrcX), float(SrcY), float(SrcWidth), float(SrcHeight),
                  SrcUnit, ImageAttributes, Callback, CallbackData);
    }

    // Metafiles are the window system's: every form gives status 6.
    virtual void EnumerateMetafile(const IGPImagePtr& Metafile, const TGPPointF& DestPoint,
                                   TGPEnumerateMetafileProc Callback, void* CallbackData = nullptr,
                                   const IGPImageAttributesPtr& ImageAttributes = nullptr) = 0;
    // The overloads differ in the target, which may be a point, a rectangle or a parallelogram,
    // and in whether a source section with its unit is given, each in a float and an integer
    // version.
    virtual void EnumerateMetafile(const IGPImagePtr& Metafile, const TGPPoint& DestPoint,
                                   TGPEnumerateMetafileProc Callback, void* CallbackData = nullptr,
                                   const IGPImageAttributesPtr& ImageAttributes = nullptr) = 0;
    virtual void EnumerateMetafile(const IGPImagePtr& Metafile, const TGPRectF& DestRect,
                                   TGPEnumerateMetafileProc Callback, void* CallbackData = nullptr,
                                   const IGPImageAttributesPtr& ImageAttributes = nullptr) = 0;
    virtual void EnumerateMetafile(const IGPImagePtr& Metafile, const TGPRect& DestRect,
                                   TGPEnumerateMetafileProc Callback, void* CallbackData = nullptr,
                                   const IGPImageAttributesPtr& ImageAttributes = nullptr) = 0;
    virtual void EnumerateMetafile(const IGPImagePtr& Metafile, const TGPPlgPointsF& DestPoints,
                                   TGPEnumerateMetafileProc Callback, void* CallbackData = nullptr,
                                   const IGPImageAttributesPtr& ImageAttributes = nullptr) = 0;
    virtual void EnumerateMetafile(const IGPImagePtr& Metafile, const TGPPlgPoints& DestPoints,
                                   TGPEnumerateMetafileProc Callback, void* CallbackData = nullptr,
                                   const IGPImageAttributesPtr& ImageAttributes = nullptr) = 0;
    virtual void EnumerateMetafile(const IGPImagePtr& Metafile, const TGPPointF& DestPoint, const TGPRectF& SrcRect,
                                   TGPUnit SrcUnit, TGPEnumerateMetafileProc Callback, void* CallbackData = nullptr,
                                   const IGPImageAttributesPtr& ImageAttributes = nullptr) = 0;
    virtual void EnumerateMetafile(const IGPImagePtr& Metafile, const TGPPoint& DestPoint, const TGPRect& SrcRect,
                                   TGPUnit SrcUnit, TGPEnumerateMetafileProc Callback, void* CallbackData = nullptr,
                                   const IGPImageAttributesPtr& ImageAttributes = nullptr) = 0;
    virtual void EnumerateMetafile(const IGPImagePtr& Metafile, const TGPRectF& DestRect, const TGPRectF& SrcRect,
                                   TGPUnit SrcUnit, TGPEnumerateMetafileProc Callback, void* CallbackData = nullptr,
                                   const IGPImageAttributesPtr& ImageAttributes = nullptr) = 0;
    virtual void EnumerateMetafile(const IGPImagePtr& Metafile, const TGPRect& DestRect, const TGPRect& SrcRect,
                                   TGPUnit SrcUnit, TGPEnumerateMetafileProc Callback, void* CallbackData = nullptr,
                                   const IGPImageAttributesPtr& ImageAttributes = nullptr) = 0;
    virtual void EnumerateMetafile(const IGPImagePtr& Metafile, const TGPPlgPointsF& DestPoints,
                                   const TGPRectF& SrcRect, TGPUnit SrcUnit, TGPEnumerateMetafileProc Callback,
                                   void* CallbackData = nullptr,
                                   const IGPImageAttributesPtr& ImageAttributes = nullptr) = 0;
    virtual void EnumerateMetafile(const IGPImagePtr& Metafile, const TGPPlgPoints& DestPoints,
                                   const TGPRect& SrcRect, TGPUnit SrcUnit, TGPEnumerateMetafileProc Callback,
                                   void* CallbackData = nullptr,
                                   const IGPImageAttributesPtr& ImageAttributes = nullptr) = 0;

    // Clipping.
    virtual void SetClip(const IGPGraphicsPtr& Graphics, TGPCombineMode CombineMode) = 0;
    // The rectangle is in world coordinates, so the transform in force at the time of the call
    // decides which part of the surface is meant.
    virtual void SetClip(const TGPRectF& Rect, TGPCombineMode CombineMode) = 0;
    // Widens the rectangle and uses the float form, which leaves an implementation with one
    // rectangle version to provide.
    void SetClip(const TGPRect& Rect, TGPCombineMode CombineMode)
    {
        SetClip(TGPRectF{float(Rect.X), float(Rect.Y), float(Rect.Width), float(Rect.Height)}, CombineMode);
    }
    virtual void SetClip(const IGPGraphicsPathPtr& Path, TGPCombineMode CombineMode) = 0;
    virtual void SetClip(const IGPRegionPtr& Region, TGPCombineMode CombineMode) = 0;
    // Takes a region of the window system. A region handle carries no transformation, so its
    // coordinates are device pixels and not world units.
    virtual void SetClip(HRGN Region, TGPCombineMode CombineMode) = 0;
    // Can narrow the clip but never widen it, so nested drawing code may call it without leaving
    // the area its caller allowed. Widening again takes ResetClip, another combine mode or
    // Restore.
    void IntersectClip(const TGPRectF& Rect) { SetClip(Rect, CombineModeIntersect); }
    void IntersectClip(const TGPRect& Rect) { SetClip(Rect, CombineModeIntersect); }
    void IntersectClip(const IGPRegionPtr& Region) { SetClip(Region, CombineModeIntersect); }
    // Cuts a hole into the clip, for instance to protect a part that has already been painted.
    void ExcludeClip(const TGPRectF& Rect) { SetClip(Rect, CombineModeExclude); }
    void ExcludeClip(const TGPRect& Rect) { SetClip(Rect, CombineModeExclude); }
    void ExcludeClip(const IGPRegionPtr& Region) { SetClip(Region, CombineModeExclude); }
    // Makes the clip infinite again and so also removes limits that outer code has set; Save and
    // Restore are the better choice for a temporary clip.
    virtual void ResetClip() = 0;
    virtual void TranslateClip(float DX, float DY) = 0;
    void TranslateClip(int32_t DX, int32_t DY) { TranslateClip(float(DX), float(DY)); }
    // The visibility tests reduce to two virtual functions, one for a point and one for a
    // rectangle. The explicit float conversions choose those; without them an integer call would
    // select this overload again and never end.
    bool IsVisible(int32_t X, int32_t Y) const { return IsVisible(float(X), float(Y)); }
    bool IsVisible(const TGPPoint& Point) const { return IsVisible(float(Point.X), float(Point.Y)); }
    bool IsVisible(int32_t X, int32_t Y, int32_t Width, int32_t Height) const
    {
        return IsVisible(TGPRectF{float(X), float(Y), float(Width), float(Height)});
    }
    bool IsVisible(const TGPRect& Rect) const
    {
        return IsVisible(TGPRectF{float(Rect.X), float(Rect.Y), float(Rect.Width), float(Rect.Height)});
    }
    virtual bool IsVisible(float X, float Y) const = 0;
    bool IsVisible(const TGPPointF& Point) const { return IsVisible(Point.X, Point.Y); }
    bool IsVisible(float X, float Y, float Width, float Height) const
    {
        return IsVisible(TGPRectF{X, Y, Width, Height});
    }
    // Asks about any overlap with the visible area, so a caller can skip items for which the
    // answer is false.
    virtual bool IsVisible(const TGPRectF& Rect) const = 0;

    // States and containers.
    virtual uint32_t Save() = 0;
    // Goes back to the state with this number and drops those saved after it. After saving a and
    // then b, restoring a makes b unusable, so undo nested saves from the inside out or return
    // straight to the outermost.
    virtual void Restore(uint32_t State) = 0;
    // Opens a nested coordinate system in which SrcRect, measured in Unit, is shown in DestRect.
    // With a source of 100 by 100 and a target of 200 by 100, X lengths double and Y lengths stay
    // as they are.
    virtual uint32_t BeginContainer(const TGPRectF& DestRect, const TGPRectF& SrcRect, TGPUnit Unit) = 0;
    uint32_t BeginContainer(const TGPRect& DestRect, const TGPRect& SrcRect, TGPUnit Unit)
    {
        return BeginContainer(
            TGPRectF{float(DestRect.X), float(DestRect.Y), float(DestRect.Width), float(DestRect.Height)},
            TGPRectF{float(SrcRect.X), float(SrcRect.Y), float(SrcRect.Width), float(SrcRect.Height)}, Unit);
    }
    virtual uint32_t BeginContainer() = 0;
    // Takes the number from the matching BeginContainer and brings back the state before it.
    // Numbers from Save belong to Restore and should not be mixed with these.
    virtual void EndContainer(uint32_t State) = 0;
    virtual void Comment(const std::vector<uint8_t>& Data) = 0;

private:
    // Widens the corners of an integer parallelogram, keeping their order. It is private because
    // just the inline DrawImage forms need it, and static because it uses no state.
    static TGPPlgPointsF TGPGraphicsPlg(const TGPPlgPoints& p)
    {
        TGPPlgPointsF f;
        // Three is the fixed size of both Points arrays, so source and result always match.
        for (int i = 0; i < 3; ++i)
            f.Points[i] = TGPPointF{float(p.Points[i].X), float(p.Points[i].Y)};
        return f;
    }
};

// Declared as a parameter type only: always passed as nil.
class IGPImageAttributes : public IGdiplusBase
{
public:
    static constexpr const char* IID = "{840C6292-E52C-4A2D-8444-CCE2A91DB701}";
};

// ---------------------------------------------------------------------------
// Constructors and class functions

struct TGPGraphics
{
    // On a canvas (the form this system's drawing code uses); the canvas
    // must outlive the graphics object.
    static IGPGraphicsPtr Create(HDC DC);
    // Takes a device argument in addition to the canvas; with a single argument the previous form
    // is chosen.
    static IGPGraphicsPtr Create(HDC DC, uint32_t Device);
    // Windows are the window system's: status 6.
    static IGPGraphicsPtr Create(HWND Window, bool ICM = false);
    // Draws into the pixels of an image instead of onto a canvas. A literal nullptr as the only
    // argument does not compile for Create, since canvas and window pointers fit it equally well.
    static IGPGraphicsPtr Create(const IGPImagePtr& Image);
    // The From functions are other names for Create that state the source; they add no behaviour
    // of their own.
    static IGPGraphicsPtr FromHDC(HDC DC) { return Create(DC); }
    static IGPGraphicsPtr FromHDC(HDC DC, uint32_t Device) { return Create(DC, Device); }
    static IGPGraphicsPtr FromHWnd(HWND Window, bool ICM = false) { return Create(Window, ICM); }
    static IGPGraphicsPtr FromImage(const IGPImagePtr& Image) { return Create(Image); }
};

struct TGPPen
{
    // A plain ARGB number is accepted as the colour. Include the alpha byte, as 0x000000FF would
    // be a blue that is completely transparent.
    static IGPPenPtr Create(TGPColor Color, float Width = 1.0f);
    // Takes any brush, so lines can be drawn with a texture or a gradient instead of a single
    // colour.
    static IGPPenPtr Create(const IGPBrushPtr& Brush, float Width = 1.0f);
};

struct TGPSolidBrush
{
    static IGPSolidBrushPtr Create(TGPColor Color);
};

struct TGPHatchBrush
{
    // ForeColor paints the lines of the pattern and BackColor the space between them; a
    // transparent BackColor lets the ground show through.
    static IGPHatchBrushPtr Create(TGPHatchStyle HatchStyle, TGPColor ForeColor, TGPColor BackColor);
    // Background opaque black.
    static IGPHatchBrushPtr Create(TGPHatchStyle HatchStyle, TGPColor ForeColor);
};

struct TGPTextureBrush
{
    static IGPTextureBrushPtr Create(const IGPImagePtr& Image, TGPWrapMode WrapMode = TGPWrapMode::WrapModeTile);
    // DstRect selects the section of the image that is repeated, not the area to be filled, which
    // is known later from the fill call.
    static IGPTextureBrushPtr Create(const IGPImagePtr& Image, TGPWrapMode WrapMode, const TGPRectF& DstRect);
    static IGPTextureBrushPtr Create(const IGPImagePtr& Image, TGPWrapMode WrapMode, float DstX, float DstY,
                                     float DstWidth, float DstHeight);
    static IGPTextureBrushPtr Create(const IGPImagePtr& Image, TGPWrapMode WrapMode, const TGPRect& DstRect);
    static IGPTextureBrushPtr Create(const IGPImagePtr& Image, TGPWrapMode WrapMode, int32_t DstX, int32_t DstY,
                                     int32_t DstWidth, int32_t DstHeight);
    // Here the rectangle comes directly after the image and there is no wrap mode argument;
    // SetWrapMode can change the mode afterwards.
    static IGPTextureBrushPtr Create(const IGPImagePtr& Image, const TGPRectF& DstRect,
                                     const IGPImageAttributesPtr& ImageAttributes);
    static IGPTextureBrushPtr Create(const IGPImagePtr& Image, const TGPRect& DstRect,
                                     const IGPImageAttributesPtr& ImageAttributes);
};

struct TGPLinearGradientBrush
{
    // The colours sit at the two points and change along the line between them. Point1 and Point2
    // must differ, since otherwise there is no direction to follow.
    static IGPLinearGradientBrushPtr Create(const TGPPointF& Point1, const TGPPointF& Point2, TGPColor Color1,
                                            TGPColor Color2);
    static IGPLinearGradientBrushPtr Create(const TGPPoint& Point1, const TGPPoint& Point2, TGPColor Color1,
                                            TGPColor Color2);
    // The rectangle gives the extent and the mode the direction, so a diagonal gradient runs from
    // corner to corner.
    static IGPLinearGradientBrushPtr Create(const TGPRectF& Rect, TGPColor Color1, TGPColor Color2,
                                            TGPLinearGradientMode Mode);
    static IGPLinearGradientBrushPtr Create(const TGPRect& Rect, TGPColor Color1, TGPColor Color2,
                                            TGPLinearGradientMode Mode);
    // The angle is in degrees clockwise from the X axis. A number such as 45.0f selects this form,
    // because TGPLinearGradientMode does not convert from numbers.
    static IGPLinearGradientBrushPtr Create(const TGPRectF& Rect, TGPColor Color1, TGPColor Color2, float Angle,
                                            bool IsAngleScalable = false);
    static IGPLinearGradientBrushPtr Create(const TGPRect& Rect, TGPColor Color1, TGPColor Color2, float Angle,
                                            bool IsAngleScalable = false);
};

struct TGPBlend
{
    // Both vectors need the same length, as factor i belongs to position i.
    static IGPBlendPtr Create(const std::vector<float>& AFactors, const std::vector<float>& APositions);
};

struct TGPColorBlend
{
    // Needs one position for every colour. Red, white and blue with 0, 0.5 and 1 give a gradient
    // with white in its middle.
    static IGPColorBlendPtr Create(const std::vector<TGPColor>& AColors, const std::vector<float>& APositions);
};

struct TGPCustomLineCap
{
    // The two paths are the filled and the stroked variant of the shape. Mind the order, since
    // both have the same type and a mix-up compiles without complaint.
    static IGPCustomLineCapPtr Create(const IGPGraphicsPathPtr& FillPath, const IGPGraphicsPathPtr& StrokePath,
                                      TGPLineCap BaseCap = LineCapFlat, float BaseInset = 0);
};

struct TGPStringFormat
{
    static IGPStringFormatPtr Create(TGPStringFormatFlags FormatFlags = {}, uint16_t Language = 0);
    // Copies the settings of an existing format, which allows changes without affecting other
    // users of the original.
    static IGPStringFormatPtr Create(const IGPStringFormatPtr& Format);
    // The generic formats are cached until the library stops. To adjust one, make a copy with
    // Create(Format) or Clone and change that, so that other code using the shared format is not
    // affected.
    static IGPStringFormatPtr GenericDefault();
    static IGPStringFormatPtr GenericTypographic();
};

struct TGPFontFamily
{
    // An empty family without native object (IsAvailable false).
    static IGPFontFamilyPtr Create();
    // Asks for a family by name. To get a font even when the name is unknown, use the
    // TGPFont::Create overload that takes a family name.
    static IGPFontFamilyPtr Create(const QString& Name, const IGPFontCollectionPtr& FontCollection = nullptr);
    // The three generic families need no name and are kept in a cache that the last StopGdiPlus
    // releases.
    static IGPFontFamilyPtr GenericSansSerif();
    static IGPFontFamilyPtr GenericSerif();
    static IGPFontFamilyPtr GenericMonospace();
};

struct TGPFont
{
    // The size is in points unless a unit is given, so its size in pixels depends on the
    // resolution. Pass TGPUnit::UnitPixel for a fixed number of pixels.
    static IGPFontPtr Create(const IGPFontFamilyPtr& Family, float EmSize, TGPFontStyle Style = {},
                             TGPUnit MeasureUnit = TGPUnit::UnitPoint);
    // Falls back to the generic sans-serif family when the name is unknown.
    static IGPFontPtr Create(const QString& FamilyName, float EmSize, TGPFontStyle Style = {},
                             TGPUnit MeasureUnit = TGPUnit::UnitPoint,
                             const IGPFontCollectionPtr& FontCollection = nullptr);
    // The font selected into the device context.
    static IGPFontPtr Create(HDC DC);
    // Starts from a logical font description. Its height is in device units, which is why a device
    // context is needed along with it.
    static IGPFontPtr Create(HDC DC, const LOGFONTA& LogFont);
    static IGPFontPtr Create(HDC DC, const LOGFONTW& LogFont);
    // From a font handle, or the device context's font when it is null.
    static IGPFontPtr Create(HDC DC, HFONT FontHandle);
};

struct TGPGraphicsPath
{
    static IGPGraphicsPathPtr Create(TGPFillMode FillMode = TGPFillMode::FillModeAlternate);
    // Rebuilds a path from its raw data, such as that returned by GetPathPoints and GetPathTypes.
    // Both vectors need the same length, and each Bézier segment takes three entries of type 3
    // after its starting point.
    static IGPGraphicsPathPtr Create(const std::vector<TGPPointF>& Points, const std::vector<uint8_t>& Types,
                                     TGPFillMode FillMode = TGPFillMode::FillModeAlternate);
    static IGPGraphicsPathPtr Create(const std::vector<TGPPoint>& Points, const std::vector<uint8_t>& Types,
                                     TGPFillMode FillMode = TGPFillMode::FillModeAlternate);
};

struct TGPRegion
{
    // The infinite region.
    static IGPRegionPtr Create();
    // The region covers just the rectangle; compare the form without arguments, which covers
    // everything.
    static IGPRegionPtr Create(const TGPRectF& Rect);
    static IGPRegionPtr Create(const TGPRect& Rect);
    static IGPRegionPtr Create(const IGPGraphicsPathPtr& Path);
    // From the data GetData produced.
    static IGPRegionPtr Create(const uint8_t* RegionData, int32_t Size);
    // Use this when a failure should raise, and FromHRGN when a null result is easier to handle.
    static IGPRegionPtr Create(HRGN HRgn);
    // nullptr instead of an error.
    static IGPRegionPtr FromHRGN(HRGN HRgn);
};

struct TGPMatrix
{
    // Gives the identity, which leaves points unchanged and is the usual start for a chain of
    // Translate, Scale and Rotate calls.
    static IGPMatrixPtr Create();
    static IGPMatrixPtr Create(float M11, float M12, float M21, float M22, float DX, float DY);
    // Makes the matrix that carries the corners of Rect to the parallelogram. Rect (0, 0, 10, 10)
    // with the corners (5, 5), (25, 5) and (5, 25) gives a scaling of 2 with an offset of (5, 5).
    static IGPMatrixPtr Create(const TGPRectF& Rect, const TGPPlgPointsF& DstPlg);
    static IGPMatrixPtr Create(const TGPRect& Rect, const TGPPlgPoints& DstPlg);
};

struct TGPImage
{
    static IGPImagePtr Create(const QString& Filename, bool UseEmbeddedColorManagement = false);
    // Reads from the stream at its current position, so rewind it first if something has just been
    // written to it.
    static IGPImagePtr Create(IStream* Stream, bool UseEmbeddedColorManagement = false);
    static IGPImagePtr FromFile(const QString& Filename, bool UseEmbeddedColorManagement = false);
    static IGPImagePtr FromStream(IStream* Stream, bool UseEmbeddedColorManagement = false);
    // A bitmap of this system: a copy of the pixels, or a new transparent
    // one of a size and pixel format (the bitmap constructors of the
    // drawing library).
    static IGPImagePtr Create(const QImage& Image);
    // The default format has an alpha channel, so areas that are never painted stay transparent.
    // Two integers select this form; a QImage argument takes the copying one.
    static IGPImagePtr Create(int32_t Width, int32_t Height, TGPPixelFormat Format = PixelFormat32bppARGB);
};

struct TGPColorPalette
{
    // The number of entries is fixed here, as the interface has a reader for the count but no
    // setter.
    static IGPColorPalettePtr Create(int32_t Count);
};

struct TGPPropertyItem
{
    // Starts an item that is filled through its setters and then given to SetPropertyItem of an
    // image.
    static IGPPropertyItemPtr Create();
};

struct TGPEncoderParameters
{
    // Starts a list to which parameters are added one by one before it is passed to Save or
    // SaveAdd.
    static IGPEncoderParametersPtr Create();
};

// The number of native drawing objects alive (for leak checks).
int32_t GdipLiveNativeObjects();
