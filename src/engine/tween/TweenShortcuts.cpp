/*
 * Starts tweens that move, turn, scale or shake a node. Each public function packs the node and
 * its settings into a payload and starts it on the engine of the node's world, linked to the
 * node's life. The engine calls the payload's Startup once the delay is over, to read the start
 * value, and then Apply with the raw and the eased progress to write the node. Nothing is read
 * from the transform when the tween is created, so tweens queued one after another pick up where
 * the node then stands.
 */
#include "engine/tween/TweenShortcuts.h"

#include "engine/core/Random.h"
#include "engine/math/Mathf.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/tween/BlendGroups.h"
#include "engine/tween/TweenEngine.h"
#include "engine/tween/TweenValue.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

using detail::TweenSlot;
namespace Flag = detail::SlotFlag;

namespace {

// Lets one payload type serve three vector properties of a node.
enum class NodeChannel : std::uint8_t { Position, LocalPosition, LocalScale };

Vector3 Read(const Node& node, NodeChannel channel) {
    switch (channel) {
    case NodeChannel::Position:
        return node.Position();
    case NodeChannel::LocalPosition:
        return node.LocalPosition();
    case NodeChannel::LocalScale:
        return node.LocalScale();
    }
    return {};
}

void Write(Node& node, NodeChannel channel, Vector3 v) {
    switch (channel) {
    case NodeChannel::Position:
        node.SetPosition(v);
        return;
    case NodeChannel::LocalPosition:
        node.SetLocalPosition(v);
        return;
    case NodeChannel::LocalScale:
        node.SetLocalScale(v);
        return;
    }
}

Quaternion ReadRotation(const Node& node, bool local) {
    return local ? node.LocalRotation() : node.Rotation();
}

void WriteRotation(Node& node, bool local, Quaternion q) {
    if (local)
        node.SetLocalRotation(q);
    else
        node.SetRotation(q);
}

// Rounds the written value alone; the stored start and end stay exact, so rounding does not build
// up.
Vector3 SnapIf(const TweenSlot& s, Vector3 v) {
    return s.Has(Flag::Snapping) ? TweenValue<Vector3>::Snap(v) : v;
}

// Payloads keep raw pointers to their node or component: the engine checks the linked target before every call, and
// a live target is never freed.

struct NodeVectorTween {
    Node* node;
    NodeChannel channel;
    Vector3 end;
    Vector3 start;

    // A relative end arrives as an offset and is made absolute here: start x 1 and end x 2 give 3.
    // It overwrites end, so a second call would add the start again.
    bool Startup(TweenEngine&, TweenSlot& s) {
        start = Read(*node, channel);
        if (s.Has(Flag::Relative))
            end = start + end;
        return true;
    }
    void Apply(TweenSlot& s, float, float e) {
        Write(*node, channel, SnapIf(s, TweenValue<Vector3>::Lerp(start, end, e)));
    }
};

struct PathTween {
    Node* node;
    NodeChannel channel;
    TweenPath path;

    // The path is measured here rather than at creation, because its first point is the node's
    // position at this moment.
    bool Startup(TweenEngine&, TweenSlot& s) {
        path.Begin(Read(*node, channel), s.Has(Flag::Relative));
        return true;
    }
    void Apply(TweenSlot& s, float, float e) { Write(*node, channel, SnapIf(s, path.PointAt(e))); }
};

struct RotateTween {
    Node* node;
    bool local;
    Quaternion end;
    Quaternion start;

    // The stored end becomes a full rotation here when it was given relative to the start.
    bool Startup(TweenEngine&, TweenSlot& s) {
        start = ReadRotation(*node, local);
        if (s.Has(Flag::Relative))
            end = TweenValue<Quaternion>::Add(start, end);
        return true;
    }
    void Apply(TweenSlot&, float, float e) { WriteRotation(*node, local, TweenValue<Quaternion>::Lerp(start, end, e)); }
};

/// Turns each Euler angle from the current angles (each in [0, 360)) toward its target, the shortest way round.
struct EulerRotateTween {
    Node* node;
    bool local;
    Vector3 target;
    Vector3 start;
    Vector3 change;

