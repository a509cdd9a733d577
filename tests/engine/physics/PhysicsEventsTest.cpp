#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Writes each physics event it hears as "<kind> <other object's tag>".
class Recorder : public ComponentOf<Recorder> {
public:
    std::vector<std::string> heard;
    std::vector<Contact> contacts;
    void OnTriggerEnter(Collider& other) override { heard.push_back("enter " + other.tag()); }
    void OnTriggerStay(Collider& other) override { heard.push_back("stay " + other.tag()); }
    void OnTriggerExit(Collider& other) override { heard.push_back("exit " + other.tag()); }
    void OnContactEnter(const Contact& c) override {
        heard.push_back("contact " + c.object->tag());
        contacts.push_back(c);
    }
    void OnContactStay(const Contact& c) override { heard.push_back("touch " + c.object->tag()); }

    int Count(const std::string& line) const {
        int n = 0;
        for (const std::string& h : heard) {
            n += h == line;
        }
        return n;
    }
};

// Takes its reference in OnStart, as the game's components do, and notes each event it hears
// with "early " in front when that came before.
class TakesAtStart : public ComponentOf<TakesAtStart> {
public:
    bool started = false;
    std::vector<std::string> heard;
    void OnStart() override { started = true; }
    void Note(const std::string& what) { heard.push_back((started ? "" : "early ") + what); }
    void OnTriggerEnter(Collider&) override { Note("enter"); }
    void OnTriggerStay(Collider&) override { Note("stay"); }
    void OnTriggerExit(Collider&) override { Note("exit"); }
    void OnContactEnter(const Contact&) override { Note("contact"); }
    void OnContactStay(const Contact&) override { Note("touch"); }
};

class PhysicsEventsTest : public testing_support::EngineFixture {
protected:
    // A static trigger box 2 m wide at the origin, tagged "Zone".
    Recorder& Zone() {
        Object& z = engine().CreateObject("Zone");
        z.SetTag("Zone");
        z.AddComponent<BoxCollider>().size = {2, 2, 2};
        z.GetComponent<BoxCollider>()->isTrigger = true;
        return z.AddComponent<Recorder>();
    }
    // A kinematic ball tagged "Player" that the test moves by hand.
    Object& Mover(glm::vec3 at) {
        Object& m = Staged("Mover");
        m.SetTag("Player");
        m.transform().SetPosition(at);
        m.AddComponent<Rigidbody>().isKinematic = true;
        m.AddComponent<SphereCollider>().radius = 0.25f;
        m.AddComponent<Recorder>();
        m.SetActive(true);
        return m;
    }
};

TEST_F(PhysicsEventsTest, TriggerEnterStayAndExitCarryTheOtherObjectsTag) {
    Recorder& zone = Zone();
    Object& mover = Mover({-3, 0, 0});
    Recorder& player = *mover.GetComponent<Recorder>();
    // 0.25 m per step from x = -2.85 to x = +2.9: inside while |x| < 1.25, 10 steps.
    for (int i = 0; i < 24; ++i) {
        mover.transform().SetPosition({-3.1f + 0.25f * (i + 1), 0, 0});
        Frames(1);
    }
    ASSERT_FALSE(zone.heard.empty());
    EXPECT_EQ(zone.heard.front(), "enter Player");
    EXPECT_EQ(zone.heard.back(), "exit Player");
    EXPECT_EQ(zone.Count("enter Player"), 1);
    EXPECT_EQ(zone.Count("exit Player"), 1);
    EXPECT_EQ(zone.Count("stay Player"), 9);
    // The mover hears the same, naming the zone.
    EXPECT_EQ(player.Count("enter Zone"), 1);
    EXPECT_EQ(player.Count("stay Zone"), 9);
    EXPECT_EQ(player.Count("exit Zone"), 1);
    EXPECT_EQ(zone.Count("contact Player") + zone.Count("touch Player"), 0);
}

