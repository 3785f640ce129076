#pragma once

#include "engine/scene/Component.h"

#include <string>

namespace game {

/// Tells the player when progress is not being saved: child 0 (a box whose child 0 holds the text element) shows
/// while the settings store holds writes it could not store yet, or can store none in this run, each with its own
/// line, and hides again once the store saves.
class SaveNotice final : public engine::Component {
public:
    /// Level data: the line while failed writes wait to be retried, and the one when nothing can be saved.
    std::string retryingText;
    std::string cannotSaveText;

    SaveNotice();

protected:
    void Update() override;
};

} // namespace game