    // Going from 350 to 10 degrees gives a change of 20, not -340. A relative turn keeps its
    // angles as given, so 720 makes two full turns.
    bool Startup(TweenEngine&, TweenSlot& s) {
        start = ReadRotation(*node, local).EulerAngles();
        if (s.Has(Flag::Relative))
            change = target;
        else
            change = {Mathf::DeltaAngle(start.x, target.x), Mathf::DeltaAngle(start.y, target.y),
                      Mathf::DeltaAngle(start.z, target.z)};
        return true;
    }
    void Apply(TweenSlot& s, float, float e) {
        // Writes the given target itself at the end, since start + change can miss it by rounding.
        const Vector3 angles = e == 1.0f && !s.Has(Flag::Relative) ? target : start + change * e;
        WriteRotation(*node, local, Quaternion::Euler(angles));
    }
};

// The offset is the one reached at the end of the swing; the swing begins at the offset of the one
// before, or at zero.
struct ShakeSwing {
    Vector3 offset;
    /// Where the swing ends, as a fraction of the shake.
    float end;
};

struct ShakeTween {
    Node* node;
    std::vector<ShakeSwing> swings;
    Vector3 start;

    bool Startup(TweenEngine&, TweenSlot&) {
        start = node->LocalPosition();
        return true;
    }
    // Uses the raw progress to find the swing and applies the ease inside it, so the ease shapes
    // each swing and not the shake as a whole.
    void Apply(TweenSlot& s, float p, float) {
        if (p >= 1.0f) {
            node->SetLocalPosition(start); // The last swing returns to zero offset: exact.
            return;
        }
        // Finds the first swing that ends at or after p. With ends 0.1, 0.3, 0.6 and 1, p = 0.45
        // picks the third, which runs from 0.3, so u is 0.5. The search needs the ends in rising
        // order, as MakeSwings makes them.
        const auto it = std::lower_bound(swings.begin(), swings.end(), p,
                                         [](const ShakeSwing& w, float value) { return w.end < value; });
        const auto i = static_cast<std::size_t>(std::min(it - swings.begin(), std::ptrdiff_t(swings.size()) - 1));
        const float from = i == 0 ? 0.0f : swings[i - 1].end;
        const Vector3 fromOffset = i == 0 ? Vector3::Zero() : swings[i - 1].offset;
        const float length = swings[i].end - from;
        // A swing without length counts as finished, which avoids dividing by zero.
        const float u = length > 0.0f ? (p - from) / length : 1.0f;
        const Vector3 offset = TweenValue<Vector3>::Lerp(fromOffset, swings[i].offset, EaseValue(s.ease, u));
        node->SetLocalPosition(SnapIf(s, start + offset));
    }
};

/// Each swing heads roughly back the way the last one came, turned away by up to `randomness` degrees.
std::vector<ShakeSwing> MakeSwings(Random& random, float duration, Vector3 strength, int vibrato, float randomness,
                                   bool fadeOut) {
    // At least a swing out and one home; bounded so that absurd settings cannot exhaust memory.
    constexpr float kMostSwings = 10000.0f;
    // Vibrato is swings per second: 10 over 0.5 seconds gives 5. The clamp is done on the float,
    // before the cast, so a huge product cannot overflow the int.
    const int count =
        static_cast<int>(std::clamp(std::floor(static_cast<float>(vibrato) * duration), 2.0f, kMostSwings));
    randomness = std::clamp(randomness, 0.0f, 180.0f);
    std::vector<ShakeSwing> swings(static_cast<std::size_t>(count));
    // Fading shakes also slow down: later swings last longer.
    float total = 0.0f;
    // The weights are 1, 2, 3 and so on when fading: 4 swings total 10 and end at 0.1, 0.3, 0.6
    // and 1. Without fading they share the time equally.
    for (int i = 0; i < count; ++i)
        total += fadeOut ? static_cast<float>(i + 1) : 1.0f;
    float at = 0.0f;
    Vector3 direction = random.OnUnitSphere();
    for (int i = 0; i < count; ++i) {
        ShakeSwing& w = swings[static_cast<std::size_t>(i)];
        at += (fadeOut ? static_cast<float>(i + 1) : 1.0f) / total;
        // Set to exactly 1, because the summed fractions may miss it by rounding.
        w.end = i == count - 1 ? 1.0f : at;
        if (i == count - 1)
            break; // The last swing goes home: its offset stays zero.
        if (i > 0) {
            // The cross product with a random direction gives a random axis at right angles to the
            // swing.
            Vector3 axis = Vector3::Cross(direction, random.OnUnitSphere()).Normalized();
            // A random direction parallel to the swing leaves no axis, so the up vector is tried
            // instead.
            if (axis == Vector3::Zero())
                axis = Vector3::Cross(direction, Vector3::Up()).Normalized();
            // Reverses the last direction, then tilts it. With randomness 0 the node swings back
            // and forth along a single line.
            direction = Quaternion::AngleAxis(random.Range(-randomness, randomness), axis) * -direction;
        }
        // With 4 swings the first three keep 1, 0.75 and 0.5 of the strength.
        const float fade = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(count) : 1.0f;
        // Scaled axis by axis, so a strength of 0 on one axis keeps the node still along it.
        w.offset = Vector3::Scale(direction, strength) * fade;
    }
    return swings;
}

// Moves a node by an offset through the engine's shared blend groups instead of writing the
// position directly. The slot's address is its key in the group, which works because slots keep
// their place in memory while the engine lives.
struct BlendMoveTween {
    Node* node;
    bool local;
    Vector3 by;
    TweenEngine* engine = nullptr;
    const void* key = nullptr;
    std::uint32_t group = 0;

