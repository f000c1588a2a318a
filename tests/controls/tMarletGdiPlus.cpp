// The drawing wrappers' model: errors, start-up, value types, arrays,
// resources, paths, regions, matrices and images.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <QRegion>
#include <QTemporaryDir>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "controls/MarletGdiPlus.h"
#include "controls/MarletGdiPlus_Internal.h"
#include "controls/PaintCanvas.h"
#include "controls/SysColors.h"
#include "platform/SystemErrors.h"
#include "tests/controls/GdiPlusTestSupport.h"

namespace tMarletGdiPlus_ {

// Runs f and tells whether it raised the wrappers' assertion exception. An exception of an
// unrelated type passes through and fails the test, so an error status is not mistaken for a
// failed assertion.
template <typename F>
bool Asserts(F&& f)
{
    try {
        f();
    } catch (const EGdipAssertionFailed&) {
        return true;
    }
    return false;
}

// Paints a brush over a whole image of the size.
QImage PaintBrush(const IGPBrushPtr& brush, int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    // QImage leaves new pixels uninitialised. Clearing them to transparent makes a pixel the brush
    // misses read as 0, not as leftover memory.
    image.fill(0);
    QPainter p(&image);
    // The native handle is untyped, so the cast relies on the brush having been made by these
    // wrappers. ToQBrush turns it into something QPainter can fill with.
    p.fillRect(QRectF(0, 0, w, h), static_cast<MarletGdiPlus_::TNativeBrush*>(brush->GetNativeHandle())->ToQBrush());
    return image;
}

// Channels within a tolerance (gradients are dithered by a step or two).
::testing::AssertionResult Near(QRgb actual, uint32_t expected, int tolerance = 3)
{
    // The largest difference over the four channels decides, with expected read as 0xAARRGGBB. For
    // example, an actual 0xFF040101 against 0xFF010101 gives d = 3, which still passes at the
    // default tolerance, while 0xFF050101 fails.
    const int d = std::max({std::abs(qRed(actual) - int((expected >> 16) & 0xFF)),
                            std::abs(qGreen(actual) - int((expected >> 8) & 0xFF)),
                            std::abs(qBlue(actual) - int(expected & 0xFF)),
                            std::abs(qAlpha(actual) - int(expected >> 24))});
    if (d <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << QString::number(actual, 16).toStdString() << " vs "
                                         << QString::number(expected, 16).toStdString();
}

// Value n of a parameter; the values lie packed, so they are copied out.
template <typename T>
T ValueOf(const TGPNativeEncoderParameter& p, int n)
{
    // Copying the bytes avoids a misaligned read through a cast pointer. The offset is n *
    // sizeof(T), so value 2 of a uint16_t list starts at byte 4. T must match the stored type and
    // n must lie below NumberOfValues, as neither is checked here.
    T v;
    std::memcpy(&v, static_cast<const uint8_t*>(p.Value) + n * sizeof(T), sizeof(T));
    return v;
}

// Copies the types into a vector so that a test can compare a whole path in one expectation. The
// low bits give the kind of point (0 starts a figure, 1 is a line, 3 a Bézier point); 0x80 marks
// the end of a closed figure and 0x20 a marker.
std::vector<uint8_t> TypesOf(const IGPGraphicsPathPtr& path)
{
    std::vector<uint8_t> t;
    const auto a = path->GetPathTypes();
    for (int32_t i = 0; i < a->GetCount(); ++i)
        t.push_back(a->GetItem(i));
    return t;
}

} // namespace tMarletGdiPlus_

using tMarletGdiPlus_::Asserts;
using tMarletGdiPlus_::Near;
using GdiPlusTestSupport::StatusOf;

TEST(MarletGdiPlus, ErrorMessagesByStatus)
{
    // Codes without a text of their own fall back to the number, and this includes 0, the success
    // code. The last row wraps because a byte of 200 read as signed is 200 - 256 = -56.
    const struct { int32_t status; const char* text; } cases[] = {
        {1, "Generic Error"},
        {2, "One of the arguments passed to the method was not valid"},
        {3, "Out of Memory"},
        {6, "Method is not implemented"},
        {8, "The object is in an invalid state"},
        {13, "The specified image file format is not known"},
        {14, "The specified font family cannot be found"},
        {18, "GDI+ is not initialized"},
        {20, "The specified property is not supported by the format of the image"},
        {21, "Unknown error: 21"},
        {0, "Unknown error: 0"},
        {200, "Unknown error: -56"}, // the status byte, signed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(EGdipError::MessageFor(c.status), QStringLiteral("(GDI+ Error) ") + QString::fromUtf8(c.text));
    }
    const EGdipError e(TGPStatus::FontFamilyNotFound);
    EXPECT_EQ(e.Status(), TGPStatus::FontFamilyNotFound);
    EXPECT_EQ(e.Message(), QStringLiteral("(GDI+ Error) The specified font family cannot be found"));

    // The message for Win32Error is built from the last system error, which comes from errno here.
    // Building the expected text may itself change errno, so it is set again before the message
    // under test is made.
    errno = ENOENT;
    const QString expected = QStringLiteral("(GDI+ Error) Win32 Error: ") +
                             platform::SystemErrorText(platform::LastWindowsError());
    errno = ENOENT;
    EXPECT_EQ(EGdipError(TGPStatus::Win32Error).Message(), expected);
}

TEST(MarletGdiPlus, StartUpIsCountedAndGuardsCreation)
{
    // The steps below count on exactly one outstanding start. If the count were higher, the later
    // stop would not reach zero and the test would misreport.
    ASSERT_TRUE(GdiPlusStarted()); // by the test main
    const IGPFontFamilyPtr before = TGPFontFamily::GenericSansSerif();
    EXPECT_EQ(before, TGPFontFamily::GenericSansSerif()); // cached

    // The count goes from one to two and back to one, so the library stays up and the cached
    // family must remain the same object.
    StartGdiPlus();
    StopGdiPlus(); // not the last stop: nothing happens
    EXPECT_TRUE(GdiPlusStarted());
    EXPECT_EQ(before, TGPFontFamily::GenericSansSerif());

    // This takes back the start made by the test main, so the count reaches zero. From here to the
    // next start, creating a pen or a path must raise GdiplusNotInitialized.
    StopGdiPlus();
    EXPECT_FALSE(GdiPlusStarted());
    EXPECT_EQ(StatusOf([] { TGPPen::Create(TGPColor(0xFF000000u)); }), TGPStatus::GdiplusNotInitialized);
    EXPECT_EQ(StatusOf([] { TGPGraphicsPath::Create(); }), TGPStatus::GdiplusNotInitialized);
    // Restores the count for the tests that follow in this process. Without it they would fail at
    // their first create call.
    StartGdiPlus();
    // The last stop released the cached families: a new one now.
    EXPECT_NE(before, TGPFontFamily::GenericSansSerif());
    // A family obtained before the last stop still answers after the restart.
    EXPECT_EQ(before->GetFamilyName(), TGPFontFamily::GenericSansSerif()->GetFamilyName());
}

TEST(MarletGdiPlus, RectangleQueries)
{
    // The float rectangle treats very small sides as empty, with the limit between 1.0e-7 and
    // 1.0e-6. The integer rectangle needs a side of zero.
    EXPECT_TRUE(TGPRectF::Create(0, 0, 1.0e-7f, 5).IsEmptyArea());
    EXPECT_FALSE(TGPRectF::Create(0, 0, 1.0e-6f, 5).IsEmptyArea());
    EXPECT_TRUE(TGPRect::Create(0, 0, 0, 5).IsEmptyArea());
    EXPECT_FALSE(TGPRect::Create(0, 0, 1, 1).IsEmptyArea());

    // Left and top edges belong to the rectangle, right and bottom do not. With x from 10 and a
    // width of 30, column 39 is inside and 40 is outside; rows run from 20 to 59 in the same way.
    const TGPRect r = TGPRect::Create(10, 20, 30, 40);
    const struct { int x, y; bool inside; } points[] = {
        {10, 20, true}, {39, 59, true}, {40, 30, false}, {20, 60, false}, {9, 30, false}, {20, 19, false}};
    for (const auto& p : points) {
        // Packs the point into one number for the failure message, so (39, 59) is shown as 3959.
        SCOPED_TRACE(p.x * 100 + p.y);
        EXPECT_EQ(r.Contains(p.x, p.y), p.inside);
        EXPECT_EQ(TGPRectF::Create(10, 20, 30, 40).Contains(float(p.x), float(p.y)), p.inside);
    }
    // A rectangle contains another whose edges coincide with its own, but one more column, ending
    // at 41 where this one ends at 40, is too many.
    EXPECT_TRUE(r.Contains(TGPRect::Create(10, 20, 30, 40)));
    EXPECT_FALSE(r.Contains(TGPRect::Create(10, 20, 31, 40)));

    TGPRectF c;
    // Without an overlap the result is false, but the output is still written. The test accepts a
    // width of zero or less and does not fix the value.
    EXPECT_FALSE(TGPRectF::Intersect(c, TGPRectF::Create(0, 0, 10, 10), TGPRectF::Create(20, 0, 10, 10)));
    EXPECT_LE(c.Width, 0);
    EXPECT_TRUE(TGPRectF::Intersect(c, TGPRectF::Create(0, 0, 10, 10), TGPRectF::Create(5, 2, 10, 10)));
    // The overlap starts at the larger left and top, 5 and 2, and ends at the smaller right and
    // bottom, both 10, which gives 5 by 8.
    EXPECT_TRUE(c.Equals(TGPRectF::Create(5, 2, 5, 8)));
    EXPECT_TRUE(TGPRectF::Union(c, TGPRectF::Create(0, 0, 10, 10), TGPRectF::Create(20, 5, 10, 10)));
    // The union spans both rectangles and the gap between them: right is 20 + 10 = 30 and bottom
    // is 5 + 10 = 15.
    EXPECT_TRUE(c.Equals(TGPRectF::Create(0, 0, 30, 15)));
    // Rectangles that merely touch at x = 10 share no area and do not intersect. Moving the second
    // to (9, 9) gives one common unit square.
    EXPECT_FALSE(TGPRect::Create(0, 0, 10, 10).IntersectsWith(TGPRect::Create(10, 0, 5, 5)));
    EXPECT_TRUE(TGPRect::Create(0, 0, 10, 10).IntersectsWith(TGPRect::Create(9, 9, 5, 5)));

    // TRect holds edges while TGPRect holds a corner and a size, so the width becomes 15 - 5 = 10
    // and the height 26 - 6 = 20.
    TGPRect g = TGPRect::Create(TRect{5, 6, 15, 26});
    EXPECT_TRUE(g.Equals(TGPRect::Create(5, 6, 10, 20)));
    // Inflate moves all four edges outwards, so the size grows by twice the amount: x is 5 - 2 =
    // 3, the width 10 + 4 = 14, y is 6 - 3 = 3 and the height 20 + 6 = 26.
    g.Inflate(2, 3);
    EXPECT_TRUE(g.Equals(TGPRect::Create(3, 3, 14, 26)));
    g.Offset(TGPPoint::Create(1, -1));
    EXPECT_TRUE(g.Equals(TGPRect::Create(4, 2, 14, 26)));
    TGPRectF f;
    f.InitializeFromLTRB(1, 2, 4, 8);
    EXPECT_TRUE(f.Equals(TGPRectF::Create(1, 2, 3, 6)));
    EXPECT_TRUE((TGPSize::Create(3, 4) + TGPSize::Create(1, 1)).Equals(TGPSize::Create(4, 5)));
    EXPECT_TRUE(TGPPointF::Create(TGPSizeF::Create(2, 3)).Equals(TGPPointF::Create(2, 3)));
    EXPECT_TRUE(TGPSizeF().Empty());
}

TEST(MarletGdiPlus, Colours)
{
    EXPECT_EQ(TGPColor::MakeARGB(0x12, 0x34, 0x56, 0x78), 0x12345678u);
    TGPColor c;
    c.Initialize();
    // Initialize gives opaque black, not a transparent zero.
    EXPECT_EQ(uint32_t(c), 0xFF000000u);
    EXPECT_EQ(uint32_t(TGPColor::Create(1, 2, 3)), 0xFF010203u);
    // The alpha passed here replaces the one in the colour: 0xFF112233 with 0x80 becomes
    // 0x80112233.
    EXPECT_EQ(uint32_t(TGPColor::Create(0x80, 0xFF112233u)), 0x80112233u);
    c = TGPColor(0xFF112233u);
    c.SetAlpha(0x40);
    EXPECT_EQ(uint32_t(c), 0x40112233u);
    // A COLORREF keeps red in its lowest byte, the reverse of the colour value here, and has no
    // alpha. The conversion swaps red and blue and makes the result opaque.
    EXPECT_EQ(uint32_t(TGPColor::CreateFromColorRef(0x000000FF)), 0xFFFF0000u);
    EXPECT_EQ(uint32_t(TGPColor::CreateFromColorRef(0x00332211)), 0xFF112233u);
    // A system colour: high bit set, index 5 (the window colour).
    const uint32_t window = platform::SysColorRef(5);
    // The same conversion by hand: the low byte moves up to red, green stays and the third byte
    // moves down to blue. For instance, 0x00332211 becomes 0xFF112233.
    const uint32_t expected = 0xFF000000u | (window & 0xFF) << 16 | (window & 0xFF00) | (window >> 16 & 0xFF);
    // With its high bit set, the value exceeds the positive range of a signed 32-bit integer, so
    // it is written unsigned and cast.
    EXPECT_EQ(uint32_t(TGPColor::CreateFromColorRef(int32_t(0x80000005u))), expected);
}

TEST(MarletGdiPlus, ArraysAreCountedAndChecked)
{
    auto a = TGPArray<float>::Create(3);
    a->SetItem(1, 2.5f);
    // Setting the count it already has must neither move the block nor clear it. Both the address
    // and the stored 2.5 are checked, and item 0 shows that new items start as zero.
    float* before = a->GetItemPtr();
    a->SetCount(3);
    EXPECT_EQ(a->GetItemPtr(), before);
    EXPECT_EQ(a->GetItem(1), 2.5f);
    EXPECT_EQ(a->GetItem(0), 0.0f);
    // Valid indexes run from 0 to the count less one. Both ends are tried, 3 for three items and
    // -1, and each raises a status instead of reading outside the block.
    EXPECT_EQ(StatusOf([&] { a->GetItem(3); }), TGPStatus::InvalidParameter);
    EXPECT_EQ(StatusOf([&] { a->SetItem(-1, 1); }), TGPStatus::InvalidParameter);

    // The enumerator starts before the first item, so MoveNext must come before Current. Once past
    // the end it keeps returning false however often it is called.
    auto e = a->GetEnumerator();
    ASSERT_TRUE(e->MoveNext());
    EXPECT_EQ(e->Current(), 0.0f);
    ASSERT_TRUE(e->MoveNext());
    EXPECT_EQ(e->Current(), 2.5f);
    ASSERT_TRUE(e->MoveNext());
    EXPECT_FALSE(e->MoveNext());
    EXPECT_FALSE(e->MoveNext());

    // An array of no items is legal: it has no block, so its pointer is null, and enumeration ends
    // at once.
    auto empty = TGPArray<TGPRect>::Create(0);
    EXPECT_EQ(empty->GetItemPtr(), nullptr);
    EXPECT_FALSE(empty->GetEnumerator()->MoveNext());

    // Interface items are released when the array shrinks.
    auto regions = TGPArray<IGPRegionPtr>::Create(1);
    // The baseline is taken after the array exists, so the later difference comes from the region
    // alone.
    const int32_t live = GdipLiveNativeObjects();
    // The temporary pointer is gone when the statement ends, which leaves the array as the sole
    // owner. Shrinking to zero must therefore free the native region at once.
    regions->SetItem(0, TGPRegion::Create());
    EXPECT_EQ(GdipLiveNativeObjects(), live + 1);
    regions->SetCount(0);
    EXPECT_EQ(GdipLiveNativeObjects(), live);

    // The lists are factors first, then positions. With two entries, index 2 is the first invalid
    // one.
    const IGPBlendPtr blend = TGPBlend::Create({0, 1}, {0, 1});
    EXPECT_EQ(StatusOf([&] { blend->GetFactor(2); }), TGPStatus::InvalidParameter);
    const IGPColorPalettePtr palette = TGPColorPalette::Create(2);
    EXPECT_EQ(StatusOf([&] { palette->SetEntry(2, 0); }), TGPStatus::InvalidParameter);
    // Empty lists and lists of unequal length are treated as caller mistakes: they raise the
    // assertion exception, not an error status.
    EXPECT_TRUE(Asserts([] { TGPBlend::Create({}, {}); }));
    EXPECT_TRUE(Asserts([] { TGPColorBlend::Create({TGPColor(0u)}, {0, 1}); }));
}

TEST(MarletGdiPlus, LastReleaseFreesTheNativeObjectOnce)
{
    // Counts are compared with a starting value because other native objects may be alive when the
    // test begins.
    const int32_t live = GdipLiveNativeObjects();
    {
        // The pen and its copy share one native object, while Clone makes a second, hence live +
        // 2. Resetting the pen changes nothing as the copy still holds the object; resetting the
        // copy frees it. The clone goes at the end of the block.
        IGPPenPtr pen = TGPPen::Create(TGPColor(0xFF0000FFu), 2);
        IGPPenPtr copy = pen;
        IGPPenPtr clone = pen->Clone();
        EXPECT_EQ(GdipLiveNativeObjects(), live + 2);
        pen.reset();
        EXPECT_EQ(GdipLiveNativeObjects(), live + 2);
        copy.reset();
        EXPECT_EQ(GdipLiveNativeObjects(), live + 1);
    }
    EXPECT_EQ(GdipLiveNativeObjects(), live);
}

TEST(MarletGdiPlus, Pens)
{
    const IGPPenPtr pen = TGPPen::Create(TGPColor(0xFF102030u), 3);
    EXPECT_EQ(pen->GetPenType(), PenTypeSolidColor);
    EXPECT_EQ(uint32_t(pen->GetColor()), 0xFF102030u);
    EXPECT_EQ(pen->GetWidth(), 3.0f);
    // A pen without dashes returns an empty pattern; asking for it is not an error.
    EXPECT_EQ(pen->GetDashPattern()->GetCount(), 0);
    EXPECT_EQ(pen->GetMiterLimit(), 10.0f);

    // The dash-dot style reads back as alternating dash and gap lengths: a dash of 3 and a gap of
    // 1, then the dot and its gap, four entries in all.
    pen->SetDashStyle(DashStyleDashDot);
    const auto dashes = pen->GetDashPattern();
    ASSERT_EQ(dashes->GetCount(), 4);
    EXPECT_EQ(dashes->GetItem(0), 3.0f);
    EXPECT_EQ(dashes->GetItem(1), 1.0f);
    // Giving a pattern of one's own switches the style to custom as a side effect. An empty
    // pattern is rejected by an assertion.
    pen->SetDashPattern(std::vector<float>{2, 5});
    EXPECT_EQ(pen->GetDashStyle(), DashStyleCustom);
    EXPECT_EQ(pen->GetDashPattern()->GetItem(1), 5.0f);
    EXPECT_TRUE(Asserts([&] { pen->SetDashPattern(std::vector<float>{}); }));

    // The clone has native state of its own, so its new width and caps must not show in the pen it
    // came from.
    const IGPPenPtr clone = pen->Clone();
    clone->SetWidth(7);
    clone->SetLineCap(LineCapRound, LineCapSquare, 2);
    EXPECT_EQ(pen->GetWidth(), 3.0f);
    EXPECT_EQ(pen->GetStartCap(), LineCapFlat);
    EXPECT_EQ(clone->GetEndCap(), LineCapSquare);

    const IGPPenPtr hatched = TGPPen::Create(TGPHatchBrush::Create(HatchStyleCross, TGPColor(0xFFFF0000u)));
    EXPECT_EQ(hatched->GetPenType(), PenTypeHatchFill);
    // A pen that draws with a hatch has no single colour to return, so the query raises
    // WrongState. Its brush comes back with the hatch interface instead.
    EXPECT_EQ(StatusOf([&] { hatched->GetColor(); }), TGPStatus::WrongState);
    EXPECT_TRUE(Supports<IGPHatchBrush>(hatched->GetBrush()));

    IGPLinearGradientBrushPtr gradient = TGPLinearGradientBrush::Create(
        TGPPointF::Create(0, 0), TGPPointF::Create(10, 0), TGPColor(0xFF00FF00u), TGPColor(0xFF0000FFu));
    const IGPPenPtr graded = TGPPen::Create(gradient, 2);
    gradient.reset(); // the pen keeps its own copy
    // The returned brush must offer the gradient interface and both original colours, although the
    // brush passed to Create has already been released.
    const auto back = Supports<IGPLinearGradientBrush>(graded->GetBrush());
    ASSERT_TRUE(back);
    EXPECT_EQ(uint32_t(back->GetLinearColors().Color1), 0xFF00FF00u);
    EXPECT_EQ(uint32_t(back->GetLinearColors().Color2), 0xFF0000FFu);

    pen->TranslateTransform(5, 6);
    EXPECT_EQ(pen->GetTransform()->GetOffsetX(), 5.0f);
    // A compound array describes stripes by pairs of start and end, so three entries are refused.
    auto compound = TGPArray<float>::Create(3);
    EXPECT_EQ(StatusOf([&] { pen->SetCompoundArray(compound); }), TGPStatus::InvalidParameter);

    // The cap is built from an outline path without a fill path. SetStrokeCap sets the start and
    // the end cap together, which is why both read back as round.
    const IGPCustomLineCapPtr cap = TGPCustomLineCap::Create(nullptr, TGPGraphicsPath::Create());
    cap->SetStrokeCap(LineCapRound);
    TGPLineCap s = 0, e = 0;
    cap->GetStrokeCaps(s, e);
    EXPECT_EQ(s, LineCapRound);
    EXPECT_EQ(e, LineCapRound);
    // Setting a custom cap changes the reported end cap to LineCapCustom. The cap read back still
    // has its flat base cap, since SetStrokeCap does not affect that.
    pen->SetCustomEndCap(cap);
    EXPECT_EQ(pen->GetEndCap(), LineCapCustom);
    EXPECT_EQ(pen->GetCustomEndCap()->GetBaseCap(), LineCapFlat);
}

TEST(MarletGdiPlus, BrushKindsAndClones)
{
    const IGPHatchBrushPtr hatch = TGPHatchBrush::Create(HatchStyleHorizontal, TGPColor(0xFFFF0000u));
    // When the background colour is left out it is opaque black, not transparent.
    EXPECT_EQ(uint32_t(hatch->GetBackgroundColor()), 0xFF000000u);
    EXPECT_EQ(hatch->GetType(), BrushTypeHatchFill);
    // Hatch styles run from 0 to 52, so 53 is the first invalid value.
    EXPECT_EQ(StatusOf([] { TGPHatchBrush::Create(53, TGPColor(0u)); }), TGPStatus::InvalidParameter);

    const IGPSolidBrushPtr solid = TGPSolidBrush::Create(TGPColor(0xFF123456u));
    // A clone comes back as a plain brush: GetType still reports a solid colour, but the solid
    // brush interface is not available from it. Code that receives clones has to go by the type.
    const IGPBrushPtr copy = solid->Clone();
    EXPECT_EQ(copy->GetType(), BrushTypeSolidColor);
    EXPECT_FALSE(Supports<IGPSolidBrush>(copy));
    EXPECT_TRUE(Supports<IGPSolidBrush>(IGPBrushPtr(solid)));
    EXPECT_FALSE(Supports<IGPHatchBrush>(IGPBrushPtr(solid)));

    const IGPLinearGradientBrushPtr line = TGPLinearGradientBrush::Create(
        TGPPointF::Create(10, 20), TGPPointF::Create(110, 20), TGPColor(0xFF000000u), TGPColor(0xFFFFFFFFu));
    // Two points define a line, not a rectangle. For a horizontal line of length 100 the brush
    // reports a square of that side centred on the line: y starts at 20 - 50 = -30.
    EXPECT_TRUE(line->GetRectangle().Equals(TGPRectF::Create(10, -30, 100, 100)));
    EXPECT_EQ(line->GetWrapMode(), TGPWrapMode::WrapModeTile);
    // A linear gradient refuses clamping, so the wrap mode has to be a tiling one.
    EXPECT_EQ(StatusOf([&] { line->SetWrapMode(TGPWrapMode::WrapModeClamp); }), TGPStatus::InvalidParameter);
    // The peak sits at position 0.25 with factor 0.5, and the factor falls back to zero at both
    // ends. That makes three entries: (0, 0), (0.25, 0.5) and (1, 0).
    line->SetLinearBlend(0.25f, 0.5f);
    const IGPBlendPtr blend = line->GetBlend();
    ASSERT_EQ(blend->GetCount(), 3);
    EXPECT_EQ(blend->GetPosition(1), 0.25f);
    EXPECT_EQ(blend->GetFactor(1), 0.5f);
    EXPECT_EQ(blend->GetFactor(2), 0.0f);
    // Factors come first and positions second, so the middle entry is factor 0.5 at position 0.8.
    line->SetBlend(TGPBlend::Create({0, 0.5f, 1}, {0, 0.8f, 1}));
    EXPECT_EQ(line->GetBlend()->GetPosition(1), 0.8f);
    // The first position has to be 0; starting at 0.2 leaves part of the gradient undefined and is
    // refused.
    EXPECT_EQ(StatusOf([&] { line->SetBlend(TGPBlend::Create({0, 1}, {0.2f, 1})); }), TGPStatus::InvalidParameter);
    // A brush without preset colours has none to return, which counts as a wrong state and not as
    // an empty list.
    EXPECT_EQ(StatusOf([&] { line->GetInterpolationColors(); }), TGPStatus::WrongState);
    line->SetSigmaBlend(0.5f, 1);
    // The bell curve comes back as a series of samples whose number is not fixed here. The test
    // therefore checks the two ends and the middle sample, where a focus of 0.5 and a scale of 1
    // put the peak.
    const IGPBlendPtr sigma = line->GetBlend();
    EXPECT_EQ(sigma->GetPosition(0), 0.0f);
    EXPECT_EQ(sigma->GetPosition(sigma->GetCount() - 1), 1.0f);
    EXPECT_NEAR(sigma->GetFactor(sigma->GetCount() / 2), 1.0f, 1e-5);
}

TEST(MarletGdiPlus, BrushesPaintTheirColoursAtPixelCentres)
{
    // Horizontal gradient across 100 pixels: pixel x has the colour at x + 0.5.
    const QImage h = tMarletGdiPlus_::PaintBrush(
        TGPLinearGradientBrush::Create(TGPRectF::Create(0, 0, 100, 10), TGPColor(0xFF000000u),
                                       TGPColor(0xFFC8C8C8u), TGPLinearGradientMode::LinearGradientModeHorizontal),
        100, 10);
    // The grey rises by 200 over 100 pixels, so by 2 for each pixel. Pixel 24 is sampled at 24.5
    // and gives 49, or 0x31; pixel 99 gives 199, or 0xC7, and not the full 0xC8.
    const struct { int x; uint32_t colour; } horizontal[] = {
        {0, 0xFF010101u}, {24, 0xFF313131u}, {49, 0xFF636363u}, {74, 0xFF959595u}, {99, 0xFFC7C7C7u}};
    for (const auto& c : horizontal) {
        SCOPED_TRACE(c.x);
        EXPECT_TRUE(Near(h.pixel(c.x, 5), c.colour));
    }
    // Vertical: constant along a row.
    const QImage v = tMarletGdiPlus_::PaintBrush(
        TGPLinearGradientBrush::Create(TGPRectF::Create(0, 0, 10, 100), TGPColor(0xFFFF0000u),
                                       TGPColor(0xFF0000FFu), TGPLinearGradientMode::LinearGradientModeVertical),
        10, 100);
    // Row 49 is sampled at 49.5, or 0.495 of the way down. Red is then about 129 and blue about
    // 126, both within the tolerance of 0x80.
    EXPECT_TRUE(Near(v.pixel(2, 49), 0xFF800080u, 4));
    EXPECT_EQ(v.pixel(2, 49), v.pixel(8, 49));
    // Forward diagonal on a wide rectangle: the colour lines run along the
    // other diagonal, so its points share the middle colour.
    const QImage d = tMarletGdiPlus_::PaintBrush(
        TGPLinearGradientBrush::Create(TGPRectF::Create(0, 0, 200, 50), TGPColor(0xFF000000u),
                                       TGPColor(0xFFFFFFFFu), TGPLinearGradientMode::LinearGradientModeForwardDiagonal),
        200, 50);
    // The sample point (99.5, 24.5) lies half a pixel from the centre of the rectangle, where the
    // two colours mix evenly.
    EXPECT_TRUE(Near(d.pixel(99, 24), 0xFF7F7F7Fu, 4));
    // The other diagonal follows x = 200 - 4 * y, so at y = 4.5 it passes x = 182. The sample at
    // 183.5 is 1.5 pixels off, hence the wider tolerance.
    EXPECT_TRUE(Near(d.pixel(199 - 4 * 4, 4), 0xFF7F7F7Fu, 6)); // (183.5, 4.5) lies near that diagonal
    // Near the corners the gradient has already moved a little. At (3.5, 2.5) it is about 3.4
    // percent along, a grey of about 9, which needs the tolerance of 12.
    EXPECT_TRUE(Near(d.pixel(3, 2), 0xFF000000u, 12));
    EXPECT_TRUE(Near(d.pixel(196, 47), 0xFFFFFFFFu, 12));

    // Preset colours: red, green, blue at 0, 0.5, 1.
    const IGPLinearGradientBrushPtr preset =
        TGPLinearGradientBrush::Create(TGPRectF::Create(0, 0, 100, 4), TGPColor(0u), TGPColor(0u),
                                       TGPLinearGradientMode::LinearGradientModeHorizontal);
    // The preset colours replace the two transparent colours given at creation. Seeing any colour
    // at all in the image proves that they are used.
    preset->SetInterpolationColors(TGPColorBlend::Create(
        {TGPColor(0xFFFF0000u), TGPColor(0xFF00FF00u), TGPColor(0xFF0000FFu)}, {0, 0.5f, 1}));
    const QImage p = tMarletGdiPlus_::PaintBrush(preset, 100, 4);
    // Pixel 0 is sampled at 0.005 of the width, which is 1 percent of the way from red to green:
    // red is about 252 and green about 3. The other two probes lie equally close to the green and
    // blue stops.
    EXPECT_TRUE(Near(p.pixel(0, 2), 0xFFFD0200u, 4));
    EXPECT_TRUE(Near(p.pixel(49, 2), 0xFF02FD00u, 6));
    EXPECT_TRUE(Near(p.pixel(99, 2), 0xFF0002FDu, 4));

    // Hatch: the horizontal style draws row 0 of each 8 rows in the
    // foreground colour.
    const QImage hatch = tMarletGdiPlus_::PaintBrush(
        TGPHatchBrush::Create(HatchStyleHorizontal, TGPColor(0xFFFF0000u), TGPColor(0xFFFFFFFFu)), 16, 16);
    // Rows 0 and 8 are lines, and rows 1 and 7 are background. The rows around 8 show that the
    // pattern repeats with the right period. Hatches are not blended, so the colours must match
    // exactly.
    const struct { int x, y; uint32_t colour; } hatchPixels[] = {
        {3, 0, 0xFFFF0000u}, {3, 1, 0xFFFFFFFFu}, {11, 8, 0xFFFF0000u}, {11, 7, 0xFFFFFFFFu}};
    for (const auto& c : hatchPixels) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(hatch.pixel(c.x, c.y), c.colour);
    }
    const QImage cross = tMarletGdiPlus_::PaintBrush(
        TGPHatchBrush::Create(HatchStyleDiagonalCross, TGPColor(0xFF000000u), TGPColor(0xFFFFFFFFu)), 8, 8);
    // The cross consists of two diagonals of the 8 by 8 cell: (3, 3) lies on x = y and (3, 4) on x
    // + y = 7, while (3, 5) lies on neither.
    EXPECT_EQ(cross.pixel(3, 3), 0xFF000000u);
    EXPECT_EQ(cross.pixel(3, 4), 0xFF000000u);
    EXPECT_EQ(cross.pixel(3, 5), 0xFFFFFFFFu);

