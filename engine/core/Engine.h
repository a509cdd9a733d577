#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/AsyncOperation.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/FrameCosts.h"
#include "engine/core/Object.h"
#include "engine/core/PhysicsBatch.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"

namespace engine {

class SettingsStore;
class Clock;

// The runtime: scenes, frame loop, time, scheduler and the services components reach through
// Engine::Get(). One engine exists at a time (the app's, or a test fixture's).
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static bool Exists();

    Time& time() { return time_; }
    Scheduler& scheduler() { return scheduler_; }

    // Runs one frame of the given real length in seconds (tests inject any length).
    void Frame(float unscaledSeconds);
    // Where the last frame's time went (its gpuWait: the one after the frame before, as the wait
    // after a frame is known only once its picture is taken), and the sum over the frames since
    // the last take.
    const FrameCosts& lastFrameCosts() const { return lastFrameCosts_; }
    FrameCosts TakeFrameCosts();
    // The window's wait for the GPU after the last frame, counted with that frame.
    void AddGpuWait(double seconds);

    // --- objects -------------------------------------------------------------------------
    Scene& activeScene() { return *activeScene_; }
    Scene& keptScene() { return *keptScene_; }
    Object& CreateObject(const std::string& name, Object* parent = nullptr);
    // Deferred to the end of the frame.
    void Destroy(Object& object);
    void Destroy(Component& component);
    // At once: hooks run now and every Ref to it reads empty from here on.
    void DestroyImmediate(Object& object);
    void DestroyImmediate(Component& component);
    // Moves a root object (and its tree) to the kept scene, which survives scene loads.
    void DontDestroyOnLoad(Object& object);
    // A deep copy of original (a template or a live object) with its components and their
    // field values; references inside the copied tree point into the copy.
    Object& Instantiate(const Object& original, const glm::vec3& position,
                        const glm::quat& rotation, Object* parent = nullptr);
    Object& Instantiate(const Object& original, Object* parent = nullptr);

    // "/A/B" in the active scene, then the kept scene.
    Object* Find(const std::string& path) const;
    template <class T>
    T* FindObjectOfType() const {
        T* found = nullptr;
        ForEachLiveObject([&](Object& o) {
            if (!found && o.activeInHierarchy()) {
                found = o.GetComponent<T>();
            }
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> found;
        ForEachLiveObject([&](Object& o) {
            if (o.activeInHierarchy()) {
                for (T* t : o.GetComponents<T>()) {
                    found.push_back(t);
                }
            }
        });
        return found;
    }
    void ForEachLiveObject(const std::function<void(Object&)>& visit) const;

    // --- scenes --------------------------------------------------------------------------
    // Builds a scene by name (not yet live), or returns null after logging why.
    using SceneBuilder = std::function<std::unique_ptr<Scene>(const std::string& name)>;
    void SetSceneBuilder(SceneBuilder builder) { sceneBuilder_ = std::move(builder); }
    // Switches at the end of this frame.
    void LoadScene(const std::string& name);
    // Switches at the end of a later frame; IsLoading() is true until the new scene replaced the
    // old one.
    AsyncOperationPtr LoadSceneAsync(const std::string& name);
    bool IsLoading() const { return pendingLoad_ != nullptr; }
    // Unloads the active scene and makes this one live, now.
    void ReplaceScene(std::unique_ptr<Scene> scene);

    // --- services ------------------------------------------------------------------------
    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);
    // The installed store (the app's SQLite file, a fixture's in-memory one); none installed is
    // a fault of the program and throws.
    SettingsStore& settings();
    void SetSettings(std::shared_ptr<SettingsStore> store) { settings_ = std::move(store); }
    Clock& clock();
    void SetClock(std::shared_ptr<Clock> clock) { clock_ = std::move(clock); }

    // Runs a hook and logs what it threw, naming object, component and hook.
    template <class F>
    void Guard(Component& component, const char* hook, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            ReportHookError(&component, hook, e.what());
        } catch (...) {
            ReportHookError(&component, hook, "unknown error");
        }
    }
    void ReportHookError(Component* component, const char* hook, const char* what);

    // Structure changed (objects or components added, removed or moved).
    void MarkDirty() {
        dirty_ = true;
        ++structureVersion_;
    }
    // Changes whenever MarkDirty is called: what a batch resolved from its members' references
    // (a target, a body) holds while it stays the same, as nothing was destroyed or moved.
    std::uint64_t structureVersion() const { return structureVersion_; }

    // The engine's batch of type T, made on first use; see PhysicsBatch.
    template <class T>
    T& PhysicsBatchOf() {
        for (const std::unique_ptr<PhysicsBatch>& b : physicsBatches_) {
            if (T* found = dynamic_cast<T*>(b.get())) {
                return *found;
            }
        }
        auto made = std::make_unique<T>();
        T& batch = *made;
        auto at = physicsBatches_.begin();
        while (at != physicsBatches_.end() && (*at)->Order() <= batch.Order()) {
            ++at;
        }
        physicsBatches_.insert(at, std::move(made));
        return batch;
    }
    void QueueStart(Component& component);
    void ParkDestroyed(std::unique_ptr<Object> object);
    void ParkDestroyed(std::unique_ptr<Component> component);

private:
    struct PendingLoad {
        std::string name;
        AsyncOperationPtr operation;
        std::uint64_t requestFrame;
        bool async;
    };

    void RunPhysicsSteps();
    void RunStarts();
    // Each pass's components, in visiting order; a pass walks the lists as they stood when it
    // began, so what is added during a pass waits for the next.
    struct HookLists {
        std::vector<Component*> physicsStep;
        std::vector<Component*> update;
        std::vector<Component*> lateUpdate;
    };
    std::shared_ptr<const HookLists> Hooks();
    void FlushDestroys();
    void SwitchSceneIfDue();
    void FreeParked();

    // First, so that it goes last: members leaving their batch as the scenes unload find it.
    std::vector<std::unique_ptr<PhysicsBatch>> physicsBatches_;
    Time time_;
    double physicsAccumulator_ = 0;
    double framePhysicsSeconds_ = 0;  // the world's steps in the frame running
    FrameCosts lastFrameCosts_;
    FrameCosts summedCosts_;
    double lastGpuWait_ = 0;
    Scheduler scheduler_;
    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> keptScene_;
    std::vector<EngineSystem*> systems_;
    std::shared_ptr<SettingsStore> settings_;
    std::shared_ptr<Clock> clock_;
    SceneBuilder sceneBuilder_;
    std::unique_ptr<PendingLoad> pendingLoad_;

    bool dirty_ = true;
    std::uint64_t structureVersion_ = 1;
    std::shared_ptr<const HookLists> hooks_;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<std::unique_ptr<Object>> parkedObjects_;
    std::vector<std::unique_ptr<Component>> parkedComponents_;
    int frameDepth_ = 0;
};

}  // namespace engine
