// Scene objects: a name, a tag, a layer, an active flag, a transform and
// components in order.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/component.h"
#include "platform/transform.h"

class GameObject final : public Object {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    Transform* transform = nullptr;  // always present, the first component

    [[nodiscard]] bool ActiveSelf() const { return activeSelf_; }
    [[nodiscard]] bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);
    [[nodiscard]] bool CompareTag(std::string_view t) const { return tag == t; }

    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponentObject(std::make_unique<T>(), typeid(T)));
    }
    // Adds a registered component by type name; none if the name is unknown.
    Component* AddComponent(const std::string& typeName);
    template <class T>
    [[nodiscard]] T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = As<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = As<T>(c.get())) out.push_back(t);
        return out;
    }
    // The component as a T, or none. A final T is told by its type alone,
    // which costs far less than a cast that searches the class tree.
    template <class T>
    [[nodiscard]] static T* As(Component* c) {
        if constexpr (std::is_final_v<T>)
            return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        else
            return dynamic_cast<T*>(c);
    }
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& Components() const {
        return components_;
    }
    [[nodiscard]] World& GetWorld() const { return *world_; }
    // Kept by the template store: never active, never found by lookups.
    [[nodiscard]] bool IsTemplate() const { return isTemplate_; }
    [[nodiscard]] bool IsLive() const { return live_; }
    // The asset path of a template root ("Crate"); empty otherwise.
    [[nodiscard]] const std::string& TemplateName() const { return templateName_; }

    // Lookups in the current world (see World for the rules).
    [[nodiscard]] static GameObject* Find(std::string_view nameOrPath);
    [[nodiscard]] static GameObject* FindWithTag(std::string_view tag);
    [[nodiscard]] static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class World;
    friend class Component;
    friend class Transform;
    friend class SceneLoader;
    explicit GameObject(World* w) : world_(w) {}
    Component* AddComponentObject(std::unique_ptr<Component> c, std::type_index type);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;
    Component* AddComponentObject(std::unique_ptr<Component> c, const ComponentInfo* info);
    void RefreshActiveInHierarchy(bool parentActive);

    World* world_;
    std::vector<std::unique_ptr<Component>> components_;
    struct HostHandler {
        std::string method;
        Ref<Component> owner;
        std::function<void(const std::string&)> fn;
    };
    std::vector<HostHandler> hostHandlers_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool live_ = false;
    bool isTemplate_ = false;
    bool surviveLoads_ = false;
    std::size_t slot_ = 0;       // index in the world's object list
    std::string templateName_;   // set on template roots
};

template <class T>
T* Component::GetComponent() const {
    return gameObject->GetComponent<T>();
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && live_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* c : transform->Children())
        if (auto* t = c->gameObject->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
}

// Into one list, depth first, with no list of its own per object.
template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && live_) return;
    for (auto& c : components_)
        if (auto* t = As<T>(c.get())) out.push_back(t);
    for (Transform* c : transform->Children())
        c->gameObject->CollectInChildren(out, includeInactive);
}