// Frames of 0.1 s run five steps before the start phase: a thing that starts inside a trigger or
// on a floor hears of it from the first step after both sides started, beginning with the enter.
TEST_F(PhysicsEventsTest, EventsWaitUntilBothSidesHaveStarted) {
    // A ball inside a trigger box, or resting on a solid one.
    const auto fillZone = [](Object& zone, bool trigger) {
        zone.AddComponent<BoxCollider>().size = {4, 1, 4};
        zone.GetComponent<BoxCollider>()->isTrigger = trigger;
        zone.AddComponent<TakesAtStart>();
    };
    const auto fillThing = [](Object& thing, bool trigger) {
        thing.transform().SetPosition({0, trigger ? 0.0f : 0.74f, 0});
        thing.AddComponent<Rigidbody>().isKinematic = trigger;
        thing.AddComponent<SphereCollider>().radius = 0.25f;
        thing.AddComponent<TakesAtStart>();
    };
    const auto expectInOrder = [](const Object& o, const char* first, const char* then,
                                  const char* how) {
        const std::vector<std::string>& heard = o.GetComponent<TakesAtStart>()->heard;
        ASSERT_GE(heard.size(), 2u) << how << " " << o.name();
        EXPECT_EQ(heard[0], first) << how << " " << o.name();
        for (std::size_t i = 1; i < heard.size(); ++i) {
            EXPECT_EQ(heard[i], then) << how << " " << o.name() << " #" << i;
        }
    };
    for (const bool trigger : {true, false}) {
        const char* first = trigger ? "enter" : "contact";
        const char* then = trigger ? "stay" : "touch";
        {
            auto scene = std::make_unique<Scene>("Loaded");
            Object& zone = scene->CreateObject("Zone");
            Object& thing = scene->CreateObject("Thing");
            fillZone(zone, trigger);
            fillThing(thing, trigger);
            engine().ReplaceScene(std::move(scene));
            Frames(3, 0.1f);
            expectInOrder(zone, first, then, "loaded");
            expectInOrder(thing, first, then, "loaded");
        }
        // Spawned between frames next to a zone that runs already.
        engine().ReplaceScene(std::make_unique<Scene>("Running"));
        Object& zone = Staged("Zone");
        fillZone(zone, trigger);
        zone.SetActive(true);
        Frames(2, 0.1f);
        Object& thing = Staged("Thing");
        fillThing(thing, trigger);
        thing.SetActive(true);
        Frames(3, 0.1f);
        expectInOrder(zone, first, then, "spawned");
        expectInOrder(thing, first, then, "spawned");
    }
}

TEST_F(PhysicsEventsTest, AFallingBodyPassesThroughATriggerAndIsReported) {
    Recorder& zone = Zone();
    Object& ball = Staged("Ball");
    ball.SetTag("Player");
    ball.transform().SetPosition({0, 3, 0});
    ball.AddComponent<Rigidbody>();
    ball.AddComponent<SphereCollider>().radius = 0.25f;
    ball.SetActive(true);
    Frames(75);
    EXPECT_LT(ball.transform().position().y, -3.0f);  // not held up
    EXPECT_EQ(zone.Count("enter Player"), 1);
    EXPECT_GE(zone.Count("stay Player"), 1);
    EXPECT_EQ(zone.Count("exit Player"), 1);
    EXPECT_EQ(zone.heard.back(), "exit Player");
}

