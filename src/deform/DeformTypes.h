#pragma once

namespace deform {

/// Registers the deformation component (MeshDeformer) for scene files, copies and state dumps. Safe to call more
/// than once.
void RegisterDeformTypes();

} // namespace deform
