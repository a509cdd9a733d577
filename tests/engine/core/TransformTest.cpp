/*
 * Checks the world values of a transform hierarchy, which may be kept between reads, against a
 * plain recomputation from the local poses. The fixture builds a chain of three objects and a
 * second root; the tests read world values, change a pose or a parent, and compare again, so that
 * a value kept too long shows up. The freshness comparisons are exact, which ties the
 * recomputation to the same order of float operations as the engine's. Round trips and kept world
 * positions are compared with a tolerance.
 */
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace {

// The world pose worked out from the local poses alone, every time.
struct Pose {
    glm::mat4 localToWorld;
    glm::quat rotation;
    glm::vec3 scale;
    glm::vec3 position;
};

// Recurses to the root, then combines downwards. Scale and rotation are carried beside the matrix,
// because under an uneven scale and a turn the matrix holds shear and cannot be split back into
// them.
Pose FromLocals(const engine::Transform& t) {
    const glm::mat4 m = glm::translate(glm::mat4(1), t.localPosition()) *
                        glm::mat4_cast(t.localRotation()) *
                        glm::scale(glm::mat4(1), t.localScale());
    const engine::Transform* p = t.parent();
    if (!p) {
        // A root returns its local values untouched; normalizing here could change a last bit and
        // break the exact comparisons.
        return {m, t.localRotation(), t.localScale(), t.localPosition()};
    }
    const Pose up = FromLocals(*p);
    // Multiplied parent first, normalized at each link, and with the position taken through the
    // parent's matrix: regrouping these can round differently, and EXPECT_EQ on floats would then
    // fail.
    return {up.localToWorld * m, glm::normalize(up.rotation * t.localRotation()),
            up.scale * t.localScale(),
            glm::vec3(up.localToWorld * glm::vec4(t.localPosition(), 1))};
}

// For values that went through a transform and back, where rounding leaves no exact match; the
// limit is on the distance, not on each component.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, const std::string& what) {
    EXPECT_NEAR(glm::length(a - b), 0, 1e-4f) << what;
}

class TransformTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<engine::Engine>();
        // The engine owns the objects, so these pointers hold only while engine_ lives.
        root_ = &engine_->CreateObject("Root");
        middle_ = &engine_->CreateObject("Middle", root_);
        leaf_ = &engine_->CreateObject("Leaf", middle_);
        other_ = &engine_->CreateObject("Other");
        root_->transform().SetLocalPosition({1, 2, 3});
        root_->transform().SetLocalEulerAngles({0, 30, 0});
        middle_->transform().SetLocalPosition({0, 1, 4});
        middle_->transform().SetLocalScale({2, 2, 2});
        middle_->transform().SetLocalEulerAngles({10, 0, 5});
        leaf_->transform().SetLocalPosition({0.5f, 0, -1});
        other_->transform().SetLocalPosition({-7, 0, 2});
        other_->transform().SetLocalEulerAngles({0, -90, 0});
    }

    std::vector<engine::Object*> All() const { return {root_, middle_, leaf_, other_}; }

    // Reads every world value, so that whatever is kept is kept before the next change.
    void ReadAll() const {
        // The results are thrown away: reading is what makes a transform work out and keep them.
        for (engine::Object* o : All()) {
            const engine::Transform& t = o->transform();
            (void)t.position();
            (void)t.rotation();
            (void)t.lossyScale();
            (void)t.LocalToWorld();
            (void)t.WorldToLocal();
            (void)t.InverseTransformDirection(glm::vec3(1, 0, 0));
        }
    }

    void ExpectFresh(const std::string& step) const {
        for (engine::Object* o : All()) {
            const engine::Transform& t = o->transform();
            const Pose want = FromLocals(t);
            const std::string what = step + ": " + o->name();
            EXPECT_EQ(t.position(), want.position) << what;
            EXPECT_EQ(t.rotation(), want.rotation) << what;
            EXPECT_EQ(t.lossyScale(), want.scale) << what;
            EXPECT_EQ(t.LocalToWorld(), want.localToWorld) << what;
            // Compared with the full matrix inverse, while the direction check below uses the
            // rotation alone, so scale does not change a direction's length.
            EXPECT_EQ(t.WorldToLocal(), glm::inverse(want.localToWorld)) << what;
            EXPECT_EQ(t.forward(), want.rotation * glm::vec3(0, 0, 1)) << what;
            EXPECT_EQ(t.InverseTransformDirection(glm::vec3(1, 0, 0)),
                      glm::inverse(want.rotation) * glm::vec3(1, 0, 0))
                << what;
        }
    }

    std::unique_ptr<engine::Engine> engine_;
    engine::Object* root_ = nullptr;
    engine::Object* middle_ = nullptr;
    engine::Object* leaf_ = nullptr;
    engine::Object* other_ = nullptr;
};

