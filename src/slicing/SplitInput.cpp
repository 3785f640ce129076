/*
 * Turns a mouse drag or a touch into a stroke across the screen and cuts the SplitObjects under
 * it. Update records the stroke's ends and, on release, SliceAlong samples the line between them,
 * casts a ray per sample and splits what MayCut allows. Rendering draws the stroke and also stores
 * the screen size that SliceAlong measures with, so a render has to come before the first cut.
 */
#include "slicing/SplitInput.h"

#include "engine/audio/Sounds.h"
#include "engine/math/Color.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/DrawLines.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace SplitMesh {

using engine::Vector2;
using engine::Vector3;

namespace {

/// A stroke sampled more often than this is refused: a tiny step would otherwise stall the frame.
constexpr float kMaxSamplesPerSlice = 10000.0f;
/// Thick enough to see on a phone held at arm's length.
constexpr float kStrokeWidthPixels = 4.0f;

Vector3 ScreenPoint(Vector2 pixels) {
    return {pixels.x, pixels.y, 0.0f};
}

} // namespace

// A camera that is already set wins; otherwise the one on this component's own node is used.
void SplitInput::Start() {
    if (!viewCamera)
        viewCamera = engine::Handle<engine::Camera>(GetComponent<engine::Camera>());
}

void SplitInput::Update() {
    engine::Input& input = GetWorld().GetInput();
    if (input.TouchCount() == 0) {
        ReadMouseStroke();
        return;
    }
    // The pointer follows the primary touch; each touch's own position is not used.
    for (int i = 0; i < input.TouchCount(); ++i) {
        const engine::TouchPhase phase = input.GetTouch(i).phase;
        if (phase == engine::TouchPhase::Began)
            strokeStart = ScreenPoint(input.PointerPosition());
        if (phase == engine::TouchPhase::Moved)
            strokeEnd = ScreenPoint(input.PointerPosition());
        if (phase == engine::TouchPhase::Ended)
            SliceAlong(strokeStart, strokeEnd);
    }
}

void SplitInput::ReadMouseStroke() {
    const engine::Input& input = GetWorld().GetInput();
    const Vector2 position = input.MousePosition();
    // Compared with the previous call, so a pointer held still leaves strokeEnd alone.
    const bool moved = !(position.x == lastMousePosition_.x && position.y == lastMousePosition_.y);
    lastMousePosition_ = position;
    // One phase per frame, as a touch has: a press begins, a move while held moves, a release ends.
    if (input.GetMouseButtonDown(0))
        strokeStart = ScreenPoint(position);
    else if (input.GetMouseButton(0) && moved)
        strokeEnd = ScreenPoint(position);
    if (input.GetMouseButtonUp(0))
        SliceAlong(strokeStart, strokeEnd);
}

