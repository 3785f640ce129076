#include "engine/math/Matrix4x4.h"

#include "common/MathPrinters.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

using testing::VectorNear;

struct Pose {
    Vector3 t;
    Vector3 euler;
    Vector3 s;
};

const std::vector<Pose> kPoses = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},          {{1, 2, 3}, {0, 90, 0}, {1, 1, 1}},
    {{-4, 0.5f, 10}, {30, -45, 60}, {2, 2, 2}}, {{0, -1, 0}, {10, 200, -35}, {0.5f, 3, 1.5f}},
    {{7, 7, 7}, {90, 0, 0}, {-1, 1, 1}},
};

const std::vector<Vector3> kPoints = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-2, 3.5f, 0.25f}};

TEST(Matrix4x4TRS, ScalesThenRotatesThenTranslates) {
    for (const Pose& pose : kPoses) {
        SCOPED_TRACE(::testing::PrintToString(pose.euler));
        const Quaternion r = Quaternion::Euler(pose.euler);
        const Matrix4x4 m = Matrix4x4::TRS(pose.t, r, pose.s);
        EXPECT_EQ(m, Matrix4x4::Translate(pose.t) * Matrix4x4::Rotate(r) * Matrix4x4::Scale(pose.s));
        for (const Vector3& p : kPoints) {
            const Vector3 expected = pose.t + r * Vector3::Scale(pose.s, p);
            EXPECT_TRUE(VectorNear(m.MultiplyPoint(p), expected, 1e-5f));
            EXPECT_TRUE(VectorNear(m.MultiplyPoint3x4(p), expected, 1e-5f));
            EXPECT_TRUE(VectorNear(m.MultiplyVector(p), r * Vector3::Scale(pose.s, p), 1e-5f));
        }
    }
}

TEST(Matrix4x4Layout, IsColumnMajorWithTranslationInTheLastColumn) {
    const Matrix4x4 m = Matrix4x4::Translate({5, 6, 7});
    EXPECT_EQ(m.m[12], 5.0f);
    EXPECT_EQ(m.m[13], 6.0f);
    EXPECT_EQ(m.m[14], 7.0f);
    EXPECT_EQ(m.At(0, 3), 5.0f);
    EXPECT_EQ(m.Transpose().At(3, 0), 5.0f);
}

TEST(Matrix4x4Multiply, AppliesTheRightOperandFirst) {
    const Matrix4x4 a = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    const Matrix4x4 b = Matrix4x4::TRS({-1, 0, 4}, Quaternion::Euler(45, 0, 10), {1, 3, 1});
    for (const Vector3& p : kPoints)
        EXPECT_TRUE(VectorNear((a * b).MultiplyPoint(p), a.MultiplyPoint(b.MultiplyPoint(p)), 1e-4f));
    EXPECT_EQ(a * Matrix4x4::Identity(), a);
}

TEST(Matrix4x4Inverse, UndoesEveryPose) {
    for (const Pose& pose : kPoses) {
        SCOPED_TRACE(::testing::PrintToString(pose.euler));
        const Matrix4x4 m = Matrix4x4::TRS(pose.t, Quaternion::Euler(pose.euler), pose.s);
        const Matrix4x4 inv = m.Inverse();
        EXPECT_EQ(m * inv, Matrix4x4::Identity());
        EXPECT_EQ(inv * m, Matrix4x4::Identity());
        for (const Vector3& p : kPoints)
            EXPECT_TRUE(VectorNear(inv.MultiplyPoint(m.MultiplyPoint(p)), p, 1e-4f));
    }
}

TEST(Matrix4x4Inverse, IsZeroForASingularMatrix) {
    EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).Inverse(), Matrix4x4::Zero());
}

TEST(Matrix4x4Perspective, MapsTheNearAndFarPlanesOfAViewDownMinusZ) {
    const Matrix4x4 p = Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.3f, 100);
    EXPECT_TRUE(VectorNear(p.MultiplyPoint({0, 0, -0.3f}), {0, 0, -1}, 1e-4f));
    EXPECT_TRUE(VectorNear(p.MultiplyPoint({0, 0, -100}), {0, 0, 1}, 1e-4f));
    // The top edge of the view at distance d sits at d·tan(30°).
    EXPECT_NEAR(p.MultiplyPoint({0, 10 * 0.57735027f, -10}).y, 1.0f, 1e-4f);
    // The projective inverse takes clip space back to the view.
    const Vector3 q{1.5f, -0.5f, -20};
    EXPECT_TRUE(VectorNear(p.Inverse().MultiplyPoint(p.MultiplyPoint(q)), q, 1e-3f));
}

TEST(Matrix4x4Ortho, MapsTheBoxToTheUnitCube) {
    const Matrix4x4 o = Matrix4x4::Ortho(0, 1080, 0, 1920, -1, 1);
    EXPECT_TRUE(VectorNear(o.MultiplyPoint({0, 0, 0}), {-1, -1, 0}, 1e-5f));
    EXPECT_TRUE(VectorNear(o.MultiplyPoint({1080, 1920, 0}), {1, 1, 0}, 1e-5f));
    EXPECT_TRUE(VectorNear(o.MultiplyPoint({540, 960, 0}), {0, 0, 0}, 1e-5f));
}

} // namespace
} // namespace engine
