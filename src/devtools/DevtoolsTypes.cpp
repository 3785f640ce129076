/*
 * A function-local static makes sure that jt is registered on the first call only.
 */
#include "devtools/DevtoolsTypes.h"

#include "devtools/jt.h"
#include "engine/assets/Reflect.h"

namespace devtools {

void RegisterDevtoolsTypes() {
    static const bool done = [] {
        engine::RegisterComponent<jt>("jt");
        return true;
    }();
    (void)done;
}

} // namespace devtools