    // Joins when the tween begins, not when it is created, so a tween still in its delay takes no
    // part in the group.
    bool Startup(TweenEngine& e, TweenSlot& s) {
        engine = &e;
        key = &s;
        group = e.Blends().Join(*node, local, key);
        return true;
    }
    // Passes the whole offset reached so far, not the change since the last update. At e = 1 it is
    // exactly by.
    void Apply(TweenSlot&, float, float e) { engine->Blends().Write(group, key, e == 1.0f ? by : by * e, *node); }
    // A tween freed before it began has a null key and never joined, so there is nothing to leave.
    void Release(TweenEngine& e) {
        if (key)
            e.Blends().Leave(group, key);
    }
};

TweenEngine& EngineOf(const Node& node) {
    return node.GetWorld().GetSystem<TweenEngine>();
}

// Passes the node's life as the target: the raw node pointer in the payload is usable only as long
// as that link is checked. The start is zero until Startup reads it.
Tween VectorTween(Node& node, NodeChannel channel, Vector3 target, float duration) {
    return EngineOf(node).Start<NodeVectorTween>(node.Life(), duration, &node, channel, target, Vector3::Zero());
}

// TweenPath copies the waypoints, so the caller's span need not outlive this call.
Tween PathOf(Node& node, bool local, std::span<const Vector3> waypoints, float duration, PathType type,
             int resolution) {
    return EngineOf(node).Start<PathTween>(node.Life(), duration, &node,
                                           local ? NodeChannel::LocalPosition : NodeChannel::Position,
                                           TweenPath(waypoints, type, resolution));
}

} // namespace

