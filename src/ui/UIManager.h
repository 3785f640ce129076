#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "ui/UIPanel.h"

#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {
class World;
}

namespace game {

/// Registers every panel below its node under the panel's exact class, at its own creation or at the first lookup,
/// whichever comes first. Lookups name the world whose scene they search; they yield nullptr (and do nothing) when
/// the scene has no manager or no panel of that exact class is registered.
class UIManager final : public engine::Component {
public:
    /// The live manager of `world`, initialising the first active one found when none is live yet.
    static UIManager* Instance(engine::World& world);

    /// The registered panel of exactly class T (never one of a subclass or base), or nullptr.
    template <class T>
    static T* GetPanel(engine::World& world) {
        return dynamic_cast<T*>(Lookup(world, std::type_index(typeid(T))));
    }
    template <class T>
    static T* ShowPanel(engine::World& world) {
        T* panel = GetPanel<T>(world);
        if (panel)
            panel->Show();
        return panel;
    }
    template <class T>
    static T* HidePanel(engine::World& world) {
        T* panel = GetPanel<T>(world);
        if (panel)
            panel->Hide();
        return panel;
    }

    /// The registration key of a panel class: its name in scene files, else its compiler name.
    static std::string PanelKey(std::type_index type);

    const std::vector<engine::Handle<UIPanel>>& Panels() const { return _panels; }

protected:
    void Awake() override { Init(); }

private:
    /// Registers the panels once; a call while a manager is live (a second manager) registers nothing.
    UIManager& Init();
    static UIPanel* Lookup(engine::World& world, std::type_index type);

    static inline engine::Handle<UIManager> _instance;
    std::vector<engine::Handle<UIPanel>> _panels;
    std::unordered_map<std::string, engine::Handle<UIPanel>> _panelDict;
};

} // namespace game
