/*
 * Stores the level number under the second rule set's key and moves on to the next level.
 */
#include "progress/N_LevelController.h"

#include "engine/scene/World.h"
#include "player/N_MoveCircle.h"
#include "progress/ProgressStrings.h"

namespace game {

void N_LevelController::SaveLevel(int n) {
    GetWorld().GetStore().SetInt(progress_strings::LevelKey(), n);
}

bool N_LevelController::LoadNextLevel() {
    level += 1;
    N_MoveCircle* joystick = N_MoveCircle::instance.GetAlive();
    if (!joystick)
        return false;
    joystick->inputEnabled = true;
    // Stored before the restart, so the new number is kept even when Restart returns false.
    SaveLevel(level);
    if (!Restart())
        return false;
    return ShowLevel();
}

} // namespace game
