#include "ContentTypes.h"

#include "devtools/DevtoolsTypes.h"
#include "progress/GameTypes.h"
#include "slicing/SlicingTypes.h"

namespace app {

void RegisterContentTypes() {
    game::RegisterGameTypes();
    slicing::RegisterSlicingTypes();
    devtools::RegisterDevtoolsTypes();
}

} // namespace app
