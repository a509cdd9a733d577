/*
 * Checks how the zone components appear in the registry: field names in order, the presence of
 * certain types and operations, and the JSON form of a rotation. The fixture registers the
 * components before each test. The rotation test then goes through the field's own read and write
 * functions on a bare CameraRotate, with no scene loaded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/Registry.h"
#include "game/world/CameraRotate.h"
#include "game/world/RegisterZoneComponents.h"
#include "support/EngineFixture.h"
#include "support/NoScene.h"
#include "support/SchemaNames.h"

namespace {

class RegisterZoneComponentsTest : public testing_support::EngineFixture {
protected:
    RegisterZoneComponentsTest() { game::RegisterZoneComponents(engine::Registry::Get()); }
    // Passed to read as its context argument; the rotations tested here are plain numbers and name
    // no scene object.
    testing_support::NoScene ctx;
};

using Strings = std::vector<std::string>;
using testing_support::FieldNames;

TEST_F(RegisterZoneComponentsTest, EveryFieldInOrder) {
    // Whole lists are compared, so a missing, extra, renamed or reordered field fails the check.
    EXPECT_EQ(FieldNames("FogTrigger"),
              (Strings{"fogColor", "targetDensity", "changeTimeSpeed", "isColorChange"}));
    EXPECT_EQ(FieldNames("Underwater"),
              (Strings{"underwaterLevel", "defaultFog", "defaultFogColor", "defaultFogDensity",
                       "defaultSkybox", "noSkybox", "fogDensityMyValue", "isUnderwater"}));
    EXPECT_EQ(FieldNames("SubwayTrigger"),
              (Strings{"activeState", "subwayObjects", "deactivateObjects"}));
    EXPECT_EQ(FieldNames("PlayerRespawner"), (Strings{"respDistanceFromBorder"}));
    EXPECT_EQ(FieldNames("ActivateOnCollision"),
              (Strings{"rBody", "triggerCol", "triggerRadius", "hitClips", "aSource", "holder",
                       "active"}));
    // Only the presence of this type is checked, not its fields.
    EXPECT_NE(engine::Registry::Get().Find("BotVisibility"), nullptr);
    EXPECT_EQ(FieldNames("CameraRotate"), (Strings{"targetObject",
                                                   "targetOffset",
                                                   "averageDistance",
                                                   "maxDistance",
                                                   "minDistance",
                                                   "xSpeed",
                                                   "ySpeed",
                                                   "yMinLimit",
                                                   "yMaxLimit",
                                                   "zoomSpeed",
                                                   "panSpeed",
                                                   "zoomDampening",
                                                   "rotateOnOff",
                                                   "xDeg",
                                                   "yDeg",
                                                   "currentDistance",
                                                   "desiredDistance",
                                                   "currentRotation",
                                                   "desiredRotation",
                                                   "rotation",
                                                   "position",
                                                   "idleTimer",
                                                   "idleSmooth"}));
    EXPECT_EQ(FieldNames("CheckAspectRatio"), (Strings{"CameraHD", "CameraTablet", "aspectRatio"}));
    EXPECT_EQ(FieldNames("ParticleNoTimeScale"), (Strings{"particle", "psRenderer"}));
    const engine::TypeInfo* fog = engine::Registry::Get().Find("FogTrigger");
    // Stops the test here if the type is missing, because the next line dereferences the pointer.
    ASSERT_NE(fog, nullptr);
    EXPECT_NE(fog->FindOperation("StopUpdateFog"), nullptr);
    EXPECT_NE(engine::Registry::Get().Find("CameraRotate")->FindOperation("Init"), nullptr);
}

TEST_F(RegisterZoneComponentsTest, RotationsReadAndWriteAsXyzw) {
    const engine::TypeInfo* info = engine::Registry::Get().Find("CameraRotate");
    ASSERT_NE(info, nullptr);
    game::CameraRotate cam;
    const engine::FieldInfo* rotation = info->FindField("rotation");
    ASSERT_NE(rotation, nullptr);
    // A fresh camera's rotation is four zeros, not the identity, which would have 1 in the last
    // place.
    EXPECT_EQ(rotation->write(cam), (nlohmann::json{0, 0, 0, 0}));
    // Different values in the second and last places reveal a mix-up of component order: 0.5 must
    // land in y and 0.75 in w. The length of this quaternion is about 0.9, so getting the same
    // numbers back also shows that reading does not normalise them. Both values are exact in
    // binary, which allows the plain equality checks.
    rotation->read(cam, nlohmann::json{0, 0.5, 0, 0.75}, ctx);
    EXPECT_EQ(cam.rotation.y, 0.5f);
    EXPECT_EQ(cam.rotation.w, 0.75f);
    EXPECT_EQ(rotation->write(cam), (nlohmann::json{0, 0.5, 0, 0.75}));
    // Three ways to be malformed: too few numbers, not an array, and the right length with a
    // string among the numbers. The "x" value uses parentheses because braces can make
    // nlohmann::json build a one-element array instead of a string.
    for (const nlohmann::json& bad :
         {nlohmann::json{1, 2, 3}, nlohmann::json("x"), nlohmann::json{1, 2, "3", 4}}) {
        EXPECT_THROW(rotation->read(cam, bad, ctx), engine::FieldError) << bad.dump();
    }
    EXPECT_EQ(rotation->type, "quat");
}

}  // namespace
