/*
 * Runs the game one frame at a time over two live scenes, the active one and a kept one that scene
 * loads leave alone. Frame advances the clock, runs physics steps, starts, updates and rendering,
 * then carries out queued destroys and any due scene switch. Hooks are called from cached lists,
 * so code that changes the object tree must call MarkDirty. Destroyed things are parked while
 * frameDepth_ is above zero and freed once it is back at zero, which keeps raw pointers in running
 * loops readable.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "engine/core/CloneMap.h"
#include "engine/core/Log.h"
#include "engine/core/SystemClock.h"

namespace engine {

namespace {
// Set by the constructor and cleared at the end of the destructor; Get throws while it is null.
Engine* current = nullptr;
}

Engine::Engine()
    : activeScene_(std::make_unique<Scene>("Untitled")),
      keptScene_(std::make_unique<Scene>("DontDestroyOnLoad")) {
    assert(!current && "one engine at a time");
    current = this;
    activeScene_->live_ = true;
    keptScene_->live_ = true;
    // The exception is rethrown here only to get at its message. It ends in the log, so one
    // failing sequence or delayed call does not break the frame.
    scheduler_.SetErrorHandler(
        [this](Component* owner, const std::string& name, const char*, std::exception_ptr error) {
            std::string hook = "sequence or delayed call " + name;
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                ReportHookError(owner, hook.c_str(), e.what());
            } catch (...) {
                ReportHookError(owner, hook.c_str(), "unknown error");
            }
        });
}

Engine::~Engine() {
    // Unload as a scene switch would, so OnDestroy runs and nothing outlives its engine.
    ++frameDepth_;
    for (Scene* scene : {activeScene_.get(), keptScene_.get()}) {
        // The loop ends only if each DestroyImmediate takes its root out of roots_, so a template,
        // which that call refuses, must not be among them.
        while (!scene->roots_.empty()) {
            DestroyImmediate(*scene->roots_.back());
        }
    }
    // Must come before FreeParked, which does nothing while the depth is above zero.
    --frameDepth_;
    scheduler_.Clear();
    FreeParked();
    // Cleared last, so OnDestroy hooks run above can still reach the engine through Get.
    current = nullptr;
}

Engine& Engine::Get() {
    if (!current) {
        throw std::logic_error("no engine is running");
    }
    return *current;
}

bool Engine::Exists() {
    return current != nullptr;
}

// A null component, or one without an object, gets the shorter message with no type or path.
void Engine::ReportHookError(Component* component, const char* hook, const char* what) {
    if (component && component->HasObject()) {
        Log::Error(fmt::format("{} on {}: {} failed: {}", component->TypeName(),
                               component->object().Path(), hook, what));
    } else {
        Log::Error(fmt::format("{} failed: {}", hook, what));
    }
}

// --- frame ------------------------------------------------------------------------------------

namespace {
double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

// Reading also resets: each call returns the sum of the frames and GPU waits since the previous
// call.
FrameCosts Engine::TakeFrameCosts() {
    const FrameCosts taken = summedCosts_;
    summedCosts_ = FrameCosts{};
    return taken;
}

// Goes straight into the running sum. Frame therefore adds the wait only to lastFrameCosts_ and
// not to the costs it sums, or it would count twice.
void Engine::AddGpuWait(double seconds) {
    lastGpuWait_ = seconds;
    summedCosts_.gpuWait += seconds;
}

void Engine::Frame(float unscaledSeconds) {
    const auto frameStart = std::chrono::steady_clock::now();
    framePhysicsSeconds_ = 0;
    ++frameDepth_;
    // Negative input counts as 0, and so does NaN, because std::max returns its first argument
    // when the comparison is false.
    const float dt = std::max(0.0f, unscaledSeconds);
    time_.frameCount += 1;
    time_.unscaledDeltaTime = dt;
    time_.unscaledTime += dt;
    // With dt 0.02 and timeScale 0.5, time advances by 0.01 and unscaledTime by 0.02. At timeScale
    // 0 the physics accumulator stops growing, but OnUpdate still runs with a deltaTime of 0.
    const float scaled = dt * std::max(0.0f, time_.timeScale);
    time_.deltaTime = scaled;
    time_.time += scaled;
    time_.timeSinceLevelLoad += scaled;

    // Loops over a copy, so a system may add or remove systems from its callback. One removed
    // during the pass is still called in it and has to stay alive until the loop ends.
    for (EngineSystem* system : std::vector<EngineSystem*>(systems_)) {
        system->BeginFrame();
    }
    RunPhysicsSteps();
    // After physics and before updates: a component started here gets its OnUpdate in this same
    // frame, but its first OnPhysicsStep no earlier than the next.
    RunStarts();

    // Holding the shared pointer keeps this list intact even if a hook changes the tree and causes
    // a rebuild. Components destroyed on the way are only parked, so the checks below can still
    // read them.
    auto hooks = Hooks();
    for (Component* c : hooks->update) {
        if (c->started_ && c->IsActiveAndEnabled()) {
            Guard(*c, "OnUpdate", [&] { c->OnUpdate(); });
        }
    }
    scheduler_.RunDueCalls(time_.time, time_.frameCount);
    scheduler_.ResumeSequences(time_.time, time_.frameCount);
    // Fetched again so that changes made by updates, delayed calls and sequences count. Components
    // created since RunStarts may be listed, but started_ keeps them out.
    hooks = Hooks();
    for (Component* c : hooks->lateUpdate) {
        if (c->started_ && c->IsActiveAndEnabled()) {
            Guard(*c, "OnLateUpdate", [&] { c->OnLateUpdate(); });
        }
    }
    const auto renderStart = std::chrono::steady_clock::now();
    for (EngineSystem* system : std::vector<EngineSystem*>(systems_)) {
        system->Render();
    }
    const double renderSeconds = SecondsSince(renderStart);
    scheduler_.ResumeEndOfFrame(time_.time, time_.frameCount);
    for (EngineSystem* system : std::vector<EngineSystem*>(systems_)) {
        system->EndFrame();
    }
    // Destroys go first, so those requested this frame are done before the old scene is unloaded.
    FlushDestroys();
    SwitchSceneIfDue();
    --frameDepth_;
    FreeParked();

    FrameCosts costs;
    costs.frames = 1;
    costs.physics = framePhysicsSeconds_;
    costs.render = renderSeconds;
    // Logic is the remainder: a 16 ms frame with 4 ms physics and 7 ms render gives 5 ms. Physics
    // covers only the systems' PhysicsStep calls, so batches, OnPhysicsStep hooks, destroys and
    // scene loading count as logic.
    costs.logic = std::max(0.0, SecondsSince(frameStart) - costs.physics - costs.render);
    summedCosts_ += costs;
    lastFrameCosts_ = costs;
    lastFrameCosts_.gpuWait = lastGpuWait_;
}

// Turns variable frame time into fixed steps and carries the rest over. With a step of 0.02, a
// frame of 0.05 runs two steps and leaves 0.01 for the next frame.
void Engine::RunPhysicsSteps() {
    physicsAccumulator_ += time_.deltaTime;
    const double step = time_.fixedDeltaTime;
    int steps = 0;
    // A little slack so 0.02 s frames give exactly one step despite float rounding.
    while (physicsAccumulator_ + 1e-7 >= step && steps < time_.maxPhysicsStepsPerFrame) {
        physicsAccumulator_ -= step;
        ++steps;
        // During a step deltaTime reads as the fixed step, so hooks can use the same field in both
        // places. The frame's value is put back at the end of each step.
        const float frameDelta = time_.deltaTime;
        time_.deltaTime = time_.fixedDeltaTime;
        time_.inPhysicsStep = true;
        // The batched passes (the AI traffic's, say) first, in their order; one joined or left
        // by a pass runs or stops from the next step.
        for (std::size_t b = 0; b < physicsBatches_.size(); ++b) {
            PhysicsBatch& batch = *physicsBatches_[b];
            if (!batch.steppedByOwner) {
                try {
                    batch.Step();
                } catch (const std::exception& e) {
                    ReportHookError(nullptr, "physics batch", e.what());
                } catch (...) {
                    ReportHookError(nullptr, "physics batch", "unknown error");
                }
            }
        }
        // Fetched after the batches and again for every step, so objects made or destroyed by a
        // batch or an earlier step are taken into account.
        const auto hooks = Hooks();
        const std::vector<Component*>& list = hooks->physicsStep;
        const std::size_t count = list.size();
        for (std::size_t i = 0; i < count; ++i) {
            // Thousands of components on the heap: each one's block and then its object asked
            // for a few ahead, so their reads overlap.
            if (i + 8 < count) {
                __builtin_prefetch(list[i + 8]);
                __builtin_prefetch(reinterpret_cast<const char*>(list[i + 8]) + 64);
            }
            // Here object_ is really read, which is why the component was asked for earlier. At i
            // = 4 this looks at component 8, prefetched four rounds before at i = 0.
            if (i + 4 < count && list[i + 4]->object_) {
                __builtin_prefetch(list[i + 4]->object_);
                __builtin_prefetch(reinterpret_cast<const char*>(list[i + 4]->object_) + 64);
            }
            Component* c = list[i];
            if (c->started_ && c->IsActiveAndEnabled()) {
                Guard(*c, "OnPhysicsStep", [&] { c->OnPhysicsStep(); });
            }
        }
        const auto stepStart = std::chrono::steady_clock::now();
        // The systems step after the hooks, so whatever OnPhysicsStep sets up is in place for this
        // same step.
        for (EngineSystem* system : std::vector<EngineSystem*>(systems_)) {
            system->PhysicsStep(time_.fixedDeltaTime);
        }
        framePhysicsSeconds_ += SecondsSince(stepStart);
        time_.inPhysicsStep = false;
        time_.deltaTime = frameDelta;
    }
    // With a limit of 5 and a step of 0.02, an accumulated 0.15 leaves 0.05 after five steps, and
    // fmod cuts that to 0.01. Without this, a slow frame would leave a backlog that slows the
    // frames after it.
    if (steps == time_.maxPhysicsStepsPerFrame && physicsAccumulator_ >= step) {
        physicsAccumulator_ = std::fmod(physicsAccumulator_, step);  // drop what we cannot catch up
    }
}

// Queuing a component twice does no harm: RunStarts checks started_ again. The entry is a Ref, not
// a raw pointer, because the component may be gone by then.
void Engine::QueueStart(Component& component) {
    if (!component.started_) {
        startQueue_.emplace_back(&component);
    }
}

void Engine::RunStarts() {
    // Components enabled by another's OnStart start in this same pass.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i].Get();
        // A component that is inactive at this point is dropped with the queue below, so it has to
        // be queued again when it is enabled.
        if (c && !c->started_ && c->IsActiveAndEnabled()) {
            // Set before the hook, so a duplicate entry or an OnStart that fails does not lead to
            // a second call.
            c->started_ = true;
            Guard(*c, "OnStart", [&] { c->OnStart(); });
        }
    }
    startQueue_.clear();
}

// Returns the cached lists, rebuilding them when marked dirty. A rebuild makes a new HookLists and
// leaves the old one unchanged for callers still walking it. Hook order is depth first: an
// object's components, then its children, with the active scene before the kept one.
std::shared_ptr<const Engine::HookLists> Engine::Hooks() {
    if (dirty_ || !hooks_) {
        auto lists = std::make_shared<HookLists>();
        if (hooks_) {
            lists->physicsStep.reserve(hooks_->physicsStep.size());
            lists->update.reserve(hooks_->update.size());
            lists->lateUpdate.reserve(hooks_->lateUpdate.size());
        }
        std::function<void(Object&)> collect = [&](Object& o) {
            if (o.destroyed_) {
                return;
            }
            for (auto& c : o.components_) {
                if (c->destroyed_) {
                    continue;
                }
                // Inactive components are listed too, so callers must check IsActiveAndEnabled
                // before each call.
                if (c->Overrides(Component::kPhysicsStepHook)) {
                    lists->physicsStep.push_back(c.get());
                }
                if (c->Overrides(Component::kUpdateHook)) {
                    lists->update.push_back(c.get());
                }
                if (c->Overrides(Component::kLateUpdateHook)) {
                    lists->lateUpdate.push_back(c.get());
                }
            }
            for (auto& child : o.children_) {
                collect(*child);
            }
        };
        for (Scene* scene : {activeScene_.get(), keptScene_.get()}) {
            for (auto& root : scene->roots_) {
                collect(*root);
            }
        }
        hooks_ = std::move(lists);
        dirty_ = false;
    }
    return hooks_;
}

// --- objects ----------------------------------------------------------------------------------

Object& Engine::CreateObject(const std::string& name, Object* parent) {
    return activeScene_->CreateObject(name, parent);
}

// Only queues the object; FlushDestroys does the work near the end of the frame. The pending flag
// keeps it from being queued twice.
void Engine::Destroy(Object& object) {
    if (!object.destroyed_ && !object.pendingDestroy_) {
        object.pendingDestroy_ = true;
        destroyQueue_.emplace_back(&object);
    }
}

// Has no pending flag, so a component can be queued twice; DestroyImmediate does nothing for one
// already destroyed.
void Engine::Destroy(Component& component) {
    if (!component.destroyed_) {
        componentDestroyQueue_.emplace_back(&component);
    }
}

// Disables the subtree, runs OnDestroy from the top down, then unlinks the object and parks its
// memory. Templates are refused with a warning.
void Engine::DestroyImmediate(Object& object) {
    if (object.destroyed_) {
        return;
    }
    if (object.isTemplate_) {
        Log::Warning("Cannot destroy template " + object.name());
        return;
    }
    // Deactivation comes first, while the whole subtree is still linked and none of it is marked
    // destroyed.
    if (object.activeInHierarchy_) {
        object.activeSelf_ = false;
        object.RefreshActive();
    }
    std::function<void(Object&)> end = [&](Object& o) {
        // Marked before the hooks run, so an OnDestroy that destroys this same object again
        // returns at once.
        o.destroyed_ = true;
        for (auto& c : o.components_) {
            if (c->created_ && !c->destroyed_) {
                Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
            }
            c->destroyed_ = true;
            // Follows OnDestroy, so sequences and delayed calls started by that hook are stopped
            // as well.
            scheduler_.StopAll(*c);
            scheduler_.CancelAllInvokes(*c);
            c->EndLife();
        }
        for (auto& child : o.children_) {
            end(*child);
        }
        o.EndLife();
    };
    end(object);
    // Takes ownership from the parent's list or the scene. It stays null for an object with
    // neither, and then nothing is parked.
    std::unique_ptr<Object> owned;
    if (object.parent_) {
        auto& siblings = object.parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(),
                               [&](const auto& o) { return o.get() == &object; });
        if (it != siblings.end()) {
            owned = std::move(*it);
            siblings.erase(it);
        }
    } else if (object.scene_) {
        owned = object.scene_->ReleaseRoot(object);
    }
    MarkDirty();
    if (owned) {
        ParkDestroyed(std::move(owned));
    }
}

void Engine::DestroyImmediate(Component& component) {
    if (component.destroyed_) {
        return;
    }
    if (component.enabledState_) {
        // Cleared before the hook, so destroying the component again from OnDisable does not run
        // OnDisable twice.
        component.enabledState_ = false;
        Guard(component, "OnDisable", [&] { component.OnDisable(); });
    }
    if (component.created_) {
        Guard(component, "OnDestroy", [&] { component.OnDestroy(); });
    }
    component.destroyed_ = true;
    scheduler_.StopAll(component);
    scheduler_.CancelAllInvokes(component);
    component.EndLife();
    Object* owner = component.object_;
    auto& list = owner->components_;
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const auto& c) { return c.get() == &component; });
    if (it != list.end()) {
        std::unique_ptr<Component> owned = std::move(*it);
        list.erase(it);
        ParkDestroyed(std::move(owned));
    }
    MarkDirty();
}

void Engine::ParkDestroyed(std::unique_ptr<Object> object) {
    parkedObjects_.push_back(std::move(object));
    if (frameDepth_ == 0) {
        FreeParked();
    }
}

void Engine::ParkDestroyed(std::unique_ptr<Component> component) {
    parkedComponents_.push_back(std::move(component));
    if (frameDepth_ == 0) {
        FreeParked();
    }
}

void Engine::FreeParked() {
    // Memory of destroyed things lives until no hook can still be walking over it.
    if (frameDepth_ == 0) {
        // Components go before objects, so a parked component's object_ still points to live
        // memory while the component is being freed.
        parkedComponents_.clear();
        parkedObjects_.clear();
    }
}

void Engine::FlushDestroys() {
    // Hooks run by the destroys may queue more, so this repeats until both queues are empty.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // Moved out first, because a hook that appends to the queue would otherwise disturb the
        // loop over it.
        auto components = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& ref : components) {
            if (Component* c = ref.Get()) {
                DestroyImmediate(*c);
            }
        }
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : objects) {
            if (Object* o = ref.Get()) {
                DestroyImmediate(*o);
            }
        }
    }
}

// Climbs to the root and moves that whole tree, since scenes own only roots. Trees already kept,
// templates and objects without a scene are left as they are.
void Engine::DontDestroyOnLoad(Object& object) {
    Object* root = &object;
    while (root->parent_) {
        root = root->parent_;
    }
    if (root->scene_ == keptScene_.get() || root->isTemplate_ || !root->scene_) {
        return;
    }
    std::unique_ptr<Object> owned = root->scene_->ReleaseRoot(*root);
    if (owned) {
        keptScene_->AdoptRoot(std::move(owned));
        MarkDirty();
    }
}

namespace {

struct ClonePair {
    const Component* original;
    Component* copy;
};

// Copies only the name, tag and local transform; the caller adds the active flag, components and
// children.
std::unique_ptr<Object> CopyObject(const Object& original, CloneMap& map) {
    auto copy = std::make_unique<Object>(original.name());
    copy->SetTag(original.tag());
    copy->transform().SetLocalPosition(original.transform().localPosition());
    copy->transform().SetLocalRotation(original.transform().localRotation());
    copy->transform().SetLocalScale(original.transform().localScale());
    map.Add(&original, copy.get());
    return copy;
}

}  // namespace

// Clones a tree in two passes, links it into the parent or the active scene, and only then
// activates it. Destroyed components and children are not copied.
Object& Engine::Instantiate(const Object& original, const glm::vec3& position,
                            const glm::quat& rotation, Object* parent) {
    // Pass 1: the objects and components, wired into a detached tree (no hooks yet).
    CloneMap map;
    std::vector<ClonePair> pairs;
    std::function<std::unique_ptr<Object>(const Object&)> build = [&](const Object& o) {
        std::unique_ptr<Object> copy = CopyObject(o, map);
        copy->activeSelf_ = o.activeSelf_;
        for (const auto& c : o.components_) {
            if (c->destroyed_) {
                continue;
            }
            std::unique_ptr<Component> cc = c->Clone();
            cc->object_ = copy.get();
            map.Add(c.get(), cc.get());
            pairs.push_back({c.get(), cc.get()});
            copy->components_.push_back(std::move(cc));
        }
        for (const auto& child : o.children_) {
            if (child->destroyed_) {
                continue;
            }
            std::unique_ptr<Object> childCopy = build(*child);
            childCopy->parent_ = copy.get();
            copy->children_.push_back(std::move(childCopy));
        }
        return copy;
    };
    std::unique_ptr<Object> root = build(original);
    // Pass 2: copy the fields again now that every copy exists, remapping inner references.
    {
        CloneMap::Scope scope(map);
        // A field may point to an object or component cloned after its own holder, so one pass
        // could not remap every reference.
        for (const ClonePair& pair : pairs) {
            pair.copy->CopyFieldsFrom(*pair.original);
        }
    }
    Object& result = *root;
    // The root is held inactive while scene, parent and position are set. SetActive at the end
    // restores the original's state, so activation finds the copy fully placed.
    const bool wantActive = result.activeSelf_;
    result.activeSelf_ = false;
    Scene* scene = parent ? parent->scene_ : activeScene_.get();
    std::function<void(Object&)> setScene = [&](Object& o) {
        o.scene_ = scene;
        // A copy of a template must not be one itself, or DestroyImmediate would refuse it.
        o.isTemplate_ = false;
        for (auto& child : o.children_) {
            setScene(*child);
        }
    };
    setScene(result);
    if (parent) {
        result.parent_ = parent;
        parent->children_.push_back(std::move(root));
    } else {
        scene->roots_.push_back(std::move(root));
    }
    result.transform().SetPosition(position);
    result.transform().SetRotation(rotation);
    MarkDirty();
    result.SetActive(wantActive);
    return result;
}

// Passes on position and rotation rather than the local values, so they are applied as such under
// the new parent too.
Object& Engine::Instantiate(const Object& original, Object* parent) {
    return Instantiate(original, original.transform().position(), original.transform().rotation(),
                       parent);
}

Object* Engine::Find(const std::string& path) const {
    if (Object* o = activeScene_->Find(path)) {
        return o;
    }
    return keptScene_->Find(path);
}

// Visits parents before children, inactive objects included, and skips everything below a
// destroyed one. The index loops read the size again each round, so visit may append objects, and
// those are visited too.
void Engine::ForEachLiveObject(const std::function<void(Object&)>& visit) const {
    std::function<void(Object&)> walk = [&](Object& o) {
        if (o.destroyed_) {
            return;
        }
        visit(o);
        for (std::size_t i = 0; i < o.children_.size(); ++i) {
            walk(*o.children_[i]);
        }
    };
    for (Scene* scene : {activeScene_.get(), keptScene_.get()}) {
        for (std::size_t i = 0; i < scene->roots_.size(); ++i) {
            walk(*scene->roots_[i]);
        }
    }
}

// --- scenes -----------------------------------------------------------------------------------

void Engine::LoadScene(const std::string& name) {
    auto load = std::make_unique<PendingLoad>();
    load->name = name;
    load->operation = std::make_shared<AsyncOperation>();
    // Due at the end of this frame; before the first frame, at the end of the first.
    load->requestFrame = time_.frameCount == 0 ? 0 : time_.frameCount - 1;
    load->async = false;
    // Only one load can be pending; a later request replaces it.
    pendingLoad_ = std::move(load);
}

AsyncOperationPtr Engine::LoadSceneAsync(const std::string& name) {
    auto load = std::make_unique<PendingLoad>();
    load->name = name;
    load->operation = std::make_shared<AsyncOperation>();
    load->requestFrame = time_.frameCount;  // a later frame, so the loading flag is seen
    load->async = true;
    AsyncOperationPtr op = load->operation;
    pendingLoad_ = std::move(load);
    return op;
}

void Engine::SwitchSceneIfDue() {
    if (!pendingLoad_ || time_.frameCount <= pendingLoad_->requestFrame) {
        return;
    }
    // Taken out before anything runs, so a load requested by a hook during the switch becomes the
    // next pending one instead of being lost.
    std::unique_ptr<PendingLoad> load = std::move(pendingLoad_);
    std::unique_ptr<Scene> scene;
    if (sceneBuilder_) {
        scene = sceneBuilder_(load->name);
    } else {
        Log::Error("Cannot load scene " + load->name + ": no scene source");
    }
    // If no scene could be built, the current one stays, and the operation still finishes so that
    // code waiting on it can go on.
    if (!scene) {
        load->operation->Finish();
        return;
    }
    ReplaceScene(std::move(scene));
    load->operation->Finish();
}

// The old roots are destroyed while activeScene_ still points to their scene, then the systems are
// told, and only then is the new scene put in place and activated. The kept scene is not touched.
void Engine::ReplaceScene(std::unique_ptr<Scene> scene) {
    ++frameDepth_;
    while (!activeScene_->roots_.empty()) {
        DestroyImmediate(*activeScene_->roots_.back());
    }
    for (EngineSystem* system : std::vector<EngineSystem*>(systems_)) {
        system->SceneUnloaded();
    }
    activeScene_ = std::move(scene);
    activeScene_->live_ = true;
    time_.timeSinceLevelLoad = 0;
    // A pause or a game-over freeze belongs to the scene that set it; the new scene's creation
    // hooks may set their own.
    time_.timeScale = 1;
    MarkDirty();
    // A snapshot: a root may move itself to the kept scene while it activates.
    std::vector<Ref<Object>> roots;
    for (auto& root : activeScene_->roots_) {
        roots.emplace_back(root.get());
    }
    for (Ref<Object>& root : roots) {
        if (Object* o = root.Get()) {
            o->RefreshActive();
        }
    }
    // When called from Frame the depth is still above zero here, so the memory is freed at the end
    // of that frame instead.
    --frameDepth_;
    FreeParked();
}

// --- services ---------------------------------------------------------------------------------

void Engine::AddSystem(EngineSystem* system) {
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) {
        systems_.push_back(system);
    }
}

void Engine::RemoveSystem(EngineSystem* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

SettingsStore& Engine::settings() {
    if (!settings_) {
        // The store is a layer above this one: the app installs the SQLite store, a test fixture
        // the in-memory one, before anything reads a setting.
        throw std::logic_error("no settings store installed (Engine::SetSettings)");
    }
    return *settings_;
}

Clock& Engine::clock() {
    // Falls back to the system clock on first use, unless a clock is already set.
    if (!clock_) {
        clock_ = std::make_shared<SystemClock>();
    }
    return *clock_;
}

}  // namespace engine