TEST_F(PhysicsEventsTest, ContactEventsReachBothSidesWithTheOtherBody) {
    Object& ground = engine().CreateObject("Ground");
    ground.SetTag("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().size = {10, 1, 10};
    Recorder& floor = ground.AddComponent<Recorder>();
    Object& box = Staged("Box");
    box.SetTag("Crate");
    box.transform().SetPosition({0, 1, 0});
    Rigidbody& rb = box.AddComponent<Rigidbody>();
    box.AddComponent<BoxCollider>();
    Recorder& crate = box.AddComponent<Recorder>();
    box.SetActive(true);
    Frames(100);
    EXPECT_EQ(crate.Count("contact Ground"), 1);
    EXPECT_GT(crate.Count("touch Ground"), 50);
    EXPECT_EQ(floor.Count("contact Crate"), 1);
    ASSERT_EQ(crate.contacts.size(), 1u);
    const Contact& c = crate.contacts[0];
    EXPECT_EQ(c.object, &ground);
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_EQ(c.collider, ground.GetComponent<BoxCollider>());
    EXPECT_EQ(c.thisCollider, box.GetComponent<BoxCollider>());
    EXPECT_NEAR(c.normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(c.point.y, 0.0f, 0.05f);
    EXPECT_LT(c.relativeVelocity.y, -2.0f);  // it was falling onto the ground
    ASSERT_EQ(floor.contacts.size(), 1u);
    EXPECT_EQ(floor.contacts[0].rigidbody, &rb);
    EXPECT_NEAR(floor.contacts[0].normal.y, -1.0f, 1e-3f);
}

TEST_F(PhysicsEventsTest, NothingMoreOnceEitherSideLeavesTheWorld) {
    enum class How { DeactivateMover, DestroyMover, DeactivateZone, DisableCollider };
    for (How how :
         {How::DeactivateMover, How::DestroyMover, How::DeactivateZone, How::DisableCollider}) {
        SCOPED_TRACE(static_cast<int>(how));
        Recorder& zone = Zone();
        Object& mover = Mover({0, 0, 0});
        Ref<Object> moverRef(mover);
        Recorder& player = *mover.GetComponent<Recorder>();
        Frames(3);
        ASSERT_EQ(zone.Count("enter Player"), 1);
        const std::size_t zoneHeard = zone.heard.size();
        const std::size_t playerHeard = player.heard.size();
        switch (how) {
            case How::DeactivateMover:
                mover.SetActive(false);
                break;
            case How::DestroyMover:
                engine().DestroyImmediate(mover);
                break;
            case How::DeactivateZone:
                zone.object().SetActive(false);
                break;
            case How::DisableCollider:
                mover.GetComponent<SphereCollider>()->SetEnabled(false);
                break;
        }
        Frames(5);
        EXPECT_EQ(zone.heard.size(), zoneHeard);  // no stay, no exit
        if (how != How::DestroyMover) {
            EXPECT_EQ(player.heard.size(), playerHeard);
        }
        // Back in the world, still overlapping: a fresh enter.
        if (how == How::DeactivateMover || how == How::DeactivateZone) {
            mover.SetActive(true);
            zone.object().SetActive(true);
            Frames(1);
            EXPECT_EQ(zone.heard.back(), "enter Player");
            EXPECT_EQ(player.heard.back(), "enter Zone");
        }
        engine().DestroyImmediate(zone.object());
        if (Object* left = moverRef.Get()) {
            engine().DestroyImmediate(*left);
        }
    }
}

// Deactivates the other side's object on the first event it hears.
class Bouncer : public ComponentOf<Bouncer> {
public:
    void OnTriggerEnter(Collider& other) override { other.object().SetActive(false); }
};

// A prop that stands fixed until a vehicle comes close: it adds its own proximity trigger, and on
// the first vehicle inside it turns loose and drops the trigger.
class Prop : public ComponentOf<Prop> {
public:
    Ref<SphereCollider> proximity;
    int entered = 0;
    void OnEnable() override {
        SphereCollider& s = object().AddComponent<SphereCollider>();
        s.isTrigger = true;
        s.radius = 2;
        proximity = &s;
    }
    void OnTriggerEnter(Collider& other) override {
        ++entered;
        if (other.tag() == "Player") {
            object().GetComponent<Rigidbody>()->isKinematic = false;
            Engine::Get().Destroy(*proximity);
        }
    }
};

TEST_F(PhysicsEventsTest, AProximityTriggerAddedAtRunTimeLetsAKinematicPropGoLoose) {
    Object& prop = Staged("Prop");
    prop.AddComponent<Rigidbody>().isKinematic = true;
    prop.AddComponent<BoxCollider>();
    Prop& p = prop.AddComponent<Prop>();
    prop.SetActive(true);
    Object& mover = Mover({6, 0, 0});
    Frames(10);
    EXPECT_EQ(prop.transform().position().y, 0.0f);
    EXPECT_EQ(p.entered, 0);
    mover.transform().SetPosition({2.1f, 0, 0});  // inside the 2 m trigger, clear of the box
    Frames(1);
    EXPECT_EQ(p.entered, 1);
    Frames(25);
    EXPECT_FALSE(p.proximity);
    EXPECT_LT(prop.transform().position().y, -0.5f);  // loose: it falls
    EXPECT_EQ(p.entered, 1);
}

TEST_F(PhysicsEventsTest, AnEventForAnObjectDeactivatedMeanwhileIsDropped) {
    Recorder& zone = Zone();
    zone.object().AddComponent<Bouncer>();
    Object& mover = Mover({0, 0, 0});
    Frames(2);
    EXPECT_FALSE(mover.activeSelf());
    EXPECT_EQ(zone.Count("enter Player"), 1);                    // before the bouncer
    EXPECT_TRUE(mover.GetComponent<Recorder>()->heard.empty());  // its side never came
}

}  // namespace
