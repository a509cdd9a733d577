/*
 * Checks that a subway entrance switches two groups of objects in opposite directions when the
 * player's vehicle enters, and ignores other traffic. Witness components on the objects write each
 * activation change into one shared list, so the test can compare the order of the changes as well
 * as the final states. The trigger handler is called directly with a collider on a tagged object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "game/world/SubwayTrigger.h"
#include "support/EngineFixture.h"

using game::SubwayTrigger;

namespace {

// Notes each activation change of its object, in the order they happen.
class Witness : public engine::ComponentOf<Witness> {
public:
    // Null until Watched sets it, and changes are not recorded before then.
    std::vector<std::string>* changes = nullptr;
    void OnEnable() override { Note("+"); }
    void OnDisable() override { Note("-"); }

private:
    void Note(const char* sign) {
        if (changes) {
            changes->push_back(sign + object().name());
        }
    }
};

class SubwayTriggerTest : public testing_support::EngineFixture {
protected:
    engine::Object& Watched(const std::string& name, bool active) {
        engine::Object& o = engine().CreateObject(name);
        o.SetActive(active);
        // The list is attached only after the component has been added, so activation during the
        // adding leaves no entry.
        o.AddComponent<Witness>().changes = &changes;
        return o;
    }
    engine::Collider& Vehicle(const std::string& tag) {
        engine::Object& o = engine().CreateObject(tag + " car");
        o.SetTag(tag);
        return o.AddComponent<engine::BoxCollider>();
    }

    std::vector<std::string> changes;
};

TEST_F(SubwayTriggerTest, ThePlayerSwapsTheSetsSubwayObjectsFirstInArrayOrder) {
    struct Case {
        bool activeState;
        // The expected record for this case, separate from the fixture's list of the same name
        // that the witnesses fill.
        std::vector<std::string> changes;
    };
    const Case cases[] = {
        {true, {"+Tunnel", "+Platform", "-Street", "-Park"}},
        {false, {"-Tunnel", "-Platform", "+Street", "+Park"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.activeState);
        changes.clear();
        // Each object starts in the state opposite to the one expected, so each has a change to
        // record. With activeState true, Tunnel and Platform start hidden while Street and Park
        // start shown.
        engine::Object& tunnel = Watched("Tunnel", !c.activeState);
        engine::Object& platform = Watched("Platform", !c.activeState);
        engine::Object& street = Watched("Street", c.activeState);
        engine::Object& park = Watched("Park", c.activeState);
        SubwayTrigger& trigger = engine().CreateObject("Entrance").AddComponent<SubwayTrigger>();
        trigger.activeState = c.activeState;
        trigger.subwayObjects = {tunnel, platform};
        trigger.deactivateObjects = {street, park};
        // Drops whatever the setup recorded, so the list holds only what the trigger causes.
        changes.clear();

        // The other vehicle goes first, while an empty list still proves that nothing was
        // switched.
        trigger.OnTriggerEnter(Vehicle("AICars"));
        EXPECT_TRUE(changes.empty());
        trigger.OnTriggerEnter(Vehicle("Player"));
        EXPECT_EQ(changes, c.changes);
        EXPECT_EQ(tunnel.activeSelf(), c.activeState);
        EXPECT_EQ(park.activeSelf(), !c.activeState);
        // Removes this case's objects, since the next case creates new ones with the same names.
        for (engine::Object* o : {&tunnel, &platform, &street, &park, &trigger.object()}) {
            engine().DestroyImmediate(*o);
        }
    }
}

}  // namespace
