#include "collect/creatnode.h"
#include "engine/assets/Reflect.h"
#include "progress/GameTypes.h"

namespace game {

void RegisterCollectTypes() {
    engine::RegisterComponent<creatnode>("creatnode")
        .Field("nodeTemplate", &creatnode::nodeTemplate)
        .Field("rows", &creatnode::rows)
        .Field("columns", &creatnode::columns)
        .Field("spacingX", &creatnode::spacingX)
        .Field("spacingZ", &creatnode::spacingZ);
}

} // namespace game
