#include "collect/N_PlayrCollisionEvent.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenShortcuts.h"
#include "player/FloatingJoystick.h"
#include "player/FollowCamera.h"
#include "player/PlayerMover.h"
#include "progress/N_AddMoney.h"
#include "progress/N_CoreController.h"
#include "ui/LevelUp.h"

namespace game {

using engine::Node;
using engine::Quaternion;
using engine::Vector3;

N_PlayrCollisionEvent::N_PlayrCollisionEvent()
    : Collector(RuleSet::Second, CollectorRules::SecondSet(), CollectTags::SecondSet()) {}

bool N_PlayrCollisionEvent::ShowMoneyLabel(int amount) {
    N_AddMoney* money = N_AddMoney::instance.GetAlive();
    if (!money)
        return false;
    money->ShowNum(amount);
    return true;
}

bool N_PlayrCollisionEvent::ReleasePile(Node& pile) {
    N_CoreController* core = pile.GetComponent<N_CoreController>();
    if (!core)
        return false;
    core->Release();
    return true;
}

// Upgrade.

void N_PlayrCollisionEvent::StartUpgrade() {
    engine::tween::Scale(GetNode(), Vector3::One() * kUpgradeShrinkScale, kUpgradeShrinkSeconds)
        .SetDelay(kUpgradeDelaySeconds)
        .OnComplete([self = engine::Handle<N_PlayrCollisionEvent>(this)] {
            if (N_PlayrCollisionEvent* c = self.GetAlive())
                c->SwapToUpgradedModel();
        });
}

void N_PlayrCollisionEvent::SwapToUpgradedModel() {
    Node& vehicle = GetNode();
    Node* box = cargoBox.GetAlive();
    if (!box)
        return;
    box->SetLocalScale(kUpgradedCargoBoxScale);
    box->SetLocalPosition(kUpgradedCargoBoxPosition);
    Node* effectNode = vehicle.GetChild(vehicle.ChildCount() - 2);
    engine::ParticleSystem* effect = effectNode ? effectNode->GetComponent<engine::ParticleSystem>() : nullptr;
    if (!effect)
        return;
    effect->Play();
    Node* baseModel = vehicle.GetChild(0);
    if (!baseModel)
        return;
    baseModel->SetActive(false);
    Node* upgraded = upgradedModel.GetAlive();
    if (!upgraded)
        return;
    upgraded->SetActive(true);
    Node* root = stackRoot.GetAlive();
    if (!root)
        return;
    root->SetParent(upgraded, true);
    root->SetLocalScale(Vector3::One());
    engine::tween::Scale(vehicle, Vector3::One(), kUpgradeShrinkSeconds)
        .OnComplete([self = engine::Handle<N_PlayrCollisionEvent>(this)] {
            if (N_PlayrCollisionEvent* c = self.GetAlive())
                c->Levelup();
        });
}

void N_PlayrCollisionEvent::Levelup() {
    Wait(kUpgradeSettleSeconds, [this] { ApplyUpgradedCollider(); });
}

void N_PlayrCollisionEvent::ApplyUpgradedCollider() {
    engine::BoxCollider* box = GetNode().GetComponent<engine::BoxCollider>();
    if (!box)
        return;
    box->SetSize(kUpgradedColliderSize);
    box->SetCenter(kUpgradedColliderCenter);
    if (LevelUp* panel = LevelUp::Get(GetWorld()))
        panel->isUpgrading = false;
}

// Return from the showcase.

void N_PlayrCollisionEvent::carback(bool isdone) {
    Node* showcase = showcaseNode.GetAlive();
    Node* rig = Rig();
    if (!showcase || !rig)
        return;
    // As in the finish glide, the rig turns before the vehicle moves inside it in every update.
    engine::tween::LocalRotate(*rig, rigStartRotation.EulerAngles(), kShowcaseGlideSeconds)
        .OnComplete([self = engine::Handle<N_PlayrCollisionEvent>(this), isdone] {
            if (N_PlayrCollisionEvent* c = self.GetAlive())
                c->OnBackInPlace(isdone);
        });
    engine::tween::Move(*showcase, showcaseStartPosition, kShowcaseGlideSeconds);
    engine::tween::Rotate(*showcase, showcaseStartRotation.EulerAngles(), kShowcaseGlideSeconds);
    engine::tween::Move(GetNode(), collectorStartPosition, kShowcaseGlideSeconds);
}

void N_PlayrCollisionEvent::OnBackInPlace(bool isdone) {
    PlayerMover* mover = Mover();
    if (!mover)
        return;
    mover->SetEnabled(true);
    FollowCamera* follow = Follow();
    if (!follow)
        return;
    follow->SetEnabled(true);
    engine::Collider* own = OwnCollider();
    if (!own)
        return;
    own->SetEnabled(true);
    FloatingJoystick* joystick = Joystick();
    if (!joystick)
        return;
    joystick->inputEnabled = true;
    Node* finish = finishTrigger.GetAlive();
    if (!finish || !SetMarker(*finish, 0, engine::Color::White()))
        return;
    engine::RigidBody* body = RigBody();
    if (!body)
        return;
    body->SetIsKinematic(false);
    if (isdone)
        return;
    Wait(kFinishRearmSeconds, [this] {
        Node* point = finishTrigger.GetAlive();
        engine::Collider* trigger = point ? point->GetComponent<engine::Collider>() : nullptr;
        if (trigger)
            trigger->SetEnabled(true);
    });
}

} // namespace game
