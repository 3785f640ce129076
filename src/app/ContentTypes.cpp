#include "ContentTypes.h"

#include "deform/DeformTypes.h"
#include "progress/GameTypes.h"
#include "slicing/SlicingTypes.h"

namespace app {

void RegisterContentTypes() {
    game::RegisterGameTypes();
    slicing::RegisterSlicingTypes();
    deform::RegisterDeformTypes();
}

} // namespace app
