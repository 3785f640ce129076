#include "ContentTypes.h"

#include "progress/GameTypes.h"
#include "slicing/SlicingTypes.h"

namespace app {

void RegisterContentTypes() {
    game::RegisterGameTypes();
    slicing::RegisterSlicingTypes();
}

} // namespace app
