// Matrices, paths and their point data, and regions.
#include "controls/MarletGdiPlus_Internal.h"

#include <QBuffer>
#include <QDataStream>
#include <QPainterPathStroker>
#include <QRegion>

#include <cmath>

namespace MarletGdiPlus_ {

// ---------------------------------------------------------------------------
// Matrix

class TGPMatrixImpl final : public TGdiplusBase<IGPMatrix, TNativeMatrix>
{
public:
    using TGdiplusBase::TGdiplusBase;

    // The reference can be written to even from a const method, so constness of the wrapper does
    // not protect the matrix. A method marked const has to leave it alone by its own care, as the
    // point and vector methods do.
    QTransform& M() const { return Native()->M; }

    TGPMatrixElements GetElements() const override { return FromQTransform(M()); }
    void SetElements(const TGPMatrixElements& Value) override { M() = ToQTransform(Value); }
    float GetOffsetX() const override { return GetElements().DX; }
    float GetOffsetY() const override { return GetElements().DY; }
    bool IsInvertible() const override
    {
        // Only the determinant of the 2x2 part counts, since an offset can be undone whatever its
        // size. The small threshold treats nearly collapsed matrices as singular: a scale of 1e-7
        // on both axes has determinant 1e-14 and is reported as not invertible, though it is not
        // exactly zero.
        const QTransform& m = M();
        return std::abs(m.m11() * m.m22() - m.m12() * m.m21()) > 1e-12;
    }
    bool IsIdentity() const override { return M().isIdentity(); }
    IGPMatrixPtr Clone() const override { return WrapMatrix(M()); }
    void Reset() override { M().reset(); }
    void SetElements(float M11, float M12, float M21, float M22, float DX, float DY) override
    {
        M() = QTransform(M11, M12, M21, M22, DX, DY);
    }
    void Multiply(const IGPMatrixPtr& Matrix, TGPMatrixOrder Order) override
    {
        // Multiply, Translate, Scale, Rotate and Shear share this pattern: build the second
        // matrix, then let Compose join it to the current one on the side that Order names.
        // Compose takes both by argument and its result is assigned last, so multiplying a matrix
        // by itself works.
        M() = Compose(M(), NativeOf<TNativeMatrix>(Matrix)->M, Order);
    }
    void Translate(float OffsetX, float OffsetY, TGPMatrixOrder Order) override
    {
        M() = Compose(M(), QTransform::fromTranslate(OffsetX, OffsetY), Order);
    }
    void Scale(float ScaleX, float ScaleY, TGPMatrixOrder Order) override
    {
        M() = Compose(M(), QTransform::fromScale(ScaleX, ScaleY), Order);
    }
    void Rotate(float Angle, TGPMatrixOrder Order) override
    {
        M() = Compose(M(), QTransform().rotate(Angle), Order);
    }
    void RotateAt(float Angle, const TGPPointF& Center, TGPMatrixOrder Order) override
    {
        // In both branches a point must go through move to origin, rotate, move back, in that
        // order. With prepend the matrix added last acts on the point first, so the three calls
        // are written in reverse: the move by -Center comes last. Swapping the branches would
        // rotate about the wrong point.
        if (Order == MatrixOrderPrepend) {
            Translate(Center.X, Center.Y, MatrixOrderPrepend);
            Rotate(Angle, MatrixOrderPrepend);
            Translate(-Center.X, -Center.Y, MatrixOrderPrepend);
        } else {
            Translate(-Center.X, -Center.Y, Order);
            Rotate(Angle, Order);
            Translate(Center.X, Center.Y, Order);
        }
    }
    void Shear(float ShearX, float ShearY, TGPMatrixOrder Order) override
    {
        // ShearY goes in the m12 slot and ShearX in m21, because Qt computes x' = m11*x + m21*y
        // and y' = m12*x + m22*y. With ShearX 2 and ShearY 0 the point (1, 3) becomes (1 + 2*3, 3)
        // = (7, 3).
        M() = Compose(M(), QTransform(1, ShearY, ShearX, 1, 0, 0), Order);
    }
    void Invert() override
    {
        // The same test that callers can make through IsInvertible is made here, so the two agree.
        // The inversion below relies on the check not returning for a singular matrix, as
        // QTransform would otherwise hand back an identity matrix without any error.
        if (!IsInvertible())
            GdipCheck(TGPStatus::InvalidParameter);
        M() = M().inverted();
    }
    void TransformPoint(TGPPointF& Point) const override
    {
        const QPointF p = M().map(QPointF(Point.X, Point.Y));
        Point = TGPPointF{float(p.x()), float(p.y())};
    }
    void TransformPoint(TGPPoint& Point) const override
    {
        const QPointF p = M().map(QPointF(Point.X, Point.Y));
        // Rounds to the nearest integer with halves going away from zero, so 2.5 becomes 3 and
        // -2.5 becomes -3. A plain cast would cut towards zero and shift results unevenly around
        // the origin.
        Point = TGPPoint{int32_t(std::lround(p.x())), int32_t(std::lround(p.y()))};
    }
    void TransformPoints(std::vector<TGPPointF>& Points) const override
    {
        // Callers must pass at least one point. The list is changed in place, element by element,
        // and keeps its order and length; the other list methods of the matrix work the same way.
        GDIP_ASSERT(!Points.empty());
        for (TGPPointF& p : Points)
            TransformPoint(p);
    }
    void TransformPoints(std::vector<TGPPoint>& Points) const override
    {
        GDIP_ASSERT(!Points.empty());
        for (TGPPoint& p : Points)
            TransformPoint(p);
    }
    void TransformVector(TGPPointF& Point) const override
    {
        // A vector is a direction and a length, not a place, so the offset is left out and
        // QTransform::map, which would add it, is not used. Under a matrix that scales by 2 and
        // moves by (10, 10), the vector (1, 0) becomes (2, 0), whereas the point (1, 0) becomes
        // (12, 10).
        const QTransform& m = M();
        const double x = Point.X * m.m11() + Point.Y * m.m21();
        const double y = Point.X * m.m12() + Point.Y * m.m22();
        Point = TGPPointF{float(x), float(y)};
    }
    void TransformVector(TGPPoint& Point) const override
    {
        // The work is done on a floating-point copy and rounded once at the end, so the integer
        // version follows the same formula as the other overload.
        TGPPointF p{float(Point.X), float(Point.Y)};
        TransformVector(p);
        Point = TGPPoint{int32_t(std::lround(p.X)), int32_t(std::lround(p.Y))};
    }
    void TransformVectors(std::vector<TGPPointF>& Points) const override
    {
        GDIP_ASSERT(!Points.empty());
        for (TGPPointF& p : Points)
            TransformVector(p);
    }
    void TransformVectors(std::vector<TGPPoint>& Points) const override
    {
        GDIP_ASSERT(!Points.empty());
        for (TGPPoint& p : Points)
            TransformVector(p);
    }
    bool Equals(const IGPMatrixPtr& Matrix) const override
    {
        return FromQTransformEqual(M(), NativeOf<TNativeMatrix>(Matrix)->M);
    }

private:
    static bool FromQTransformEqual(const QTransform& a, const QTransform& b)
    {
        // Both matrices are first turned into the library's six elements and then compared
        // exactly, without a tolerance. Two matrices reached by different chains of rotations can
        // therefore differ here although they look the same when drawn.
        const TGPMatrixElements x = FromQTransform(a), y = FromQTransform(b);
        return x.M11 == y.M11 && x.M12 == y.M12 && x.M21 == y.M21 && x.M22 == y.M22 && x.DX == y.DX &&
               x.DY == y.DY;
    }
};

IGPMatrixPtr WrapMatrix(const QTransform& t)
{
    // The check comes before the allocation, so nothing is left behind if it fails. The transform
    // is copied into a new native object, which is why Clone can pass its own matrix and get an
    // independent one.
    CheckStarted();
    auto* native = new TNativeMatrix;
    native->M = t;
    return std::make_shared<TGPMatrixImpl>(native);
}

// ---------------------------------------------------------------------------
// Path data

class TGPPathDataImpl final : public IGPPathData
{
public:
    int32_t GetCount() const override { return int32_t(FPoints.size()); }
    void SetCount(int32_t Value) override
    {
        // A negative count is treated as zero. Both vectors are resized together, which keeps the
        // rule that point i and type i belong to each other. Existing entries up to the new count
        // survive and added type bytes start at 0.
        if (Value < 0)
            Value = 0;
        if (Value != GetCount()) {
            FPoints.resize(size_t(Value));
            FTypes.resize(size_t(Value));
        }
    }
    TGPPointF GetPoint(int32_t Index) const override
    {
        GdipCheckIndex(Index, GetCount());
        return FPoints[size_t(Index)];
    }
    uint8_t GetPointType(int32_t Index) const override
    {
        GdipCheckIndex(Index, GetCount());
        return FTypes[size_t(Index)];
    }
    // Returns null for an empty list. The pointer leads straight into the vector, so a later
    // SetCount that changes the size can leave it dangling; fetch it again after resizing.
    TGPPointF* GetPointArray() override { return FPoints.empty() ? nullptr : FPoints.data(); }
    uint8_t* GetTypeArray() override { return FTypes.empty() ? nullptr : FTypes.data(); }
    void GetNativePathData(TGPNativePathData& Data) override
    {
        // Nothing is copied: the caller's structure points into this object's own vectors and is
        // usable only while the object lives and its count stays the same.
        Data.Count = GetCount();
        Data.Points = GetPointArray();
        Data.Types = GetTypeArray();
    }

private:
    // Runs parallel to FTypes; SetCount is the one place where either changes length.
    std::vector<TGPPointF> FPoints;
    std::vector<uint8_t> FTypes;
};

// ---------------------------------------------------------------------------
// Native path

QPainterPath TNativePath::ToQPainterPath() const
{
    QPainterPath path;
    // The fill rule travels with the Qt path, so hit tests and boolean operations made on the
    // result follow the path's own fill mode.
    path.setFillRule(FillMode == TGPFillMode::FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    const size_t n = Points.size();
    for (size_t i = 0; i < n; ++i) {
        // The type byte holds the kind of point in its low bits and flags such as close and marker
        // above them. The mask is needed before comparing, or a line point with the close flag
        // would match no kind.
        const uint8_t kind = Types[i] & PathPointTypePathTypeMask;
        size_t last = i;
        if (kind == PathPointTypeStart) {
            path.moveTo(Points[i]);
        } else if (kind == PathPointTypeBezier && i + 2 < n) {
            // One Bézier segment takes three entries: two control points and the end point. The
            // current position is its start. If fewer than three entries are left, the branch is
            // not taken and the point is joined by a line, so no index runs past the end.
            path.cubicTo(Points[i], Points[i + 1], Points[i + 2]);
            last = i + 2;
        } else {
            path.lineTo(Points[i]);
        }
        // The close flag is read from the last entry that the segment used. For the types start,
        // Bézier, Bézier, Bézier with close, the curve is drawn at i = 1, last becomes 3, the
        // figure is closed, and i jumps to 3 so that the control points are not visited again.
        if (Types[last] & PathPointTypeCloseSubpath)
            path.closeSubpath();
        i = last;
    }
    return path;
}

void TNativePath::AssignQPainterPath(const QPainterPath& path)
{
    // Points and types are replaced, but the fill mode is left as it was; callers that need
    // another one set it themselves.
    Points.clear();
    Types.clear();
    const int n = path.elementCount();
    QPointF figureStart;
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            AddPoint(e, PathPointTypeStart);
            figureStart = e;
            break;
        case QPainterPath::LineToElement:
            AddPoint(e, PathPointTypeLine);
            break;
        // Qt stores a cubic as one curve element followed by two data elements, which is the same
        // three-entry layout as the native path. Giving the three the same Bézier type is enough
        // to carry the segment over.
        case QPainterPath::CurveToElement:
            AddPoint(e, PathPointTypeBezier);
            break;
        case QPainterPath::CurveToDataElement:
            AddPoint(e, PathPointTypeBezier);
            break;
        }
        // A figure that returns to its start is closed.
        const bool figureEnds = i + 1 == n || path.elementAt(i + 1).type == QPainterPath::MoveToElement;
        // The test runs only on a figure's last point. The type check keeps out a lone move, which
        // trivially equals its own start. The repeated end point stays in the list with the flag
        // added: a Qt rectangle gives five points, the fifth lying on the first and closing the
        // figure.
        if (figureEnds && Points.size() > 1 && QPointF(e) == figureStart &&
            (Types.back() & PathPointTypePathTypeMask) != PathPointTypeStart)
            Types.back() |= PathPointTypeCloseSubpath;
    }
    // Whatever is added next begins its own figure instead of being joined to the last point
    // loaded here.
    NewFigure = true;
}

