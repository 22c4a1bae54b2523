/*
 * Unit tests for PolygonF and PolygonPointF that build small polygons and check their answers
 * against worked numbers. Most polygons are clockwise on a y-down screen. The tests cover queries,
 * edits, clipping, colour arithmetic and reading from property data. Make, Area and Corners build
 * polygons from coordinate lists, measure signed area, and compare corner sets without regard to
 * start point or float noise. RegularPolygon and ReferenceOverlapArea support a seeded random
 * comparison of Intersect against an independent edge-by-edge cut. The last test requires every
 * mutating call to move GetRevision, because results worked out from the points are kept while the
 * revision stays the same.
 */
#include "engine/math/PolygonF.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Rand.h"
#include "engine/core/SmartPtr.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"
#include "engine/math/Matrix3x3.h"

namespace ZQ2 {
namespace {

// Points are added in the order given, so the caller's list fixes the winding. Attributes other
// than position keep whatever PolygonPointF's constructor sets.
PolygonF Make(std::initializer_list<std::pair<float, float>> points) {
    PolygonF polygon;
    for (const auto& p : points)
        polygon.Add(PolygonPointF(p.first, p.second));
    return polygon;
}

// Twice the signed area; positive for clockwise on screen (y down).
float Area(const PolygonF& polygon) {
    // Shoelace sum. At the last i, Get(i + 1) asks for index GetCount(), and Get wraps that back
    // to point 0. For the unit square (0,0),(1,0),(1,1),(0,1) the terms are 0, 1, 1 and 0, so the
    // sum is 2 and the area is 1.
    float sum = 0;
    for (int i = 0; i < polygon.GetCount(); ++i) {
        const PolygonPointF& a = polygon.Get(i);
        const PolygonPointF& b = polygon.Get(i + 1);
        sum += a.x * b.y - b.x * a.y;
    }
    return sum / 2;
}

// Rounding to thousandths makes clipped corners that differ only by float noise compare equal. The
// set ignores start index and order and collapses duplicates, so callers check the count
// separately.
std::set<std::pair<float, float>> Corners(const PolygonF& polygon) {
    std::set<std::pair<float, float>> corners;
    for (const PolygonPointF& p : polygon)
        corners.insert({std::round(p.x * 1000) / 1000, std::round(p.y * 1000) / 1000});
    return corners;
}

// A rectangle becomes four points, clockwise from the top left. Their u and v are the corners of
// the unit square.
TEST(PolygonF, RectanglesAreClockwiseFromTheTopLeft) {
    const PolygonF square(Rectangle_t<float>(0, 0, 1, 1));
    EXPECT_TRUE(square.IsRectangle());
    EXPECT_TRUE(square.IsConvex());
    ASSERT_EQ(square.GetCount(), 4);
    const float expected[4][4] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 1, 1}, {0, 1, 0, 1}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(square.Get(k).x, expected[k][0]);
        EXPECT_EQ(square.Get(k).y, expected[k][1]);
        EXPECT_EQ(square.Get(k).u, expected[k][2]);
        EXPECT_EQ(square.Get(k).v, expected[k][3]);
    }

