#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "player/RuleSet.h"

#include <optional>
#include <string>

namespace game {

/// What both rule sets' level loaders share: the stored level number, its label, the copy of the level's content
/// template and the camera's field of view. Operations return false when they stopped at a missing reference.
class LevelLoader : public engine::Component {
public:
    /// Stored level number, 1-based; grows without bound.
    int level = 1;
    /// The copy of the current level's content.
    engine::Handle<engine::Node> levelRoot;
    /// Child 0 of this node holds the text element that shows the level number.
    engine::Handle<engine::Node> levelLabel;
    /// Number of distinct level resources; levels cycle through them.
    int levelCount = 30;

    /// Reads the stored level, shows it and returns its resource index; nothing when the label is missing.
    std::optional<int> ReadLevel();
    /// Copies the level resource of `index` into the scene as `levelRoot`, then fits the camera.
    bool LoadLevel(int index);
    /// Kills every running tween without completing it, replaces the level content and shows the start hint.
    bool Restart();

    /// The resource index of a level number: 1..levelCount, a multiple of the count giving the last.
    static int ResourceIndex(int levelNumber, int count);
    static std::string ResourceName(int index, RuleSet rules);
    /// Vertical field of view for a screen in pixels: 60° at the reference portrait shape, up to 64° for taller.
    static float FieldOfViewFor(int screenWidth, int screenHeight);

    RuleSet Rules() const { return rules_; }

protected:
    explicit LevelLoader(RuleSet rules) : rules_(rules) {}
    /// Creation handler: the subclass stores its instance first, then calls this.
    void Awake() override;
    /// Shows `level` on the label.
    bool ShowLevel();

private:
    RuleSet rules_;
};

} // namespace game
