/*
 * Tells the engine's reflection which components of this folder exist, under which names, and
 * which of their fields can be set from data. RegisterCollectTypes is the single entry point, and
 * both collector variants go through one template so that their field lists cannot drift apart.
 */
#include "collect/N_PlayrCollisionEvent.h"
#include "collect/PlayrCollisionEvent.h"
#include "collect/creatnode.h"
#include "collect/hoho.h"
#include "collect/jiekai.h"
#include "engine/assets/Reflect.h"
#include "engine/render/ParticleSystem.h"
#include "progress/GameTypes.h"

namespace game {

namespace {
// T needs all six members under exactly these names, or the instantiation does not compile. A
// field added here is registered for both collectors at once.
template <class T>
void RegisterCollector(const char* name) {
    engine::RegisterComponent<T>(name)
        .Field("stackRoot", &T::stackRoot)
        .Field("pickupBurst", &T::pickupBurst)
        .Field("upgradedModel", &T::upgradedModel)
        .Field("capacity", &T::capacity)
        .Field("cargoBox", &T::cargoBox)
        .Field("deliveriesToWin", &T::deliveriesToWin);
}
} // namespace

void RegisterCollectTypes() {
    RegisterCollector<PlayrCollisionEvent>("PlayrCollisionEvent");
    RegisterCollector<N_PlayrCollisionEvent>("N_PlayrCollisionEvent");
    engine::RegisterComponent<jiekai>("jiekai")
        .Field("variant", &jiekai::variant)
        .Field("bodiesRoot", &jiekai::bodiesRoot)
        .Field("extraBodiesRoot", &jiekai::extraBodiesRoot);
    // Each AtMost follows the field it limits, so rows and columns carry the same cap separately.
    engine::RegisterComponent<creatnode>("creatnode")
        .Field("nodeTemplate", &creatnode::nodeTemplate)
        .Field("rows", &creatnode::rows)
        .AtMost(creatnode::kMaxRowsOrColumns)
        .Field("columns", &creatnode::columns)
        .AtMost(creatnode::kMaxRowsOrColumns)
        .Field("spacingX", &creatnode::spacingX)
        .Field("spacingZ", &creatnode::spacingZ);
    engine::RegisterComponent<hoho>("hoho").Field("targetParent", &hoho::targetParent);
}

} // namespace game
