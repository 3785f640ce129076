/*
 * Tells the engine's reflection which slicing components exist and which of their fields it may
 * handle, each under a string name that must stay in step with whatever data refers to it.
 */
#include "slicing/SlicingTypes.h"

#include "engine/assets/Reflect.h"
#include "slicing/CubeBehavior.h"
#include "slicing/CubeParentBehavior.h"
#include "slicing/SplitInput.h"
#include "slicing/SplitObject.h"

namespace slicing {

void RegisterSlicingTypes() {
    // A local static is initialised once, even with concurrent callers, so later calls skip the
    // registrations.
    static const bool done = [] {
        engine::RegisterComponent<SplitMesh::SplitObject>("SplitObject")
            .Field("buildCaps", &SplitMesh::SplitObject::buildCaps)
            .Field("capUvRect", &SplitMesh::SplitObject::capUvRect);
        engine::RegisterComponent<SplitMesh::SplitInput>("SplitInput")
            .Field("sampleStep", &SplitMesh::SplitInput::sampleStep)
            .Field("viewCamera", &SplitMesh::SplitInput::viewCamera);
        engine::RegisterComponent<CubeBehavior>("CubeBehavior").Field("pieceParent", &CubeBehavior::pieceParent);
        engine::RegisterComponent<CubeParentBehavior>("CubeParentBehavior");
        return true;
    }();
    (void)done;
}

} // namespace slicing
