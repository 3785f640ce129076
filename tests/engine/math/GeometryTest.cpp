#include "common/MathPrinters.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Bounds, TakesAFullSizeAndKeepsHalfExtents) {
    const Bounds b{{1, 2, 3}, {2, 4, 6}};
    EXPECT_EQ(b.extents, Vector3(1, 2, 3));
    EXPECT_EQ(b.Min(), Vector3(0, 0, 0));
    EXPECT_EQ(b.Max(), Vector3(2, 4, 6));
    EXPECT_EQ(b.Size(), Vector3(2, 4, 6));
    EXPECT_EQ(Bounds::FromMinMax({-1, -1, -1}, {3, 1, 1}), Bounds({1, 0, 0}, {4, 2, 2}));
}

TEST(Bounds, EncapsulateGrowsToCoverPointsAndBoxes) {
    Bounds b = Bounds::FromMinMax({0, 0, 0}, {1, 1, 1});
    b.Encapsulate(Vector3{-2, 0.5f, 3});
    EXPECT_EQ(b.Min(), Vector3(-2, 0, 0));
    EXPECT_EQ(b.Max(), Vector3(1, 1, 3));
    b.Encapsulate(Bounds::FromMinMax({0, -5, 0}, {0, 0, 0}));
    EXPECT_EQ(b.Min(), Vector3(-2, -5, 0));
    b.Encapsulate(Vector3{0, 0, 0});
    EXPECT_EQ(b.Min(), Vector3(-2, -5, 0));
}

TEST(Bounds, ContainsAndIntersectsIncludeTheFaces) {
    const Bounds b = Bounds::FromMinMax({0, 0, 0}, {1, 1, 1});
    EXPECT_TRUE(b.Contains({1, 1, 1}));
    EXPECT_TRUE(b.Contains({0.5f, 0, 0.5f}));
    EXPECT_FALSE(b.Contains({1.01f, 0.5f, 0.5f}));
    EXPECT_TRUE(b.Intersects(Bounds::FromMinMax({1, 1, 1}, {2, 2, 2})));
    EXPECT_FALSE(b.Intersects(Bounds::FromMinMax({1.1f, 0, 0}, {2, 1, 1})));
}

TEST(Plane, MeasuresSignedDistanceAlongItsUnitNormal) {
    const Plane p{Vector3{0, 2, 0}, Vector3{0, 3, 0}};
    EXPECT_EQ(p.normal, Vector3::Up());
    EXPECT_FLOAT_EQ(p.distance, -3.0f);
    EXPECT_FLOAT_EQ(p.GetDistanceToPoint({5, 4, -1}), 1.0f);
    EXPECT_TRUE(p.GetSide({0, 4, 0}));
    EXPECT_FALSE(p.GetSide({0, 2, 0}));
    EXPECT_EQ(p.ClosestPointOnPlane({5, 4, -1}), Vector3(5, 3, -1));
    const Plane f = p.Flipped();
    EXPECT_FLOAT_EQ(f.GetDistanceToPoint({5, 4, -1}), -1.0f);
}

TEST(Rect, ContainsItsMinimumEdgesButNotItsMaximumOnes) {
    const Rect r{10, 20, 30, 40};
    EXPECT_EQ(r.XMax(), 40.0f);
    EXPECT_EQ(r.YMax(), 60.0f);
    EXPECT_EQ(r.Center(), Vector2(25, 40));
    EXPECT_TRUE(r.Contains({10, 20}));
    EXPECT_FALSE(r.Contains({40, 30}));
    EXPECT_FALSE(r.Contains({20, 60}));
    EXPECT_FALSE(r.Contains({9.9f, 30}));
}

TEST(Ray, WalksAlongItsDirection) {
    const Ray ray{{1, 2, 3}, {0, 0, -1}};
    EXPECT_EQ(ray.GetPoint(2.5f), Vector3(1, 2, 0.5f));
}

TEST(Color, LerpClampsAndEqualityUsesTheSquaredDistance) {
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 3.0f), Color::White());
    EXPECT_EQ(Color::LerpUnclamped(Color::Clear(), Color::Red(), 2.0f), Color(2, 0, 0, 2));
    EXPECT_FALSE(Color::Red() == Color(1, 0, 0, 0.999f));
}

} // namespace
} // namespace engine