void TNativePath::AddFirst(const QPointF& p)
{
    // This decides how a new piece meets the existing path. It starts a figure if one is due,
    // otherwise it joins with a line, and adds nothing if the pen is already there. Adding the
    // lines (0,0)-(10,0) and (10,0)-(10,5) thus gives three points, not four.
    if (NewFigure || Points.empty()) {
        AddPoint(p, PathPointTypeStart);
        NewFigure = false;
    } else if (Points.back() != p) {
        AddPoint(p, PathPointTypeLine);
    }
}

void TNativePath::CloseLast()
{
    // On an empty path there is no type to mark, and just the request for a new figure is
    // recorded.
    if (!Points.empty())
        Types.back() |= PathPointTypeCloseSubpath;
    NewFigure = true;
}

// The Bézier segments of an elliptical arc; angles are those of the
// ellipse's points seen from its centre, clockwise in degrees.
std::vector<QPointF> GdipArcPoints(double x, double y, double w, double h, double start, double sweep)
{
    const double a = w / 2, b = h / 2, cx = x + a, cy = y + b;
    sweep = std::clamp(sweep, -360.0, 360.0);
    // Turns the angle at which a point is seen from the centre into the parameter t of (a cos t, b
    // sin t). The two differ unless the ellipse is a circle. For a = 100, b = 50 and 45 degrees, t
    // is about 63.4 degrees, which gives the point (44.7, 44.7), truly on the 45-degree ray.
    const auto parametric = [a, b](double degrees) {
        const double r = degrees * M_PI / 180;
        return std::atan2(a * std::sin(r), b * std::cos(r));
    };
    const double t0 = parametric(start);
    double delta;
    // A full turn is handled apart because start and end angles coincide there, and their
    // difference would come out as about 0 instead of 2 pi.
    if (std::abs(sweep) >= 360) {
        delta = sweep > 0 ? 2 * M_PI : -2 * M_PI;
    } else {
        const double t1 = parametric(start + sweep);
        delta = t1 - t0;
        // Keep the direction and the number of turns of the sweep.
        const double turns = std::floor(std::abs(sweep) / 360.0);
        // atan2 answers between -pi and pi, so the difference can have the wrong sign. On a circle
        // with start 90 and sweep 180, t0 is pi/2 and t1 is -pi/2; delta is -pi and one added turn
        // makes it pi, in the direction of the sweep.
        if (sweep > 0)
            while (delta < 0) delta += 2 * M_PI;
        else
            while (delta > 0) delta -= 2 * M_PI;
        delta += (sweep > 0 ? 1 : -1) * turns * 2 * M_PI;
    }
    // Each segment covers at most a quarter turn, beyond which a cubic fits an ellipse poorly. The
    // small subtraction stops rounding noise from turning a full circle's 4 into 5. A sweep of 100
    // degrees on a circle gives 1.11 and so 2 segments; a sweep of 0 still gives 1.
    const int segments = std::max(1, int(std::ceil(std::abs(delta) / (M_PI / 2) - 1e-9)));
    const double step = delta / segments;
    // The usual length of the control arms for a cubic that follows a circular arc, about 0.5523
    // for a quarter turn. It carries the sign of step, so for a negative sweep the arms turn round
    // without any separate case.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    std::vector<QPointF> pts;
    pts.reserve(size_t(segments) * 3 + 1);
    double t = t0;
    // The result is one start point followed by three points for each segment, so a full ellipse
    // has 13. Callers add the first point by their own rule and the rest as Bézier points.
    pts.emplace_back(cx + a * std::cos(t), cy + b * std::sin(t));
    for (int i = 0; i < segments; ++i) {
        const double t2 = t + step;
        const QPointF p1(cx + a * std::cos(t), cy + b * std::sin(t));
        const QPointF p2(cx + a * std::cos(t2), cy + b * std::sin(t2));
        // The arms lie along the ellipse's tangent (-a sin t, b cos t): forward from the segment's
        // start and backward from its end. Neighbouring segments share a tangent at their common
        // point, which keeps the joint smooth.
        pts.emplace_back(p1.x() - k * a * std::sin(t), p1.y() + k * b * std::cos(t));
        pts.emplace_back(p2.x() + k * a * std::sin(t2), p2.y() - k * b * std::cos(t2));
        pts.push_back(p2);
        t = t2;
    }
    return pts;
}

