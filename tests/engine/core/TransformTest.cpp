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

Pose FromLocals(const engine::Transform& t) {
    const glm::mat4 m = glm::translate(glm::mat4(1), t.localPosition()) *
                        glm::mat4_cast(t.localRotation()) *
                        glm::scale(glm::mat4(1), t.localScale());
    const engine::Transform* p = t.parent();
    if (!p) {
        return {m, t.localRotation(), t.localScale(), t.localPosition()};
    }
    const Pose up = FromLocals(*p);
    return {up.localToWorld * m, glm::normalize(up.rotation * t.localRotation()),
            up.scale * t.localScale(), glm::vec3(up.localToWorld * glm::vec4(t.localPosition(), 1))};
}

void ExpectNear(const glm::vec3& a, const glm::vec3& b, const std::string& what) {
    EXPECT_NEAR(glm::length(a - b), 0, 1e-4f) << what;
}

class TransformTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<engine::Engine>();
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
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"root local position", [&] { root_->transform().SetLocalPosition({4, 0, -2}); }},
        {"root local rotation",
         [&] { root_->transform().SetLocalRotation(glm::angleAxis(0.4f, glm::vec3(0, 1, 0))); }},
        {"root local scale", [&] { root_->transform().SetLocalScale({1, 3, 1}); }},
        {"middle local euler", [&] { middle_->transform().SetLocalEulerAngles({0, 45, 20}); }},
        {"middle world position", [&] { middle_->transform().SetPosition({9, 9, 9}); }},
        {"middle world rotation",
         [&] { middle_->transform().SetRotation(glm::angleAxis(1.0f, glm::vec3(1, 0, 0))); }},
        {"middle world euler", [&] { middle_->transform().SetEulerAngles({5, 6, 7}); }},
        {"root translate", [&] { root_->transform().Translate({1, 0, 0}); }},
        {"middle rotate self", [&] { middle_->transform().Rotate({0, 15, 0}); }},
        {"middle rotate world",
         [&] { middle_->transform().Rotate({0, 15, 0}, engine::Space::World); }},
        {"root rotate around",
         [&] { root_->transform().RotateAround({0, 0, 0}, {0, 1, 0}, 33); }},
        {"middle look at", [&] { middle_->transform().LookAt({20, 1, -3}); }},
        {"middle under other, keeping world pose",
         [&] { middle_->transform().SetParent(&other_->transform()); }},
        {"other moves", [&] { other_->transform().SetLocalPosition({0, 5, 0}); }},
        {"middle back under root, local pose kept",
         [&] { middle_->transform().SetParent(&root_->transform(), false); }},
        {"leaf to the top", [&] { leaf_->transform().SetParent(nullptr); }},
        {"leaf under middle again", [&] { leaf_->transform().SetParent(&middle_->transform()); }},
    };
    for (const auto& [name, change] : changes) {
        ReadAll();
        change();
        ExpectFresh(name);
    }
}

// Through every chain of the fixture, scaled unevenly and turned included.
TEST_F(TransformTest, InverseTransformPointUndoesTransformPoint) {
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
    leaf.SetParent(&other_->transform());
    ExpectNear(leaf.position(), before, "world position stays");
    other_->transform().SetLocalPosition({100, 0, 0});
    ExpectNear(leaf.position() - before, glm::vec3(107, 0, -2), "follows its new parent");
    middle_->transform().SetLocalPosition({50, 50, 50});
    ExpectNear(leaf.position() - before, glm::vec3(107, 0, -2), "no longer follows the old one");
}

}  // namespace