    // Texture tiles; flipping mirrors every other tile.
    const IGPImagePtr image = TGPImage::Create(2, 1);
    image->SetPixel(0, 0, TGPColor(0xFFFF0000u));
    image->SetPixel(1, 0, TGPColor(0xFF0000FFu));
    const QImage tiled = tMarletGdiPlus_::PaintBrush(TGPTextureBrush::Create(image), 4, 1);
    EXPECT_EQ(tiled.pixel(2, 0), 0xFFFF0000u);
    const QImage flipped =
        tMarletGdiPlus_::PaintBrush(TGPTextureBrush::Create(image, TGPWrapMode::WrapModeTileFlipX), 4, 1);
    EXPECT_EQ(flipped.pixel(2, 0), 0xFF0000FFu);
    EXPECT_EQ(flipped.pixel(3, 0), 0xFFFF0000u);
    // The source rectangle is 3 wide but the image has 2 columns, so it is refused and not cut to
    // fit.
    EXPECT_EQ(StatusOf([&] { TGPTextureBrush::Create(image, TGPWrapMode::WrapModeTile, TGPRect::Create(0, 0, 3, 1)); }),
              TGPStatus::InvalidParameter);
}

TEST(MarletGdiPlus, StringFormats)
{
    const IGPStringFormatPtr format = TGPStringFormat::Create();
    EXPECT_EQ(format->GetTrimming(), StringTrimmingCharacter);
    EXPECT_EQ(format->GetAlignment(), StringAlignmentNear);
    EXPECT_EQ(format->GetFormatFlags().Bits(), 0u);
    const IGPStringFormatPtr noWrap = TGPStringFormat::Create(TGPStringFormatFlags::FromBits(0x1000));
    EXPECT_TRUE(noWrap->GetFormatFlags().Contains(TGPStringFormatFlag::StringFormatFlagsNoWrap));

    EXPECT_EQ(TGPStringFormat::GenericTypographic()->GetFormatFlags().Bits(), 0x6004u);
    EXPECT_EQ(TGPStringFormat::GenericTypographic()->GetTrimming(), StringTrimmingNone);
    // The generic format is one shared object, so asking twice gives the same pointer.
    EXPECT_EQ(TGPStringFormat::GenericDefault(), TGPStringFormat::GenericDefault());

    format->SetAlignment(StringAlignmentCenter);
    format->SetTrimming(StringTrimmingEllipsisCharacter);
    // The copy takes the settings as they are at this moment. The change to far alignment that
    // follows must not reach it.
    const IGPStringFormatPtr clone = TGPStringFormat::Create(format);
    format->SetAlignment(StringAlignmentFar);
    EXPECT_EQ(clone->GetAlignment(), StringAlignmentCenter);
    EXPECT_EQ(clone->GetTrimming(), StringTrimmingEllipsisCharacter);
    // A null source is reported as an invalid parameter. The alignment below fails in the same
    // way, as 3 is one past the last of the three values.
    EXPECT_EQ(StatusOf([] { TGPStringFormat::Create(IGPStringFormatPtr()); }), TGPStatus::InvalidParameter);
    EXPECT_EQ(StatusOf([&] { format->SetAlignment(3); }), TGPStatus::InvalidParameter);

    // The first argument is the offset before the first stop. GetTabStops returns it through its
    // reference parameter and the stops as its result; a new format has an empty list.
    format->SetTabStops(4, {10, 20});
    float first = 0;
    const auto tabs = format->GetTabStops(first);
    EXPECT_EQ(first, 4.0f);
    ASSERT_EQ(tabs->GetCount(), 2);
    EXPECT_EQ(tabs->GetItem(1), 20.0f);
    EXPECT_EQ(TGPStringFormat::Create()->GetTabStops(first)->GetCount(), 0);

    auto ranges = TGPArray<TGPCharacterRange>::Create(2);
    // Item 0 is left as the zero range, which is accepted and counted like the other.
    ranges->SetItem(1, TGPCharacterRange{3, 4});
    format->SetMeasurableCharacterRanges(ranges);
    EXPECT_EQ(format->GetMeasurableCharacterRangeCount(), 2);
    // A format takes at most 32 ranges. One more raises ValueOverflow, not the usual
    // InvalidParameter.
    EXPECT_EQ(StatusOf([&] { format->SetMeasurableCharacterRanges(TGPArray<TGPCharacterRange>::Create(33)); }),
              TGPStatus::ValueOverflow);
}

