/*
 * Tells the engine which component classes the player folder offers, under which names, and which
 * of their fields it can reach by name. Joysticks and movers each go through one template, since
 * both rule sets expose the same fields. The follow cameras are registered one by one because
 * their field lists differ.
 */
#include "engine/assets/Reflect.h"
#include "player/CameraFollow.h"
#include "player/MoveCircle.h"
#include "player/MovePlayer.h"
#include "player/N_CameraFollow.h"
#include "player/N_MoveCircle.h"
#include "player/N_MovePlayer.h"
#include "progress/GameTypes.h"

namespace game {

namespace {
template <class T>
void RegisterJoystick(const char* name) {
    engine::RegisterComponent<T>(name)
        .Field("canvasRoot", &T::canvasRoot)
        .Field("knob", &T::knob)
        .Field("radius", &T::radius)
        .Field("inputEnabled", &T::inputEnabled);
}
template <class T>
void RegisterMover(const char* name) {
    engine::RegisterComponent<T>(name)
        .Field("speed", &T::speed)
        .Field("footprintCenter", &T::footprintCenter)
        .Field("footprintSize", &T::footprintSize);
}
} // namespace

void RegisterPlayerTypes() {
    RegisterJoystick<MoveCircle>("MoveCircle");
    RegisterJoystick<N_MoveCircle>("N_MoveCircle");
    RegisterMover<MovePlayer>("MovePlayer");
    RegisterMover<N_MovePlayer>("N_MovePlayer");
    engine::RegisterComponent<CameraFollow>("CameraFollow")
        .Field("cameraNode", &CameraFollow::cameraNode)
        .Field("followOffset", &CameraFollow::followOffset)
        .Field("targetPosition", &CameraFollow::targetPosition)
        .Field("viewOffset", &CameraFollow::viewOffset);
    // Lists neither cameraNode nor followOffset, which CameraFollow does, so those two cannot be
    // reached by name here.
    engine::RegisterComponent<N_CameraFollow>("N_CameraFollow")
        .Field("viewOffset", &N_CameraFollow::viewOffset)
        .Field("targetPosition", &N_CameraFollow::targetPosition);
}

} // namespace game
