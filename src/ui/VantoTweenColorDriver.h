#pragma once

#include "engine/canvas/Image.h"
#include "engine/math/Color.h"
#include "engine/math/Vector4.h"
#include "ui/VantoTweenDriverBase.h"

namespace game {

/// Drives the colour of the image on the node. Without an image a start does nothing.
class VantoTweenColorDriver final : public VantoTweenDriverBase {
public:
    VantoTweenColorDriver& DoColor(engine::Color target, float duration);
    /// The image's current colour with only its alpha changed.
    VantoTweenColorDriver& DoFade(float alpha, float duration);

protected:
    void Advance(float deltaSeconds) override;
    void SnapToTarget() override;

private:
    engine::Image* FindImage();

    engine::Color _target;
    /// RGBA per second.
    engine::Vector4 _speed;
    engine::Handle<engine::Image> _image;
    engine::Vector4 _nowColor;
    engine::Vector4 _targetColor;
};

} // namespace game