// The Bézier points of a cardinal spline through Points (closed or open).
std::vector<QPointF> GdipCurvePoints(const std::vector<QPointF>& p, bool closed, float tension, int offset,
                                     int segments)
{
    const int n = int(p.size());
    // Gives the neighbours that a spline needs beyond its ends. A closed curve wraps round, and
    // the added n is there because % keeps the sign in C++: with n = 4, index -1 gives 3. An open
    // curve repeats its end point. The list must not be empty; the callers check that.
    const auto at = [&](int i) {
        if (closed)
            return p[size_t(((i % n) + n) % n)];
        return p[size_t(std::clamp(i, 0, n - 1))];
    };
    // With the default tension of 0.5 this is 1/6. For neighbours (0,0) and (12,6) around the
    // point (6,0), the first control point is (6,0) + (12,6)/6 = (8,1). Tension 0 puts the control
    // points on the end points, which gives straight lines.
    const double t = tension / 3.0;
    std::vector<QPointF> out;
    // The output is the start point and then three points for each segment, the same layout as
    // from GdipArcPoints.
    out.push_back(at(offset));
    for (int i = offset; i < offset + segments; ++i) {
        const QPointF p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        out.push_back(p1 + t * (p2 - p0));
        out.push_back(p2 - t * (p3 - p1));
        out.push_back(p2);
    }
    return out;
}

// Lets the integer and floating-point overloads share one implementation each: both point types
// are widened to double here, which loses nothing, and the private methods ending in Q do the
// checks and the work.
template <typename P>
std::vector<QPointF> GdipToQPoints(const std::vector<P>& points)
{
    std::vector<QPointF> out;
    out.reserve(points.size());
    for (const P& p : points)
        out.emplace_back(p.X, p.Y);
    return out;
}

// ---------------------------------------------------------------------------
// Path

class TGPGraphicsPathImpl final : public TGdiplusBase<IGPGraphicsPath, TNativePath>
{
public:
    using TGdiplusBase::TGdiplusBase;

    // As with the matrix, a const method gets a writable path here and must not change it.
    TNativePath& P() const { return *Native(); }

