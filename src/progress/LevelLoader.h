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
    /// Stored level number, 1-based; grows by one a won level, staying at the largest int once there.
    int level = 1;
    /// The copy of the current level's content.
    engine::Handle<engine::Node> levelRoot;
    /// Child 0 of this node holds the text element that shows the level number.
    engine::Handle<engine::Node> levelLabel;
    /// Number of distinct level resources; levels cycle through them.
    int levelCount = 30;
    /// Child 0 of this node holds the text element that shows a timed level's remaining time; hidden otherwise.
    engine::Handle<engine::Node> timerLabel;

    /// Reads the stored level, shows it and returns its resource index; nothing when the label is missing.
    std::optional<int> ReadLevel();
    /// Copies the level resource of `index` into the scene as `levelRoot`, then fits the camera.
    bool LoadLevel(int index);
    /// Kills every running tween without completing it, replaces the level content, gives control back and shows
    /// the start hint.
    bool Restart();
    /// Stores `n` as this rule set's level number.
    void SaveLevel(int n);
    /// Raises the level by one, switches this rule set's joystick on, stores the level, restarts and shows the
    /// number.
    bool LoadNextLevel();
    /// Plays level `n` from the start: stores it, replaces the content and shows the number.
    bool GoToLevel(int n);

    /// Seconds left on a timed level, or nothing when the level has no limit.
    std::optional<float> SecondsLeft() const;
    bool TimedOut() const { return timedOut_; }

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
    void Update() override;
    /// Shows `level` on the label.
    bool ShowLevel();

private:
    /// The time limit of the current content, 0 when it has none.
    float TimeLimit() const;
    void ShowTimeLeft(float seconds);
    void TimeOut();

    RuleSet rules_;
    float drivenSeconds_ = 0.0f;
    bool clockStarted_ = false;
    bool timedOut_ = false;
    int shownSeconds_ = -1;
};

} // namespace game
