#include "engine/assets/Reflect.h"
#include "progress/GameTypes.h"

namespace game {

void RegisterCollectTypes() {}

} // namespace game