    TGPFillMode GetFillMode() const override { return P().FillMode; }
    void SetFillMode(TGPFillMode Value) override
    {
        if (Value != TGPFillMode::FillModeAlternate && Value != TGPFillMode::FillModeWinding)
            GdipCheck(TGPStatus::InvalidParameter);
        P().FillMode = Value;
    }
    IGPPathDataPtr GetPathData() const override
    {
        auto data = std::make_shared<TGPPathDataImpl>();
        // The count is set first because it sizes both arrays that the loop writes to. The result
        // is a copy with coordinates narrowed to float, so later changes to it do not reach the
        // path.
        data->SetCount(GetPointCount());
        for (size_t i = 0; i < P().Points.size(); ++i) {
            data->GetPointArray()[i] = TGPPointF{float(P().Points[i].x()), float(P().Points[i].y())};
            data->GetTypeArray()[i] = P().Types[i];
        }
        return data;
    }
    int32_t GetPointCount() const override { return int32_t(P().Points.size()); }
    IGPArrayPtr<uint8_t> GetPathTypes() const override
    {
        auto a = TGPArray<uint8_t>::Create(GetPointCount());
        // The array is sized by the number of points but filled from the types, so this relies on
        // the two lists having equal length.
        std::copy(P().Types.begin(), P().Types.end(), a->GetItemPtr());
        return a;
    }
    IGPArrayPtr<TGPPointF> GetPathPoints() const override
    {
        auto a = TGPArray<TGPPointF>::Create(GetPointCount());
        for (size_t i = 0; i < P().Points.size(); ++i)
            a->GetItemPtr()[i] = TGPPointF{float(P().Points[i].x()), float(P().Points[i].y())};
        return a;
    }
    IGPArrayPtr<TGPPoint> GetPathPointsI() const override
    {
        auto a = TGPArray<TGPPoint>::Create(GetPointCount());
        for (size_t i = 0; i < P().Points.size(); ++i)
            a->GetItemPtr()[i] = TGPPoint{int32_t(std::lround(P().Points[i].x())),
                                          int32_t(std::lround(P().Points[i].y()))};
        return a;
    }
    IGPGraphicsPathPtr Clone() const override
    {
        // The native path is copied whole, including the fill mode and whether a new figure is
        // due, so adding to the clone continues just as adding to the original would.
        return std::make_shared<TGPGraphicsPathImpl>(new TNativePath(P()));
    }
    void Reset() override
    {
        P().Points.clear();
        P().Types.clear();
        P().NewFigure = true;
        // Reset also returns the fill mode to alternate; a caller who wants winding has to set it
        // again.
        P().FillMode = TGPFillMode::FillModeAlternate;
    }
    void StartFigure() override { P().NewFigure = true; }
    void CloseFigure() override { P().CloseLast(); }
    void CloseAllFigures() override
    {
        TNativePath& p = P();
        for (size_t i = 0; i < p.Types.size(); ++i) {
            // A figure ends at the last point or just before a start point. The flag belongs on
            // that end point, so the loop looks one entry ahead.
            const bool figureEnds = i + 1 == p.Types.size() ||
                                    (p.Types[i + 1] & PathPointTypePathTypeMask) == PathPointTypeStart;
            if (figureEnds)
                p.Types[i] |= PathPointTypeCloseSubpath;
        }
        p.NewFigure = true;
    }
    void SetMarker() override
    {
        if (!P().Types.empty())
            P().Types.back() |= PathPointTypePathMarker;
    }
    void ClearMarkers() override
    {
        // The inverted mask clears the marker bit and leaves kind and close flag alone. The cast
        // is needed because ~ works on a promoted int.
        for (uint8_t& t : P().Types)
            t &= uint8_t(~PathPointTypePathMarker);
    }
    void Reverse() override
    {
        // Reverses each figure's points; the kinds of the segments move with
        // them so that each figure starts where it ended.
        TNativePath& p = P();
        std::vector<QPointF> pts;
        std::vector<uint8_t> types;
        size_t end = p.Points.size();
        while (end > 0) {
            // Figures are taken from the back of the list, so their order is reversed along with
            // their points. The inner loop walks back to the figure's start point and stops at
            // index 0 in any case.
            size_t start = end - 1;
            while (start > 0 && (p.Types[start] & PathPointTypePathTypeMask) != PathPointTypeStart)
                --start;
            const bool closed = p.Types[end - 1] & PathPointTypeCloseSubpath;
            for (size_t i = end; i-- > start;) {
                pts.push_back(p.Points[i]);
                if (i == end - 1)
                    types.push_back(PathPointTypeStart);
                else
                    types.push_back(uint8_t(p.Types[i + 1] & PathPointTypePathTypeMask));
            }
            // The close flag was masked off above with the other flags. It belongs on the figure's
            // last point, which after the reversal is the former first one.
            if (closed)
                types.back() |= PathPointTypeCloseSubpath;
            end = start;
        }
        p.Points = std::move(pts);
        p.Types = std::move(types);
    }
    TGPPointF GetLastPoint() const override
    {
        if (P().Points.empty())
            GdipCheck(TGPStatus::InvalidParameter);
        const QPointF q = P().Points.back();
        return TGPPointF{float(q.x()), float(q.y())};
    }
    void AddLine(float X1, float Y1, float X2, float Y2) override
    {
        // AddFirst joins the line to an open figure, so a chain of calls builds one connected
        // outline; StartFigure beforehand keeps them apart.
        P().AddFirst(QPointF(X1, Y1));
        P().AddPoint(QPointF(X2, Y2), PathPointTypeLine);
    }
    void AddLine(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override
    {
        AddLine(float(X1), float(Y1), float(X2), float(Y2));
    }
    void AddLines(const std::vector<TGPPointF>& Points) override { AddLinesQ(GdipToQPoints(Points)); }
    void AddLines(const std::vector<TGPPoint>& Points) override { AddLinesQ(GdipToQPoints(Points)); }
    void AddArc(float X, float Y, float Width, float Height, float StartAngle, float SweepAngle) override
    {
        // An arc without area is refused before anything is added, so the path is unchanged on
        // failure. A positive size also keeps the angle conversion in GdipArcPoints meaningful.
        if (Width <= 0 || Height <= 0)
            GdipCheck(TGPStatus::InvalidParameter);
        const std::vector<QPointF> pts = GdipArcPoints(X, Y, Width, Height, StartAngle, SweepAngle);
        P().AddFirst(pts[0]);
        for (size_t i = 1; i < pts.size(); ++i)
            P().AddPoint(pts[i], PathPointTypeBezier);
    }
    void AddArc(int32_t X, int32_t Y, int32_t Width, int32_t Height, float StartAngle, float SweepAngle) override
    {
        AddArc(float(X), float(Y), float(Width), float(Height), StartAngle, SweepAngle);
    }
    void AddBezier(float X1, float Y1, float X2, float Y2, float X3, float Y3, float X4, float Y4) override
    {
        P().AddFirst(QPointF(X1, Y1));
        P().AddPoint(QPointF(X2, Y2), PathPointTypeBezier);
        P().AddPoint(QPointF(X3, Y3), PathPointTypeBezier);
        P().AddPoint(QPointF(X4, Y4), PathPointTypeBezier);
    }
    void AddBezier(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4,
                   int32_t Y4) override
    {
        AddBezier(float(X1), float(Y1), float(X2), float(Y2), float(X3), float(Y3), float(X4), float(Y4));
    }
    void AddBeziers(const std::vector<TGPPointF>& Points) override { AddBeziersQ(GdipToQPoints(Points)); }
    void AddBeziers(const std::vector<TGPPoint>& Points) override { AddBeziersQ(GdipToQPoints(Points)); }
    void AddCurve(const std::vector<TGPPointF>& Points) override { AddCurve(Points, 0.5f); }
    void AddCurve(const std::vector<TGPPointF>& Points, float Tension) override
    {
        // The whole list is used: n points have n - 1 segments between them. A single point
        // therefore asks for 0 segments, which AddCurveQ refuses.
        AddCurve(Points, 0, int32_t(Points.size()) - 1, Tension);
    }
    void AddCurve(const std::vector<TGPPointF>& Points, int32_t Offset, int32_t NumberOfSegments,
                  float Tension) override
    {
        AddCurveQ(GdipToQPoints(Points), Offset, NumberOfSegments, Tension);
    }
    void AddCurve(const std::vector<TGPPoint>& Points) override { AddCurve(Points, 0.5f); }
    void AddCurve(const std::vector<TGPPoint>& Points, float Tension) override
    {
        AddCurve(Points, 0, int32_t(Points.size()) - 1, Tension);
    }
    void AddCurve(const std::vector<TGPPoint>& Points, int32_t Offset, int32_t NumberOfSegments,
                  float Tension) override
    {
        AddCurveQ(GdipToQPoints(Points), Offset, NumberOfSegments, Tension);
    }
    void AddClosedCurve(const std::vector<TGPPointF>& Points) override { AddClosedCurve(Points, 0.5f); }
    void AddClosedCurve(const std::vector<TGPPointF>& Points, float Tension) override
    {
        AddClosedCurveQ(GdipToQPoints(Points), Tension);
    }
    void AddClosedCurve(const std::vector<TGPPoint>& Points) override { AddClosedCurve(Points, 0.5f); }
    void AddClosedCurve(const std::vector<TGPPoint>& Points, float Tension) override
    {
        AddClosedCurveQ(GdipToQPoints(Points), Tension);
    }
    void AddRectangle(const TGPRectF& Rect) override
    {
        // A rectangle without area is skipped silently and is no error, unlike an arc or a pie of
        // the same size. In a list of rectangles the others are still added.
        if (Rect.Width <= 0 || Rect.Height <= 0)
            return;
        TNativePath& p = P();
        // The figure begins with an explicit start point, so it is not joined to whatever was open
        // before. Four corners are enough, as the close flag supplies the last edge.
        p.AddPoint(QPointF(Rect.X, Rect.Y), PathPointTypeStart);
        p.AddPoint(QPointF(Rect.Right(), Rect.Y), PathPointTypeLine);
        p.AddPoint(QPointF(Rect.Right(), Rect.Bottom()), PathPointTypeLine);
        p.AddPoint(QPointF(Rect.X, Rect.Bottom()), PathPointTypeLine);
        p.CloseLast();
    }
    void AddRectangle(const TGPRect& Rect) override
    {
        AddRectangle(TGPRectF{float(Rect.X), float(Rect.Y), float(Rect.Width), float(Rect.Height)});
    }
    void AddRectangles(const std::vector<TGPRectF>& Rects) override
    {
        GDIP_ASSERT(!Rects.empty());
        for (const TGPRectF& r : Rects)
            AddRectangle(r);
    }
    void AddRectangles(const std::vector<TGPRect>& Rects) override
    {
        GDIP_ASSERT(!Rects.empty());
        for (const TGPRect& r : Rects)
            AddRectangle(r);
    }
    void AddEllipse(float X, float Y, float Width, float Height) override
    {
        const std::vector<QPointF> pts = GdipArcPoints(X, Y, Width, Height, 0, 360);
        TNativePath& p = P();
        p.AddPoint(pts[0], PathPointTypeStart);
        for (size_t i = 1; i < pts.size(); ++i)
            p.AddPoint(pts[i], PathPointTypeBezier);
        p.CloseLast();
    }
    void AddEllipse(int32_t X, int32_t Y, int32_t Width, int32_t Height) override
    {
        AddEllipse(float(X), float(Y), float(Width), float(Height));
    }
    void AddPie(float X, float Y, float Width, float Height, float StartAngle, float SweepAngle) override
    {
        if (Width <= 0 || Height <= 0)
            GdipCheck(TGPStatus::InvalidParameter);
        TNativePath& p = P();
        // The centre comes first, a line leads to the start of the arc, and closing the figure
        // draws the second radius from the end of the arc back to the centre.
        p.AddPoint(QPointF(X + Width / 2, Y + Height / 2), PathPointTypeStart);
        const std::vector<QPointF> pts = GdipArcPoints(X, Y, Width, Height, StartAngle, SweepAngle);
        p.AddPoint(pts[0], PathPointTypeLine);
        for (size_t i = 1; i < pts.size(); ++i)
            p.AddPoint(pts[i], PathPointTypeBezier);
        p.CloseLast();
    }
    void AddPie(int32_t X, int32_t Y, int32_t Width, int32_t Height, float StartAngle, float SweepAngle) override
    {
        AddPie(float(X), float(Y), float(Width), float(Height), StartAngle, SweepAngle);
    }
    void AddPolygon(const std::vector<TGPPointF>& Points) override { AddPolygonQ(GdipToQPoints(Points)); }
    void AddPolygon(const std::vector<TGPPoint>& Points) override { AddPolygonQ(GdipToQPoints(Points)); }
    void AddPath(const IGPGraphicsPathPtr& AddingPath, bool Connect) override
    {
        // The other path is copied, not referenced, so that a path can be added to itself. The
        // loop would otherwise run over a list that grows with each point.
        const TNativePath other = *NativeOf<TNativePath>(AddingPath);
        TNativePath& p = P();
        for (size_t i = 0; i < other.Points.size(); ++i) {
            uint8_t type = other.Types[i];
            // Connecting turns the first point of the added path from a start into a line, while
            // its flags are kept. This happens only when there is an open figure to connect to;
            // otherwise the added path keeps its own start.
            if (i == 0 && Connect && !p.NewFigure && !p.Points.empty())
                type = uint8_t((type & ~PathPointTypePathTypeMask) | PathPointTypeLine);
            p.AddPoint(other.Points[i], type);
        }
        // The added path decides how things go on: if its last figure is closed the next piece
        // starts afresh, if it is open the next piece joins it. An empty added path leaves the
        // state unchanged.
        p.NewFigure = other.Points.empty() ? p.NewFigure : bool(other.Types.back() & PathPointTypeCloseSubpath);
    }
    void AddString(const QString& Str, const IGPFontFamilyPtr& Family, TGPFontStyle Style, float EmSize,
                   const TGPRectF& LayoutRect, const IGPStringFormatPtr& Format) override
    {
        TNativeFont font;
        font.Family = NativeOf<TNativeFontFamily>(Family)->Name;
        font.EmSize = EmSize;
        font.Style = Style;
        font.Unit = TGPUnit::UnitWorld;
        // Outlines are taken at a fixed size and scaled to the em.
        constexpr double reference = 256;
        // The layout rectangle is divided by this scale and the outline multiplied by it later, so
        // the text wraps as it would at the real size. For an em of 32 the scale is 0.125: a width
        // of 100 is laid out as 800 and comes back as 100.
        const double scale = EmSize / reference;
        const QFont qfont = font.ToQFont(reference, 96);
        const QRectF layout(LayoutRect.X / scale, LayoutRect.Y / scale, LayoutRect.Width / scale,
                            LayoutRect.Height / scale);
        const TTextLayoutResult text =
            LayoutText(Str, qfont, layout, OptionalNativeOf<TNativeStringFormat>(Format), nullptr);
        QPainterPath outline;
        for (const TTextLine& line : text.Lines)
            outline.addText(line.Origin, qfont, line.Text);
        // A temporary path is needed because AssignQPainterPath discards what its target holds.
        // Its points are then appended with their types, and the figures of the string stay
        // separate from the existing ones.
        TNativePath added;
        added.AssignQPainterPath(QTransform::fromScale(scale, scale).map(outline));
        for (size_t i = 0; i < added.Points.size(); ++i)
            P().AddPoint(added.Points[i], added.Types[i]);
        // Without this, the next line or arc would be joined to the last glyph.
        P().NewFigure = true;
    }
    void AddString(const QString& Str, const IGPFontFamilyPtr& Family, TGPFontStyle Style, float EmSize,
                   const TGPRect& LayoutRect, const IGPStringFormatPtr& Format) override
    {
        AddString(Str, Family, Style, EmSize,
                  TGPRectF{float(LayoutRect.X), float(LayoutRect.Y), float(LayoutRect.Width),
                           float(LayoutRect.Height)},
                  Format);
    }
    void Transform(const IGPMatrixPtr& Matrix) override
    {
        if (!Matrix)
            return;
        // Points are mapped in place and types stay as they are, control points included, because
        // an affine map of a cubic's control points gives the mapped cubic.
        const QTransform& m = NativeOf<TNativeMatrix>(Matrix)->M;
        for (QPointF& p : P().Points)
            p = m.map(p);
    }
    void GetBounds(TGPRectF& Bounds, const IGPMatrixPtr& Matrix, const IGPPenPtr& Pen) const override
    {
        QPainterPath path = P().ToQPainterPath();
        if (const TNativeMatrix* m = OptionalNativeOf<TNativeMatrix>(Matrix))
            path = m->M.map(path);
        // This is the extent of the curves themselves, not of their control points. The pen is
        // added after the matrix, half its width on each side: a width of 4 moves each edge out by
        // 2, whatever the matrix scales by.
        QRectF r = path.boundingRect();
        if (const TNativePen* pen = OptionalNativeOf<TNativePen>(Pen)) {
            const double half = pen->Width / 2;
            r.adjust(-half, -half, half, half);
        }
        Bounds = TGPRectF{float(r.x()), float(r.y()), float(r.width()), float(r.height())};
    }
    void GetBounds(TGPRect& Bounds, const IGPMatrixPtr& Matrix, const IGPPenPtr& Pen) const override
    {
        TGPRectF r;
        GetBounds(r, Matrix, Pen);
        // Rounds outwards so that the integer rectangle covers the exact one. The size is taken
        // from the rounded edges: x 1.2 with width 2.5 ends at 3.7, giving left 1, right 4 and
        // width 3. Rounding the width by itself could lose a pixel.
        const int32_t left = int32_t(std::floor(r.X)), top = int32_t(std::floor(r.Y));
        Bounds = TGPRect{left, top, int32_t(std::ceil(r.Right())) - left, int32_t(std::ceil(r.Bottom())) - top};
    }
    void Flatten(const IGPMatrixPtr& Matrix, float /*Flatness*/) override
    {
        // The matrix is applied before the curves are split, so the polygons are fitted to the
        // final size. The flatness argument is not used; Qt decides how finely to split. The fill
        // mode is kept.
        QPainterPath path = P().ToQPainterPath();
        if (const TNativeMatrix* m = OptionalNativeOf<TNativeMatrix>(Matrix))
            path = m->M.map(path);
        AssignPolygons(path);
    }
    void Widen(const IGPPenPtr& Pen, const IGPMatrixPtr& Matrix, float /*Flatness*/) override
    {
        const TNativePen* pen = NativeOf<TNativePen>(Pen);
        QPainterPathStroker stroker(pen->ToQPen());
        // The outline of the stroke is made before the matrix is applied, so the pen's width is
        // transformed together with the path. A pen is required here, whereas the matrix may be
        // absent.
        QPainterPath path = stroker.createStroke(P().ToQPainterPath());
        if (const TNativeMatrix* m = OptionalNativeOf<TNativeMatrix>(Matrix))
            path = m->M.map(path);
        AssignPolygons(path);
        // The outline of a stroke can overlap itself at joins and crossings. Under the alternate
        // rule those overlaps would become holes.
        P().FillMode = TGPFillMode::FillModeWinding;
    }
    void Outline(const IGPMatrixPtr& Matrix, float /*Flatness*/) override
    {
        QPainterPath path = P().ToQPainterPath();
        if (const TNativeMatrix* m = OptionalNativeOf<TNativeMatrix>(Matrix))
            path = m->M.map(path);
        // simplified works by the path's fill rule, which ToQPainterPath has set, and leaves
        // outlines without crossings. Its result is then flattened into straight figures.
        AssignPolygons(path.simplified());
        P().FillMode = TGPFillMode::FillModeWinding;
    }
    void Warp(const std::vector<TGPPointF>& DestPoints, const TGPRectF& SrcRect, const IGPMatrixPtr& Matrix,
              TGPWarpMode /*WarpMode*/, float /*Flatness*/) override
    {
        GDIP_ASSERT(!DestPoints.empty());
        if (DestPoints.size() < 3 || SrcRect.IsEmptyArea())
            GdipCheck(TGPStatus::InvalidParameter);
        QPolygonF src(QRectF(SrcRect.X, SrcRect.Y, SrcRect.Width, SrcRect.Height));
        // Qt makes a closed polygon of five points from a rectangle, the last repeating the first.
        // quadToQuad wants exactly four corners.
        src.removeLast();
        QPolygonF dst;
        // Three points or four are used and further ones are ignored. They arrive as upper-left,
        // upper-right, lower-left and lower-right. From (0,0), (10,0), (2,5) the fourth corner is
        // (10,0) + (2,5) - (0,0) = (12,5), and the swap below then puts it third, matching the
        // order of the source corners.
        for (size_t i = 0; i < 4; ++i) {
            if (i < DestPoints.size())
                dst << QPointF(DestPoints[i].X, DestPoints[i].Y);
        }
        if (dst.size() == 3) // the fourth corner of the parallelogram
            dst << dst[1] + dst[2] - dst[0];
        // Corners in the order upper-left, upper-right, lower-right, lower-left.
        std::swap(dst[2], dst[3]);
        QTransform warp;
        // Fails when no projective map exists between the two shapes, for instance when the
        // destination corners have collapsed. The path has not been touched at this point.
        if (!QTransform::quadToQuad(src, dst, warp))
            GdipCheck(TGPStatus::InvalidParameter);
        QPainterPath path = P().ToQPainterPath();
        if (const TNativeMatrix* m = OptionalNativeOf<TNativeMatrix>(Matrix))
            path = m->M.map(path);
        QPainterPath flat;
        // The path is split into straight pieces before warping, since a perspective map does not
        // turn a cubic into the cubic of its mapped control points. The warp mode is not used.
        for (const QPolygonF& poly : path.toSubpathPolygons()) {
            QPolygonF mapped = warp.map(poly);
            flat.addPolygon(mapped);
        }
        AssignPolygons(flat);
    }
    bool IsVisible(float X, float Y, const IGPGraphicsPtr& /*Graphics*/) const override
    {
        return P().ToQPainterPath().contains(QPointF(X, Y));
    }
    bool IsVisible(int32_t X, int32_t Y, const IGPGraphicsPtr& Graphics) const override
    {
        return IsVisible(float(X), float(Y), Graphics);
    }
    bool IsOutlineVisible(float X, float Y, const IGPPenPtr& Pen, const IGPGraphicsPtr& /*Graphics*/) const override
    {
        const TNativePen* pen = NativeOf<TNativePen>(Pen);
        QPen qpen = pen->ToQPen();
        // A very thin pen is widened to 1 for the test, so that a hairline can still be hit.
        qpen.setWidthF(std::max(1.0, qpen.widthF()));
        QPainterPathStroker stroker(qpen);
        QPainterPath stroke = stroker.createStroke(P().ToQPainterPath());
        // The stroke's outline may cover some places twice; winding counts those as inside, where
        // the alternate rule would see gaps.
        stroke.setFillRule(Qt::WindingFill);
        return stroke.contains(QPointF(X, Y));
    }
    bool IsOutlineVisible(int32_t X, int32_t Y, const IGPPenPtr& Pen, const IGPGraphicsPtr& Graphics) const override
    {
        return IsOutlineVisible(float(X), float(Y), Pen, Graphics);
    }

private:
    void AddLinesQ(const std::vector<QPointF>& pts)
    {
        GDIP_ASSERT(!pts.empty());
        P().AddFirst(pts[0]);
        for (size_t i = 1; i < pts.size(); ++i)
            P().AddPoint(pts[i], PathPointTypeLine);
    }
    void AddBeziersQ(const std::vector<QPointF>& pts)
    {
        GDIP_ASSERT(!pts.empty());
        // One start point plus three for each curve: 4, 7, 10 and so on. Seven points give two
        // joined curves, while six are refused because 5 is not divisible by 3.
        if (pts.size() < 4 || (pts.size() - 1) % 3 != 0)
            GdipCheck(TGPStatus::InvalidParameter);
        P().AddFirst(pts[0]);
        for (size_t i = 1; i < pts.size(); ++i)
            P().AddPoint(pts[i], PathPointTypeBezier);
    }
    void AddCurveQ(const std::vector<QPointF>& pts, int32_t offset, int32_t segments, float tension)
    {
        GDIP_ASSERT(!pts.empty());
        // The last point used is offset + segments and must exist. With 5 points and offset 1, 3
        // segments end at index 4 and pass, while 4 segments would need index 5. Points outside
        // the chosen range still shape the ends, because GdipCurvePoints looks at the neighbours
        // in the full list.
        if (pts.size() < 2 || offset < 0 || segments < 1 || offset + segments >= int32_t(pts.size()))
            GdipCheck(TGPStatus::InvalidParameter);
        const std::vector<QPointF> bez = GdipCurvePoints(pts, false, tension, offset, segments);
        P().AddFirst(bez[0]);
        for (size_t i = 1; i < bez.size(); ++i)
            P().AddPoint(bez[i], PathPointTypeBezier);
    }
    void AddClosedCurveQ(const std::vector<QPointF>& pts, float tension)
    {
        GDIP_ASSERT(!pts.empty());
        if (pts.size() < 3)
            GdipCheck(TGPStatus::InvalidParameter);
        // There are as many segments as points, since the last one leads back to the first. Three
        // points give 1 + 3*3 = 10 path points, the last equal to the first.
        const std::vector<QPointF> bez = GdipCurvePoints(pts, true, tension, 0, int(pts.size()));
        TNativePath& p = P();
        p.AddPoint(bez[0], PathPointTypeStart);
        for (size_t i = 1; i < bez.size(); ++i)
            p.AddPoint(bez[i], PathPointTypeBezier);
        p.CloseLast();
    }
    void AddPolygonQ(const std::vector<QPointF>& pts)
    {
        GDIP_ASSERT(!pts.empty());
        if (pts.size() < 3)
            GdipCheck(TGPStatus::InvalidParameter);
        TNativePath& p = P();
        p.AddPoint(pts[0], PathPointTypeStart);
        for (size_t i = 1; i < pts.size(); ++i)
            p.AddPoint(pts[i], PathPointTypeLine);
        p.CloseLast();
    }
    // Replaces the path by straight-line figures.
    void AssignPolygons(const QPainterPath& path)
    {
        TNativePath& p = P();
        // Only the points and types are replaced. The fill mode stays, so Widen and Outline set
        // theirs after this call.
        p.Points.clear();
        p.Types.clear();
        for (const QPolygonF& poly : path.toSubpathPolygons()) {
            if (poly.isEmpty())
                continue;
            // Qt repeats the first point at the end of a closed polygon; here the repeat is
            // dropped and the close flag says the same. A square of five polygon points becomes
            // four path points. The size test keeps a two-point polygon with equal ends from being
            // reduced to one point.
            const bool closed = poly.size() > 2 && poly.first() == poly.last();
            const int n = closed ? int(poly.size()) - 1 : int(poly.size());
            for (int i = 0; i < n; ++i)
                p.AddPoint(poly[i], i == 0 ? PathPointTypeStart : PathPointTypeLine);
            if (closed)
                p.Types.back() |= PathPointTypeCloseSubpath;
        }
        p.NewFigure = true;
    }
};

// ---------------------------------------------------------------------------
// Native region

QRectF TNativeRegion::InfiniteRect() { return QRectF(-4194304.0, -4194304.0, 8388608.0, 8388608.0); }

QPainterPath TNativeRegion::InfinitePath()
{
    // The infinite plane is represented by one very large but finite rectangle, so the boolean
    // operations need no special case for it. IsInfinite recognises it again by its bounds.
    QPainterPath p;
    p.addRect(InfiniteRect());
    return p;
}

bool TNativeRegion::IsInfinite() const
{
    // Both tests are needed: the bounds alone would also accept a plane with a hole cut out, and
    // the containment test alone would ignore the exact size. The rectangle is drawn in by 1 on
    // each side so that the test does not run along the path's own edge.
    return !Path.isEmpty() && Path.contains(InfiniteRect().adjusted(1, 1, -1, -1)) &&
           Path.boundingRect() == InfiniteRect();
}

// The region's combination with a shape; the modes of the library.
QPainterPath GdipCombine(const QPainterPath& a, const QPainterPath& b, TGPCombineMode mode)
{
    QPainterPath result;
    // Exclude and Complement are the same subtraction with the operands exchanged: a without b,
    // and b without a. Xor has no operation of its own in Qt and is built as the union less the
    // intersection. An unknown mode is an error.
    switch (mode) {
    case CombineModeReplace: result = b; break;
    case CombineModeIntersect: result = a.intersected(b); break;
    case CombineModeUnion: result = a.united(b); break;
    case CombineModeXor: result = a.united(b).subtracted(a.intersected(b)); break;
    case CombineModeExclude: result = a.subtracted(b); break;
    case CombineModeComplement: result = b.subtracted(a); break;
    default: GdipCheck(TGPStatus::InvalidParameter);
    }
    // The simplified result fills by the alternate rule without crossings.
    return result.simplified();
}

// Whether a region's path covers no area.
bool GdipPathIsEmpty(const QPainterPath& p)
{
    if (p.isEmpty())
        return true;
    // A cheap test that settles flat shapes, such as a lone line, before the polygons are built.
    const QRectF r = p.boundingRect();
    if (r.width() <= 0 || r.height() <= 0)
        return true;
    // Slivers left by the boolean operations have no area to speak of.
    double area = 0;
    for (const QPolygonF& poly : p.toFillPolygons())
        for (int i = 0; i < poly.size(); ++i) {
            // Sums twice the signed area by the shoelace formula, with the modulo joining the last
            // point to the first; a repeated end point adds 0. A sliver of 0.01 by 0.05 has area
            // 0.0005, below the limit of 0.001, and counts as empty.
            const QPointF a = poly[i], b = poly[(i + 1) % poly.size()];
            area += a.x() * b.y() - b.x() * a.y();
        }
    return std::abs(area) / 2 < 1e-3;
}

QPainterPath GdipRectPath(const QRectF& r)
{
    QPainterPath p;
    // A width or height of zero or less gives an empty path. Intersecting a region with such a
    // rectangle therefore empties it, and a union with it adds nothing.
    if (r.width() > 0 && r.height() > 0)
        p.addRect(r);
    return p;
}

// ---------------------------------------------------------------------------
// Region

class TGPRegionImpl final : public TGdiplusBase<IGPRegion, TNativeRegion>
{
public:
    using TGdiplusBase::TGdiplusBase;

