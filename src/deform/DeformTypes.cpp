/*
 * Describes the MeshDeformer component to the engine's reflection by pairing field names with
 * member pointers, all in one chained registration that runs on the first call.
 */
#include "deform/DeformTypes.h"

#include "deform/MeshDeformer.h"
#include "engine/assets/Reflect.h"

namespace deform {

void RegisterDeformTypes() {
    // A function-local static is initialised once, even under concurrent calls, so later calls
    // skip the lambda.
    static const bool done = [] {
        using MeshDeformer::MeshDeformer;
        // The strings are separate from the member names: renaming a member leaves its registered
        // name unchanged.
        engine::RegisterComponent<MeshDeformer>("MeshDeformer")
            .Field("meshToDeform", &MeshDeformer::meshToDeform)
            .Field("useCollisions", &MeshDeformer::useCollisions)
            .Field("updateMeshCollider", &MeshDeformer::updateMeshCollider)
            .Field("meshColliderToUpdate", &MeshDeformer::meshColliderToUpdate)
            .Field("ignoreObjects", &MeshDeformer::ignoreObjects)
            .Field("useChunking", &MeshDeformer::useChunking)
            .Field("maxVertsPerChunk", &MeshDeformer::maxVertsPerChunk)
            .Field("minCollisionVelocity", &MeshDeformer::minCollisionVelocity)
            .Field("maxCollisionVelocity", &MeshDeformer::maxCollisionVelocity)
            .Field("deformationMagnitudeScale", &MeshDeformer::deformationMagnitudeScale)
            .Field("useThreading", &MeshDeformer::useThreading);
        return true;
    }();
    (void)done;
}

} // namespace deform
