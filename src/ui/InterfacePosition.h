#pragma once

#include "engine/canvas/Canvas.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Node.h"

namespace game {

// An interface element is laid out by its rectangle, not by its node's pose. These map a rectangle's pivot to the
// world point where it shows, and back, so that interface effects can work in world positions like the rest of the
// scene:
// - overlay canvas (and a camera canvas without a camera): screen pixels, bottom-left origin, at z = 0;
// - camera canvas: the point on the canvas plane, `planeDistance` in front of its camera;
// - world-space canvas: the canvas node's local plane, with the canvas centred on the node.

/// The world point of a canvas point (canvas units from the canvas's bottom-left corner).
engine::Vector3 CanvasToWorld(const engine::Canvas& canvas, engine::Vector2 canvasPoint);
/// The canvas point that shows at a world point; the inverse of CanvasToWorld.
engine::Vector2 WorldToCanvas(const engine::Canvas& canvas, engine::Vector3 world);

/// Where the node shows: its rectangle's pivot inside a canvas, else its world position.
engine::Vector3 InterfaceWorldPosition(const engine::Node& node);
/// Moves the node so that it shows at `world`: its rectangle's anchored position inside a canvas, else its pose.
void SetInterfaceWorldPosition(engine::Node& node, engine::Vector3 world);

} // namespace game