    // Gives the region's path for reading and writing, also from const methods, so queries must
    // take care not to change it.
    QPainterPath& R() const { return Native()->Path; }

    IGPRegionPtr Clone() const override { return WrapRegion(new TNativeRegion(*Native())); }
    void MakeInfinite() override { R() = TNativeRegion::InfinitePath(); }
    void MakeEmpty() override { R() = QPainterPath(); }
    IGPBufferPtr GetData() const override
    {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            // The stream version is fixed so that the layout does not vary with the Qt in use.
            // TGPRegion::Create for region data reads with the same version and expects the same
            // leading tag; the two places must be changed together.
            out.setVersion(QDataStream::Qt_6_0);
            out << quint32(0x52474E31) << R(); // "RGN1"
        }
        if (bytes.isEmpty())
            return TGPBuffer::Create(nullptr, 0);
        // The byte array ends with this method, so its content is copied into a block of its own,
        // which is passed on to the buffer.
        auto* block = new uint8_t[size_t(bytes.size())];
        std::memcpy(block, bytes.constData(), size_t(bytes.size()));
        return TGPBuffer::Create(block, uint32_t(bytes.size()));
    }
    // Each set operation turns its operand, be it a rectangle, a path or another region, into a Qt
    // path and hands it to Combine with the mode. A new kind of operand needs just a conversion
    // like RectPath or PathOf.
    void Intersect(const TGPRect& Rect) override { Combine(RectPath(Rect), CombineModeIntersect); }
    void Intersect(const TGPRectF& Rect) override { Combine(RectPath(Rect), CombineModeIntersect); }
    void Intersect(const IGPGraphicsPathPtr& Path) override { Combine(PathOf(Path), CombineModeIntersect); }
    void Intersect(const IGPRegionPtr& Region) override { Combine(RegionOf(Region), CombineModeIntersect); }
    void Union(const TGPRect& Rect) override { Combine(RectPath(Rect), CombineModeUnion); }
    void Union(const TGPRectF& Rect) override { Combine(RectPath(Rect), CombineModeUnion); }
    void Union(const IGPGraphicsPathPtr& Path) override { Combine(PathOf(Path), CombineModeUnion); }
    void Union(const IGPRegionPtr& Region) override { Combine(RegionOf(Region), CombineModeUnion); }
    void Xor(const TGPRect& Rect) override { Combine(RectPath(Rect), CombineModeXor); }
    void Xor(const TGPRectF& Rect) override { Combine(RectPath(Rect), CombineModeXor); }
    void Xor(const IGPGraphicsPathPtr& Path) override { Combine(PathOf(Path), CombineModeXor); }
    void Xor(const IGPRegionPtr& Region) override { Combine(RegionOf(Region), CombineModeXor); }
    void Exclude(const TGPRect& Rect) override { Combine(RectPath(Rect), CombineModeExclude); }
    void Exclude(const TGPRectF& Rect) override { Combine(RectPath(Rect), CombineModeExclude); }
    void Exclude(const IGPGraphicsPathPtr& Path) override { Combine(PathOf(Path), CombineModeExclude); }
    void Exclude(const IGPRegionPtr& Region) override { Combine(RegionOf(Region), CombineModeExclude); }
    // Leaves the part of the operand that lies outside this region, the reverse of Exclude, which
    // leaves the part of this region outside the operand.
    void Complement(const TGPRect& Rect) override { Combine(RectPath(Rect), CombineModeComplement); }
    void Complement(const TGPRectF& Rect) override { Combine(RectPath(Rect), CombineModeComplement); }
    void Complement(const IGPGraphicsPathPtr& Path) override { Combine(PathOf(Path), CombineModeComplement); }
    void Complement(const IGPRegionPtr& Region) override { Combine(RegionOf(Region), CombineModeComplement); }
    void Translate(float DX, float DY) override
    {
        if (!Native()->IsInfinite())
            R().translate(DX, DY);
    }
    void Translate(int32_t DX, int32_t DY) override { Translate(float(DX), float(DY)); }
    void Transform(const IGPMatrixPtr& Matrix) override
    {
        // The matrix is unwrapped before the test for infinity, so it is required even when the
        // region then stays unchanged.
        const QTransform& m = NativeOf<TNativeMatrix>(Matrix)->M;
        if (!Native()->IsInfinite())
            R() = m.map(R());
    }
    void GetBounds(TGPRect& Rect, const IGPGraphicsPtr& Graphics) const override
    {
        TGPRectF r;
        GetBounds(r, Graphics);
        const int32_t left = int32_t(std::floor(r.X)), top = int32_t(std::floor(r.Y));
        Rect = TGPRect{left, top, int32_t(std::ceil(r.Right())) - left, int32_t(std::ceil(r.Bottom())) - top};
    }
    void GetBounds(TGPRectF& Rect, const IGPGraphicsPtr& /*Graphics*/) const override
    {
        // An empty region reports a zero rectangle at the origin. Without the test, a leftover
        // sliver would show up with its own position and size.
        const QRectF r = GdipPathIsEmpty(R()) ? QRectF() : R().boundingRect();
        Rect = TGPRectF{float(r.x()), float(r.y()), float(r.width()), float(r.height())};
    }
    HRGN GetHRGN(const IGPGraphicsPtr& /*Graphics*/) const override
    {
        if (Native()->IsInfinite())
            return nullptr; // the library's answer for the infinite region
        // Each polygon is rounded to whole coordinates, filled by the alternate rule and united
        // with the rest. The result is a newly allocated region to which no reference is kept
        // here, so it is the caller's to release.
        QRegion region;
        for (const QPolygonF& poly : R().toFillPolygons())
            region = region.united(QRegion(poly.toPolygon(), Qt::OddEvenFill));
        return new QRegion(region);
    }
    bool IsEmpty(const IGPGraphicsPtr& /*Graphics*/) const override { return GdipPathIsEmpty(R()); }
    bool IsInfinite(const IGPGraphicsPtr& /*Graphics*/) const override { return Native()->IsInfinite(); }
    bool IsVisible(const TGPPoint& Point, const IGPGraphicsPtr& Graphics) const override
    {
        return IsVisible(TGPPointF{float(Point.X), float(Point.Y)}, Graphics);
    }
    bool IsVisible(const TGPPointF& Point, const IGPGraphicsPtr& /*Graphics*/) const override
    {
        return R().contains(QPointF(Point.X, Point.Y));
    }
    bool IsVisible(const TGPRect& Rect, const IGPGraphicsPtr& Graphics) const override
    {
        return IsVisible(TGPRectF{float(Rect.X), float(Rect.Y), float(Rect.Width), float(Rect.Height)}, Graphics);
    }
    bool IsVisible(const TGPRectF& Rect, const IGPGraphicsPtr& /*Graphics*/) const override
    {
        // Any part of the rectangle inside the region.
        return !GdipPathIsEmpty(R().intersected(RectPath(Rect)));
    }
    bool Equals(const IGPRegionPtr& Region, const IGPGraphicsPtr& /*Graphics*/) const override
    {
        // Two regions are equal when neither has area outside the other. The points are not
        // compared, so the same shape built in different steps counts as equal, and so do shapes
        // that differ by slivers below the limit in GdipPathIsEmpty.
        const QPainterPath& other = RegionOf(Region);
        return GdipPathIsEmpty(R().subtracted(other)) && GdipPathIsEmpty(other.subtracted(R()));
    }
    IGPArrayPtr<TGPRectF> GetRegionScans(const IGPMatrixPtr& Matrix) const override
    {
        // The scans come from an integer region, so this version too returns whole numbers, merely
        // stored as floats.
        const std::vector<QRect> rects = Scans(Matrix);
        auto a = TGPArray<TGPRectF>::Create(int32_t(rects.size()));
        for (size_t i = 0; i < rects.size(); ++i)
            a->GetItemPtr()[i] = TGPRectF{float(rects[i].x()), float(rects[i].y()), float(rects[i].width()),
                                          float(rects[i].height())};
        return a;
    }
    IGPArrayPtr<TGPRect> GetRegionScansI(const IGPMatrixPtr& Matrix) const override
    {
        const std::vector<QRect> rects = Scans(Matrix);
        auto a = TGPArray<TGPRect>::Create(int32_t(rects.size()));
        for (size_t i = 0; i < rects.size(); ++i)
            a->GetItemPtr()[i] = TGPRect{rects[i].x(), rects[i].y(), rects[i].width(), rects[i].height()};
        return a;
    }

private:
    static QPainterPath RectPath(const TGPRectF& r) { return GdipRectPath(QRectF(r.X, r.Y, r.Width, r.Height)); }
    static QPainterPath RectPath(const TGPRect& r) { return GdipRectPath(QRectF(r.X, r.Y, r.Width, r.Height)); }
    static QPainterPath PathOf(const IGPGraphicsPathPtr& path)
    {
        return NativeOf<TNativePath>(path)->ToQPainterPath();
    }
    // Returns a reference into the other region, not a copy, so it may refer to this region's own
    // path when a region is combined with itself.
    static const QPainterPath& RegionOf(const IGPRegionPtr& region) { return NativeOf<TNativeRegion>(region)->Path; }
    void Combine(const QPainterPath& other, TGPCombineMode mode)
    {
        // The result is built completely before it replaces the path, which makes combining a
        // region with itself work. If it still covers the whole infinite rectangle, it is replaced
        // by the plain one, as the boolean operations may leave extra points or tiny deviations.
        QPainterPath result = GdipCombine(R(), other, mode);
        // Keep the infinite region recognisable after a union with it.
        if (result.boundingRect() == TNativeRegion::InfiniteRect() &&
            result.contains(TNativeRegion::InfiniteRect().adjusted(1, 1, -1, -1)))
            result = TNativeRegion::InfinitePath();
        R() = result;
    }
    std::vector<QRect> Scans(const IGPMatrixPtr& Matrix) const
    {
        // The matrix is applied to a copy before the shape is cut into integer rectangles, so the
        // scans are as fine as the target coordinates allow. QRegion then yields rectangles that
        // do not overlap.
        QPainterPath path = R();
        if (const TNativeMatrix* m = OptionalNativeOf<TNativeMatrix>(Matrix))
            path = m->M.map(path);
        QRegion region;
        for (const QPolygonF& poly : path.toFillPolygons())
            region = region.united(QRegion(poly.toPolygon(), Qt::OddEvenFill));
        return std::vector<QRect>(region.begin(), region.end());
    }
};

