/*
 * Holds a polygon's points with their colour and texture coordinates, edits them, and answers
 * geometric questions about them. Bounds, convexity and rectangle shape are cached in mutable
 * fields, and each is recomputed on demand only while its stale flag is set. Editing methods raise
 * the revision counter and mark stale only the caches their change can affect. Clipping runs from
 * GetClipState or Intersect through GetIntersectState and GetLineIntersectState down to
 * IntersectConvex. IntersectConvex then fills each new point's attributes through the
 * InterpolatePoint overloads and the barycentric helpers.
 */
#include "engine/math/PolygonF.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/io/AbstractProperty.h"
#include "engine/io/PropertyVector.h"
#include "engine/math/GameMath.h"
#include "engine/math/Matrix3x3.h"

namespace ZQ2 {

const RTTI* const PolygonF::rttis[] = {&BaseObject::rtti, nullptr};
const RTTI PolygonF::rtti("PolygonF", PolygonF::rttis);

namespace {

// Tolerance for the float edge tests in TriangleContainsPoint and GetBarycentricFractions;
// kSmallDouble plays the same part in GetLineIntersectState.
constexpr float kSmall = GameMath::SMALL_FLOAT;
constexpr double kSmallDouble = GameMath::SMALL_DOUBLE;
// IntersectConvex gives up after this many rounds, whatever the input.
constexpr int kMaxClipRounds = 1000;

// (a - p) x (b - p): positive when p lies right of a -> b on screen.
float EdgeTest(const Point_t<float>& p, const Point_t<float>& a, const Point_t<float>& b) {
    return (a.x - p.x) * (b.y - p.y) - (b.x - p.x) * (a.y - p.y);
}

bool WantsUV(const PointFlags& flags) { return flags.AreSet(POINT_UV); }
bool WantsColor(const PointFlags& flags) { return flags.AreSet(POINT_COLOR_ALPHA); }

// Byte of color starting at bit shift; shifts 0, 8, 16 and 24 cover all four channels.
uint32_t Channel(uint32_t color, int shift) { return (color >> shift) & 0xFFu; }

// Keeps a blended channel within 0..255 when a weight has gone negative or past 256, as the
// three-point blend's last weight can.
uint32_t ClampByte(long long v) { return static_cast<uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Weighted byte-wise blend; the weights add up to 256.
uint32_t BlendColors(const uint32_t* colors, const int* weights, int count) {
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        long long sum = 0;
        for (int k = 0; k < count; ++k)
            sum += (static_cast<long long>(Channel(colors[k], shift)) * weights[k]) >> 8;
        result |= ClampByte(sum) << shift;
    }
    return result;
}

// No edge of polygon sees p on its outer side.
bool InsideOrOn(const PolygonF& polygon, const PolygonPointF& p) {
    const int lines = polygon.GetLineCount();
    for (int i = 0; i < lines; ++i) {
        if (p.CalcSideOfLine(polygon.Get(i), polygon.Get(i + 1)) == LINESIDE_OUTER)
            return false;
    }
    return true;
}

// Turns a fraction into a weight out of 256. For example 0.5 gives 128, anything of 1 or more
// gives 256, and negatives or NaN give 0 because the test is written as !(w > 0).
int WeightOf(float fraction) {
    const float w = fraction * 256.0f;
    if (!(w > 0.0f))
        return 0;
    return w >= 256.0f ? 256 : static_cast<int>(w);
}

}  // namespace

PolygonF::PolygonF() = default;

PolygonF::PolygonF(const Rectangle_t<float>& rect) { ResetToRect(rect); }

PolygonF::PolygonF(AbstractProperty* prop) {
    // Marks every cache stale, so that bounds and shape are worked out from whatever points get
    // read in.
    SetAllStale();
    if (!prop)
        return;
    if (prop->GetType() == PROPERTY_VECTOR) {
        const PropertyVector* vector = prop->ToVector();
        for (const SmartPtr<AbstractProperty>& element : *vector) {
            // Null elements are skipped, so the point count can be below the vector's size.
            if (element)
                m_Points.push_back(PolygonPointF(element.Get()));
        }
        return;
    }
    if (prop->GetType() == PROPERTY_NODE)
        ResetToRect(Rectangle_t<float>(prop));
}

PolygonF::PolygonF(const PolygonF& other)
    : BaseObject(other),
      m_bBoundsStale(other.m_bBoundsStale),
      m_bConvexStale(other.m_bConvexStale),
      m_bRectStale(other.m_bRectStale),
      m_bIsRect(other.m_bIsRect),
      m_bIsConvex(other.m_bIsConvex),
      m_bClosed(other.m_bClosed),
      m_Points(other.m_Points),
      m_BoundingRect(other.m_BoundingRect) {}

// The same points have the same bounds and shape: the caches come along.
PolygonF& PolygonF::operator=(const PolygonF& other) {
    // The revision rises even on self-assignment.
    ++m_nRevision;
    if (this == &other)
        return *this;
    // Points of the same count are assigned over, not made anew.
    if (m_Points.size() == other.m_Points.size())
        std::copy(other.m_Points.begin(), other.m_Points.end(), m_Points.begin());
    else
        m_Points = other.m_Points;
    m_bClosed = other.m_bClosed;
    m_bBoundsStale = other.m_bBoundsStale;
    m_bConvexStale = other.m_bConvexStale;
    m_bRectStale = other.m_bRectStale;
    m_bIsRect = other.m_bIsRect;
    m_bIsConvex = other.m_bIsConvex;
    m_BoundingRect = other.m_BoundingRect;
    return *this;
}

PolygonF& PolygonF::operator=(const Rectangle_t<float>& rect) {
    ResetToRect(rect);
    return *this;
}

void PolygonF::SetAllStale() {
    m_bBoundsStale = true;
    m_bConvexStale = true;
    m_bRectStale = true;
}

void PolygonF::ResetToRect(const Rectangle_t<float>& rect) {
    m_BoundingRect = rect;
    ResetToBoundingRect();
}

void PolygonF::ResetToBoundingRect() {
    ++m_nRevision;
    // The region gives the corners as min and max, so the corners come out in top-left-first
    // clockwise order even when the rectangle's width or height is negative.
    const Region_t<float> r(m_BoundingRect);
    // Resizing keeps the existing points, so their colours survive; only the position and u, v are
    // written below.
    m_Points.resize(4);
    const float corners[4][4] = {
        {r.minX, r.minY, 0, 0}, {r.maxX, r.minY, 1, 0}, {r.maxX, r.maxY, 1, 1}, {r.minX, r.maxY, 0, 1}};
    for (int k = 0; k < 4; ++k) {
        PolygonPointF& p = m_Points[k];
        p.x = corners[k][0];
        p.y = corners[k][1];
        p.u = corners[k][2];
        p.v = corners[k][3];
    }
    // Kept with a positive size, as a recomputation would give it.
    m_BoundingRect.SetBounds(r);
    // The points are a known clockwise rectangle, so all three caches are set as known instead of
    // stale.
    m_bBoundsStale = false;
    m_bIsRect = true;
    m_bRectStale = false;
    m_bIsConvex = true;
    m_bConvexStale = false;
}

void PolygonF::Add(const PolygonPointF& point) {
    ++m_nRevision;
    m_Points.push_back(point);
    SetAllStale();
}

void PolygonF::Insert(int index, const PolygonPointF& point) {
    ++m_nRevision;
    // For example, with 3 points an index of -2 becomes 0 and 7 becomes 3, which appends.
    index = index < 0 ? 0 : (index > GetCount() ? GetCount() : index);
    m_Points.insert(m_Points.begin() + index, &point, &point + 1);
    SetAllStale();
}

void PolygonF::Insert(PolygonPointF* position, const PolygonPointF& point) {
    // The pointer must point into m_Points; the difference becomes an index, which the int
    // overload then clamps.
    Insert(static_cast<int>(position - m_Points.begin()), point);
}

void PolygonF::Erase(int index) {
    // The revision rises even when the index is rejected and nothing changes.
    ++m_nRevision;
    if (index < 0 || index >= GetCount())
        return;
    m_Points.erase(m_Points.begin() + index, m_Points.begin() + index + 1);
    SetAllStale();
}

void PolygonF::Erase(PolygonPointF* position) { Erase(static_cast<int>(position - m_Points.begin())); }

void PolygonF::Clear() {
    ++m_nRevision;
    m_Points.clear();
    SetAllStale();
}

int PolygonF::GetIdx(int i) const {
    const int count = GetCount();
    if (count == 0)
        return 0;
    // The C++ remainder keeps the sign of i, so negatives are shifted up. For example, -1 with 4
    // points gives 3, which is how Get(i + 1) wraps from the last point to the first.
    const int r = i % count;
    return r < 0 ? r + count : r;
}

PolygonPointF& PolygonF::At(int i) {
    // The caller may write through the returned reference, so the revision and every cache are
    // invalidated in advance.
    ++m_nRevision;
    SetAllStale();
    return m_Points[GetIdx(i)];
}

const PolygonPointF& PolygonF::Get(int i) const { return m_Points[GetIdx(i)]; }

void PolygonF::Reverse() {
    ++m_nRevision;
    m_Points.reverse();
    // The point set and its bounds are unchanged; only the winding order, and with it the
    // convexity test and the rectangle corner order, can change.
    m_bConvexStale = true;
    m_bRectStale = true;
}

void PolygonF::Translate(const Point_t<float>& offset) {
    ++m_nRevision;
    for (PolygonPointF& p : m_Points)
        p += offset;
    // Moving keeps shape and winding, so convexity and rectangle state stay valid.
    m_bBoundsStale = true;
}

void PolygonF::Transform(const Matrix3x3& m) {
    ++m_nRevision;
    if (TransformRectangle(m))
        return;
    for (PolygonPointF& p : m_Points)
        PolygonPointF::Transform(p, m);
    m_bConvexStale = true;
    // A mirroring matrix flips the winding, which makes the convexity test fail. Reversing then
    // restores clockwise order, and Reverse marks convexity stale again so that it is recomputed
    // for the new order.
    if (!IsConvex())
        Reverse();
    m_bBoundsStale = true;
    m_bRectStale = true;
}

// Moving and stretching by positive factors along the axes keeps each
// coordinate's order, so a rectangle stays one, convex and clockwise, and
// its bounds are its first and third corners: nothing to test again. The
// points get exactly the general formula's values, x * sx + y * 0 + tx
// being x * sx + tx.
bool PolygonF::TransformRectangle(const Matrix3x3& m) {
    // Requires a known, non-stale rectangle, no rotation or shear, strictly positive scales and a
    // plain affine bottom row; m(0, 2) and m(1, 2) are the translation.
    if (m_bRectStale || !m_bIsRect || m(0, 1) != 0.0f || m(1, 0) != 0.0f || !(m(0, 0) > 0.0f) ||
        !(m(1, 1) > 0.0f) || m(2, 0) != 0.0f || m(2, 1) != 0.0f || m(2, 2) != 1.0f)
        return false;
    const float sx = m(0, 0);
    const float sy = m(1, 1);
    const float tx = m(0, 2);
    const float ty = m(1, 2);
    for (PolygonPointF& p : m_Points) {
        p.x = sx * p.x + tx;
        p.y = sy * p.y + ty;
    }
    const PolygonPointF& first = m_Points[0];
    const PolygonPointF& third = m_Points[2];
    // With positive scales, corner 0 stays the minimum and corner 2 the maximum.
    m_BoundingRect.SetBounds(Region_t<float>(first.x, first.y, third.x, third.y));
    m_bBoundsStale = false;
    m_bIsConvex = true;
    m_bConvexStale = false;
    return true;
}

void PolygonF::Grow(float d) {
    ++m_nRevision;
    const int count = GetCount();
    // Fewer than two points have no edge to offset.
    if (count < 2)
        return;
    // Unit direction of every edge i -> i + 1, from the positions before the move.
    ZQVector<Point_t<float>> directions(count, count);
    for (int i = 0; i < count; ++i) {
        directions[i] = Get(i + 1) - Get(i);
        directions[i].Normalize();
    }
    for (int i = 0; i < count; ++i) {
        const Point_t<float>& in = directions[GetIdx(i - 1)];
        const Point_t<float>& out = directions[i];
        // Each point moves along the sum of the right-hand normals (dy, -dx) of its two edges. For
        // the top-left corner of a clockwise screen rectangle, in = (0, -1) and out = (1, 0), so x
        // moves by -d and y by -d, outwards on both axes.
        m_Points[i].x += d * (in.y + out.y);
        m_Points[i].y -= d * (in.x + out.x);
    }
    // Only the bounds are marked stale; convexity and rectangle state are kept.
    m_bBoundsStale = true;
}

void PolygonF::SetColor(unsigned int rgb) {
    ++m_nRevision;
    for (PolygonPointF& p : m_Points)
        p.color = (p.color & 0xFF000000u) | (rgb & 0x00FFFFFFu);
}

void PolygonF::SetComposedColor(unsigned int argb) {
    ++m_nRevision;
    for (PolygonPointF& p : m_Points)
        p.color = argb;
}

// A factor of 256 leaves its channel as it is, as 254 and 255 must.
// Points mostly share one colour, whose product is worked out once.
void PolygonF::MultiplyComposedColor(unsigned int argb) {
    ++m_nRevision;
    uint32_t factors[4];
    // False means every factor is 256, so no colour would change.
    if (!ComposedColorFactors(argb, factors))
        return;
    // Black stays black whatever the factors.
    uint32_t lastIn = 0;
    uint32_t lastOut = 0;
    for (PolygonPointF& p : m_Points) {
        if (p.color != lastIn) {
            lastIn = p.color;
            // For example, argb 0x80FFFFFF gives factors 256, 256, 256 and 128, so an opaque alpha
            // of 0xFF becomes 0xFF * 128 >> 8 = 127 and the other channels stay.
            lastOut = ScaleColor(lastIn, factors);
        }
        p.color = lastOut;
    }
}

void PolygonF::TransformUV(float left, float top, float width, float height, bool flipU, bool flipV) {
    ++m_nRevision;
    for (PolygonPointF& p : m_Points) {
        // Flipping is done on the old coordinate before scaling. For example, u = 0.25 with flipU,
        // left 0.5 and width 0.5 gives 0.5 + 0.5 * 0.75 = 0.875.
        const float u = flipU ? 1.0f - p.u : p.u;
        const float v = flipV ? 1.0f - p.v : p.v;
        p.u = left + width * u;
        p.v = top + height * v;
    }
}

void PolygonF::MapUVToPosition(float width, float height) {
    ++m_nRevision;
    for (PolygonPointF& p : m_Points) {
        p.u = width != 0.0f ? p.x / width : 0.0f;
        p.v = height != 0.0f ? p.y / height : 0.0f;
    }
}

const Rectangle_t<float>& PolygonF::GetBoundingRect() const {
    if (!m_bBoundsStale)
        return m_BoundingRect;
    // The flag is cleared first; every path below leaves m_BoundingRect matching the points.
    m_bBoundsStale = false;
    if (m_Points.empty()) {
        m_BoundingRect = Rectangle_t<float>();
        return m_BoundingRect;
    }
    // Starts from the empty region so that the first AddPoint sets both corners.
    Region_t<float> region = g_EmptyRegionF;
    GetMaxRegion(region);
    m_BoundingRect.SetBounds(region);
    return m_BoundingRect;
}

void PolygonF::GetMaxRegion(Region_t<float>& region) const {
    for (const PolygonPointF& p : m_Points)
        region.AddPoint(p.x, p.y);
}

bool PolygonF::IsRectangle() const {
    if (!m_bRectStale)
        return m_bIsRect;
    m_bRectStale = false;
    m_bIsRect = false;
    // Only four points can qualify; the answer is cached even when it is false.
    if (GetCount() != 4)
        return false;
    const PolygonPointF& p0 = m_Points[0];
    const PolygonPointF& p1 = m_Points[1];
    const PolygonPointF& p2 = m_Points[2];
    const PolygonPointF& p3 = m_Points[3];
    // Requires the corner order top left, top right, bottom right, bottom left; zero width or
    // height still qualifies. For example, (0,0),(2,0),(2,1),(0,1) passes, while the same corners
    // starting at (2,0) fail.
    m_bIsRect = p0.x == p3.x && p0.y == p1.y && p1.x == p2.x && p2.y == p3.y && p1.x >= p0.x && p3.y >= p0.y;
    return m_bIsRect;
}

bool PolygonF::IsConvex() const {
    if (!m_bConvexStale)
        return m_bIsConvex;
    m_bConvexStale = false;
    m_bIsConvex = true;
    const int count = GetCount();
    // Fewer than three points count as convex.
    if (count < 3)
        return true;
    for (int i = 0; i < count; ++i) {
        // (a - c) x (b - c) for three consecutive points a, b, c.
        if (EdgeTest(Get(i + 2), Get(i), Get(i + 1)) < 0.0f) {
            m_bIsConvex = false;
            break;
        }
    }
    return m_bIsConvex;
}

int PolygonF::GetLineCount() const {
    const int count = GetCount();
    if (m_bClosed)
        return count;
    // An open outline has no edge back from the last point to the first.
    return count > 0 ? count - 1 : 0;
}

float PolygonF::GetPerimeter() const {
    float perimeter = 0.0f;
    const int lines = GetLineCount();
    for (int i = 0; i < lines; ++i)
        perimeter += Get(i).DistanceTo(Get(i + 1));
    return perimeter;
}

bool PolygonF::EqualsFront(const PolygonPointF& point, const PointFlags& flags) const {
    return !m_Points.empty() && m_Points[0].Equals(point, flags);
}

bool PolygonF::EqualsBack(const PolygonPointF& point, const PointFlags& flags) const {
    return !m_Points.empty() && m_Points[GetCount() - 1].Equals(point, flags);
}

bool PolygonF::Contains(const PolygonPointF& p) const {
    // The bounding box rejects most far points cheaply before any edge test.
    if (!GetBoundingRect().Contains(p.x, p.y))
        return false;
    // Inside the bounds of a rectangle, every point is inside the rectangle itself.
    if (IsRectangle())
        return true;
    const int lines = GetLineCount();
    for (int i = 0; i < lines; ++i) {
        if (p.CalcSideOfLine(Get(i), Get(i + 1)) == LINESIDE_OUTER)
            return false;
    }
    return true;
}

bool PolygonF::Contains(const PolygonF& other) const {
    // A point or a segment counts as contained whatever it lies in.
    if (other.GetCount() < 3)
        return true;
    if (GetCount() < 3)
        return false;
    const int lines = GetLineCount();
    // Only the other's points are tested, against each of this polygon's edges; this is exact when
    // this polygon is convex.
    for (const PolygonPointF& p : other.m_Points) {
        for (int i = 0; i < lines; ++i) {
            if (p.CalcSideOfLine(Get(i), Get(i + 1)) == LINESIDE_OUTER)
                return false;
        }
    }
    return true;
}

bool PolygonF::TriangleContainsPoint(const Point_t<float>& p, const Point_t<float>& a, const Point_t<float>& b,
                                     const Point_t<float>& c) {
    // Accepts points up to kSmall outside an edge, so points on the edges count as inside.
    return EdgeTest(p, a, b) >= -kSmall && EdgeTest(p, b, c) >= -kSmall && EdgeTest(p, c, a) >= -kSmall;
}

int PolygonF::GetLineIntersectState(const PolygonPointF& a0, const PolygonPointF& a1, const PolygonPointF& b0,
                                    const PolygonPointF& b1, IntersectionResult* result) {
    const double dAx = static_cast<double>(a1.x) - a0.x;
    const double dAy = static_cast<double>(a1.y) - a0.y;
    const double dBx = static_cast<double>(b1.x) - b0.x;
    const double dBy = static_cast<double>(b1.y) - b0.y;
    const double ex = static_cast<double>(a0.x) - b0.x;
    const double ey = static_cast<double>(a0.y) - b0.y;
    // Solves a0 + t * dA = b0 + s * dB by cross products, with t running along a and s along b, in
    // double precision.
    const double denominator = dAx * dBy - dAy * dBx;
    const double nt = dBx * ey - dBy * ex;
    const double ns = dAx * ey - ex * dAy;

    if (std::fabs(denominator) <= kSmallDouble) {
        if (std::fabs(nt) <= kSmallDouble && std::fabs(ns) <= kSmallDouble)
            return LINES_ON_ONE_LINE;
        return LINES_PARALLEL;
    }
    const double t = nt / denominator;
    const double s = ns / denominator;
    // Each segment's start is included and its end excluded, so a crossing exactly at a shared
    // corner is counted for only one of the two edges meeting there.
    if (!(t >= -kSmallDouble && t < 1.0 && s >= -kSmallDouble && s < 1.0))
        return LINES_APART;
    // Only a segment b that ends on a's inner side (or on a) counts.
    const double side = (static_cast<double>(a0.x) - b1.x) * (static_cast<double>(a1.y) - b1.y) -
                        (static_cast<double>(a0.y) - b1.y) * (static_cast<double>(a1.x) - b1.x);
    if (side < 0.0)
        return LINES_APART;

    if (result) {
        // The result takes a0's colour and texture coordinates; only the position is replaced
        // below.
        static_cast<PolygonPointF&>(*result) = a0;
        if (std::fabs(t) <= kSmallDouble) {
            // A crossing at a0 itself adds no new point. fractionFirst is a0's weight in the a0 to
            // a1 blend, so it is 1 here and 1 - t otherwise; for example, t = 0.25 gives 0.75.
            result->fractionFirst = 1.0f;
            result->newPoint = false;
        } else {
            result->x = static_cast<float>(a0.x + dAx * t);
            result->y = static_cast<float>(a0.y + dAy * t);
            result->fractionFirst = static_cast<float>(1.0 - t);
            result->newPoint = true;
        }
        result->fractionSecond = static_cast<float>(1.0 - s);
    }
    return LINES_CROSSING;
}

int PolygonF::GetIntersectState(const PolygonF& other, int* mine, int* theirs) const {
    if (mine)
        *mine = -1;
    if (theirs)
        *theirs = -1;
    const int myLines = GetLineCount();
    const int theirLines = other.GetLineCount();
    for (int j = 0; j < theirLines; ++j) {
        for (int i = 0; i < myLines; ++i) {
            // The other polygon's edge is passed as a and this polygon's as b, so the crossing
            // found is where an edge of this polygon enters the other. The first hit in the order
            // edge j, then edge i, is reported.
            if (GetLineIntersectState(other.Get(j), other.Get(j + 1), Get(i), Get(i + 1), nullptr) ==
                LINES_CROSSING) {
                if (mine)
                    *mine = i;
                if (theirs)
                    *theirs = j;
                return LINES_CROSSING;
            }
        }
    }
    return LINES_APART;
}

int PolygonF::GetClipState(const PolygonF& other) const {
    if (GetCount() < 3 || other.GetCount() < 3)
        return CLIP_OUTSIDE;
    if (!GetBoundingRect().Intersects(other.GetBoundingRect()))
        return CLIP_OUTSIDE;
    if (IsRectangle()) {
        // Four shortcuts are tried in turn, all on bounding boxes. Disjoint boxes give outside.
        // This rectangle covering the other's box gives inside. Two overlapping rectangles give
        // partial. The other rectangle covering this box gives contained.
        if (GetBoundingRect().Contains(other.GetBoundingRect()))
            return CLIP_INSIDE;
        if (other.IsRectangle())
            return CLIP_PARTIAL;
    } else if (other.IsRectangle() && other.GetBoundingRect().Contains(GetBoundingRect())) {
        return CLIP_CONTAINED;
    }
    if (Contains(other))
        return CLIP_INSIDE;
    if (other.Contains(*this))
        return CLIP_CONTAINED;
    // A shared area with neither outline holding the other must show as a crossing of edges.
    return GetIntersectState(other, nullptr, nullptr) == LINES_CROSSING ? CLIP_PARTIAL : CLIP_OUTSIDE;
}

void PolygonF::Intersect(const PolygonF& other, PolygonF& out, const PointFlags& flags) const {
    if ((IsRectangle() && other.IsRectangle()) || (IsConvex() && other.IsConvex()))
        IntersectConvex(other, out, flags);
}

void PolygonF::IntersectConvex(const PolygonF& other, PolygonF& out, const PointFlags& flags) const {
    // Walks both outlines alternately from the first crossing: along one
    // polygon until its outline crosses into the other, then along the other.
    int i = 0;
    int j = 0;
    // On a crossing, i and j start at this polygon's edge and the other's edge that cross first.
    if (GetIntersectState(other, &i, &j) != LINES_CROSSING)
        return;
    const int startI = i;
    const int startJ = j;
    const int count = GetCount();
    const int otherCount = other.GetCount();
    const PointFlags position(POINT_POSITION);
    // out may already hold points; only those appended from here on can be rolled back.
    const int firstAppended = out.GetCount();
    bool walkThis = true;

    for (int round = 0; round < kMaxClipRounds; ++round) {
        IntersectionResult crossing;
        bool found = false;
        const int steps = walkThis ? count : otherCount;
        for (int step = 0; step < steps && !found; ++step) {
            const int state = walkThis
                                  ? GetLineIntersectState(other.Get(j), other.Get(j + 1), Get(i), Get(i + 1), &crossing)
                                  : GetLineIntersectState(Get(i), Get(i + 1), other.Get(j), other.Get(j + 1), &crossing);
            found = state == LINES_CROSSING;
            // With no crossing yet, the walked polygon moves to its next edge; steps caps this at
            // one full lap.
            if (!found)
                (walkThis ? i : j) += 1;
        }

        if (found) {
            const PolygonPointF& point = crossing;
            if (crossing.newPoint && !out.EqualsBack(point, position) && !out.EqualsFront(point, position)) {
                out.Add(point);
                if (!flags.IsEmpty()) {
                    // Both choices pick the weight of other.Get(j). When walkThis holds, other's
                    // edge is argument a, whose weight is fractionFirst; otherwise it is argument
                    // b, whose weight is fractionSecond.
                    const float fraction = walkThis ? crossing.fractionFirst : crossing.fractionSecond;
                    InterpolatePoint(out.At(-1), other.Get(j), other.Get(j + 1), fraction, flags);
                }
            }
            walkThis = !walkThis;
        } else {
            // No crossing ahead: the other outline's next corner lies inside.
            const bool fromThis = !walkThis;
            (fromThis ? i : j) += 1;
            // Corners of the other polygon keep their own attributes; corners of this polygon take
            // the other polygon's attributes at that position.
            const PolygonPointF point = fromThis ? Get(i) : other.Get(j);
            // Such a corner lies inside the other outline, unless the "crossing"
            // the walk began at was only a touch at a corner: then the outlines
            // do not overlap, and there is nothing to draw.
            if (!InsideOrOn(fromThis ? other : *this, point)) {
                // Removes only the points this call appended, so out is left as it was before the
                // call.
                while (out.GetCount() > firstAppended)
                    out.Erase(out.GetCount() - 1);
                return;
            }
            if (!out.EqualsFront(point, position) && !out.EqualsBack(point, position)) {
                out.Add(point);
                if (fromThis && !flags.IsEmpty())
                    other.InterpolatePoint(out.At(-1), flags);
            }
        }

        if (round > 0) {
            // The walk ends once the polygon to be walked next is back at its starting edge,
            // modulo its count; kMaxClipRounds stops it otherwise.
            const bool back = walkThis ? (j - startJ) % otherCount == 0 : (i - startI) % count == 0;
            if (back)
                break;
        }
    }
}

void PolygonF::InterpolatePoint(PolygonPointF& out, const PolygonPointF& a, const PolygonPointF& b, float t,
                                const PointFlags& flags) {
    if (WantsUV(flags)) {
        // t is a's weight. For example, t = 0.25 gives 0.25 * a.u + 0.75 * b.u, and a colour
        // weight of 64 against 192.
        out.u = t * a.u + (1.0f - t) * b.u;
        out.v = t * a.v + (1.0f - t) * b.v;
    }
    if (WantsColor(flags)) {
        const int w = WeightOf(t);
        const uint32_t colors[2] = {a.color, b.color};
        const int weights[2] = {w, 256 - w};
        out.color = BlendColors(colors, weights, 2);
    }
}

void PolygonF::InterpolatePoint(PolygonPointF& out, const PolygonPointF& a, const PolygonPointF& b,
                                const PolygonPointF& c, const float (&f)[3], const PointFlags& flags) {
    if (WantsUV(flags)) {
        out.u = f[0] * a.u + f[1] * b.u + f[2] * c.u;
        out.v = f[0] * a.v + f[1] * b.v + f[2] * c.v;
    }
    if (WantsColor(flags)) {
        const int w0 = WeightOf(f[0]);
        const int w1 = WeightOf(f[1]);
        const uint32_t colors[3] = {a.color, b.color, c.color};
        // The third weight takes the remainder of 256, so the weights always add up to 256 even
        // when it comes out negative; ClampByte then bounds each channel.
        const int weights[3] = {w0, w1, 256 - w0 - w1};
        out.color = BlendColors(colors, weights, 3);
    }
}

bool PolygonF::GetBarycentricFractions(const Point_t<float>& p, const Point_t<float>& a, const Point_t<float>& b,
                                       const Point_t<float>& c, float (&f)[3]) {
    // d0 and d1 are twice the signed areas of the triangle measured against edges b-c and c-a. A
    // zero value means the three points are collinear.
    const float d0 = (c.x - b.x) * (a.y - b.y) - (c.y - b.y) * (a.x - b.x);
    const float d1 = (a.x - c.x) * (b.y - c.y) - (a.y - c.y) * (b.x - c.x);
    if (d0 == 0.0f || d1 == 0.0f) {
        f[0] = f[1] = f[2] = 1.0f / 3.0f;
        return false;
    }
    // Each fraction is p's signed area against an edge divided by that of the opposite corner. For
    // a = (0,0), b = (1,0), c = (0,1) and p = a this gives 1, 0 and 0.
    f[0] = ((p.y - b.y) * (c.x - b.x) - (p.x - b.x) * (c.y - b.y)) / d0;
    f[1] = ((p.y - c.y) * (a.x - c.x) - (p.x - c.x) * (a.y - c.y)) / d1;
    f[2] = 1.0f - f[0] - f[1];
    return true;
}

void PolygonF::GetBarycentricFractions(const Point_t<float>& p, const Point_t<float>& a, const Point_t<float>& b,
                                       float& fa, float& fb) {
    // Measures along x unless the segment is nearly vertical, then along y. For a = (0,0), b =
    // (4,0) and p = (1,0), fa = 0.25 and fb = 0.75. A segment of near zero length gives 0.5 each.
    if (std::fabs(b.x - a.x) > kSmall)
        fa = (p.x - a.x) / (b.x - a.x);
    else if (std::fabs(b.y - a.y) > kSmall)
        fa = (p.y - a.y) / (b.y - a.y);
    else
        fa = 0.5f;
    fb = 1.0f - fa;
}

bool PolygonF::InterpolatePoint(PolygonPointF& p, const PointFlags& flags) const {
    const int count = GetCount();
    // Fans the polygon from point 0 into the triangles (0, k+1, k+2). The first triangle holding p
    // with non-degenerate fractions decides the result, so on an edge shared by two triangles the
    // earlier one wins.
    for (int k = 0; k + 2 < count; ++k) {
        const PolygonPointF& a = m_Points[0];
        const PolygonPointF& b = m_Points[k + 1];
        const PolygonPointF& c = m_Points[k + 2];
        float f[3];
        if (!TriangleContainsPoint(p, a, b, c) || !GetBarycentricFractions(p, a, b, c, f))
            continue;
        InterpolatePoint(p, a, b, c, f, flags);
        return true;
    }
    // Fallback values for a point that no triangle holds.
    if (WantsUV(flags)) {
        p.u = 0.0f;
        p.v = 0.0f;
    }
    if (WantsColor(flags))
        p.color = 0xFFFFFFFFu;
    return false;
}

void PolygonF::InterpolatePointsOf(PolygonF& target, const PointFlags& flags) const {
    // The target's points are written directly rather than through At, so its revision is raised
    // here. Its caches stay valid because only attributes change.
    ++target.m_nRevision;
    for (PolygonPointF& p : target.m_Points)
        InterpolatePoint(p, flags);
}

}  // namespace ZQ2