TEST(MarletGdiPlus, FontFamiliesAndFonts)
{
    // A family asked for by an unknown name raises an error. A font created from an unknown name
    // behaves differently and falls back, as shown further down.
    EXPECT_EQ(StatusOf([] { TGPFontFamily::Create(QStringLiteral("No Such Family Anywhere")); }),
              TGPStatus::FontFamilyNotFound);
    // A family created without a name is a valid object that stands for no font. Its queries
    // answer false and do not raise.
    EXPECT_FALSE(TGPFontFamily::Create()->IsAvailable());
    EXPECT_FALSE(TGPFontFamily::Create()->IsStyleAvailable({}));

    // Names are matched without regard to case, and the family reports the spelling of the
    // installed font. The test needs the DejaVu and Liberation fonts on the machine.
    const IGPFontFamilyPtr dejavu = TGPFontFamily::Create(QStringLiteral("dejavu sans"));
    EXPECT_EQ(dejavu->GetFamilyName(), QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(dejavu->IsStyleAvailable({TGPFontStyleEntry::FontStyleBold}));
    EXPECT_TRUE(dejavu->IsStyleAvailable({}));
    EXPECT_EQ(dejavu->Clone()->GetFamilyName(), QStringLiteral("DejaVu Sans"));

    // Liberation Sans has the metrics of the classic sans-serif face: an em
    // of 2048 units, ascent 1854, descent 434, line gap 67.
    const IGPFontFamilyPtr liberation = TGPFontFamily::Create(QStringLiteral("Liberation Sans"));
    EXPECT_EQ(liberation->GetEmHeight({}), 2048);
    EXPECT_EQ(liberation->GetCellAscent({}), 1854);
    EXPECT_EQ(liberation->GetCellDescent({}), 434);
    // The line spacing is the sum of the three metrics: 1854 + 434 + 67 = 2355.
    EXPECT_EQ(liberation->GetLineSpacing({}), 2355);
    const IGPFontPtr font = TGPFont::Create(liberation, 12, {}, TGPUnit::UnitPoint);
    // 12 points at 96 dpi are 16 pixels; 2355 / 2048 of that.
    EXPECT_NEAR(font->GetHeight(96.0f), 18.3984f, 1e-3);
    // Without a graphics object the height comes out the same as for 96 dpi.
    EXPECT_NEAR(font->GetHeight(IGPGraphicsPtr()), 18.3984f, 1e-3);
    EXPECT_EQ(font->GetFamily()->GetFamilyName(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(font->GetUnit(), TGPUnit::UnitPoint);

    // An unknown family name makes the font use the generic sans-serif family and keep the
    // requested size, so creation succeeds.
    const IGPFontPtr fallback = TGPFont::Create(QStringLiteral("No Such Family Anywhere"), 10);
    EXPECT_EQ(fallback->GetFamily()->GetFamilyName(), TGPFontFamily::GenericSansSerif()->GetFamilyName());
    EXPECT_EQ(fallback->GetSize(), 10.0f);
    EXPECT_EQ(StatusOf([&] { TGPFont::Create(liberation, 10, {}, TGPUnit::UnitDisplay); }),
              TGPStatus::InvalidParameter);

    const IGPFontPtr bold = TGPFont::Create(QStringLiteral("DejaVu Sans"), 10,
                                            {TGPFontStyleEntry::FontStyleBold, TGPFontStyleEntry::FontStyleUnderline});
    // The style is a set of bits: bold is 1 and underline is 4, together 5.
    EXPECT_EQ(bold->GetStyle().Bits(), 5u);
    LOGFONTW lf;
    bold->GetLogFontW(nullptr, lf);
    // 10 * 96 / 72 is 13.33, rounded to 13. The negative sign means that the height is that of the
    // characters and not of the whole cell.
    EXPECT_EQ(lf.lfHeight, -13); // 10 points at 96 dpi
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfUnderline, 1);
    // The face name is an array of UTF-16 units ending in zero, so it can be read as QChar up to
    // that zero.
    EXPECT_EQ(QString(reinterpret_cast<const QChar*>(lf.lfFaceName)), QStringLiteral("DejaVu Sans"));
    const IGPFontPtr fromLog = TGPFont::Create(nullptr, lf);
    // The way back takes the height of 13 as the size, so the original 10 points are not restored.
    // Bold and underline do survive.
    EXPECT_EQ(fromLog->GetSize(), 13.0f);
    EXPECT_EQ(fromLog->GetStyle().Bits(), 5u);

    QImage device(4, 4, QImage::Format_ARGB32);
    platform::TPaintCanvas canvas(&device);
    canvas.SetFont(QFont(QStringLiteral("Liberation Serif"), 9));
    // With a canvas alone, the font takes the family and size selected into it.
    const IGPFontPtr fromDC = TGPFont::Create(&canvas);
    EXPECT_EQ(fromDC->GetFamily()->GetFamilyName(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(fromDC->GetSize(), 9.0f);
    const QFont handle(QStringLiteral("DejaVu Sans Mono"), 11, QFont::Bold);
    // A font handle passed along wins over the font selected in the canvas. With a null handle the
    // canvas font is used again, which is why the last check expects 9; the cast gives the null
    // its handle type.
    const IGPFontPtr fromHandle = TGPFont::Create(&canvas, &handle);
    EXPECT_EQ(fromHandle->GetFamily()->GetFamilyName(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_TRUE(fromHandle->GetStyle().Contains(TGPFontStyleEntry::FontStyleBold));
    EXPECT_EQ(TGPFont::Create(&canvas, HFONT(nullptr))->GetSize(), 9.0f);
}

TEST(MarletGdiPlus, Matrices)
{
    const IGPMatrixPtr m = TGPMatrix::Create();
    EXPECT_TRUE(m->IsIdentity());
    m->Translate(10, 0);
    m->Scale(2, 2); // prepended: scale first, then translate
    TGPPointF p = TGPPointF::Create(1, 1);
    m->TransformPoint(p);
    // (1, 1) is scaled to (2, 2) and then moved to (12, 2).
    EXPECT_TRUE(p.Equals(TGPPointF::Create(12, 2)));
    m->Reset();
    m->Translate(10, 0);
    m->Scale(2, 2, MatrixOrderAppend); // translate first, then scale
    p = TGPPointF::Create(1, 1);
    m->TransformPoint(p);
    // With the scale appended, (1, 1) is moved to (11, 1) first and the scale then doubles the
    // offset as well, giving (22, 2).
    EXPECT_TRUE(p.Equals(TGPPointF::Create(22, 2)));
    TGPPointF v = TGPPointF::Create(1, 1);
    // A vector is a direction, so the translation is left out and just the scale applies.
    m->TransformVector(v);
    EXPECT_TRUE(v.Equals(TGPPointF::Create(2, 2)));

    // Rotation by 90 degrees turns the x axis onto the y axis (y down).
    const IGPMatrixPtr r = TGPMatrix::Create();
    r->Rotate(90);
    p = TGPPointF::Create(1, 0);
    r->TransformPoint(p);
    // The cosine of 90 degrees is not exactly zero in floating point, so the result is compared
    // with a margin.
    EXPECT_NEAR(p.X, 0, 1e-6);
    EXPECT_NEAR(p.Y, 1, 1e-6);

    for (const TGPMatrixOrder order : {MatrixOrderPrepend, MatrixOrderAppend}) {
        SCOPED_TRACE(order);
        const IGPMatrixPtr a = TGPMatrix::Create(1, 0, 0, 1, 3, 4);
        a->RotateAt(30, TGPPointF::Create(5, 7), order);
        // The centre, seen through the matrix as it was, stays where it goes.
        TGPPointF c = TGPPointF::Create(5, 7);
        // Prepended, the rotation acts before the translation: (5, 7) is its fixed point and is
        // then moved by (3, 4) to (8, 11). Appended, the rotation acts on points already moved, so
        // (2, 3) becomes (5, 7) and stays there.
        if (order == MatrixOrderPrepend) {
            a->TransformPoint(c);
            EXPECT_NEAR(c.X, 8, 1e-4);
            EXPECT_NEAR(c.Y, 11, 1e-4);
        } else {
            TGPPointF from = TGPPointF::Create(2, 3); // maps to (5, 7) before the rotation
            a->TransformPoint(from);
            EXPECT_NEAR(from.X, 5, 1e-4);
            EXPECT_NEAR(from.Y, 7, 1e-4);
        }
    }

    const IGPMatrixPtr shear = TGPMatrix::Create();
    shear->Shear(2, 0);
    p = TGPPointF::Create(1, 3);
    shear->TransformPoint(p);
    // A shear of 2 along x adds twice the y value: 1 + 2 * 3 = 7, and y is unchanged.
    EXPECT_TRUE(p.Equals(TGPPointF::Create(7, 3)));

    // The determinant is 1 * 4 - 2 * 2 = 0, so the matrix flattens the plane onto a line and has
    // no inverse. IsInvertible allows a check beforehand; Invert raises.
    const IGPMatrixPtr flat = TGPMatrix::Create(1, 2, 2, 4, 0, 0);
    EXPECT_FALSE(flat->IsInvertible());
    EXPECT_EQ(StatusOf([&] { flat->Invert(); }), TGPStatus::InvalidParameter);
    // The matrix maps x to 2x + 6 and y to 4y + 8. Solving for x and y gives factors of 0.5 and
    // 0.25 and offsets of -6 / 2 = -3 and -8 / 4 = -2.
    const IGPMatrixPtr inv = TGPMatrix::Create(2, 0, 0, 4, 6, 8);
    inv->Invert();
    const TGPMatrixElements e = inv->GetElements();
    EXPECT_EQ(e.M11, 0.5f);
    EXPECT_EQ(e.M22, 0.25f);
    EXPECT_EQ(e.DX, -3.0f);
    EXPECT_EQ(e.DY, -2.0f);
    EXPECT_TRUE(inv->Clone()->Equals(inv));
    EXPECT_FALSE(inv->Equals(TGPMatrix::Create()));

    // A rectangle onto a parallelogram: the three corners land on its points.
    const TGPPlgPointsF plg{{TGPPointF::Create(10, 10), TGPPointF::Create(30, 12), TGPPointF::Create(8, 50)}};
    const IGPMatrixPtr map = TGPMatrix::Create(TGPRectF::Create(0, 0, 4, 8), plg);
    std::vector<TGPPointF> corners{TGPPointF::Create(0, 0), TGPPointF::Create(4, 0), TGPPointF::Create(0, 8)};
    map->TransformPoints(corners);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(corners[size_t(i)].X, plg.Points[i].X, 1e-4);
        EXPECT_NEAR(corners[size_t(i)].Y, plg.Points[i].Y, 1e-4);
    }
    std::vector<TGPPointF> none;
    // An empty list of points is a caller mistake and raises an assertion; it is not quietly
    // ignored.
    EXPECT_TRUE(Asserts([&] { map->TransformPoints(none); }));
}

TEST(MarletGdiPlus, PathFiguresAndPointTypes)
{
    const IGPGraphicsPathPtr path = TGPGraphicsPath::Create();
    EXPECT_EQ(path->GetPathPoints()->GetCount(), 0);
    EXPECT_EQ(path->GetPathData()->GetCount(), 0);
    path->AddRectangle(TGPRectF::Create(1, 2, 10, 20));
    // One start point and three lines. There is no fifth point back to the start, as the close
    // flag 0x80 on the last line stands for that side.
    EXPECT_EQ(tMarletGdiPlus_::TypesOf(path), (std::vector<uint8_t>{0, 1, 1, 0x81}));
    const auto pts = path->GetPathPoints();
    EXPECT_TRUE(pts->GetItem(2).Equals(TGPPointF::Create(11, 22)));

    // Lines continue the open figure; a shared point is not repeated.
    path->Reset();
    path->AddLine(0, 0, 10, 0);
    path->AddLine(10, 0, 10, 10);
    path->AddLine(20, 20, 30, 20);
    // Three lines give five points, not six. The second line starts where the first ended, so that
    // point is dropped; the third starts elsewhere, so its start is joined on by a connecting
    // line.
    EXPECT_EQ(tMarletGdiPlus_::TypesOf(path), (std::vector<uint8_t>{0, 1, 1, 1, 1}));
    // Closing sets the flag on the last point, turning 1 into 0x81. It also ends the figure, so
    // the next line begins a new one with type 0 and is not joined on.
    path->CloseFigure();
    path->AddLine(0, 50, 5, 50);
    EXPECT_EQ(tMarletGdiPlus_::TypesOf(path), (std::vector<uint8_t>{0, 1, 1, 1, 0x81, 0, 1}));
    // The marker is the flag 0x20 added to the type of the last point, 1 + 0x20 = 0x21. Clearing
    // the markers removes the flag and keeps the type.
    path->SetMarker();
    EXPECT_EQ(path->GetPathTypes()->GetItem(6), 0x21);
    path->ClearMarkers();
    EXPECT_EQ(path->GetPathTypes()->GetItem(6), 1);
    EXPECT_TRUE(path->GetLastPoint().Equals(TGPPointF::Create(5, 50)));

    path->Reset();
    path->AddEllipse(10, 10, 100, 50);
    // Four Bézier curves with three points each, and one start point.
    EXPECT_EQ(path->GetPointCount(), 13);
    EXPECT_TRUE(path->GetPathPoints()->GetItem(0).Equals(TGPPointF::Create(110, 35))); // starts at 0 degrees
    EXPECT_EQ(path->GetPathTypes()->GetItem(12), 0x83);
    TGPRectF bounds;
    path->GetBounds(bounds);
    EXPECT_NEAR(bounds.X, 10, 1e-3);
    EXPECT_NEAR(bounds.Width, 100, 1e-3);
    EXPECT_NEAR(bounds.Height, 50, 1e-3);
    // The pen widens the bounds by half its width: 10 - 4 / 2 = 8.
    path->GetBounds(bounds, nullptr, TGPPen::Create(TGPColor(0u), 4));
    EXPECT_NEAR(bounds.X, 8, 1e-3);
    const IGPMatrixPtr shift = TGPMatrix::Create(1, 0, 0, 1, 5, 0);
    // The matrix affects the measured bounds and leaves the path alone: the hit tests below still
    // find the ellipse at its old place.
    path->GetBounds(bounds, shift);
    EXPECT_NEAR(bounds.X, 15, 1e-3);

    // (12, 12) lies in the bounding box but outside the curve, so the test is against the shape
    // itself. (60, 61) lies just below the bottom edge at 60.
    const struct { float x, y; bool inside; } hits[] = {{60, 35, true}, {11, 35, true}, {12, 12, false}, {60, 61, false}};
    for (const auto& h : hits) {
        SCOPED_TRACE(h.x * 1000 + h.y);
        EXPECT_EQ(path->IsVisible(h.x, h.y), h.inside);
    }
    const IGPPenPtr pen = TGPPen::Create(TGPColor(0u), 4);
    // The rightmost point of the ellipse is x = 110, and a pen of width 4 covers 108 to 112 there.
    // The centre lies inside the shape but not on its outline.
    EXPECT_TRUE(path->IsOutlineVisible(110.0f, 35.0f, pen));
    EXPECT_TRUE(path->IsOutlineVisible(TGPPointF::Create(111.5f, 35), pen));
    EXPECT_FALSE(path->IsOutlineVisible(60.0f, 35.0f, pen));

    // Arcs: a quarter arc is one Bézier; a pie closes through the centre.
    path->Reset();
    path->AddArc(0, 0, 100, 100, 0, 90);
    EXPECT_EQ(tMarletGdiPlus_::TypesOf(path), (std::vector<uint8_t>{0, 3, 3, 3}));
    // Angles run clockwise as y points down, so the quarter arc goes from (100, 50) to (50, 100).
    EXPECT_NEAR(path->GetLastPoint().X, 50, 1e-4);
    EXPECT_NEAR(path->GetLastPoint().Y, 100, 1e-4);
    path->Reset();
    path->AddPie(0, 0, 100, 100, 0, 180);
    // The centre, a line to the start of the arc, then two Bézier curves of three points each for
    // the half circle; the last point carries the close flag. The sweep covers the lower half, so
    // (50, 75) is inside and (50, 25) is not.
    EXPECT_EQ(tMarletGdiPlus_::TypesOf(path), (std::vector<uint8_t>{0, 1, 3, 3, 3, 3, 3, 0x83}));
    EXPECT_TRUE(path->IsVisible(50, 75));
    EXPECT_FALSE(path->IsVisible(50, 25));

    // A polygon star under the alternate rule leaves its centre open; the
    // winding rule fills it.
    path->Reset();
    path->AddPolygon(std::vector<TGPPointF>{TGPPointF::Create(50, 0), TGPPointF::Create(79, 90), TGPPointF::Create(2, 35),
                                            TGPPointF::Create(98, 35), TGPPointF::Create(21, 90)});
    // The outline of the star winds around its centre twice. An even number is outside under the
    // alternate rule, while the winding rule counts anything but zero as inside.
    EXPECT_FALSE(path->IsVisible(50, 50));
    path->SetFillMode(TGPFillMode::FillModeWinding);
    EXPECT_TRUE(path->IsVisible(50, 50));
    EXPECT_TRUE(Asserts([&] { path->AddPolygon(std::vector<TGPPointF>{}); }));

    // Reverse turns each figure around.
    const IGPGraphicsPathPtr open = TGPGraphicsPath::Create();
    open->AddLines(std::vector<TGPPoint>{TGPPoint::Create(0, 0), TGPPoint::Create(5, 0), TGPPoint::Create(5, 5)});
    open->Reverse();
    // The old end point comes first now, yet the types still begin with a start point: they are
    // set anew and not simply reversed.
    EXPECT_TRUE(open->GetPathPointsI()->GetItem(0).Equals(TGPPoint::Create(5, 5)));
    EXPECT_EQ(tMarletGdiPlus_::TypesOf(open), (std::vector<uint8_t>{0, 1, 1}));

    // Flattening leaves only lines; the curve through three points ends at
    // the last one.
    const IGPGraphicsPathPtr curve = TGPGraphicsPath::Create();
    curve->AddCurve(std::vector<TGPPointF>{TGPPointF::Create(0, 0), TGPPointF::Create(50, 40), TGPPointF::Create(100, 0)});
    // Three points make two curve segments: one start point and two times three Bézier points.
    EXPECT_EQ(curve->GetPointCount(), 7);
    EXPECT_TRUE(curve->GetLastPoint().Equals(TGPPointF::Create(100, 0)));
    curve->Flatten();
    // The mask strips flags such as the close flag, so a flagged curve point would still be
    // recognised.
    for (const uint8_t t : tMarletGdiPlus_::TypesOf(curve))
        EXPECT_NE(t & PathPointTypePathTypeMask, PathPointTypeBezier);

    const IGPGraphicsPathPtr copy = curve->Clone();
    curve->Transform(TGPMatrix::Create(1, 0, 0, 1, 0, 100));
    // The clone was made before the transform and must keep its own points.
    EXPECT_TRUE(copy->GetLastPoint().Equals(TGPPointF::Create(100, 0)));

    const IGPGraphicsPathPtr wide = TGPGraphicsPath::Create();
    wide->AddLine(0, 10, 100, 10);
    wide->Widen(TGPPen::Create(TGPColor(0u), 6));
    // A pen of width 6 turns the line at y = 10 into a band from 7 to 13, which holds 12 but not
    // 14.
    EXPECT_TRUE(wide->IsVisible(50, 12));
    EXPECT_FALSE(wide->IsVisible(50, 14));

    const IGPGraphicsPathPtr text = TGPGraphicsPath::Create();
    text->AddString(QStringLiteral("Hi"), TGPFontFamily::Create(QStringLiteral("DejaVu Sans")), {}, 40,
                    TGPPointF::Create(10, 10), nullptr);
    // Glyph outlines depend on the installed font version, so the checks are loose: more than 8
    // points, and bounds that start past the origin (10, 10) and stay below 90 to the right and 58
    // downwards.
    EXPECT_GT(text->GetPointCount(), 8);
    text->GetBounds(bounds);
    EXPECT_GT(bounds.X, 10);
    EXPECT_GT(bounds.Y, 10);
    EXPECT_LT(bounds.Right(), 10 + 2 * 40);
    EXPECT_LT(bounds.Bottom(), 10 + 40 * 1.2f);
}

TEST(MarletGdiPlus, RegionsCombineAndAnswer)
{
    const IGPRegionPtr infinite = TGPRegion::Create();
    // The queries in this test take a null graphics object, so a region can be examined without a
    // drawing surface.
    EXPECT_TRUE(infinite->IsInfinite(nullptr));
    EXPECT_FALSE(infinite->IsEmpty(nullptr));
    EXPECT_TRUE(infinite->IsVisible(1.0e6f, -1.0e6f));
    infinite->MakeEmpty();
    EXPECT_TRUE(infinite->IsEmpty(nullptr));
    // An empty region yields an empty list of rectangles and no error.
    EXPECT_EQ(infinite->GetRegionScans(nullptr)->GetCount(), 0);

    // A is (0,0)-(10,10), B is (5,0)-(15,10); probes left of, inside and
    // right of the overlap.
    const struct { const char* name; void (*combine)(const IGPRegionPtr&, const IGPRegionPtr&); bool left, mid, right; }
        cases[] = {
            {"intersect", [](const IGPRegionPtr& a, const IGPRegionPtr& b) { a->Intersect(b); }, false, true, false},
            {"union", [](const IGPRegionPtr& a, const IGPRegionPtr& b) { a->Union(b); }, true, true, true},
            {"xor", [](const IGPRegionPtr& a, const IGPRegionPtr& b) { a->Xor(b); }, true, false, true},
            {"exclude", [](const IGPRegionPtr& a, const IGPRegionPtr& b) { a->Exclude(b); }, true, false, false},
            {"complement", [](const IGPRegionPtr& a, const IGPRegionPtr& b) { a->Complement(b); }, false, false, true},
        };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The operations change the region they are called on, so every case starts with a fresh
        // A. Exclude leaves A without B and Complement leaves B without A; mixing up the two would
        // show in the outer probes.
        const IGPRegionPtr a = TGPRegion::Create(TGPRect::Create(0, 0, 10, 10));
        c.combine(a, TGPRegion::Create(TGPRectF::Create(5, 0, 10, 10)));
        // The three probes also go through different overloads: integers, floats and a point.
        EXPECT_EQ(a->IsVisible(2, 5), c.left);
        EXPECT_EQ(a->IsVisible(7.5f, 5.0f), c.mid);
        EXPECT_EQ(a->IsVisible(TGPPoint::Create(12, 5)), c.right);
    }
    // The path forms use the same modes.
    const IGPGraphicsPathPtr right = TGPGraphicsPath::Create();
    right->AddRectangle(TGPRect::Create(5, 0, 10, 10));
    const IGPRegionPtr a = TGPRegion::Create(TGPRect::Create(0, 0, 10, 10));
    a->Complement(right);
    EXPECT_FALSE(a->IsVisible(2, 5));
    EXPECT_TRUE(a->IsVisible(12, 5));
    const IGPRegionPtr b = TGPRegion::Create(TGPRect::Create(0, 0, 10, 10));
    b->Intersect(right);
    TGPRect bounds;
    b->GetBounds(bounds, nullptr);
    EXPECT_TRUE(bounds.Equals(TGPRect::Create(5, 0, 5, 10)));
    const auto scans = b->GetRegionScansI(nullptr);
    ASSERT_EQ(scans->GetCount(), 1);
    EXPECT_TRUE(scans->GetItem(0).Equals(TGPRect::Create(5, 0, 5, 10)));

    const IGPRegionPtr u = TGPRegion::Create(TGPRect::Create(0, 0, 10, 10));
    u->Union(TGPRect::Create(20, 0, 10, 10));
    // The two squares do not touch, so they stay two separate rectangles.
    EXPECT_EQ(u->GetRegionScans(nullptr)->GetCount(), 2);
    // A rectangle counts as visible when some part of it meets the region: x from 8 to 23 reaches
    // both squares. The next one, from 12 to 17, lies wholly in the gap between 10 and 20.
    EXPECT_TRUE(u->IsVisible(TGPRectF::Create(8, 2, 15, 2)));
    EXPECT_FALSE(u->IsVisible(12, 2, 5, 5));
    u->Translate(100, 0);
    EXPECT_TRUE(u->IsVisible(105, 5));

    // Serialized data and window-system regions give the region back.
    const IGPBufferPtr data = u->GetData();
    ASSERT_GT(data->GetSize(), 0u);
    // The buffer holds the complete shape: the rebuilt region equals u with both its squares and
    // its translation, and differs from b. Four arbitrary bytes must be refused.
    const IGPRegionPtr back = TGPRegion::Create(static_cast<const uint8_t*>(data->GetData()), int32_t(data->GetSize()));
    EXPECT_TRUE(back->Equals(u, nullptr));
    EXPECT_FALSE(back->Equals(b, nullptr));
    const uint8_t junk[4] = {1, 2, 3, 4};
    EXPECT_EQ(StatusOf([&] { TGPRegion::Create(junk, 4); }), TGPStatus::InvalidParameter);
    // GetHRGN hands a new region to the caller, who must delete it, hence the unique_ptr. FromHRGN
    // gets just the raw pointer, and the unique_ptr stays the owner.
    std::unique_ptr<QRegion> hrgn(b->GetHRGN(nullptr));
    ASSERT_TRUE(hrgn);
    EXPECT_EQ(hrgn->boundingRect(), QRect(5, 0, 5, 10));
    EXPECT_TRUE(TGPRegion::FromHRGN(hrgn.get())->Equals(b, nullptr));
    // A null handle gives a null region and raises nothing.
    EXPECT_EQ(TGPRegion::FromHRGN(nullptr), nullptr);

    const IGPRegionPtr t = b->Clone();
    // Scaling x by 2 moves the span from 5..10 to 10..20. The bounds of b are read again to show
    // that the clone shares nothing with it.
    t->Transform(TGPMatrix::Create(2, 0, 0, 1, 0, 0));
    t->GetBounds(bounds, nullptr);
    EXPECT_TRUE(bounds.Equals(TGPRect::Create(10, 0, 10, 10)));
    b->GetBounds(bounds, nullptr);
    EXPECT_TRUE(bounds.Equals(TGPRect::Create(5, 0, 5, 10)));
}

TEST(MarletGdiPlus, ImagesPixelsAndFiles)
{
    const IGPImagePtr image = TGPImage::Create(4, 3);
    EXPECT_EQ(image->GetWidth(), 4u);
    EXPECT_EQ(image->GetHeight(), 3u);
    EXPECT_EQ(image->GetPixelFormat(), PixelFormat32bppARGB);
    EXPECT_EQ(image->GetType(), ImageTypeBitmap);
    EXPECT_EQ(image->GetPalette()->GetCount(), 0);
    EXPECT_EQ(uint32_t(image->GetPixel(0, 0)), 0u);
    image->SetPixel(3, 2, TGPColor(0xFF112233u));
    image->SetPixel(1, 0, TGPColor(0x80FF0000u));
    EXPECT_EQ(uint32_t(image->GetPixel(3, 2)), 0xFF112233u);
    // Columns run from 0 to 3, so 4 is the first one outside. Pixels out of range raise a status
    // when read and when written.
    EXPECT_EQ(StatusOf([&] { image->GetPixel(4, 0); }), TGPStatus::InvalidParameter);
    EXPECT_EQ(StatusOf([&] { image->SetPixel(0, -1, TGPColor(0u)); }), TGPStatus::InvalidParameter);
    TGPRectF bounds;
    // Starts as a different unit, so that the check below proves GetBounds sets it.
    TGPUnit unit = TGPUnit::UnitWorld;
    image->GetBounds(bounds, unit);
    EXPECT_TRUE(bounds.Equals(TGPRectF::Create(0, 0, 4, 3)));
    EXPECT_EQ(unit, TGPUnit::UnitPixel);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("probe.png"));
    image->Save(file, GetEncoderInfo(QStringLiteral("image/png")));
    const IGPImagePtr loaded = TGPImage::FromFile(file);
    TGUID format;
    loaded->GetRawFormat(format);
    EXPECT_EQ(format, ImageFormatPNG);
    EXPECT_EQ(loaded->GetWidth(), 4u);
    EXPECT_EQ(uint32_t(loaded->GetPixel(3, 2)), 0xFF112233u);
    // The half-transparent pixel must come back bit for bit: neither the file format nor the
    // loading may lose alpha or scale the colour by it.
    EXPECT_EQ(uint32_t(loaded->GetPixel(1, 0)), 0x80FF0000u);
    EXPECT_EQ(loaded->GetFrameCount(FrameDimensionPage), 1u);
    // A plain image has one frame, so index 1 is already past the end.
    EXPECT_EQ(StatusOf([&] { loaded->SelectActiveFrame(FrameDimensionPage, 1); }), TGPStatus::InvalidParameter);

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    image->Save(&buffer, &GetEncoderInfo(QStringLiteral("image/bmp"))->Clsid);
    // Saving leaves the position at the end of the data; without going back to the start, loading
    // would find nothing to read.
    buffer.seek(0);
    const IGPImagePtr fromStream = TGPImage::FromStream(&buffer);
    fromStream->GetRawFormat(format);
    EXPECT_EQ(format, ImageFormatBMP);
    // The cast picks the overload that takes the codec information. A missing codec is a caller
    // mistake and raises an assertion.
    EXPECT_TRUE(Asserts([&] { image->Save(file, static_cast<const TGPImageCodecInfo*>(nullptr)); }));

    EXPECT_EQ(StatusOf([&] { TGPImage::Create(dir.filePath(QStringLiteral("missing.png"))); }),
              TGPStatus::FileNotFound);
    QFile junk(dir.filePath(QStringLiteral("junk.png")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is not an image");
    // Closing writes the buffered text to disk, so the image loader sees the full content.
    junk.close();
    // Any failure will do here, as the exact status for an unreadable file is not fixed.
    EXPECT_NE(StatusOf([&] { TGPImage::Create(junk.fileName()); }), TGPStatus::Ok);

    // Rotating by 90 degrees (clockwise) moves the top-left pixel to the
    // top-right corner and swaps the sides.
    const IGPImagePtr turned = image->Clone();
    turned->SetPixel(0, 0, TGPColor(0xFF00FF00u));
    EXPECT_EQ(uint32_t(image->GetPixel(0, 0)), 0u);
    turned->RotateFlip(1);
    EXPECT_EQ(turned->GetWidth(), 3u);
    EXPECT_EQ(turned->GetHeight(), 4u);
    // Turned clockwise, the pixel at (x, y) lands at (height - 1 - y, x). With a height of 3, (0,
    // 0) goes to (2, 0), and the 4 by 3 image becomes 3 by 4.
    EXPECT_EQ(uint32_t(turned->GetPixel(2, 0)), 0xFF00FF00u);
    const IGPImagePtr thumb = image->GetThumbnailImage(8, 6);
    EXPECT_EQ(thumb->GetWidth(), 8u);

    const IGPImagePtr indexed = TGPImage::Create(2, 2, PixelFormat8bppIndexed);
    // A new indexed image starts with a full grey scale, so its last entry is white.
    const IGPColorPalettePtr palette = indexed->GetPalette();
    EXPECT_EQ(palette->GetCount(), 256);
    EXPECT_TRUE(palette->GetFlags().Contains(TGPPaletteFlag::PaletteFlagsGrayScale));
    EXPECT_EQ(palette->GetEntry(255), 0xFFFFFFFFu);
    const IGPColorPalettePtr two = TGPColorPalette::Create(2);
    two->SetEntry(0, 0xFFFF0000u);
    two->SetEntry(1, 0xFF0000FFu);
    indexed->SetPalette(two);
    // The pixels of a new indexed image hold index 0. Replacing the palette changes their colour
    // without touching them, so entry 0, red, shows up. An image without indexed pixels refuses a
    // palette.
    EXPECT_EQ(uint32_t(indexed->GetPixel(1, 1)), 0xFFFF0000u);
    EXPECT_EQ(StatusOf([&] { image->SetPalette(two); }), TGPStatus::InvalidParameter);
}

TEST(MarletGdiPlus, ImagePropertyItems)
{
    const IGPImagePtr image = TGPImage::Create(1, 1);
    // An image without properties returns an empty list, but asking for or removing a particular
    // missing one raises PropertyNotFound.
    EXPECT_EQ(image->GetPropertyIdList()->GetCount(), 0);
    EXPECT_EQ(StatusOf([&] { image->GetPropertyItem(0x10E); }), TGPStatus::PropertyNotFound);
    char text[] = "Plan";
    const IGPPropertyItemPtr item = TGPPropertyItem::Create();
    item->SetId(0x10E);
    // The length counts the closing zero: four letters and one more byte.
    item->SetLength(5);
    item->SetValueType(2);
    item->SetValue(text);
    image->SetPropertyItem(item);
    text[0] = 'X'; // the image keeps its own copy
    const IGPPropertyItemPtr read = image->GetPropertyItem(0x10E);
    EXPECT_EQ(read->GetLength(), 5u);
    EXPECT_EQ(read->GetValueType(), 2);
    EXPECT_STREQ(static_cast<const char*>(read->GetValue()), "Plan");
    const auto all = image->GetAllPropertyItems();
    // Exactly one item shows that setting the property added it once.
    ASSERT_EQ(all->GetCount(), 1);
    EXPECT_EQ(all->GetItem(0)->GetId(), 0x10Eu);
    image->RemovePropertyItem(0x10E);
    EXPECT_EQ(image->GetPropertyIdList()->GetCount(), 0);
    EXPECT_EQ(StatusOf([&] { image->RemovePropertyItem(0x10E); }), TGPStatus::PropertyNotFound);
}

TEST(MarletGdiPlus, EncoderParameterLists)
{
    const IGPEncoderParametersPtr list = TGPEncoderParameters::Create();
    const TGUID g = EncoderQuality;
    list->Add(g, QStringLiteral("abc"));
    TGPNativeEncoderParameters* native = list->GetNativeParams();
    ASSERT_EQ(native->Count, 1u);
    EXPECT_EQ(native->Parameter[0].ValueType, 2u);
    // A string is stored with its closing zero, so three letters count as four values.
    EXPECT_EQ(native->Parameter[0].NumberOfValues, 4u);
    EXPECT_STREQ(static_cast<const char*>(native->Parameter[0].Value), "abc");

    // Enough parameters and values to grow both the list and the value block.
    list->Add(g, uint32_t(7));
    list->AddRational(g, 3, 4);
    list->AddRange(g, 10, 20);
    list->Add(g, std::vector<uint16_t>{1, 2, 3});
    list->Add(g, std::vector<uint8_t>(100, 9), true);
    list->AddRationalRange(g, 1, 2, 3, 4);
    ASSERT_EQ(list->GetCount(), 7);
    // The pointer is fetched again because adding may have moved the list and the values. The
    // first string is then checked again, as its value pointer must follow the block when that
    // grows.
    native = list->GetNativeParams();
    ASSERT_EQ(native->Count, 7u);
    EXPECT_STREQ(static_cast<const char*>(native->Parameter[0].Value), "abc");
    EXPECT_EQ(tMarletGdiPlus_::ValueOf<uint32_t>(native->Parameter[1], 0), 7u);
    EXPECT_EQ(native->Parameter[2].ValueType, 5u);
    // One rational is two 32-bit numbers, so index 1 is the denominator of 3/4.
    EXPECT_EQ(tMarletGdiPlus_::ValueOf<uint32_t>(native->Parameter[2], 1), 4u);
    EXPECT_EQ(native->Parameter[3].ValueType, 6u);
    EXPECT_EQ(tMarletGdiPlus_::ValueOf<uint16_t>(native->Parameter[4], 2), 3u);
    EXPECT_EQ(native->Parameter[5].ValueType, 7u);
    // For byte data the count is the number of bytes. The flag passed as true when adding stores
    // it with type 7.
    EXPECT_EQ(native->Parameter[5].NumberOfValues, 100u);
    EXPECT_EQ(tMarletGdiPlus_::ValueOf<uint8_t>(native->Parameter[5], 99), 9u);
    // A range of rationals takes four numbers in a row, 1, 2, 3 and 4, so index 3 is the
    // denominator of the upper end.
    EXPECT_EQ(tMarletGdiPlus_::ValueOf<uint32_t>(native->Parameter[6], 3), 4u);
    EXPECT_EQ(native->Parameter[6].ValueType, 8u);

    auto e = list->GetEnumerator();
    int n = 0;
    while (e->MoveNext())
        ++n;
    EXPECT_EQ(n, 7);
    EXPECT_TRUE(Asserts([&] { list->Add(g, QString()); }));
    EXPECT_TRUE(Asserts([&] { list->Add(g, 1, "x", 9); }));
    // After clearing, the native list is still there with a count of 0, so callers need not expect
    // null.
    list->Clear();
    EXPECT_EQ(list->GetNativeParams()->Count, 0u);

    const IGPImagePtr image = TGPImage::Create(1, 1);
    const IGPEncoderParametersPtr jpeg =
        image->GetEncoderParameterList(GetEncoderInfo(QStringLiteral("image/jpeg"))->Clsid);
    // The answer depends on the codec: JPEG offers its quality setting as the one parameter, and
    // PNG gives an empty list, not an error.
    ASSERT_EQ(jpeg->GetCount(), 1);
    EXPECT_EQ(jpeg->GetParam(0)->Guid, EncoderQuality);
    EXPECT_EQ(image->GetEncoderParameterList(GetEncoderInfo(QStringLiteral("image/png"))->Clsid)->GetCount(), 0);
}
