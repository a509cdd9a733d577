#pragma once

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class Object;

// A loaded scene: its root objects in file order and its templates (trees kept out of the
// hierarchy that copies are spawned from). Nothing in a scene runs hooks until it is live.
class Scene {
public:
    explicit Scene(std::string name = "Scene");
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    bool IsLive() const { return live_; }

    // The scene's state of a layer above this one (the render layer's fog and sky), by type: a
    // default T made on first use, living as long as the scene.
    template <class T>
    T& Data() const {
        std::shared_ptr<void>& slot = data_[std::type_index(typeid(T))];
        if (!slot) {
            slot = std::make_shared<T>();
        }
        return *static_cast<T*>(slot.get());
    }

    // A new object in this scene (under parent when given), active. In a live scene its
    // components' hooks run as they are added.
    Object& CreateObject(const std::string& name, Object* parent = nullptr);
    const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }

    // Templates by name; the returned object and its children never run hooks.
    Object& CreateTemplate(const std::string& name);
    Object* FindTemplate(const std::string& name) const;
    const std::map<std::string, std::unique_ptr<Object>>& templates() const { return templates_; }

    // "/A/B": by names from the root; the first match at each level.
    Object* Find(const std::string& path) const;

private:
    friend class Engine;
    friend class Object;

    void AdoptRoot(std::unique_ptr<Object> object);
    std::unique_ptr<Object> ReleaseRoot(Object& object);

    std::string name_;
    bool live_ = false;
    mutable std::map<std::type_index, std::shared_ptr<void>> data_;
    std::vector<std::unique_ptr<Object>> roots_;
    std::map<std::string, std::unique_ptr<Object>> templates_;
};

}  // namespace engine
