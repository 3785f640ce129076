#pragma once

namespace slicing {

/// Registers the slicing components (SplitObject, SplitInput, CubeBehavior, CubeParentBehavior) for scene files,
/// copies and state dumps. Safe to call more than once.
void RegisterSlicingTypes();

} // namespace slicing
