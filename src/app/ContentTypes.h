#pragma once

namespace app {

/// Registers every component class that shipped content may use (engine, main mode, self-contained features), so
/// that the executable and the content tests read files the same way. Safe to call repeatedly.
void RegisterContentTypes();

} // namespace app