// Each change, made after every world value was read, shows in every world value below it.
TEST_F(TransformTest, WorldValuesFollowEveryChangeAboveThem) {
    // The steps run in order and build on each other: the leaf goes back under the middle only
    // after it was moved to the top, so reordering changes what later steps test.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"root local position",
         [&] {
             root_->transform().SetLocalPosition({4, 0, -2});
         }},
        {"root local rotation",
         [&] { root_->transform().SetLocalRotation(glm::angleAxis(0.4f, glm::vec3(0, 1, 0))); }},
        {"root local scale",
         [&] {
             root_->transform().SetLocalScale({1, 3, 1});
         }},
        {"middle local euler",
         [&] {
             middle_->transform().SetLocalEulerAngles({0, 45, 20});
         }},
        {"middle world position",
         [&] {
             middle_->transform().SetPosition({9, 9, 9});
         }},
        {"middle world rotation",
         [&] { middle_->transform().SetRotation(glm::angleAxis(1.0f, glm::vec3(1, 0, 0))); }},
        {"middle world euler",
         [&] {
             middle_->transform().SetEulerAngles({5, 6, 7});
         }},
        {"root translate",
         [&] {
             root_->transform().Translate({1, 0, 0});
         }},
        {"middle rotate self",
         [&] {
             middle_->transform().Rotate({0, 15, 0});
         }},
        {"middle rotate world",
         [&] {
             middle_->transform().Rotate({0, 15, 0}, engine::Space::World);
         }},
        {"root rotate around",
         [&] {
             root_->transform().RotateAround({0, 0, 0}, {0, 1, 0}, 33);
         }},
        {"middle look at",
         [&] {
             middle_->transform().LookAt({20, 1, -3});
         }},
        {"middle under other, keeping world pose",
         [&] { middle_->transform().SetParent(&other_->transform()); }},
        {"other moves",
         [&] {
             other_->transform().SetLocalPosition({0, 5, 0});
         }},
        {"middle back under root, local pose kept",
         [&] { middle_->transform().SetParent(&root_->transform(), false); }},
        {"leaf to the top", [&] { leaf_->transform().SetParent(nullptr); }},
        {"leaf under middle again", [&] { leaf_->transform().SetParent(&middle_->transform()); }},
    };
    for (const auto& [name, change] : changes) {
        // Without this read nothing might be kept, and a change that fails to mark the values
        // below it as old would go unseen.
        ReadAll();
        change();
        ExpectFresh(name);
    }
}

// Through every chain of the fixture, scaled unevenly and turned included.
TEST_F(TransformTest, InverseTransformPointUndoesTransformPoint) {
    // Uneven scale above turned children gives shear, so an inverse made from one world rotation
    // and one world scale would miss; undoing the links one by one or inverting the matrix holds.
    root_->transform().SetLocalScale({1, 3, 0.5f});
    const glm::vec3 points[] = {{0, 0, 0}, {1, -2, 3}, {-40, 7, 0.25f}};
    for (engine::Object* o : All()) {
        const engine::Transform& t = o->transform();
        for (const glm::vec3& p : points) {
            const glm::vec3 world = t.TransformPoint(p);
            ExpectNear(t.InverseTransformPoint(world), p, o->name() + ": back again");
            ExpectNear(t.InverseTransformPoint(world),
                       glm::vec3(t.WorldToLocal() * glm::vec4(world, 1)),
                       o->name() + ": as the inverse matrix has it");
        }
    }
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseByDefault) {
    engine::Transform& leaf = leaf_->transform();
    ReadAll();
    const glm::vec3 before = leaf.position();
    // The local pose is worked out anew against the new parent to hold the world one; passing
    // false, as in the change list above, keeps the local pose.
    leaf.SetParent(&other_->transform());
    ExpectNear(leaf.position(), before, "world position stays");
    other_->transform().SetLocalPosition({100, 0, 0});
    // The parent went from (-7, 0, 2) to (100, 0, 0), a shift of (107, 0, -2), and its turn and
    // scale stayed as they were, so the leaf moves by the same amount.
    ExpectNear(leaf.position() - before, glm::vec3(107, 0, -2), "follows its new parent");
    middle_->transform().SetLocalPosition({50, 50, 50});
    ExpectNear(leaf.position() - before, glm::vec3(107, 0, -2), "no longer follows the old one");
}

