#pragma once

namespace devtools {

/// Registers the developer tools' components (jt) for scene files, copies and state dumps. Safe to call more than
/// once.
void RegisterDevtoolsTypes();

} // namespace devtools
