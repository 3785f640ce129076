#pragma once

#include "engine/mesh/Mesh.h"

#include <memory>

namespace engine {

/// Built-in meshes, front faces outward, with uvs, normals and tangents.
namespace Primitives {

/// Unit cube centred on the origin: 24 vertices, 12 triangles.
std::shared_ptr<Mesh> Cube();
/// Closed unit-diameter UV sphere of `slices` around and `stacks` from pole to pole:
/// 2 · slices · (stacks − 1) triangles, poles as degenerate-free fans.
std::shared_ptr<Mesh> UvSphere(int slices, int stacks, float radius = 0.5f);
/// Closed cylinder of height 2 and radius 0.5 around the y axis.
std::shared_ptr<Mesh> Cylinder(int segments = 24);
/// A 10 × 10 plane on x/z facing up.
std::shared_ptr<Mesh> Plane();
/// A `size` × `size` square on x/z facing up, centred on the origin, of `cells` × `cells` quads sharing their
/// vertices ((cells + 1)² of them, row by row along +x, rows along +z); for meshes that bend or dent.
std::shared_ptr<Mesh> Grid(int cells, float size);
/// A unit quad on x/y facing −z (toward a default camera).
std::shared_ptr<Mesh> Quad();

} // namespace Primitives
} // namespace engine
