/*
 * Registers the shooter components and their exposed fields, once per run however often it is
 * called.
 */
#include "shooter/ShooterTypes.h"

#include "engine/assets/Reflect.h"
#include "engine/canvas/Text.h"
#include "shooter/Bullet.h"
#include "shooter/Playershoot.h"

namespace shooter {

void RegisterShooterTypes() {
    // A local static is initialised on the first call only, so later calls skip the lambda.
    static const bool done = [] {
        // Yaw and pitch are left out; Start takes them from the node's rotation.
        engine::RegisterComponent<Playershoot>("Playershoot")
            .Field("bulletTemplate", &Playershoot::bulletTemplate)
            .Field("shotPower", &Playershoot::shotPower)
            .Field("powerText", &Playershoot::powerText)
            .Field("moveSpeed", &Playershoot::moveSpeed)
            .Field("bodyRadius", &Playershoot::bodyRadius)
            .Field("bodyHeight", &Playershoot::bodyHeight);
        engine::RegisterComponent<Bullet>("Bullet").Field("lifetime", &Bullet::lifetime);
        return true;
    }();
    (void)done;
}

} // namespace shooter
