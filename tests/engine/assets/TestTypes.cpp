#include "TestWorld.h"

namespace engine::testing {

// The scene loader's tests register a probe component of their own.
void RegisterTestTypes() {}

} // namespace engine::testing