IGPRegionPtr WrapRegion(TNativeRegion* native)
{
    // Unlike WrapMatrix, this does not check that the library is started; the Create functions do
    // so before they allocate the native region.
    return std::make_shared<TGPRegionImpl>(native);
}

} // namespace MarletGdiPlus_

using MarletGdiPlus_::CheckStarted;
using MarletGdiPlus_::GdipRectPath;
using MarletGdiPlus_::GdipToQPoints;
using MarletGdiPlus_::NativeOf;
using MarletGdiPlus_::TGPGraphicsPathImpl;
using MarletGdiPlus_::TNativePath;
using MarletGdiPlus_::TNativeRegion;
using MarletGdiPlus_::WrapMatrix;
using MarletGdiPlus_::WrapRegion;

// ---------------------------------------------------------------------------
// Constructors

IGPMatrixPtr TGPMatrix::Create() { return WrapMatrix(QTransform()); }

IGPMatrixPtr TGPMatrix::Create(float M11, float M12, float M21, float M22, float DX, float DY)
{
    return WrapMatrix(QTransform(M11, M12, M21, M22, DX, DY));
}

IGPMatrixPtr TGPMatrix::Create(const TGPRectF& Rect, const TGPPlgPointsF& DstPlg)
{
    // Both sizes are divisors below. A negative size is let through and gives a mirrored matrix.
    if (Rect.Width == 0 || Rect.Height == 0)
        GdipCheck(TGPStatus::InvalidParameter);
    const TGPPointF p0 = DstPlg.Points[0], p1 = DstPlg.Points[1], p2 = DstPlg.Points[2];
    // The three points are where the rectangle's upper-left, upper-right and lower-left corners
    // go. For the rectangle (10, 20, 100, 50) and the points (0,0), (200,0), (0,100), m11 and m22
    // are 2 and the offset is (-20, -40); the corner (10, 20) then maps to (0, 0) and (110, 20) to
    // (200, 0).
    const double m11 = (p1.X - p0.X) / double(Rect.Width), m12 = (p1.Y - p0.Y) / double(Rect.Width);
    const double m21 = (p2.X - p0.X) / double(Rect.Height), m22 = (p2.Y - p0.Y) / double(Rect.Height);
    const double dx = p0.X - Rect.X * m11 - Rect.Y * m21;
    const double dy = p0.Y - Rect.X * m12 - Rect.Y * m22;
    return WrapMatrix(QTransform(m11, m12, m21, m22, dx, dy));
}

