#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace engine {
class Button;
class Input;
class Node;
class World;
} // namespace engine

namespace game {
class Collector;
class FloatingJoystick;
} // namespace game

namespace app {

/// Plays either rule set's game with the primary pointer alone, as a player would: it presses just below the screen
/// centre and drags toward the nearest loose item or pile, toward the delivery point once the load is full (or nothing
/// is left to pick up), toward the finish point while the upgrade is on offer and affordable, and taps the buttons of
/// whichever panel shows. It reads the scene to decide where to drag and never calls game code.
class Autoplay {
public:
    /// What one won level took.
    struct LevelResult {
        int level = 0;
        /// Items that arrived at delivery points on this level.
        int delivered = 0;
        /// The balance when the won panel appeared.
        int coins = 0;
        /// Whether the upgrade was bought on this level.
        bool boughtUpgrade = false;
        std::int64_t frames = 0;
    };

    explicit Autoplay(engine::World& world);
    /// Removes its input source from the world.
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    /// Makes this the world's input source, in place of any other.
    void Install();
    /// Queues this frame's pointer events; the input source runs it before the frame's input latches.
    void Feed(engine::Input& input);

    /// Times the won panel has appeared; each appearance is also logged with its frame.
    int Wins() const { return wins_; }
    /// Times the failed panel has appeared.
    int Fails() const { return fails_; }
    /// Frames since the current level's content appeared (or since the autoplay started).
    std::int64_t FramesOnLevel() const;
    /// The stored level number of the level being played, 0 when no loader is live.
    int CurrentLevel() const;
    /// Called as each won panel appears.
    std::function<void(const LevelResult&)> onLevelWon;

private:
    enum class Goal { Item, Delivery, Finish };
    struct Target {
        engine::Vector3 position;
        std::uint64_t id = 0;
        Goal goal = Goal::Item;
    };

    /// Notes a new level's content, and the won and failed panels as they appear.
    void WatchLevel();
    /// The button of a shown panel that a player would press now, or nullptr.
    engine::Button* PanelButton() const;
    /// The pixel at the button's centre, when a press there reaches that button.
    std::optional<engine::Vector2> PixelOf(const engine::Button& button) const;
    void Tap(engine::Input& input, engine::Vector2 pixel);
    void Lift(engine::Input& input);

    void Drive(engine::Input& input);
    game::Collector* CurrentCollector() const;
    /// Where the collector's trigger volume is, in world space: what has to touch a target.
    static engine::Vector3 ContactPoint(const game::Collector& collector);
    std::optional<Target> ChooseTarget(const game::Collector& collector, engine::Vector3 from);
    bool WantsUpgrade() const;
    /// Notes progress toward the target; after a while without any, gives up on an item or backs off a point.
    void CheckProgress(const Target& target, engine::Vector3 from);
    /// The finger's pixel for a drag in world direction `direction` (x, z) from the joystick's base.
    std::optional<engine::Vector2> DragPixel(const game::FloatingJoystick& joystick, engine::Vector2 direction) const;
    engine::Vector2 PressPixel() const;

    engine::World& world_;
    bool installed_ = false;

    bool fingerDown_ = false;
    bool releasePending_ = false;
    engine::Vector2 fingerPixel_;
    double quietUntil_ = 0.0;

    bool winShown_ = false;
    bool failShown_ = false;
    int wins_ = 0;
    int fails_ = 0;
    std::uint64_t watchedLevelId_ = 0;
    std::int64_t levelStartFrame_ = -1;

    std::uint64_t levelId_ = 0;
    std::uint64_t targetId_ = 0;
    float bestDistance_ = 0.0f;
    double progressSince_ = 0.0;
    /// Items given up on, until the time given.
    std::map<std::uint64_t, double> skipped_;
    double backOffUntil_ = 0.0;
    engine::Vector2 backOffDirection_;
};

} // namespace app