namespace tween {

TweenEngine& Engine(World& world) {
    return world.GetSystem<TweenEngine>();
}

void KillAll(World& world) {
    Engine(world).KillAll();
}

Sequence NewSequence(World& world) {
    return Engine(world).NewSequence();
}

Tween Move(Node& node, Vector3 target, float durationSeconds) {
    return VectorTween(node, NodeChannel::Position, target, durationSeconds);
}

Tween LocalMove(Node& node, Vector3 target, float durationSeconds) {
    return VectorTween(node, NodeChannel::LocalPosition, target, durationSeconds);
}

Tween Path(Node& node, std::span<const Vector3> waypoints, float durationSeconds, PathType type, int resolution) {
    return PathOf(node, false, waypoints, durationSeconds, type, resolution);
}

Tween LocalPath(Node& node, std::span<const Vector3> waypoints, float durationSeconds, PathType type, int resolution) {
    return PathOf(node, true, waypoints, durationSeconds, type, resolution);
}

// Blends the two rotations as a whole, along the shortest arc; the Euler overload below turns each
// angle on its own and can pass through other orientations on the way.
Tween Rotate(Node& node, Quaternion target, float durationSeconds) {
    return EngineOf(node).Start<RotateTween>(node.Life(), durationSeconds, &node, false, target, Quaternion());
}

// Use this overload with a relative setting for turns beyond 180 degrees; a quaternion target
// cannot tell a full turn from none.
Tween Rotate(Node& node, Vector3 targetEulerDegrees, float durationSeconds) {
    return EngineOf(node).Start<EulerRotateTween>(node.Life(), durationSeconds, &node, false, targetEulerDegrees,
                                                  Vector3::Zero(), Vector3::Zero());
}

Tween LocalRotate(Node& node, Quaternion target, float durationSeconds) {
    return EngineOf(node).Start<RotateTween>(node.Life(), durationSeconds, &node, true, target, Quaternion());
}

Tween LocalRotate(Node& node, Vector3 targetEulerDegrees, float durationSeconds) {
    return EngineOf(node).Start<EulerRotateTween>(node.Life(), durationSeconds, &node, true, targetEulerDegrees,
                                                  Vector3::Zero(), Vector3::Zero());
}

Tween Scale(Node& node, Vector3 target, float durationSeconds) {
    return VectorTween(node, NodeChannel::LocalScale, target, durationSeconds);
}

// One factor for all three axes.
Tween Scale(Node& node, float uniformTarget, float durationSeconds) {
    return Scale(node, Vector3(uniformTarget, uniformTarget, uniformTarget), durationSeconds);
}

// The swings are drawn from the world's random source at the call, not when the tween begins, so
// creating shakes in another order changes the numbers they get. Looping repeats the same swings.
// A negative duration counts as 0 here and still yields the two swings MakeSwings makes at least.
Tween Shake(Node& node, float durationSeconds, Vector3 strength, int vibrato, float randomness, bool snapping,
            bool fadeOut) {
    auto swings = MakeSwings(node.GetWorld().GetRandom(), durationSeconds > 0.0f ? durationSeconds : 0.0f, strength,
                             vibrato, randomness, fadeOut);
    return EngineOf(node)
        .Start<ShakeTween>(node.Life(), durationSeconds, &node, std::move(swings), Vector3::Zero())
        .SetSnapping(snapping);
}

Tween Shake(Node& node, float durationSeconds, float strength, int vibrato, float randomness, bool snapping,
            bool fadeOut) {
    return Shake(node, durationSeconds, Vector3(strength, strength, strength), vibrato, randomness, snapping, fadeOut);
}

// Takes an offset, not a destination, and blends in world space; the local variant below joins
// with the local flag set.
Tween BlendableMove(Node& node, Vector3 by, float durationSeconds) {
    return EngineOf(node).Start<BlendMoveTween>(node.Life(), durationSeconds, &node, false, by);
}

Tween BlendableLocalMove(Node& node, Vector3 by, float durationSeconds) {
    return EngineOf(node).Start<BlendMoveTween>(node.Life(), durationSeconds, &node, true, by);
}

} // namespace tween
} // namespace engine
