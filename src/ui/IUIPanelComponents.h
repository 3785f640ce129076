#pragma once

namespace game {

/// Marks a class that binds a panel's interface elements (the `<Panel>Components` half of a panel). Carries no
/// operations; nothing reads it at run time.
class IUIPanelComponents {
public:
    virtual ~IUIPanelComponents() = default;
};

} // namespace game