IGPMatrixPtr TGPMatrix::Create(const TGPRect& Rect, const TGPPlgPoints& DstPlg)
{
    TGPPlgPointsF f;
    for (int i = 0; i < 3; ++i)
        f.Points[i] = TGPPointF{float(DstPlg.Points[i].X), float(DstPlg.Points[i].Y)};
    return Create(TGPRectF{float(Rect.X), float(Rect.Y), float(Rect.Width), float(Rect.Height)}, f);
}

IGPGraphicsPathPtr TGPGraphicsPath::Create(TGPFillMode FillMode)
{
    CheckStarted();
    // The mode is checked before the native path is allocated, so a refused value leaves nothing
    // behind.
    if (FillMode != TGPFillMode::FillModeAlternate && FillMode != TGPFillMode::FillModeWinding)
        GdipCheck(TGPStatus::InvalidParameter);
    auto* native = new TNativePath;
    native->FillMode = FillMode;
    return std::make_shared<TGPGraphicsPathImpl>(native);
}

IGPGraphicsPathPtr TGPGraphicsPath::Create(const std::vector<TGPPointF>& Points, const std::vector<uint8_t>& Types,
                                           TGPFillMode FillMode)
{
    // The lists must have equal length, since the path's methods use one index for both.
    GDIP_ASSERT(!Points.empty() && Points.size() == Types.size());
    IGPGraphicsPathPtr path = Create(FillMode);
    // The fill mode check and the wrapping are left to the other Create; the points are then
    // written straight into the native path behind the handle. The type bytes are taken over as
    // given, without being checked for a sensible order.
    auto* native = static_cast<TNativePath*>(path->GetNativeHandle());
    native->Points = GdipToQPoints(Points);
    native->Types = Types;
    native->NewFigure = true;
    return path;
}

