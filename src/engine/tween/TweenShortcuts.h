#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenPath.h"

#include <span>

namespace engine {

class Node;
class TweenEngine;
class World;

// Tweens of nodes and components. Each returns a Tween with the engine's defaults (OutQuad, no delay, one loop) that
// the caller can chain settings on, and is linked to the node or component it writes: once that is destroyed the
// tween stops without completing. Start values are read when the tween begins (after its delay). Fades live beside
// what they fade: render/MaterialFade.h, canvas/GraphicFade.h.
//
//   tween::Move(node, {0, 1, 0}, 0.5f).SetDelay(0.1f).OnComplete([this] { Landed(); });
//   tween::LocalPath(item, points, 0.5f, PathType::Linear, 10);      // through every point, constant speed
//   tween::Rotate(rig, Vector3{0, 180, 0}, 1.0f);                   // Euler target, each axis the shortest way
//   tween::Shake(node, 0.05f, Vector3{0.01f, 0.01f, 0.01f}, 1, 0.00001f, false, true);
//   tween::BlendableLocalMove(label, {0, 150, 0}, 1.0f);            // adds up with other blendable moves
//   tween::KillAll(world);
namespace tween {

/// The world's tween engine (made on first use).
TweenEngine& Engine(World& world);
/// Kills every tween of the world without completing it.
void KillAll(World& world);
/// An empty sequence of the world's engine.
Sequence NewSequence(World& world);

/// World position to `target`.
Tween Move(Node& node, Vector3 target, float durationSeconds);
/// Local position to `target`.
Tween LocalMove(Node& node, Vector3 target, float durationSeconds);

/// World position along the way from where the node stands through `waypoints` (world space), at constant speed
/// along the way (the easing shapes the speed). `resolution` measures curved paths; straight segments are exact.
Tween Path(Node& node, std::span<const Vector3> waypoints, float durationSeconds, PathType type = PathType::Linear,
           int resolution = 10);
/// Local position along a path given in the parent's space.
Tween LocalPath(Node& node, std::span<const Vector3> waypoints, float durationSeconds, PathType type = PathType::Linear,
                int resolution = 10);

/// World rotation to `target` along the shorter arc.
Tween Rotate(Node& node, Quaternion target, float durationSeconds);
/// World rotation to Euler angles (degrees): each angle turns the shortest way to its target (relative: by that
/// much), and the rotation written is built from the turning angles.
Tween Rotate(Node& node, Vector3 targetEulerDegrees, float durationSeconds);
Tween LocalRotate(Node& node, Quaternion target, float durationSeconds);
Tween LocalRotate(Node& node, Vector3 targetEulerDegrees, float durationSeconds);

/// Local scale to `target`.
Tween Scale(Node& node, Vector3 target, float durationSeconds);
Tween Scale(Node& node, float uniformTarget, float durationSeconds);

/// Shakes the local position around where it stands and ends exactly there. `strength` is the largest offset per
/// axis; `vibrato` the number of swings per second (at least two swings in all); `randomness` (degrees, 0..180) how far
/// each swing may turn away from straight back; `snapping` rounds positions to whole units; `fadeOut` shrinks the
/// swings toward the end. The easing applies within each swing.
Tween Shake(Node& node, float durationSeconds, Vector3 strength, int vibrato = 10, float randomness = 90.0f,
            bool snapping = false, bool fadeOut = true);
Tween Shake(Node& node, float durationSeconds, float strength, int vibrato = 10, float randomness = 90.0f,
            bool snapping = false, bool fadeOut = true);

/// Moves the world position by `by`, adding up with every other blendable move of the node that runs at the same
/// time, and with moves made by anything else in between.
Tween BlendableMove(Node& node, Vector3 by, float durationSeconds);
/// The same for the local position.
Tween BlendableLocalMove(Node& node, Vector3 by, float durationSeconds);

} // namespace tween
} // namespace engine