void SplitInput::SliceAlong(Vector3 start, Vector3 end) {
    cutThisStroke.clear();
    engine::Camera* camera = viewCamera.GetAlive();
    if (!camera)
        return;
    engine::Log& log = GetWorld().GetLog();
    // Written as a negated test so that a NaN step is refused as well. A step of zero would never
    // advance the sampling loop.
    if (!(sampleStep > 0.0f)) {
        log.Warning("SplitInput: sampleStep must be greater than 0 (is " + std::to_string(sampleStep) +
                    "); the stroke cuts nothing");
        return;
    }
    // The screen size comes from the last render; before it a stroke has no length in screen fractions.
    if (!(screenSize.x > 0.0f && screenSize.y > 0.0f)) {
        log.Warning("SplitInput: a stroke ended before the first render; it cuts nothing");
        return;
    }
    const float nearPlane = camera->nearClipPlane;
    const Vector3 d = start - end;
    // Each axis is measured as a fraction of the screen: on a 1000 × 500 screen a drag of 300 by
    // 200 pixels is (0.3, 0.4), length 0.5. A sampleStep of 0.2 then samples at 0, 0.2 and 0.4,
    // which is 0, 40 and 80 percent of the way.
    const float length = Vector2(d.x / screenSize.x, d.y / screenSize.y).Magnitude();
    const Vector3 w1 = camera->ScreenToWorldPoint({strokeEnd.x, strokeEnd.y, nearPlane});
    const Vector3 w0 = camera->ScreenToWorldPoint({strokeStart.x, strokeStart.y, nearPlane});
    const Vector3 direction = w1 - w0;
    // A stroke shorter than one step cuts nothing. As the step is positive, this also turns away a
    // zero length before the loop divides by it; the second test catches NaN.
    if (sampleStep > length || !(length >= 0.0f))
        return;
    if (!(length / sampleStep <= kMaxSamplesPerSlice)) {
        log.Warning("SplitInput: sampleStep " + std::to_string(sampleStep) + " is too small for a stroke of " +
                    std::to_string(length) + " screens; the stroke cuts nothing");
        return;
    }

    auto& physics = GetWorld().GetSystem<engine::PhysicsWorld>();
    for (float s = 0.0f; s <= length; s += sampleStep) {
        const Vector3 sample = start + (end - start) * engine::Mathf::Clamp01(s / length);
        const engine::Ray ray = camera->ScreenPointToRay({sample.x, sample.y});
        engine::RaycastHit hit;
        if (!physics.Raycast(ray, &hit))
            continue;
        engine::Collider* collider = hit.collider.Get();
        SplitObject* target = collider ? collider->GetNode().GetComponent<SplitObject>() : nullptr;
        if (!target)
            continue;
        if (!MayCut(*target))
            continue;
        // The plane holds both the stroke's direction and the viewing ray, so the cut runs
        // straight away from the viewer along the drawn line. The distance makes Dot(normal, p) +
        // distance zero at the hit point: direction (1, 0, 0) and ray (0, 0, 1) give normal (0,
        // −1, 0), and a hit at (0, 2, 5) gives distance 2.
        const Vector3 normal = Vector3::Cross(direction, ray.direction).Normalized();
        cutPlane.normal = normal;
        cutPlane.distance = -Vector3::Dot(normal, hit.point);
        const SplitPieces pieces = target->Split(cutPlane);
        if (pieces.first || pieces.second)
            engine::Sounds::Play(GetWorld(), engine::Sound::Slice, 0.8f);
        // Remembered even when the split returned no pieces, so later samples do not try the same
        // object again.
        cutThisStroke.emplace_back(target);
        const std::int64_t frame = GetWorld().GetTime().frameCount;
        if (frame != piecesFrame_) {
            piecesThisFrame_.clear();
            piecesFrame_ = frame;
        }
        for (engine::Node* piece : {pieces.first, pieces.second})
            if (piece)
                piecesThisFrame_.emplace_back(piece->GetComponent<SplitObject>());
    }
}

// Refuses an object this stroke has already cut, and a piece made during the current frame.
// Without the second rule, later samples could cut the new pieces again, as could another touch
// ending in the same frame, since SliceAlong empties cutThisStroke at its start.
bool SplitInput::MayCut(const SplitObject& target) const {
    if (std::find(cutThisStroke.begin(), cutThisStroke.end(), &target) != cutThisStroke.end())
        return false;
    // A list from an earlier frame is ignored here, so it needs no clearing until the next cut.
    return piecesFrame_ != GetWorld().GetTime().frameCount ||
           std::find(piecesThisFrame_.begin(), piecesThisFrame_.end(), &target) == piecesThisFrame_.end();
}

void SplitInput::DrawStroke(Vector2 a, Vector2 b) {
    const auto& platform = GetWorld().GetPlatform();
    // Stored before the size check, so SliceAlong sees a zero size too and refuses the stroke.
    screenSize = {static_cast<float>(platform.screenWidth), static_cast<float>(platform.screenHeight), 0.0f};
    if (!(screenSize.x > 0.0f && screenSize.y > 0.0f))
        return;
    engine::DrawLines::LineNormalized(GetWorld(), {a.x / screenSize.x, a.y / screenSize.y},
                                      {b.x / screenSize.x, b.y / screenSize.y}, engine::Color{0.0f, 1.0f, 0.0f, 1.0f},
                                      kStrokeWidthPixels);
}

void SplitInput::OnRenderObject() {
    DrawStroke({strokeStart.x, strokeStart.y}, {strokeEnd.x, strokeEnd.y});
}

} // namespace SplitMesh
