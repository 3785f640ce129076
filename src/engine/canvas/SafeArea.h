#pragma once

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"

namespace engine {

/// Keeps an element clear of the screen edges that the platform reports as hidden (notches, rounded corners): the
/// element's placement is read against the safe part of a parent that spans the screen. It moves the element only
/// when the insets change, so animations of its anchored position play undisturbed between changes.
class SafeArea final : public Component {
public:
    void Start() override { Apply(); }
    void Update() override { Apply(); }

private:
    void Apply();

    /// Offsets currently added to the element's lower-left and upper-right edges, in canvas units.
    Vector2 appliedMin_;
    Vector2 appliedMax_;
};

} // namespace engine