IGPGraphicsPathPtr TGPGraphicsPath::Create(const std::vector<TGPPoint>& Points, const std::vector<uint8_t>& Types,
                                           TGPFillMode FillMode)
{
    GDIP_ASSERT(!Points.empty() && Points.size() == Types.size());
    std::vector<TGPPointF> f;
    for (const TGPPoint& p : Points)
        f.push_back(TGPPointF{float(p.X), float(p.Y)});
    return Create(f, Types, FillMode);
}

IGPRegionPtr TGPRegion::Create()
{
    CheckStarted();
    auto* native = new TNativeRegion;
    // A region created without a shape covers everything, so it can be narrowed by Intersect or
    // Exclude. MakeEmpty is the way to start from nothing.
    native->Path = TNativeRegion::InfinitePath();
    return WrapRegion(native);
}

IGPRegionPtr TGPRegion::Create(const TGPRectF& Rect)
{
    CheckStarted();
    auto* native = new TNativeRegion;
    // A rectangle without area is accepted and gives an empty region.
    native->Path = GdipRectPath(QRectF(Rect.X, Rect.Y, Rect.Width, Rect.Height));
    return WrapRegion(native);
}

IGPRegionPtr TGPRegion::Create(const TGPRect& Rect)
{
    return Create(TGPRectF{float(Rect.X), float(Rect.Y), float(Rect.Width), float(Rect.Height)});
}

IGPRegionPtr TGPRegion::Create(const IGPGraphicsPathPtr& Path)
{
    CheckStarted();
    const TNativePath* path = NativeOf<TNativePath>(Path);
    auto* native = new TNativeRegion;
    // The path is converted once, so later changes to it do not affect the region. Its fill mode
    // comes along as the fill rule.
    native->Path = path->ToQPainterPath();
    return WrapRegion(native);
}

IGPRegionPtr TGPRegion::Create(const uint8_t* RegionData, int32_t Size)
{
    CheckStarted();
    if (!RegionData || Size <= 0)
        GdipCheck(TGPStatus::InvalidParameter);
    // The caller's bytes are wrapped without being copied. That suffices because they are read in
    // full before this function returns; the path read from them has its own storage.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(RegionData), Size);
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    QPainterPath path;
    in >> magic >> path;
    // Tag and path are read in one go and judged afterwards. Data that ends too early sets the
    // stream's status, and a wrong tag is caught even if the rest happens to read well. The native
    // region is allocated only after both tests.
    if (magic != 0x52474E31 || in.status() != QDataStream::Ok)
        GdipCheck(TGPStatus::InvalidParameter);
    auto* native = new TNativeRegion;
    native->Path = path;
    return WrapRegion(native);
}

IGPRegionPtr TGPRegion::Create(HRGN HRgn)
{
    CheckStarted();
    if (!HRgn)
        GdipCheck(TGPStatus::InvalidParameter);
    auto* native = new TNativeRegion;
    // The handle is only read and stays with the caller. Its rectangles are added one by one, and
    // the simplification below merges those that touch into common outlines. A handle to an empty
    // region gives an empty path.
    for (const QRect& r : *HRgn)
        native->Path.addRect(QRectF(r));
    native->Path = native->Path.simplified();
    return WrapRegion(native);
}

IGPRegionPtr TGPRegion::FromHRGN(HRGN HRgn)
{
    // Turns the library's error, such as the one for a null handle, into a null result. Other
    // exceptions pass through to the caller.
    try {
        return Create(HRgn);
    } catch (const EGdipError&) {
        return nullptr;
    }
}
