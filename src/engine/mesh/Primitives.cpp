#include "engine/mesh/Primitives.h"

#include <algorithm>
#include <cmath>

namespace engine::Primitives {

namespace {

struct Builder {
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<Vector3> n;
    std::vector<int> idx;

    int Add(Vector3 p, Vector2 t, Vector3 normal) {
        v.push_back(p);
        uv.push_back(t);
        n.push_back(normal);
        return static_cast<int>(v.size()) - 1;
    }
    void Tri(int a, int b, int c) { idx.insert(idx.end(), {a, b, c}); }
    std::shared_ptr<Mesh> Finish(const char* name) {
        auto m = std::make_shared<Mesh>();
        m->name = name;
        m->SetVertices(std::move(v));
        m->SetUv(std::move(uv));
        m->SetNormals(std::move(n));
        m->SetTriangles(idx, 0);
        m->RecalculateBounds();
        m->RecalculateTangents();
        return m;
    }
};

/// A quad whose front face looks along `normal`: corners counter-clockwise as seen from behind the face.
void Face(Builder& b, Vector3 center, Vector3 right, Vector3 up, Vector3 normal) {
    const int i0 = b.Add(center - right - up, {0, 0}, normal);
    const int i1 = b.Add(center - right + up, {0, 1}, normal);
    const int i2 = b.Add(center + right + up, {1, 1}, normal);
    const int i3 = b.Add(center + right - up, {1, 0}, normal);
    // Cross(up, right) must equal the normal for (i0, i1, i2) to face along it.
    if (Vector3::Dot(Vector3::Cross(up, right), normal) > 0.0f) {
        b.Tri(i0, i1, i2);
        b.Tri(i0, i2, i3);
    } else {
        b.Tri(i0, i2, i1);
        b.Tri(i0, i3, i2);
    }
}

} // namespace

std::shared_ptr<Mesh> Cube() {
    Builder b;
    const float h = 0.5f;
    Face(b, {0, 0, h}, {-h, 0, 0}, {0, h, 0}, {0, 0, 1});
    Face(b, {0, 0, -h}, {h, 0, 0}, {0, h, 0}, {0, 0, -1});
    Face(b, {h, 0, 0}, {0, 0, h}, {0, h, 0}, {1, 0, 0});
    Face(b, {-h, 0, 0}, {0, 0, -h}, {0, h, 0}, {-1, 0, 0});
    Face(b, {0, h, 0}, {h, 0, 0}, {0, 0, h}, {0, 1, 0});
    Face(b, {0, -h, 0}, {h, 0, 0}, {0, 0, -h}, {0, -1, 0});
    return b.Finish("builtin:cube");
}

std::shared_ptr<Mesh> UvSphere(int slices, int stacks, float radius) {
    Builder b;
    slices = std::max(3, slices);
    stacks = std::max(2, stacks);
    // Rings 0..stacks, poles duplicated per slice so that uvs stay continuous. The seam repeats the first
    // column's angle and the poles lie exactly on the axis, so that the surface closes bit for bit.
    for (int s = 0; s <= stacks; ++s) {
        const float phi = Mathf::PI * static_cast<float>(s) / static_cast<float>(stacks);
        const float ringRadius = s == 0 || s == stacks ? 0.0f : std::sin(phi);
        const float height = s == 0 ? 1.0f : s == stacks ? -1.0f : std::cos(phi);
        for (int l = 0; l <= slices; ++l) {
            const float theta = 2.0f * Mathf::PI * static_cast<float>(l % slices) / static_cast<float>(slices);
            const Vector3 dir{ringRadius * std::cos(theta), height, ringRadius * std::sin(theta)};
            b.Add(dir * radius,
                  {static_cast<float>(l) / static_cast<float>(slices),
                   1.0f - static_cast<float>(s) / static_cast<float>(stacks)},
                  dir);
        }
    }
    const int row = slices + 1;
    for (int s = 0; s < stacks; ++s)
        for (int l = 0; l < slices; ++l) {
            const int a = s * row + l, c = a + row;
            // The top and bottom rings collapse to the poles: one triangle per slice there.
            if (s != 0)
                b.Tri(a, a + 1, c);
            if (s != stacks - 1)
                b.Tri(a + 1, c + 1, c);
        }
    return b.Finish("builtin:sphere");
}

std::shared_ptr<Mesh> Cylinder(int segments) {
    Builder b;
    segments = std::max(3, segments);
    const float r = 0.5f, h = 1.0f;
    // The seam's last column repeats the first one's angle, so that both sides of the seam meet bit for bit.
    const auto angle = [segments](int i) {
        return 2.0f * Mathf::PI * static_cast<float>(i % segments) / static_cast<float>(segments);
    };
    for (int i = 0; i <= segments; ++i) {
        const float t = angle(i);
        const Vector3 dir{std::cos(t), 0, std::sin(t)};
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        b.Add(dir * r + Vector3{0, -h, 0}, {u, 0}, dir);
        b.Add(dir * r + Vector3{0, h, 0}, {u, 1}, dir);
    }
    for (int i = 0; i < segments; ++i) {
        const int a = i * 2;
        b.Tri(a, a + 1, a + 3);
        b.Tri(a, a + 3, a + 2);
    }
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap == 0 ? h : -h;
        const Vector3 normal{0, cap == 0 ? 1.0f : -1.0f, 0};
        const int center = b.Add({0, y, 0}, {0.5f, 0.5f}, normal);
        const int first = static_cast<int>(b.v.size());
        for (int i = 0; i <= segments; ++i) {
            const float t = angle(i);
            b.Add({std::cos(t) * r, y, std::sin(t) * r}, {0.5f + std::cos(t) * 0.5f, 0.5f + std::sin(t) * 0.5f},
                  normal);
        }
        for (int i = 0; i < segments; ++i) {
            if (cap == 0)
                b.Tri(center, first + i + 1, first + i);
            else
                b.Tri(center, first + i, first + i + 1);
        }
    }
    return b.Finish("builtin:cylinder");
}

std::shared_ptr<Mesh> Plane() {
    Builder b;
    Face(b, {0, 0, 0}, {5, 0, 0}, {0, 0, 5}, {0, 1, 0});
    return b.Finish("builtin:plane");
}

std::shared_ptr<Mesh> Grid(int cells, float size) {
    Builder b;
    cells = std::max(1, cells);
    const float step = size / static_cast<float>(cells);
    const auto fraction = [cells](int i) { return static_cast<float>(i) / static_cast<float>(cells); };
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            b.Add({-size / 2 + step * static_cast<float>(x), 0, -size / 2 + step * static_cast<float>(z)},
                  {fraction(x), fraction(z)}, {0, 1, 0});
    const int row = cells + 1;
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            const int a = z * row + x;
            b.Tri(a, a + row, a + 1);
            b.Tri(a + 1, a + row, a + row + 1);
        }
    // Not a "builtin:" resource: a grid has a size of its own, so no resource name can stand for it.
    return b.Finish("grid");
}

std::shared_ptr<Mesh> Quad() {
    Builder b;
    Face(b, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
    return b.Finish("builtin:quad");
}

} // namespace engine::Primitives
