#pragma once

#include "TestWorld.h"
#include "engine/canvas/Text.h"
#include "engine/input/Input.h"
#include "engine/math/Vector3.h"
#include "engine/scene/World.h"
#include "shooter/Bullet.h"
#include "shooter/Playershoot.h"
#include "shooter/ShooterTypes.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace shooter::testing {

inline void ExpectNear(engine::Vector3 actual, engine::Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

/// What a test scene holds besides the shooter: the projectile template and the power label can be left out or
/// stripped of a component, to show what a shot or the set-up does without them.
struct SceneOptions {
    /// Extra fields of the Playershoot, as JSON members (`"shotPower": 5`).
    std::string shooterFields = "";
    /// Pose members of the shooter node (`"position": [0, 1, 0], "rotation": [0, 90, 0]`).
    std::string shooterPose = "";
    bool withTemplate = true;
    bool templateBullet = true;
    bool templateBody = true;
    /// Extra fields of the template's Bullet and RigidBody.
    std::string bulletFields = "";
    std::string bodyFields = R"("useGravity": false)";
    bool withText = true;
    /// Further scene nodes, as JSON objects joined by commas.
    std::string extraNodes = "";
};

/// A headless world with the shooter types registered: one shooter, an inactive projectile template far from it
/// and a power label.
class ShooterWorld {
public:
    explicit ShooterWorld(const SceneOptions& o = {}) {
        RegisterShooterTypes();
        std::string shooter = R"({"name": "Shooter")" + (o.shooterPose.empty() ? "" : ", " + o.shooterPose) +
                              R"(, "components": [{"type": "Playershoot")";
        if (o.withTemplate)
            shooter += R"(, "bulletTemplate": "Projectile")";
        if (o.withText)
            shooter += R"(, "powerText": "Power")";
        if (!o.shooterFields.empty())
            shooter += ", " + o.shooterFields;
        shooter += "}]}";

        std::vector<std::string> parts{R"({"type": "SphereCollider", "radius": 0.1})"};
        if (o.templateBody)
            parts.push_back(R"({"type": "RigidBody", "mass": 5)" + (o.bodyFields.empty() ? "" : ", " + o.bodyFields) +
                            "}");
        if (o.templateBullet)
            parts.push_back(R"({"type": "Bullet")" + (o.bulletFields.empty() ? "" : ", " + o.bulletFields) + "}");
        std::string components;
        for (const auto& p : parts)
            components += (components.empty() ? "" : ", ") + p;
        const std::string projectile =
            R"({"name": "Projectile", "active": false, "position": [0, -50, 0], "components": [)" + components + "]}";

        std::string nodes = shooter;
        if (o.withTemplate)
            nodes += ", " + projectile;
        if (o.withText)
            nodes += R"(, {"name": "Power", "components": [{"type": "Text", "text": "unset"}]})";
        if (!o.extraNodes.empty())
            nodes += ", " + o.extraNodes;
        tw.Load(R"({"nodes": [)" + nodes + "]}");
    }

    engine::testing::TestWorld tw;

    engine::Node& ShooterNode() { return tw.Get("Shooter"); }
    Playershoot& Shooter() { return *ShooterNode().GetComponent<Playershoot>(); }
    engine::Input& In() { return tw.input(); }
    /// The projectile template, inactive, so that name lookups of the world pass it by.
    engine::Node& Template() {
        for (const auto& root : tw.world().Roots())
            if (root->Name() == "Projectile")
                return *root;
        throw std::runtime_error("no projectile template");
    }
    const std::string& PowerText() { return tw.Get("Power").GetComponent<engine::Text>()->text; }

    /// Every live projectile copy (the inactive template is not among them).
    std::vector<Bullet*> Shots() {
        std::vector<Bullet*> out;
        for (Bullet* b : tw.world().FindComponents<Bullet>())
            if (!b->GetNode().IsDestroyed())
                out.push_back(b);
        return out;
    }

    /// One frame with these inputs latched.
    void Click() {
        In().PushMouseButton(0, true);
        In().PushMouseButton(0, false);
    }
    void Escape() {
        In().PushKey(engine::KeyCode::Escape, true);
        In().PushKey(engine::KeyCode::Escape, false);
    }
    /// Wheel notches: positive away from the player.
    void Scroll(float notches) { In().Push({engine::InputEvent::Type::Scroll, 0, false, {0.0f, notches}}); }
};

} // namespace shooter::testing
