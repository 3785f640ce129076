#pragma once

#include "engine/math/Vector2.h"
#include "engine/scene/Handle.h"
#include "engine/scene/WorldSystem.h"

#include <vector>

namespace engine {

class Button;
class Canvas;
class Graphic;
class World;

/// Routes the primary pointer to the interface at frame step 4, before the components' frame steps: a press over
/// a button arms it, a release over the same button while it is still interactable clicks it, once. The topmost
/// raycast target under the pointer takes the press; the button is the first enabled one at or above it.
/// The first canvas attaches it, so clicks work in headless runs too.
class EventSystem final : public WorldSystem {
public:
    explicit EventSystem(World& world) : world_(world) {}

    /// The topmost graphic that takes pointer presses at a screen pixel, or nullptr.
    Graphic* RaycastGraphic(Vector2 pixels) const;
    /// The button a press at a screen pixel would arm, or nullptr.
    Button* ButtonAt(Vector2 pixels) const;
    /// The button the pointer holds down, if any.
    Button* PressedButton() const;

    void FrameUpdate() override;

private:
    World& world_;
    Handle<Button> pressed_;
    /// A shown button that was pressed while it took no clicks; its release over it is a refused click.
    Handle<Button> refused_;
    // Kept between frames so that routing allocates nothing; refilled on every use.
    std::vector<Canvas*> canvases_;
    mutable std::vector<Canvas*> raycastCanvases_;
};

} // namespace engine
