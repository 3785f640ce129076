#pragma once

#include "engine/scene/Component.h"

namespace game {

/// A hint that says how to earn coins ("fill the truck, unload at the pad") fades out once the player has done it:
/// the first coin the wallet gains while it shows. The hint's graphic on the same node fades; it stays
/// faded for the rest of the run.
class HintFade final : public engine::Component {
public:
    float fadeSeconds = 0.6f;

protected:
    void Update() override;

private:
    int lastBalance_ = 0;
    bool primed_ = false;
    bool done_ = false;
};

} // namespace game
