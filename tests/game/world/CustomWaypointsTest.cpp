/*
 * Checks how a route object gathers the waypoints of several groups into numbered children of its
 * own. Group() builds a parent with placed and rotated children and registers them in order, and
 * Route() lists the groups in the order they are to be joined. CollectWaypoints() then makes the
 * copies and hides the originals, ShowWaypoints() brings the originals back, and ClearWaypoints()
 * removes the copies.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/world/CustomWaypoints.h"
#include "game/world/WaypointParent.h"
#include "support/EngineFixture.h"

using namespace engine;
using game::CustomWaypoints;
using game::WaypointParent;

namespace {

class CustomWaypointsTest : public testing_support::EngineFixture {
protected:
    // A group object with its waypoints as children at the given positions.
    Object& Group(const std::string& name, const std::vector<glm::vec3>& positions, bool inverse) {
        Object& group = engine().CreateObject(name);
        auto& parent = group.AddComponent<WaypointParent>();
        parent.inverse = inverse;
        for (std::size_t i = 0; i < positions.size(); ++i) {
            Object& w = engine().CreateObject(name + std::to_string(i), &group);
            w.transform().SetPosition(positions[i]);
            // Gives the originals a rotation the copies must not take over: 45 degrees about y has
            // a quaternion w of about 0.924, and the copies are expected to have 1.
            w.transform().SetEulerAngles(glm::vec3(0, 45, 0));
            parent.waypoints.emplace_back(w);
        }
        return group;
    }
    CustomWaypoints& Route(const std::vector<Object*>& groups) {
        Object& route = engine().CreateObject("Route");
        // Away from the origin, so that a copy placed relative to the route instead of in world
        // space would be 100 off in x.
        route.transform().SetPosition(glm::vec3(100, 0, 0));
        auto& custom = route.AddComponent<CustomWaypoints>();
        for (Object* g : groups) {
            custom.listWaypointParents.emplace_back(*g);
        }
        return custom;
    }
};

const glm::vec3 kA(1, 0, 0), kB(2, 0, 0), kC(3, 0, 0);

TEST_F(CustomWaypointsTest, InvertedGroupAfterAPairGivesThreeFourFiveAtCBA) {
    Object& first = Group("P", {glm::vec3(-1, 0, 0), glm::vec3(-2, 0, 0)}, false);
    Object& second = Group("Q", {kA, kB, kC}, true);
    CustomWaypoints& custom = Route({&first, &second});
    custom.CollectWaypoints();

    // The numbers run on across groups. P gives 1 and 2; Q is inverted, so its last point, x = 3,
    // becomes 3 and its first, x = 1, becomes 5.
    const std::vector<std::pair<std::string, glm::vec3>> expected = {
        {"1", glm::vec3(-1, 0, 0)}, {"2", glm::vec3(-2, 0, 0)}, {"3", kC}, {"4", kB}, {"5", kA}};
    ASSERT_EQ(custom.listWaypoints.size(), expected.size());
    Object& route = custom.object();
    ASSERT_EQ(route.children().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        Object& copy = *custom.listWaypoints[i];
        EXPECT_EQ(copy.name(), expected[i].first);
        EXPECT_EQ(copy.parent(), &route);
        // The list and the child order must agree, index by index.
        EXPECT_EQ(route.children()[i].get(), &copy);
        const glm::vec3 p = copy.transform().position();
        EXPECT_NEAR(p.x, expected[i].second.x, 1e-5f) << copy.name();
        EXPECT_NEAR(p.y, expected[i].second.y, 1e-5f);
        EXPECT_NEAR(p.z, expected[i].second.z, 1e-5f);
        const glm::quat q = copy.transform().rotation();
        // A quaternion and its negative are the same rotation, so the sign of w is dropped.
        EXPECT_NEAR(std::abs(q.w), 1, 1e-5f) << "copies carry no rotation";
        EXPECT_TRUE(copy.activeSelf());
    }
    for (Object* g : {&first, &second}) {
        for (const auto& w : g->GetComponent<WaypointParent>()->waypoints) {
            EXPECT_FALSE(w->activeSelf()) << w->name();
        }
    }
}

TEST_F(CustomWaypointsTest, CollectingTwiceLeavesOneSetOfCopies) {
    Object& group = Group("Q", {kA, kB, kC}, false);
    CustomWaypoints& custom = Route({&group});
    custom.CollectWaypoints();
    // Taken as a copy because the second collection refills listWaypoints; the old references are
    // needed to see that their objects are gone.
    const std::vector<Ref<Object>> firstCopies = custom.listWaypoints;
    custom.CollectWaypoints();

    for (const auto& old : firstCopies) {
        EXPECT_FALSE(old.IsSet()) << "the previous copies are destroyed at once";
    }
    ASSERT_EQ(custom.object().children().size(), 3u);
    std::vector<std::string> names;
    for (const auto& copy : custom.listWaypoints) {
        names.push_back(copy->name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"1", "2", "3"}));
    for (const auto& w : group.GetComponent<WaypointParent>()->waypoints) {
        EXPECT_FALSE(w->activeSelf());
    }
}

TEST_F(CustomWaypointsTest, ShowBringsOriginalsBackAndClearDropsTheCopies) {
    Object& group = Group("Q", {kA, kB}, false);
    CustomWaypoints& custom = Route({&group});
    custom.CollectWaypoints();
    custom.ShowWaypoints();
    for (const auto& w : group.GetComponent<WaypointParent>()->waypoints) {
        EXPECT_TRUE(w->activeSelf());
    }
    // A copy destroyed elsewhere is simply gone from the list.
    engine().DestroyImmediate(*custom.listWaypoints[0]);
    custom.ClearWaypoints();
    EXPECT_TRUE(custom.listWaypoints.empty());
    EXPECT_TRUE(custom.object().children().empty());
    // Clearing must pass over the entry whose object was destroyed above without logging an error.
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
