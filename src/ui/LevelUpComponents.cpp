/*
 * Finds the panel's images by node name on demand and keeps handles to them.
 */
#include "ui/LevelUpComponents.h"

#include "ui/UiStrings.h"

namespace game {

engine::Image* LevelUpComponents::optionImage() {
    return FindImage(optionImage_, UiStrings::LevelUpOptionImageName());
}

engine::Image* LevelUpComponents::statusImage() {
    return FindImage(statusImage_, UiStrings::LevelUpStatusImageName());
}

engine::Image* LevelUpComponents::FindImage(engine::Handle<engine::Image>& cache, const std::string& name) {
    if (engine::Image* cached = cache.GetAlive())
        return cached;
    engine::Node* node = FindBelow(name);
    // A failed search stores an empty handle, so the next call searches again and can find an
    // image added since.
    cache = engine::Handle<engine::Image>(node ? node->GetComponent<engine::Image>() : nullptr);
    return cache.Get();
}

} // namespace game