    // The same four corners listed anticlockwise count as neither a rectangle nor convex, so both
    // checks depend on winding and not only on shape.
    const PolygonF anticlockwise = Make({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    EXPECT_FALSE(anticlockwise.IsRectangle());
    EXPECT_FALSE(anticlockwise.IsConvex());

    // A negative size spans the other way; the corners still start top left.
    PolygonF flipped;
    // (10, 10, -4, -2) covers x from 6 to 10 and y from 8 to 10. The first point is therefore (6,
    // 8), and the bounds come back with a positive size.
    flipped = Rectangle_t<float>(10, 10, -4, -2);
    EXPECT_TRUE(flipped.IsRectangle());
    EXPECT_EQ(flipped.Get(0).x, 6.0f);
    EXPECT_EQ(flipped.Get(0).y, 8.0f);
    EXPECT_EQ(flipped.GetBoundingRect(), Rectangle_t<float>(6, 8, 4, 2));
    EXPECT_TRUE(flipped.GetRTTI().DerivesFrom(BaseObject::rtti));
}

// ResetToRect reuses the points that already exist. Point 0 keeps its colour, while point 3, which
// did not exist before, gets the default 0xFFFFFFFF.
TEST(PolygonF, ResetKeepsColoursOfExistingPoints) {
    PolygonF polygon = Make({{5, 5}, {6, 6}});
    polygon.At(0).color = 0x11223344;
    polygon.ResetToRect(Rectangle_t<float>(0, 0, 2, 2));
    EXPECT_EQ(polygon.Get(0).color, 0x11223344u);
    EXPECT_EQ(polygon.Get(3).color, 0xFFFFFFFFu);
}

// Contains is half-open like Rectangle_t: the left and top boundaries count as inside, the right
// and bottom ones do not. So (0,0) is in the square, but (10,5) and (5,10) are not. The diamond's
// left corner (0,5) is in, and its right corner (10,5) and bottom corner (5,10) are out.
TEST(PolygonF, ContainsPoint) {
    const PolygonF square(Rectangle_t<float>(0, 0, 10, 10));
    const PolygonF diamond = Make({{5, 0}, {10, 5}, {5, 10}, {0, 5}});
    ASSERT_TRUE(diamond.IsConvex());
    struct Case {
        float x, y;
        bool inSquare, inDiamond;
    };
    const Case cases[] = {
        {5, 5, true, true},  {0, 0, true, false},  {0, 5, true, true},    {10, 5, false, false},
        {5, 10, false, false}, {1, 1, true, false}, {2.5f, 2.5f, true, true}, {-1, 5, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(square.Contains(PolygonPointF(c.x, c.y)), c.inSquare) << c.x << "," << c.y;
        EXPECT_EQ(diamond.Contains(PolygonPointF(c.x, c.y)), c.inDiamond) << c.x << "," << c.y;
    }
    EXPECT_FALSE(PolygonF().Contains(PolygonPointF(0, 0)));

    // The diamond touches the square only at the square's edge midpoints and still counts as
    // contained.
    EXPECT_TRUE(square.Contains(diamond));
    EXPECT_FALSE(diamond.Contains(square));
    EXPECT_TRUE(square.Contains(Make({{50, 50}, {60, 60}})));  // fewer than three points
    EXPECT_FALSE(Make({{0, 0}, {1, 1}}).Contains(square));

    // (2,2) lies on the hypotenuse x + y = 4, and TriangleContainsPoint counts points on an edge
    // as inside.
    EXPECT_TRUE(PolygonF::TriangleContainsPoint({1, 1}, {0, 0}, {4, 0}, {0, 4}));
    EXPECT_TRUE(PolygonF::TriangleContainsPoint({2, 2}, {0, 0}, {4, 0}, {0, 4}));  // on an edge
    EXPECT_FALSE(PolygonF::TriangleContainsPoint({3, 3}, {0, 0}, {4, 0}, {0, 4}));
}

// The points start as (0,0),(10,0),(10,10),(0,10). Each change below must refresh the cached
// bounds.
TEST(PolygonF, CachesFollowEveryChange) {
    PolygonF polygon(Rectangle_t<float>(0, 0, 10, 10));
    EXPECT_EQ(polygon.GetWidth(), 10.0f);
    polygon.At(2).x = 20;  // modifiable access
    EXPECT_EQ(polygon.GetWidth(), 20.0f);
    EXPECT_FALSE(polygon.IsRectangle());
    // After At(2).x = 20 the points are (0,0),(10,0),(20,10),(0,10). Moving by (5,-5) gives x from
    // 5 to 25 and y from -5 to 5.
    polygon.Translate(Point_t<float>(5, -5));
    EXPECT_EQ(polygon.GetBoundingRect(), Rectangle_t<float>(5, -5, 20, 10));
    // Erasing (25,5) leaves (5,-5),(15,-5),(5,5), which is 10 wide.
    polygon.Erase(2);
    EXPECT_EQ(polygon.GetWidth(), 10.0f);
    polygon.Insert(99, PolygonPointF(0, 100));  // clamped to the end
    EXPECT_EQ(polygon.Get(-1).y, 100.0f);
    // Erase ignores both -1 and 42 and leaves the polygon unchanged. Get, by contrast, wraps -1 to
    // the last point.
    polygon.Erase(-1);
    polygon.Erase(42);
    EXPECT_EQ(polygon.GetCount(), 4);
    // This Insert overload takes a pointer to the point to insert before. Here that is point 0, so
    // the new point becomes the first.
    polygon.Insert(polygon.begin() == nullptr ? nullptr : &polygon.At(0), PolygonPointF(1, 1));
    EXPECT_EQ(polygon.Get(0).x, 1.0f);
    // There are five points now: -1 wraps to 4, and 11 to 11 mod 5 = 1.
    EXPECT_EQ(polygon.GetIdx(-1), 4);
    EXPECT_EQ(polygon.GetIdx(11), 1);
    polygon.Clear();
    EXPECT_EQ(polygon.GetBoundingRect(), Rectangle_t<float>());

    Region_t<float> region = g_EmptyRegionF;
    // GetMaxRegion widens the given region by this polygon. Starting from the empty region,
    // (1,2,3,4) gives maxX 1 + 3 = 4 and maxY 2 + 4 = 6.
    PolygonF(Rectangle_t<float>(1, 2, 3, 4)).GetMaxRegion(region);
    EXPECT_EQ(region.maxX, 4.0f);
    EXPECT_EQ(region.maxY, 6.0f);
}

// A 3-4-5 triangle. Closed, it has three lines and a perimeter of 12. Opening it drops the closing
// edge of length 5, leaving two lines and a perimeter of 7.
TEST(PolygonF, LinesPerimeterAndEnds) {
    PolygonF polygon = Make({{0, 0}, {3, 0}, {3, 4}});
    EXPECT_EQ(polygon.GetLineCount(), 3);
    EXPECT_FLOAT_EQ(polygon.GetPerimeter(), 12.0f);
    polygon.SetClosed(false);
    EXPECT_EQ(polygon.GetLineCount(), 2);
    EXPECT_FLOAT_EQ(polygon.GetPerimeter(), 7.0f);
    EXPECT_TRUE(polygon.EqualsFront(PolygonPointF(0.0005f, 0), PointFlags(POINT_POSITION)));
    EXPECT_TRUE(polygon.EqualsBack(PolygonPointF(3, 4), PointFlags(POINT_POSITION)));
    EXPECT_FALSE(polygon.EqualsBack(PolygonPointF(3, 4.01f), PointFlags(POINT_POSITION)));
    EXPECT_FALSE(PolygonF().EqualsFront(PolygonPointF(), PointFlags(POINT_POSITION)));
}

// Equals compares only the attribute groups named in its flags. b differs from a by 0.0009 in x,
// which is within tolerance. b also differs in alpha only (0x00FFFFFF against the default
// 0xFFFFFFFF), so POINT_COLOR passes while POINT_ALPHA fails.
TEST(PolygonPointF, EqualitySidesAndDistances) {
    PolygonPointF a(1, 2);
    PolygonPointF b(1.0009f, 2);
    b.color = 0x00FFFFFF;
    EXPECT_TRUE(a.Equals(b, PointFlags(POINT_POSITION | POINT_COLOR)));
    EXPECT_FALSE(a.Equals(b, PointFlags(POINT_ALPHA)));
    b.u = 0.5f;
    EXPECT_FALSE(a.Equals(b, PointFlags(POINT_U)));
    EXPECT_TRUE(a.Equals(b, PointFlags(POINT_V)));

    const Point_t<float> from(0, 0), to(10, 0);
    // Along the top edge of a clockwise polygon on a y-down screen, the interior lies at greater
    // y. So (5,5) is INNER and (5,-5) is OUTER.
    EXPECT_EQ(PolygonPointF(5, 5).CalcSideOfLine(from, to), LINESIDE_INNER);  // below, y down
    EXPECT_EQ(PolygonPointF(5, 0).CalcSideOfLine(from, to), LINESIDE_ON);
    EXPECT_EQ(PolygonPointF(5, -5).CalcSideOfLine(from, to), LINESIDE_OUTER);

    EXPECT_FLOAT_EQ(PolygonPointF(3, 4).DistanceTo(Point_t<float>(0, 0)), 5.0f);
    EXPECT_FLOAT_EQ(PolygonPointF(3, 4).DistanceToSquared(Point_t<float>(0, 0)), 25.0f);
    EXPECT_FLOAT_EQ(PolygonPointF(5, -3).DistanceFromLine(from, to), 3.0f);
    // With from equal to to there is no line, and the result is the plain distance to that point:
    // 3-4-5 gives 5.
    EXPECT_FLOAT_EQ(PolygonPointF(3, 4).DistanceFromLine(from, from), 5.0f);
}

TEST(PolygonF, LineIntersectStates) {
    struct Case {
        PolygonPointF a0, a1, b0, b1;
        int state;
    };
    const Case cases[] = {
        {{0, 0}, {10, 0}, {0, 5}, {10, 5}, LINES_PARALLEL},
        {{0, 0}, {10, 0}, {5, 0}, {15, 0}, LINES_ON_ONE_LINE},
        {{0, 0}, {10, 0}, {5, -5}, {5, 5}, LINES_CROSSING},  // b ends on a's inner side
        {{0, 0}, {10, 0}, {5, 5}, {5, -5}, LINES_APART},     // b leaves a's inner side
        {{0, 0}, {10, 0}, {20, -5}, {20, 5}, LINES_APART},   // beyond a's end
        {{0, 0}, {10, 0}, {10, -5}, {10, 5}, LINES_APART},   // at a's end point: t = 1 is excluded
    };
    for (const Case& c : cases)
        EXPECT_EQ(PolygonF::GetLineIntersectState(c.a0, c.a1, c.b0, c.b1, nullptr), c.state)
            << c.b0.x << "," << c.b0.y << " -> " << c.b1.x << "," << c.b1.y;

    IntersectionResult r;
    // The crossing (2.5, 0) is 0.25 of the way along a and 5/20 = 0.25 of the way along b. Both
    // fractions come back as 0.75, the weight of each segment's start point.
    ASSERT_EQ(PolygonF::GetLineIntersectState({0, 0}, {10, 0}, {2.5f, -5}, {2.5f, 15}, &r), LINES_CROSSING);
    EXPECT_FLOAT_EQ(r.x, 2.5f);
    EXPECT_FLOAT_EQ(r.y, 0.0f);
    EXPECT_FLOAT_EQ(r.fractionFirst, 0.75f);
    EXPECT_FLOAT_EQ(r.fractionSecond, 0.75f);
    EXPECT_TRUE(r.newPoint);

    // A crossing at a0 itself gives a0, with all its attributes, as an old point.
    PolygonPointF a0(0, 0);
    a0.color = 0x12345678;
    // When the crossing falls exactly on a0, the result is a0 itself: newPoint is false, its
    // weight is 1, and its colour is copied.
    ASSERT_EQ(PolygonF::GetLineIntersectState(a0, {10, 0}, {0, -5}, {0, 5}, &r), LINES_CROSSING);
    EXPECT_FALSE(r.newPoint);
    EXPECT_EQ(r.fractionFirst, 1.0f);
    EXPECT_EQ(r.color, 0x12345678u);
}

// a spans 0..100 and b spans 50..150, so they cross at (100, 50). a's edge 1 runs from (100,0) to
// (100,100), and b's edge 0 runs from (50,50) to (150,50). The indices start at 7 to show they are
// overwritten. They become -1 when nothing crosses, and null outputs are allowed.
TEST(PolygonF, IntersectStateFindsTheFirstCrossingEdges) {
    const PolygonF a(Rectangle_t<float>(0, 0, 100, 100));
    const PolygonF b(Rectangle_t<float>(50, 50, 100, 100));
    int mine = 7, theirs = 7;
    EXPECT_EQ(a.GetIntersectState(b, &mine, &theirs), LINES_CROSSING);
    EXPECT_EQ(mine, 1);  // a's right edge
    EXPECT_EQ(theirs, 0);  // b's top edge
    const PolygonF apart(Rectangle_t<float>(200, 0, 10, 10));
    EXPECT_EQ(a.GetIntersectState(apart, &mine, &theirs), LINES_APART);
    EXPECT_EQ(mine, -1);
    EXPECT_EQ(theirs, -1);
    EXPECT_EQ(a.GetIntersectState(b, nullptr, nullptr), LINES_CROSSING);
}

// INSIDE means the drawn polygon lies within the clip, CONTAINED means it encloses the clip,
// PARTIAL means they overlap, and OUTSIDE means none of these. A rectangle clip inside a larger
// rectangle counts as PARTIAL, but a diamond clip inside the same rectangle counts as CONTAINED.
// In "bounds overlap", the corner (90,90) has x + y = 180, beyond the diamond's edge x + y = 150.
TEST(PolygonF, ClipStates) {
    const PolygonF clip(Rectangle_t<float>(0, 0, 100, 100));
    const PolygonF diamond = Make({{50, 0}, {100, 50}, {50, 100}, {0, 50}});
    struct Case {
        const char* name;
        PolygonF clip, drawn;
        int state;
    };
    const Case cases[] = {
        {"smaller rectangle inside", clip, PolygonF(Rectangle_t<float>(10, 10, 20, 20)), CLIP_INSIDE},
        {"larger rectangle, both rectangles", clip, PolygonF(Rectangle_t<float>(-10, -10, 200, 200)), CLIP_PARTIAL},
        {"larger rectangle around a diamond clip", diamond, PolygonF(Rectangle_t<float>(-10, -10, 200, 200)),
         CLIP_CONTAINED},
        {"apart", clip, PolygonF(Rectangle_t<float>(200, 0, 10, 10)), CLIP_OUTSIDE},
        {"touching", clip, PolygonF(Rectangle_t<float>(100, 0, 10, 10)), CLIP_OUTSIDE},
        {"diamond inside a rectangle clip", clip, diamond, CLIP_INSIDE},
        {"diamond overlapping", diamond, Make({{60, 60}, {200, 60}, {200, 200}, {60, 200}}), CLIP_PARTIAL},
        {"bounds overlap, shapes do not", diamond, Make({{90, 90}, {100, 90}, {100, 100}, {90, 100}}),
         CLIP_OUTSIDE},
        {"triangle inside a diamond", diamond, Make({{40, 40}, {60, 40}, {50, 60}}), CLIP_INSIDE},
        {"diamond inside a triangle", Make({{40, 45}, {60, 45}, {50, 55}}), diamond, CLIP_CONTAINED},
        {"too few points", clip, Make({{1, 1}, {2, 2}}), CLIP_OUTSIDE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.clip.GetClipState(c.drawn), c.state) << c.name;
}

// The squares overlap in 50..100 on both axes, an area of 50 × 50 = 2500. The area is positive
// because the result is clockwise.
TEST(PolygonF, ConvexClippingGivesEachOverlapCornerOnce) {
    const PolygonF a(Rectangle_t<float>(0, 0, 100, 100));
    const PolygonF b(Rectangle_t<float>(50, 50, 100, 100));
    PolygonF out;
    a.Intersect(b, out, PointFlags(0));
    EXPECT_EQ(out.GetCount(), 4);
    const std::set<std::pair<float, float>> expected = {{50, 50}, {100, 50}, {100, 100}, {50, 100}};
    EXPECT_EQ(Corners(out), expected);
    EXPECT_TRUE(out.IsConvex());
    EXPECT_FLOAT_EQ(Area(out), 2500.0f);

    // The same the other way round.
    PolygonF reverse;
    b.Intersect(a, reverse, PointFlags(0));
    EXPECT_EQ(Corners(reverse), expected);

    // A square cut by a diamond: an octagon of 4600 square pixels.
    const PolygonF diamond = Make({{50, 0}, {100, 50}, {50, 100}, {0, 50}});
    PolygonF octagon;
    diamond.Intersect(PolygonF(Rectangle_t<float>(10, 10, 80, 80)), octagon, PointFlags(0));
    EXPECT_EQ(octagon.GetCount(), 8);
    EXPECT_TRUE(octagon.IsConvex());
    EXPECT_NEAR(Area(octagon), 4600.0f, 0.01f);
}

TEST(PolygonF, ClippingCarriesColourAndTextureCoordinates) {
    // The drawn picture b: texture 0..1 across, black on the left, white on the right.
    const PolygonF a(Rectangle_t<float>(0, 0, 100, 100));
    // b spans 50..150, so the overlap's right side at x = 100 lies halfway across b. There u is
    // 0.5 and the grey is 255 / 2 rounded down, 0x7F.
    PolygonF b(Rectangle_t<float>(50, 50, 100, 100));
    b.At(0).color = b.At(3).color = 0xFF000000;
    b.At(1).color = b.At(2).color = 0xFFFFFFFF;
    PolygonF out;
    a.Intersect(b, out, PointFlags(POINT_COLOR_ALPHA | POINT_UV));
    ASSERT_EQ(out.GetCount(), 4);
    for (const PolygonPointF& p : out) {
        EXPECT_NEAR(p.u, (p.x - 50) / 100, 0.01f) << p.x << "," << p.y;
        EXPECT_NEAR(p.v, (p.y - 50) / 100, 0.01f) << p.x << "," << p.y;
        const unsigned int grey = p.x == 50 ? 0x00 : 0x7F;  // half way across: 0x7F
        EXPECT_EQ(p.color & 0x00FFFFFFu, grey << 16 | grey << 8 | grey) << std::hex << p.color;
        // Each weighted byte is rounded down on its own, so a blend of two
        // opaque colours comes out at 0xFE; b's own corner keeps 0xFF.
        const unsigned int alpha = p.x == 50 && p.y == 50 ? 0xFF : 0xFE;
        EXPECT_EQ(p.color >> 24, alpha) << p.x << "," << p.y;
    }
}

// A clockwise regular polygon.
PolygonF RegularPolygon(float cx, float cy, float radius, int sides, float turn) {
    PolygonF polygon;
    for (int k = 0; k < sides; ++k) {
        const float angle = turn + 6.2831853f * static_cast<float>(k) / static_cast<float>(sides);
        polygon.Add(PolygonPointF(cx + radius * std::cos(angle), cy + radius * std::sin(angle)));
    }
    return polygon;
}

// Reference area of the overlap: the other polygon cut by each edge of clip in turn.
float ReferenceOverlapArea(const PolygonF& clip, const PolygonF& other) {
    // Clips the other polygon against each edge of the clip in turn, keeping the points on the
    // inner side. The result is a true overlap only when the clip is convex and clockwise. An
    // empty shape ends the loop early and gives an area of 0.
    std::vector<Point_t<float>> shape;
    for (const PolygonPointF& p : other)
        shape.push_back(p);
    for (int e = 0; e < clip.GetCount() && !shape.empty(); ++e) {
        const Point_t<float> a = clip.Get(e), b = clip.Get(e + 1);
        // This is the cross product of a - p and b - p. It is positive when p is on the inner side
        // of a clockwise edge: for edge (0,0)→(10,0) and p = (5,5) it gives 25 + 25 = 50.
        auto side = [&](const Point_t<float>& p) { return (a.x - p.x) * (b.y - p.y) - (b.x - p.x) * (a.y - p.y); };
        std::vector<Point_t<float>> cut;
        for (size_t k = 0; k < shape.size(); ++k) {
            const Point_t<float> p = shape[k], q = shape[(k + 1) % shape.size()];
            const float sp = side(p), sq = side(q);
            if (sp >= 0)
                cut.push_back(p);
            // The edge from p to q changes side, so the crossing is added. sp / (sp - sq) is the
            // fraction of the way from p. For example, sp = 2 and sq = -6 give 0.25.
            if ((sp >= 0) != (sq >= 0))
                cut.push_back(p + (q - p) * (sp / (sp - sq)));
        }
        shape = cut;
    }
    float sum = 0;
    for (size_t k = 0; k < shape.size(); ++k) {
        const Point_t<float>& a = shape[k];
        const Point_t<float>& b = shape[(k + 1) % shape.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum / 2;
}

TEST(PolygonF, ConvexClippingAgreesWithAReferenceOnManyShapes) {
    // A fixed seed gives the same 2000 shape pairs on every run. The clip is centred at (50,50)
    // with radius 20..60, and its side count is 3 plus GetInt(0, 6).
    Rand random(2024);
    int partial = 0;
    for (int n = 0; n < 2000; ++n) {
        const PolygonF clip = RegularPolygon(50, 50, 20 + 40 * random.NextFloat(), 3 + random.GetInt(0, 6),
                                             6.3f * random.NextFloat());
        const PolygonF drawn = RegularPolygon(100 * random.NextFloat(), 100 * random.NextFloat(),
                                              5 + 60 * random.NextFloat(), 3 + random.GetInt(0, 6),
                                              6.3f * random.NextFloat());
        ASSERT_TRUE(clip.IsConvex());
        ASSERT_TRUE(drawn.IsConvex());
        // Only PARTIAL pairs are compared, since only they need a real cut. The tolerance is 1% of
        // the area plus 0.05.
        if (clip.GetClipState(drawn) != CLIP_PARTIAL)
            continue;
        ++partial;
        PolygonF out;
        clip.Intersect(drawn, out, PointFlags(POINT_POSITION));
        const float expected = ReferenceOverlapArea(clip, drawn);
        EXPECT_NEAR(Area(out), expected, 0.01f * expected + 0.05f) << "shape pair " << n;
    }
    // This guards against the random shapes rarely overlapping, which would leave the comparison
    // with little to check.
    EXPECT_GT(partial, 500);
}

TEST(PolygonF, NonConvexPolygonsAreNotClipped) {
    // The notch at (50,20) between (100,0) and (100,100) makes the arrow non-convex.
    const PolygonF arrow = Make({{0, 0}, {100, 0}, {50, 20}, {100, 100}, {0, 100}});
    ASSERT_FALSE(arrow.IsConvex());
    // out is given one point beforehand. A count that is still 1 afterwards shows that Intersect
    // left it untouched.
    PolygonF out = Make({{1, 1}});
    arrow.Intersect(PolygonF(Rectangle_t<float>(50, 50, 100, 100)), out, PointFlags(0));
    EXPECT_EQ(out.GetCount(), 1);

    // Outlines that only touch give nothing to draw: at most a flat outline.
    for (const Rectangle_t<float>& neighbour : {Rectangle_t<float>(10, 0, 10, 10), Rectangle_t<float>(10, 2, 10, 5),
                                                Rectangle_t<float>(20, 0, 10, 10)}) {
        PolygonF touching;
        PolygonF(Rectangle_t<float>(0, 0, 10, 10)).Intersect(PolygonF(neighbour), touching, PointFlags(0));
        EXPECT_LE(touching.GetCount(), 2) << neighbour.x << "," << neighbour.y;
        EXPECT_EQ(Area(touching), 0.0f);
    }
}

TEST(PolygonF, TransformKeepsTheClockwiseWinding) {
    PolygonF polygon(Rectangle_t<float>(0, 0, 10, 20));
    // Mirroring x reverses the order of the points. The positive area afterwards shows that
    // Transform restores clockwise winding, which keeps IsConvex true.
    polygon.Transform(Matrix3x3('x'));  // mirrored: x -> -x
    EXPECT_TRUE(polygon.IsConvex());
    EXPECT_GT(Area(polygon), 0.0f);
    EXPECT_EQ(polygon.GetBoundingRect(), Rectangle_t<float>(-10, 0, 10, 20));

    Matrix3x3 move;
    Matrix3x3::MakeTranslationMatrix(move, 5, 5);
    PolygonF moved(Rectangle_t<float>(0, 0, 10, 20));
    moved.Transform(move);
    EXPECT_TRUE(moved.IsRectangle());
    EXPECT_EQ(moved.Get(0).x, 5.0f);
}

// Grow(1) moves each edge out by 1, so a 10 × 10 square from 0 becomes 12 × 12 from -1. A single
// point has no edges and stays where it is.
TEST(PolygonF, GrowMovesEveryEdgeOutwards) {
    PolygonF square(Rectangle_t<float>(0, 0, 10, 10));
    square.Grow(1);
    EXPECT_EQ(square.GetBoundingRect(), Rectangle_t<float>(-1, -1, 12, 12));
    EXPECT_TRUE(square.IsRectangle());
    PolygonF single = Make({{3, 3}});
    single.Grow(5);
    EXPECT_EQ(single.Get(0).x, 3.0f);
}

TEST(PolygonF, Colours) {
    // SetColor replaces only rgb and keeps the alpha 0x80 set before.
    PolygonF polygon(Rectangle_t<float>(0, 0, 1, 1));
    polygon.SetComposedColor(0x80FF4020);
    polygon.SetColor(0x123456);
    EXPECT_EQ(polygon.Get(0).color, 0x80123456u);

    polygon.SetComposedColor(0xC8FF6420);
    // Factors 0xFE and 0xFF leave 0xC8FF6420 unchanged. With 0x80FFFF40, alpha 200 × 128 / 256 =
    // 100 = 0x64 and blue 32 × 64 / 256 = 8. Red and green, under 0xFF, stay.
    polygon.MultiplyComposedColor(0xFEFEFEFE);
    polygon.MultiplyComposedColor(0xFFFFFFFF);
    EXPECT_EQ(polygon.Get(1).color, 0xC8FF6420u);
    polygon.MultiplyComposedColor(0x80FFFF40);  // alpha halved, blue a quarter
    EXPECT_EQ(polygon.Get(2).color, 0x64FF6408u);

    // Points of different colours, each scaled on its own.
    polygon.At(0).color = 0x00000000u;
    polygon.At(1).color = 0xFFFFFFFFu;
    polygon.At(3).color = 0x10203040u;
    // The expected numbers fit channel × factor / 256 rounded down, with 0xFE leaving a channel
    // alone. White alpha gives 255 × 128 / 256 → 0x7F, and point 3's green 0x30 × 0x40 / 256 = 12
    // = 0x0C.
    polygon.MultiplyComposedColor(0x80FE4001);
    EXPECT_EQ(polygon.Get(0).color, 0x00000000u);
    EXPECT_EQ(polygon.Get(1).color, 0x7FFF3F00u);
    EXPECT_EQ(polygon.Get(2).color, 0x32FF1900u);
    EXPECT_EQ(polygon.Get(3).color, 0x08200C00u);
}

// A known rectangle moved or stretched along the axes takes a short way;
// its points, bounds and shape must be those of the general transform.
TEST(PolygonF, TransformedRectanglesMatchTheGeneralTransform) {
    // Per-point EXPECT_EQ rather than a tolerance, so the short way must give bit-identical
    // floats.
    const Matrix3x3 matrices[] = {
        Matrix3x3(1, 0, 123.456f, 0, 1, -7.25f, 0, 0, 1),   // moved
        Matrix3x3(2.5f, 0, 0.1f, 0, 0.75f, 3.3f, 0, 0, 1),  // stretched
        Matrix3x3(-1, 0, 40, 0, 1, 0, 0, 0, 1),             // mirrored: the general way
        Matrix3x3(0, 1, 0, -1, 0, 0, 0, 0, 1),              // turned: the general way
    };
    for (const Matrix3x3& m : matrices) {
        PolygonF rectangle(Rectangle_t<float>(1.5f, 2.25f, 31.7f, 32.1f));
        PolygonF general;
        for (const PolygonPointF& p : rectangle)
            general.Add(p);  // the same points, nothing known of their shape
        PolygonF copy;
        // Copy-assigning keeps what the polygon knows of being a rectangle, so copy takes the
        // short way while general, built point by point, does not.
        copy = rectangle;
        copy.Transform(m);
        general.Transform(m);
        ASSERT_EQ(copy.GetCount(), general.GetCount());
        for (int i = 0; i < copy.GetCount(); ++i) {
            EXPECT_EQ(copy.Get(i).x, general.Get(i).x) << i;
            EXPECT_EQ(copy.Get(i).y, general.Get(i).y) << i;
            EXPECT_EQ(copy.Get(i).u, general.Get(i).u) << i;
        }
        EXPECT_EQ(copy.GetBoundingRect(), general.GetBoundingRect());
        EXPECT_EQ(copy.IsConvex(), general.IsConvex());
        EXPECT_EQ(copy.IsRectangle(), general.IsRectangle());
    }
}

TEST(PolygonF, TextureCoordinates) {
    PolygonF polygon(Rectangle_t<float>(0, 0, 40, 20));
    // Offsets are 0.5 for u and 0.25 for v, scales are 0.5, and u is flipped. Point 2 starts at
    // (1,1): u flips to 0 and becomes 0.5, and v becomes 0.25 + 0.5 = 0.75.
    polygon.TransformUV(0.5f, 0.25f, 0.5f, 0.5f, true, false);
    EXPECT_FLOAT_EQ(polygon.Get(0).u, 1.0f);  // flipped: 1 - 0, then 0.5 + 0.5 * 1
    EXPECT_FLOAT_EQ(polygon.Get(0).v, 0.25f);
    EXPECT_FLOAT_EQ(polygon.Get(2).u, 0.5f);
    EXPECT_FLOAT_EQ(polygon.Get(2).v, 0.75f);
    // Point 2 at (40,20) maps to 40 / 80 and 20 / 40, giving 0.5 each.
    polygon.MapUVToPosition(80, 40);
    EXPECT_FLOAT_EQ(polygon.Get(2).u, 0.5f);
    EXPECT_FLOAT_EQ(polygon.Get(2).v, 0.5f);
    polygon.MapUVToPosition(0, 0);  // no size: no division by zero
    EXPECT_EQ(polygon.Get(2).u, 0.0f);
}

TEST(PolygonF, Interpolation) {
    PolygonPointF a, b, out;
    a.color = 0xFF0000FF;
    b.color = 0x00FF0000;
    a.u = 1;
    b.u = 0;
    // A fraction of 0.25 gives a a weight of 64/256. Alpha is 255 × 64 / 256 → 0x3F, red is 255 ×
    // 192 / 256 → 0xBF, blue is 0x3F, and u is 1 × 0.25 = 0.25.
    PolygonF::InterpolatePoint(out, a, b, 0.25f, PointFlags(POINT_COLOR_ALPHA | POINT_UV));
    EXPECT_EQ(out.color, 0x3FBF003Fu);  // a weighs 64/256, b 192/256
    EXPECT_FLOAT_EQ(out.u, 0.25f);

    PolygonPointF untouched;
    // Groups are interpolated only when named whole. POINT_COLOR without alpha, or u without v,
    // leaves out at its defaults.
    PolygonF::InterpolatePoint(untouched, a, b, 0.25f, PointFlags(POINT_COLOR | POINT_U));  // half groups
    EXPECT_EQ(untouched.color, 0xFFFFFFFFu);
    EXPECT_EQ(untouched.u, 0.0f);

    float f[3];
    // (1,1) = 0.25 × (4,0) + 0.25 × (0,4) + 0.5 × (0,0).
    EXPECT_TRUE(PolygonF::GetBarycentricFractions({1, 1}, {0, 0}, {4, 0}, {0, 4}, f));
    EXPECT_FLOAT_EQ(f[0], 0.5f);
    EXPECT_FLOAT_EQ(f[1], 0.25f);
    EXPECT_FLOAT_EQ(f[2], 0.25f);
    // Collinear corners make no triangle. The result is false, but the fractions it writes are
    // still finite.
    EXPECT_FALSE(PolygonF::GetBarycentricFractions({1, 1}, {0, 0}, {1, 1}, {2, 2}, f));
    EXPECT_TRUE(std::isfinite(f[0]));

    float fa, fb;
    // Only the position along the line matters. (3,7) projects to x = 3 on the line from (0,0) to
    // (4,0), and (9,3) projects to y = 3 on the vertical line of length 4.
    PolygonF::GetBarycentricFractions({3, 7}, {0, 0}, {4, 0}, fa, fb);
    EXPECT_FLOAT_EQ(fa, 0.75f);
    PolygonF::GetBarycentricFractions({9, 3}, {0, 0}, {0, 4}, fa, fb);
    EXPECT_FLOAT_EQ(fa, 0.75f);
    // When the two ends coincide, the split is even.
    PolygonF::GetBarycentricFractions({9, 3}, {1, 1}, {1, 1}, fa, fb);
    EXPECT_FLOAT_EQ(fa, 0.5f);
    EXPECT_FLOAT_EQ(fb, 0.5f);

    PolygonF picture(Rectangle_t<float>(0, 0, 100, 50));
    PolygonPointF inside(25, 10);
    // (25,10) in a 100 × 50 picture gives u = 25 / 100 and v = 10 / 50.
    EXPECT_TRUE(picture.InterpolatePoint(inside, PointFlags(POINT_UV)));
    EXPECT_FLOAT_EQ(inside.u, 0.25f);
    EXPECT_FLOAT_EQ(inside.v, 0.2f);
    PolygonPointF outside(150, 10);
    outside.u = 0.9f;
    outside.color = 0x12345678;
    // Outside the picture the result is false, and the requested groups are reset to their
    // defaults rather than kept.
    EXPECT_FALSE(picture.InterpolatePoint(outside, PointFlags(POINT_UV | POINT_COLOR_ALPHA)));
    EXPECT_EQ(outside.u, 0.0f);
    EXPECT_EQ(outside.color, 0xFFFFFFFFu);

    PolygonF clip = Make({{50, 0}, {100, 25}, {50, 50}});
    // Each point of clip gets the picture's u and v at its own position. (100,25) is on the right
    // edge, half way down.
    picture.InterpolatePointsOf(clip, PointFlags(POINT_UV));
    EXPECT_FLOAT_EQ(clip.Get(1).u, 1.0f);
    EXPECT_FLOAT_EQ(clip.Get(1).v, 0.5f);
}

TEST(PolygonF, ReadsPropertyData) {
    // Each Point node gives x and y from its strings and an optional colour. Without a colour the
    // default white stays. "#FF0000" reads as 0xFF0000, with alpha 0.
    SmartPtr<PropertyVector> points(new PropertyVector("polygon"));
    const char* coords[3][3] = {{"0", "0", "#FF0000"}, {"10", "0", nullptr}, {"5", "8.5", nullptr}};
    for (const auto& c : coords) {
        PropertyNode* node = new PropertyNode("", "Point");
        node->InsertProperty(new PropertyValue("x", std::string(c[0]), true));
        node->InsertProperty(new PropertyValue("y", std::string(c[1]), true));
        if (c[2])
            node->InsertProperty(new PropertyValue("color", std::string(c[2]), true));
        points->InsertProperty(node);
    }
    PolygonF fromVector(points.Get());
    ASSERT_EQ(fromVector.GetCount(), 3);
    EXPECT_EQ(fromVector.Get(2).y, 8.5f);
    EXPECT_EQ(fromVector.Get(0).color, 0xFF0000u);
    EXPECT_EQ(fromVector.Get(1).color, 0xFFFFFFFFu);
    EXPECT_EQ(fromVector.GetBoundingRect(), Rectangle_t<float>(0, 0, 10, 8.5f));

    SmartPtr<PropertyNode> rect(new PropertyNode("clip", "Rect"));
    rect->InsertProperty(new PropertyValue("width", std::string("30"), true));
    rect->InsertProperty(new PropertyValue("height", std::string("20"), true));
    // A Rect node without x or y starts at the origin.
    PolygonF fromNode(rect.Get());
    EXPECT_TRUE(fromNode.IsRectangle());
    EXPECT_EQ(fromNode.GetBoundingRect(), Rectangle_t<float>(0, 0, 30, 20));

    SmartPtr<PropertyValue> value(new PropertyValue("x", std::string("1")));
    // A plain value, or null, is neither a vector nor a node, and gives an empty polygon.
    EXPECT_EQ(PolygonF(value.Get()).GetCount(), 0);
    EXPECT_EQ(PolygonF(static_cast<AbstractProperty*>(nullptr)).GetCount(), 0);
}

// What is worked out from a polygon's points is kept while its revision
// stays: every way of changing a point must count.
TEST(PolygonF, EveryChangeOfThePointsCountsARevision) {
    const struct {
        const char* name;
        std::function<void(PolygonF&)> change;
    } cases[] = {
        {"assigned a polygon", [](PolygonF& p) { p = Make({{0, 0}, {5, 0}, {5, 5}, {0, 5}}); }},
        {"assigned a rectangle", [](PolygonF& p) { p = Rectangle_t<float>(1, 2, 3, 4); }},
        {"reset to a rectangle", [](PolygonF& p) { p.ResetToRect(Rectangle_t<float>(1, 2, 3, 4)); }},
        {"reset to its bounds", [](PolygonF& p) { p.ResetToBoundingRect(); }},
        {"a point added", [](PolygonF& p) { p.Add(PolygonPointF(1, 1)); }},
        {"a point inserted", [](PolygonF& p) { p.Insert(1, PolygonPointF(1, 1)); }},
        {"a point inserted before another", [](PolygonF& p) { p.Insert(&p.At(1), PolygonPointF(1, 1)); }},
        {"a point erased", [](PolygonF& p) { p.Erase(2); }},
        {"cleared", [](PolygonF& p) { p.Clear(); }},
        {"a point taken to change", [](PolygonF& p) { p.At(0).u = 0.5f; }},
        {"reversed", [](PolygonF& p) { p.Reverse(); }},
        {"translated", [](PolygonF& p) { p.Translate(Point_t<float>(1, 2)); }},
        {"transformed as a rectangle",
         [](PolygonF& p) {
             Matrix3x3 m;
             Matrix3x3::MakeTranslationMatrix(m, 1, 2);
             p.Transform(m);
         }},
        {"turned",
         [](PolygonF& p) {
             Matrix3x3 m;
             Matrix3x3::MakeRotationZMatrix(m, 0.5f);
             p.Transform(m);
         }},
        {"grown", [](PolygonF& p) { p.Grow(1.0f); }},
        {"coloured", [](PolygonF& p) { p.SetColor(0x123456); }},
        {"given a composed colour", [](PolygonF& p) { p.SetComposedColor(0x80123456u); }},
        {"tinted", [](PolygonF& p) { p.MultiplyComposedColor(0x80123456u); }},
        {"texture moved", [](PolygonF& p) { p.TransformUV(0.5f, 0.0f, 0.5f, 1.0f, true, false); }},
        {"texture mapped to positions", [](PolygonF& p) { p.MapUVToPosition(10.0f, 10.0f); }},
        {"points interpolated from another",
         [](PolygonF& p) { Make({{0, 0}, {20, 0}, {0, 20}}).InterpolatePointsOf(p, PointFlags(POINT_COLOR)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh rectangle. Even a change that leaves the points as they
        // were must count, such as resetting a rectangle to its own bounds.
        PolygonF polygon(Rectangle_t<float>(0, 0, 10, 10));
        const uint32_t before = polygon.GetRevision();
        c.change(polygon);
        EXPECT_NE(polygon.GetRevision(), before);
    }
}

}  // namespace
}  // namespace ZQ2
