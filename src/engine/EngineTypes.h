#pragma once

namespace engine {

/// Registers every component class of the engine for files, copies and dumps. Safe to call more than once.
void RegisterEngineTypes();

} // namespace engine
