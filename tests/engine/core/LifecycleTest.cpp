/*
 * Checks the order in which the engine calls component hooks, and what activation, destruction,
 * scene changes and template copies do to objects. Recording components append "label.hook"
 * strings to one shared journal; a test drives the engine through frames and scene calls, then
 * compares the journal with the exact expected sequence. The journal is cleared between phases, so
 * a comparison covers only the step before it. Objects from Staged begin inactive, which lets a
 * test attach and label components before activation runs their first hooks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Shared by the recording components of the whole file, so a test that forgets to clear it after
// its setup phase compares against leftover entries.
std::vector<std::string> journal;

class Recorder : public ComponentOf<Recorder> {
public:
    // Read when a hook runs, not when the component is added, so a hook that fires before the
    // label is assigned is journaled as "r".
    std::string label = "r";
    void OnCreate() override { journal.push_back(label + ".create"); }
    void OnEnable() override { journal.push_back(label + ".enable"); }
    void OnStart() override { journal.push_back(label + ".start"); }
    void OnPhysicsStep() override { journal.push_back(label + ".physics"); }
    void OnUpdate() override { journal.push_back(label + ".update"); }
    void OnLateUpdate() override { journal.push_back(label + ".late"); }
    void OnDisable() override { journal.push_back(label + ".disable"); }
    void OnDestroy() override { journal.push_back(label + ".destroy"); }
};

class Thrower : public ComponentOf<Thrower> {
public:
    void OnUpdate() override { throw std::runtime_error("boom"); }
};

class LifecycleTest : public testing_support::EngineFixture {
protected:
    // gtest builds a new fixture object for each test, so no entries carry over from an earlier
    // one.
    LifecycleTest() { journal.clear(); }
    // The label is set only after AddComponent returns, so callers pass objects that are not
    // active yet; otherwise early hooks could be journaled under the default label.
    Recorder& Add(Object& o, const std::string& label) {
        Recorder& r = o.AddComponent<Recorder>();
        r.label = label;
        return r;
    }
};

TEST_F(LifecycleTest, LoadRunsCreateEnableThenStartBeforeFirstUpdateInFileOrder) {
    auto scene = std::make_unique<Scene>("Test");
    Object& a = scene->CreateObject("A");
    Object& b = scene->CreateObject("B", &a);
    Add(a, "a");
    Add(b, "b");
    engine().ReplaceScene(std::move(scene));
    // Activation finishes one object before going on to the next, parent before child: a is both
    // created and enabled before b is created. Start waits for the first frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.create", "a.enable", "b.create", "b.enable"}));
    journal.clear();
    engine().Frame(0.02f);  // physics steps come before starts: none for unstarted components
    // Each pass runs one hook over all components before the next pass begins, so both starts come
    // before either update.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.start", "b.start", "a.update", "b.update",
                                                 "a.late", "b.late"}));
    journal.clear();
    engine().Frame(0.02f);
    // Both components are started now, so the 0.02 s frame gives each of them one physics step
    // ahead of the updates.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.physics", "b.physics", "a.update", "b.update",
                                                 "a.late", "b.late"}));
}

TEST_F(LifecycleTest, InactiveObjectCreatesOnFirstActivationOnly) {
    Object& o = Staged("O");
    Recorder& r = Add(o, "o");
    // Adding a component to an inactive object runs no hook at all.
    EXPECT_TRUE(journal.empty());
    o.SetActive(true);
    o.SetActive(false);
    o.SetActive(true);
    // The second activation brings only another enable; create runs once in the component's life.
    EXPECT_EQ(journal, (std::vector<std::string>{"o.create", "o.enable", "o.disable", "o.enable"}));
    journal.clear();
    // This disables the component while its object stays active. It has never been started, and
    // the frame that follows must not start or update it.
    r.SetEnabled(false);
    Frames(1, 0.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"o.disable"}));
}

TEST_F(LifecycleTest, ChildFollowsParentActivity) {
    Object& parent = engine().CreateObject("P");
    Object& child = Staged("C", &parent);
    Add(child, "c");
    child.SetActive(true);
    parent.SetActive(false);
    // activeSelf is the child's own flag and survives the parent's switch, while activeInHierarchy
    // also needs the parent to be active. That is why the child comes back without a second
    // SetActive call.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    parent.SetActive(true);
    EXPECT_TRUE(child.activeInHierarchy());
    EXPECT_EQ(journal, (std::vector<std::string>{"c.create", "c.enable", "c.disable", "c.enable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToFrameEndAndImmediateIsNow) {
    Object& a = Staged("A");
    Object& b = Staged("B");
    Add(a, "a");
    Add(b, "b");
    a.SetActive(true);
    b.SetActive(true);
    // Lets both components start here, so that no start entries appear in the journals compared
    // below.
    Frames(1);
    journal.clear();
    Ref<Object> ra(a);
    Ref<Object> rb(b);
    engine().Destroy(a);
    // Destroy only queues the object: its ref stays set and none of its hooks run yet.
    // DestroyImmediate runs disable and destroy and empties the ref before it returns.
    EXPECT_TRUE(ra.IsSet());
    engine().DestroyImmediate(b);
    EXPECT_FALSE(rb.IsSet());
    EXPECT_EQ(journal, (std::vector<std::string>{"b.disable", "b.destroy"}));
    journal.clear();
    engine().Frame(0.0f);
    EXPECT_FALSE(ra.IsSet());
    // The queued object still gets this frame's update and late update; its disable and destroy
    // follow after both passes. The zero-length frame adds no physics step.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.update", "a.late", "a.disable", "a.destroy"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    class Spawner : public ComponentOf<Spawner> {
    public:
        void OnUpdate() override {
            // Without this guard another Recorder would be added on every update.
            if (!done) {
                done = true;
                // Switching the object off first leaves time to set the label; switching it on
                // again runs create and enable inside this very update.
                object().SetActive(false);
                Recorder& r = object().AddComponent<Recorder>();
                r.label = "late";
                object().SetActive(true);
            }
        }
        bool done = false;
    };
    Object& o = engine().CreateObject("O");
    o.AddComponent<Spawner>();
    engine().Frame(0.0f);
    // No "late.late" here: the new component has not started, so the late pass of the same frame
    // leaves it out.
    EXPECT_EQ(journal, (std::vector<std::string>{"late.create", "late.enable"}));
    journal.clear();
    engine().Frame(0.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"late.start", "late.update", "late.late"}));
}

// Each pass visits only the types that override its hook; the ones it calls keep their order.
class PhysicsOnly : public ComponentOf<PhysicsOnly> {
public:
    void OnPhysicsStep() override { journal.push_back("p.physics"); }
};

class UpdatingBase : public Component {
public:
    void OnUpdate() override { journal.push_back(name + ".update"); }
    std::string name = "base";
};

// Declares no hook itself. The update override is inherited from UpdatingBase, so hook detection
// must also see overrides that come from a base class.
class FromBase : public ComponentOf<FromBase, UpdatingBase> {};

// Not made through ComponentOf: the engine cannot tell which hooks it overrides.
class Handmade : public Component {
public:
    void OnLateUpdate() override { journal.push_back("hand.late"); }
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Handmade>(*this); }
    void CopyFieldsFrom(const Component&) override {}
};

TEST_F(LifecycleTest, EachPassReachesEveryTypeThatOverridesItsHookInOrder) {
    Object& a = Staged("A");
    Add(a, "a");
    a.AddComponent<PhysicsOnly>();
    a.AddComponent<FromBase>();
    a.AddComponent<Handmade>();
    Object& b = Staged("B", &a);
    Add(b, "b");
    a.SetActive(true);
    b.SetActive(true);
    // Uses up the starts, so the next frame has physics steps for all components.
    engine().Frame(0.02f);
    journal.clear();
    engine().Frame(0.02f);
    // Within a pass the order is by object, then by the order in which components were added:
    // p.physics falls between a.physics and b.physics, and hand.late between a.late and b.late.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.physics", "p.physics", "b.physics", "a.update",
                                                 "base.update", "b.update", "a.late", "hand.late",
                                                 "b.late"}));
    struct Case {
        const Component* component;
        bool physicsStep, update, lateUpdate;
    };
    // Handmade overrides only the late hook yet reports all three, because an unknown type must be
    // assumed to override everything or a pass could skip it.
    const Case cases[] = {
        {a.GetComponent<PhysicsOnly>(), true, false, false},
        {a.GetComponent<FromBase>(), false, true, false},
        {a.GetComponent<Handmade>(), true, true, true},
        {a.GetComponent<Recorder>(), true, true, true},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.component, nullptr);
        // Copies are checked as well, since a clone that lost its hook information would be missed
        // by the passes.
        const std::unique_ptr<Component> copy = c.component->Clone();
        for (const Component* each : {c.component, static_cast<const Component*>(copy.get())}) {
            EXPECT_EQ(each->Overrides(Component::kPhysicsStepHook), c.physicsStep)
                << each->TypeName();
            EXPECT_EQ(each->Overrides(Component::kUpdateHook), c.update) << each->TypeName();
            EXPECT_EQ(each->Overrides(Component::kLateUpdateHook), c.lateUpdate)
                << each->TypeName();
        }
    }
}

TEST_F(LifecycleTest, ThrowingHookIsLoggedAndTheFrameGoesOn) {
    Object& o = Staged("Bad");
    o.AddComponent<Thrower>();
    // Added after Thrower on the same object, so its update comes later in the pass and shows that
    // the exception did not end it.
    Add(o, "after");
    o.SetActive(true);
    Frames(1);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("/Bad"), std::string::npos);
    EXPECT_NE(Errors()[0].find("OnUpdate"), std::string::npos);
    EXPECT_NE(Errors()[0].find("Thrower"), std::string::npos);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "after.update"), journal.end());
}

TEST_F(LifecycleTest, EmptyRequiredRefThrowsAndIsReported) {
    class Reader : public ComponentOf<Reader> {
    public:
        Ref<Object> target;
        // The ref was never set, so using it throws inside the hook, and the engine reports that
        // as an error naming OnStart.
        void OnStart() override { target->SetName("x"); }
    };
    engine().CreateObject("R").AddComponent<Reader>();
    Frames(1);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("OnStart"), std::string::npos);
}

TEST_F(LifecycleTest, SceneReplaceDestroysOldObjectsButKeepsKeptOnes) {
    Object& old = Staged("Old");
    Object& kept = Staged("Kept");
    Add(old, "old");
    Add(kept, "kept");
    old.SetActive(true);
    kept.SetActive(true);
    engine().DontDestroyOnLoad(kept);
    Ref<Object> rOld(old);
    Ref<Object> rKept(kept);
    Frames(1);
    // Any nonzero value will do; it makes the reset to 0 visible after the scene change.
    engine().time().timeSinceLevelLoad = 5;
    journal.clear();
    engine().ReplaceScene(std::make_unique<Scene>("Next"));
    EXPECT_FALSE(rOld.IsSet());
    EXPECT_TRUE(rKept.IsSet());
    EXPECT_EQ(engine().time().timeSinceLevelLoad, 0);
    // The kept object gets no hooks from the change, not even a disable and enable pair.
    EXPECT_EQ(journal, (std::vector<std::string>{"old.disable", "old.destroy"}));
    EXPECT_EQ(engine().Find("/Kept"), &kept);
}

TEST_F(LifecycleTest, ALoadedSceneStartsAtTimeScaleOneUnlessItSetsItsOwn) {
    class SlowMotion : public ComponentOf<SlowMotion> {
    public:
        // Runs while the scene is being loaded. For 0.5 to last, the engine has to reset the scale
        // to 1 before it runs the create hooks, not after.
        void OnCreate() override { Engine::Get().time().timeScale = 0.5f; }
    };
    engine().SetSceneBuilder([](const std::string& name) {
        auto scene = std::make_unique<Scene>(name);
        if (name == "Slow") {
            scene->CreateObject("Clock").AddComponent<SlowMotion>();
        }
        return scene;
    });
    struct Case {
        const char* scene;
        float scale;
    };
    for (const Case& c : {Case{"Menu", 1.0f}, Case{"Slow", 0.5f}}) {
        engine().time().timeScale = 0;  // as a drive that ended leaves it
        engine().LoadSceneAsync(c.scene);
        Frames(2);
        ASSERT_EQ(engine().activeScene().name(), c.scene);
        EXPECT_EQ(engine().time().timeScale, c.scale) << c.scene;
    }
}

TEST_F(LifecycleTest, ARootKeptDuringItsCreationDoesNotSkipTheNextRoot) {
    class Keeper : public ComponentOf<Keeper> {
    public:
        // Moves this root to the kept scene while the loading scene's roots are still being
        // activated. A walk by plain index would then step over the root that follows.
        void OnCreate() override { Engine::Get().DontDestroyOnLoad(object()); }
    };
    auto scene = std::make_unique<Scene>("Test");
    scene->CreateObject("Kept").AddComponent<Keeper>();
    Object& next = scene->CreateObject("Next");
    Add(next, "next");
    engine().ReplaceScene(std::move(scene));
    EXPECT_TRUE(next.activeInHierarchy());
    EXPECT_EQ(journal, (std::vector<std::string>{"next.create", "next.enable"}));
    EXPECT_NE(engine().keptScene().Find("/Kept"), nullptr);
}

TEST_F(LifecycleTest, AsyncLoadKeepsLoadingFlagAcrossAFrame) {
    engine().SetSceneBuilder([](const std::string& name) {
        auto scene = std::make_unique<Scene>(name);
        scene->CreateObject("Fresh");
        return scene;
    });
    engine().CreateObject("Stale");
    engine().Frame(0.02f);
    class Watcher : public ComponentOf<Watcher> {
    public:
        int loadingFrames = 0;
        void OnUpdate() override {
            if (Engine::Get().IsLoading()) {
                ++loadingFrames;
                // Only the first sighting asks again; a new request in every frame would keep
                // putting off the switch.
                if (loadingFrames == 1) {
                    Engine::Get().LoadSceneAsync("Next");  // requested inside a frame
                }
            }
        }
    };
    Watcher& w = engine().CreateObject("Kept").AddComponent<Watcher>();
    // The watcher must outlive the scene change, because its counter is read through w afterwards.
    engine().DontDestroyOnLoad(w.object());
    engine().Frame(0.02f);
    AsyncOperationPtr op = engine().LoadSceneAsync("Next");
    EXPECT_TRUE(engine().IsLoading());
    engine().Frame(0.02f);  // re-requested inside this frame: the switch waits for the next one
    EXPECT_TRUE(engine().IsLoading());
    EXPECT_NE(engine().Find("/Stale"), nullptr);
    engine().Frame(0.02f);
    // One count comes from the frame that made the second request and one from the frame that
    // switched scenes, so updates still see the flag in the switching frame.
    EXPECT_EQ(w.loadingFrames, 2);
    EXPECT_FALSE(engine().IsLoading());
    EXPECT_FALSE(op->IsDone());  // replaced by the second request
    EXPECT_NE(engine().Find("/Kept"), nullptr);
    EXPECT_EQ(engine().Find("/Stale"), nullptr);
    EXPECT_NE(engine().Find("/Fresh"), nullptr);
    EXPECT_EQ(engine().activeScene().name(), "Next");
}

TEST_F(LifecycleTest, TemplateCopyIsDeepWithItsOwnStateAndInnerRefsRemapped) {
    class Holder : public ComponentOf<Holder> {
    public:
        int value = 1;
        // The two refs differ in what copying must do: this one points inside the template's own
        // tree, the other at an object beyond it.
        Ref<Object> child;
        Ref<Object> outside;
    };
    Object& outside = engine().CreateObject("Outside");
    Object& tpl = engine().activeScene().CreateTemplate("Bot");
    Object& tplChild = engine().activeScene().CreateObject("Wheel", &tpl);
    Holder& h = tpl.AddComponent<Holder>();
    h.value = 7;
    h.child = Ref<Object>(tplChild);
    h.outside = Ref<Object>(outside);
    tpl.SetTag("AICars");

    Object& copy = engine().Instantiate(tpl, glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0));
    Holder* hc = copy.GetComponent<Holder>();
    ASSERT_NE(hc, nullptr);
    EXPECT_NE(hc, &h);
    EXPECT_EQ(hc->value, 7);
    EXPECT_EQ(copy.tag(), "AICars");
    EXPECT_TRUE(copy.activeInHierarchy());
    // The inner ref now leads to the copy's own Wheel, not the template's, while the outside ref
    // keeps its original target.
    EXPECT_EQ(hc->child.Get(), copy.FindChild("Wheel"));
    EXPECT_EQ(hc->outside.Get(), &outside);
    EXPECT_EQ(copy.transform().position(), glm::vec3(1, 2, 3));
    hc->value = 9;
    EXPECT_EQ(h.value, 7);
    EXPECT_FALSE(tpl.activeInHierarchy());
}

}  // namespace
