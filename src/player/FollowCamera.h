#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/tween/Tween.h"
#include "player/RuleSet.h"

namespace game {

/// Keeps the camera at a fixed offset from the player rig and glides it into a closer, steeper close view or back
/// to the default view. Shared by CameraFollow and N_CameraFollow, which differ in how they find the camera and in
/// the close view's constants (FollowCamera::Constants). It moves the camera node only, never its own node.
class FollowCamera : public engine::Component {
public:
    /// What sets the two rule sets' follow cameras apart.
    struct Constants {
        RuleSet rules;
        /// The camera is the node with the camera tag (else the scene's main camera).
        bool cameraByTag;
        /// Close view offset = 0.8 × the camera's forward at creation + this.
        engine::Vector3 closeViewShift;
        engine::Vector3 closeViewEuler;
    };
    static constexpr float kCloseViewReach = 0.8f;

    engine::Handle<engine::Node> cameraNode;
    /// Camera world position minus this node's world position, at creation.
    engine::Vector3 followOffset;
    /// World position of the rig, written by the mover every physics step.
    engine::Vector3 targetPosition;
    /// Extra offset of the current view; only the view tweens write it.
    engine::Vector3 viewOffset;
    engine::Quaternion defaultRotation;
    engine::Vector3 closeViewOffset;
    engine::Vector3 closeViewEuler;
    engine::Tween offsetTween;
    engine::Tween rotationTween;

    /// Glides to the close view; from the default view it lasts exactly 1 s.
    void SwitchToCloseView();
    /// Glides back to the default view over a time that follows the camera's height change.
    void SwitchToDefaultView();

    /// Glide durations in seconds for a view offset height `h` and a camera forward's vertical component `fy`.
    static float CloseViewSeconds(float h, float fy);
    static float DefaultViewSeconds(float h, float fy);

    /// The follow camera of `rules` on `node`, or nullptr.
    static FollowCamera* On(const engine::Node& node, RuleSet rules);

    const Constants& GetConstants() const { return *constants_; }
    RuleSet Rules() const { return constants_->rules; }

protected:
    explicit FollowCamera(const Constants& constants) : constants_(&constants) {}
    void Awake() override;
    /// The follow step.
    void Update() override;

private:
    void KillViewTweens();
    void StartGlide(engine::Vector3 offset, engine::Quaternion rotation, float seconds);

    const Constants* constants_;
};

} // namespace game
