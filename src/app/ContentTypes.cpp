/*
 * Gathers the type registration of five modules in one call; a further module's component types
 * need their own line here.
 */
#include "ContentTypes.h"

#include "deform/DeformTypes.h"
#include "devtools/DevtoolsTypes.h"
#include "progress/GameTypes.h"
#include "shooter/ShooterTypes.h"
#include "slicing/SlicingTypes.h"

namespace app {

void RegisterContentTypes() {
    game::RegisterGameTypes();
    slicing::RegisterSlicingTypes();
    shooter::RegisterShooterTypes();
    devtools::RegisterDevtoolsTypes();
    deform::RegisterDeformTypes();
}

} // namespace app