// A chain twelve deep, changed at the top, in the middle and at the bottom, with only some world
// values read between the changes (what was not read is not kept, and must not be reused
// stale later): every read equals the full computation from the local poses.
TEST_F(TransformTest, DeepChainKeepsNothingStale) {
    // Ends up with thirteen entries: the fixture's root at 0 and the links at 1 to 12, so chain[6]
    // is the link made with i = 5.
    std::vector<engine::Object*> chain = {root_};
    for (int i = 0; i < 12; ++i) {
        engine::Object& link = engine_->CreateObject("Link", chain.back());
        link.transform().SetLocalPosition({0.5f * static_cast<float>(i), 1, -0.25f});
        link.transform().SetLocalEulerAngles({3.0f * static_cast<float>(i), 17, -4});
        link.transform().SetLocalScale({1, 1.0f + 0.01f * static_cast<float>(i), 1});
        chain.push_back(&link);
    }
    // Goes from the top down, so reading the upper links may fill what the lower ones need; the
    // reads of the bottom alone, made before such a pass, test the sparse case.
    auto expectFresh = [&](const std::string& step) {
        for (engine::Object* o : chain) {
            const engine::Transform& t = o->transform();
            const Pose want = FromLocals(t);
            EXPECT_EQ(t.position(), want.position) << step;
            EXPECT_EQ(t.rotation(), want.rotation) << step;
            EXPECT_EQ(t.lossyScale(), want.scale) << step;
            EXPECT_EQ(t.LocalToWorld(), want.localToWorld) << step;
        }
    };
    engine::Transform& top = chain.front()->transform();
    engine::Transform& middle = chain[6]->transform();
    engine::Transform& bottom = chain.back()->transform();
    // Only the bottom's rotation read: the links above keep just what it needed.
    (void)bottom.rotation();
    top.SetLocalPosition({-3, 0, 8});
    EXPECT_EQ(bottom.position(), FromLocals(bottom).position) << "position after the top moved";
    (void)bottom.forward();
    middle.SetLocalRotation(glm::angleAxis(0.3f, glm::vec3(0, 0, 1)));
    expectFresh("middle turned");
    middle.SetLocalPosition({1, 1, 1});  // twice with nothing read between: no walk needed
    middle.SetLocalScale({2, 1, 2});
    expectFresh("middle moved and scaled");
    bottom.SetLocalPosition({0, 0, 9});
    expectFresh("bottom moved");
    // Links 9 to 12 leave with their world pose kept, while 0 to 8 stay; FromLocals follows
    // parent(), so the expected values switch roots by themselves.
    chain[9]->transform().SetParent(&other_->transform());
    expectFresh("lower half under another root");
    other_->transform().SetPositionAndRotation({4, 4, 4}, glm::angleAxis(1.2f, glm::vec3(0, 1, 0)));
    expectFresh("its new root set as physics sets a body");
}

// The pose physics writes each step: on a root, two stores and nothing worked out until read; on
// a child, the same local pose as SetPosition then SetRotation give.
TEST_F(TransformTest, SetPositionAndRotationAsPhysicsWritesIt) {
    const glm::vec3 p(3, -1, 12);
    // The squares of the four parts add up to 0.95, so it has to be normalized to be a rotation.
    const glm::quat q = glm::normalize(glm::quat(0.9f, 0.1f, -0.3f, 0.2f));
    for (engine::Object* o : {root_, middle_, leaf_}) {
        // The twin gets the same parent and scale, so the two differ only in the calls that pose
        // them.
        engine::Object& twin = engine_->CreateObject("Twin", o->parent());
        twin.transform().SetLocalScale(o->transform().localScale());
        ReadAll();
        o->transform().SetPositionAndRotation(p, q);
        twin.transform().SetPosition(p);
        twin.transform().SetRotation(q);
        EXPECT_EQ(o->transform().localPosition(), twin.transform().localPosition()) << o->name();
        EXPECT_EQ(o->transform().localRotation(), twin.transform().localRotation()) << o->name();
        ExpectFresh("set " + o->name());
    }
}

}  // namespace
