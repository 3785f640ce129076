/*
 * Finds panels by class for a world. One static handle, _instance, names the live manager;
 * Instance returns it when it belongs to the asked world, otherwise initialises that world's first
 * enabled manager, and Lookup then searches that manager's dictionary.
 */
#include "ui/UIManager.h"

#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace game {

namespace {
bool LiveIn(const engine::Handle<UIManager>& manager, const engine::World& world) {
    return manager.Alive() && &manager->GetWorld() == &world;
}
} // namespace

UIManager* UIManager::Instance(engine::World& world) {
    if (LiveIn(_instance, world))
        return _instance.Get();
    for (UIManager* candidate : world.FindComponents<UIManager>()) {
        if (!candidate->Enabled())
            continue;
        candidate->Init();
        break;
    }
    return LiveIn(_instance, world) ? _instance.Get() : nullptr;
}

std::string UIManager::PanelKey(std::type_index type) {
    if (const engine::ComponentType* registered = engine::TypeRegistry::Global().Find(type))
        return registered->name;
    return type.name();
}

UIManager& UIManager::Init() {
    // Instance may have run this before Awake does; the second call then keeps the lists.
    if (LiveIn(_instance, GetWorld()))
        return *this;
    _instance = engine::Handle<UIManager>(this);
    _panels.clear();
    for (UIPanel* panel : GetNode().GetComponentsInChildren<UIPanel>(true))
        _panels.emplace_back(panel);
    _panelDict.clear();
    for (const auto& handle : _panels) {
        UIPanel* panel = handle.Get();
        // Of two panels with the same class, the later one in the list replaces the earlier.
        if (panel->addToUIManager)
            _panelDict[PanelKey(std::type_index(typeid(*panel)))] = handle;
        // Replaces the flag's earlier value with the node's real state, parents included.
        panel->isShowIng = panel->GetNode().ActiveInHierarchy();
    }
    return *this;
}

UIPanel* UIManager::Lookup(engine::World& world, std::type_index type) {
    UIManager* manager = Instance(world);
    if (!manager)
        return nullptr;
    const auto it = manager->_panelDict.find(PanelKey(type));
    return it == manager->_panelDict.end() ? nullptr : it->second.GetAlive();
}

} // namespace game
