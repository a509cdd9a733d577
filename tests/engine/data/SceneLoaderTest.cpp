/*
 * Feeds scene JSON to the loader and checks the objects, references and errors that come out. A
 * Probe component records what the engine does to it: the count it had when its create hook ran,
 * whether it was updated during a load, and how often its operation was called. Some tests load
 * text directly, while others write files into a temporary folder and go through a SceneLoader
 * installed in the engine. A rule checked throughout is that a scene is built completely before it
 * replaces the active one, so a failed load leaves the old scene in place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/EventCodec.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneFileReader.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/RenderSettings.h"
#include "support/SceneFixture.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

class Probe : public ComponentOf<Probe> {
public:
    int count = 0;
    std::string label;
    Ref<Probe> other;
    // Typed as the base Component, so the name after # in the JSON decides which type is looked
    // up. That is why a bad name here is reported as "no Gone component", while the same mistake
    // in other says "no Probe component".
    Ref<Component> any;
    Ref<Object> target;
    std::vector<Ref<Object>> items;
    ActionEvent onClick;
    int presses = 0;
    // Stays at -1 until OnCreate runs. A scene value of 0 could not be told from a hook that has
    // not run if this started at 0.
    int countAtCreate = -1;
    bool sawLoading = false;
    void Press() { ++presses; }
    void OnCreate() override { countAtCreate = count; }
    // Once true it stays true, so a test can ask after the load has ended whether an update ran
    // while the engine was loading.
    void OnUpdate() override { sawLoading = sawLoading || Engine::Get().IsLoading(); }
};

class SceneLoaderTest : public testing_support::SceneFixture {
protected:
    SceneLoaderTest() {
        Registry::Get()
            .Add<Probe>("Probe")
            .Field("count", &Probe::count)
            .Field("label", &Probe::label)
            .Field("other", &Probe::other)
            .Field("any", &Probe::any)
            .Field("target", &Probe::target)
            .Field("items", &Probe::items)
            .Field("onClick", &Probe::onClick)
            .Op("Press", &Probe::Press);
    }
    void WriteScene(const std::string& name, const std::string& text) {
        dir.Write(name + ".json", text);
    }

    const testing_support::TempDir dir{"scenes"};
};

// Builds the tree from the inside out: each pass wraps the text so far as the only child of a new
// object. Nested(3) gives L2 holding L1 holding L0, so levels is the number of objects on the path
// and L0 is the deepest.
std::string Nested(int levels) {
    std::string text = R"({"name": "L0"})";
    for (int i = 1; i < levels; ++i) {
        text = R"({"name": "L)" + std::to_string(i) + R"(", "children": [)" + text + "]}";
    }
    return R"({"objects": [)" + text + "]}";
}

TEST_F(SceneLoaderTest, EachKindOfErrorIsOneMessageNamingFileAndPathAndTheOldSceneStays) {
    // The active scene that must survive each failing load below.
    ASSERT_TRUE(LoadScene(R"({"objects": [{"name": "Old"}]})", "Old.json"));
    struct Case {
        std::string text;
        std::string message;  // the start of the one error
    };
    // 300 arrays inside each other as the value of an integer field. The expected error lies below
    // /count rather than at it, so the nesting is refused while the value is being read, before
    // its type is compared with the field's.
    const std::string deepValue = std::string(300, '[') + std::string(300, ']');
    const Case cases[] = {
        {"{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}",
         "Bad.json: parse error at line 3, column 18:"},
        {"[]", "Bad.json: expected an object at the top level, got array"},
        {R"({"objects": [{"name": "A", "position": [1, 1e999, 0]}]})",
         "Bad.json: /objects/0/position/1: number overflow parsing '1e999'"},
        {R"({"object": []})", "Bad.json: /object: unknown key \"object\""},
        {R"({"objects": [{"name": "A", "tag": "Player", "tag": "AICars"}]})",
         "Bad.json: /objects/0/tag: duplicate key \"tag\""},
        {R"({"objects": {}})", "Bad.json: /objects: expected an array, got object"},
        {R"({"objects": [{"name": "A", "colour": 1}]})",
         "Bad.json: /objects/0/colour: unknown key \"colour\""},
        {R"({"objects": [{"tag": "Player"}]})", "Bad.json: /objects/0: object has no \"name\""},
        {R"({"objects": [{"name": "A/B"}]})", "Bad.json: /objects/0/name: name \"A/B\""},
        {R"({"objects": [{"name": "A", "position": [1, 2]}]})",
         "Bad.json: /objects/0/position: expected an array of 3 numbers"},
        {R"({"objects": [{"name": "A", "active": 1}]})",
         "Bad.json: /objects/0/active: expected a boolean, got number"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "Bad.json: /objects/0/components/0/type: unknown component type \"Nope\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "cuont": 1}]}]})",
         "Bad.json: /objects/0/components/0/cuont: Probe has no field \"cuont\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": "x"}]}]})",
         "Bad.json: /objects/0/components/0/count: expected an integer, got string"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "/B"}]}]})",
         "Bad.json: /objects/0/components/0/target: reference \"/B\" resolves to nothing"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "other": "/A#Probe"},
                                                      {"type": "Probe", "other": "/A#Gone"}]}]})",
         "Bad.json: /objects/0/components/1/other: \"/A#Gone\" has no Probe component"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "any": "/A#Gone"}]}]})",
         "Bad.json: /objects/0/components/0/any: \"/A#Gone\" has no Gone component"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [
               {"type": "Probe", "items": ["/A", "template:Nope"]}]}]}]})",
         "Bad.json: /objects/0/children/0/components/0/items/1: reference \"template:Nope\" "
         "resolves to nothing"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "onClick": [
               {"target": "/A#Probe", "op": "Press"}, {"target": "/A#Probe", "op": "Fly"}]}]}]})",
         "Bad.json: /objects/0/components/0/onClick/1: Probe has no operation Fly"},
        {R"({"templates": {"Bot": {"components": [{"type": "Probe", "enabled": "yes"}]}}})",
         "Bad.json: /templates/Bot/components/0/enabled: expected a boolean"},
        {R"({"render": {"fog": true, "fogColour": [1, 1, 1, 1]}})",
         "Bad.json: /render/fogColour: unknown key \"fogColour\""},
        {R"({"render": {"sky": "Day"}})", "Bad.json: /render/sky: expected \"material:NAME\""},
        {R"({"render": {"sky": "material:Dusk"}})",
         "Bad.json: /render/sky: unknown material \"Dusk\""},
        {Nested(SceneFileReader::kMaxObjectDepth + 1),
         "Bad.json: /objects/0" +
             [] {
                 std::string p;
                 // Starts at 1 because /objects/0 is already the first level. With a limit of 64
                 // this adds 63 steps and so reaches the last permitted object, and the error is
                 // placed on that object's children key.
                 for (int i = 1; i < SceneFileReader::kMaxObjectDepth; ++i) {
                     p += "/children/0";
                 }
                 return p;
             }() +
             "/children: objects nested deeper than 64 levels"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": )" + deepValue +
             "}]}]}",
         "Bad.json: /objects/0/components/0/count/0/0/0/0"},
    };
    for (const Case& c : cases) {
        // Errors from the previous case must go, or the check for exactly one error would count
        // them too.
        Log::ClearCapture();
        EXPECT_FALSE(LoadScene(c.text, "Bad.json")) << c.text;
        const std::vector<std::string> errors = Errors();
        ASSERT_EQ(errors.size(), 1u) << c.text;
        // Compares only the beginning, because the expected texts may stop before the details, as
        // in the parse error and the deep value.
        EXPECT_EQ(errors[0].substr(0, c.message.size()), c.message) << errors[0];
        EXPECT_EQ(engine().activeScene().name(), "Old");
        EXPECT_NE(engine().Find("/Old"), nullptr);
    }
    // The limit itself is still accepted; the failing case above has just one level more.
    EXPECT_TRUE(LoadScene(Nested(SceneFileReader::kMaxObjectDepth)));
}

TEST_F(SceneLoaderTest, ReferencesBindingsTransformsAndRenderSettingsResolveBeforeAnyHook) {
    // A refers to /B/C, which comes later in the text, and to a template defined after all the
    // objects. References can therefore be resolved only once every object and component exists.
    std::unique_ptr<Scene> scene = SceneLoader::LoadText(R"({
        "objects": [
          {"name": "A", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
           "scale": [2, 2, 2],
           "components": [{"type": "Probe", "count": 5, "other": "/B/C#Probe", "target": "/B",
                           "items": ["/B/C", "template:Bot", "template:Bot/Wheel", null],
                           "onClick": [{"target": "/B/C#Probe", "op": "Press"},
                                       {"target": "/A#Probe", "op": "Press"}]}]},
          {"name": "B", "active": false, "children": [
            {"name": "C", "components": [{"type": "Probe", "enabled": false, "other": null,
                                          "target": ""}]}]}
        ],
        "templates": {"Bot": {"children": [{"name": "Wheel"}]}},
        "render": {"fog": true, "fogColor": [0.1, 0.2, 0.3, 1], "fogDensity": 0.05,
                   "sky": "material:Day"}
      })",
                                                         "Refs.json", "Refs");
    ASSERT_NE(scene, nullptr) << (Errors().empty() ? "" : Errors()[0]);
    Object* a = scene->Find("/A");
    Object* c = scene->Find("/B/C");
    Object* bot = scene->FindTemplate("Bot");
    ASSERT_TRUE(a && c && bot);
    Probe& pa = *a->GetComponent<Probe>();
    Probe& pc = *c->GetComponent<Probe>();
    EXPECT_EQ(pa.countAtCreate, -1);  // not live yet
    EXPECT_EQ(pa.other.Get(), &pc);
    EXPECT_EQ(pa.target.Get(), scene->Find("/B"));
    ASSERT_EQ(pa.items.size(), 4u);
    EXPECT_EQ(pa.items[0].Get(), c);
    // A template reference gives the template object itself, not a copy, and a path after its name
    // leads to its children.
    EXPECT_EQ(pa.items[1].Get(), bot);
    EXPECT_EQ(pa.items[2].Get(), bot->FindChild("Wheel"));
    // A null in a list keeps its place as an unset reference, so the list still has four entries.
    EXPECT_FALSE(pa.items[3].IsSet());
    EXPECT_FALSE(pc.other.IsSet());
    EXPECT_FALSE(pc.enabled());
    EXPECT_EQ(a->tag(), "Player");
    EXPECT_FALSE(scene->Find("/B")->activeSelf());
    const RenderSettings& render = RenderSettings::Of(*scene);
    EXPECT_TRUE(render.fog);
    EXPECT_EQ(render.fogColor, glm::vec4(0.1f, 0.2f, 0.3f, 1));
    EXPECT_FLOAT_EQ(render.fogDensity, 0.05f);
    EXPECT_EQ(render.sky, "Day");

    // Ownership of the scene moves to the engine, but its objects stay where they are, so pa, pc
    // and a remain valid. The create hooks run during this call, which is why countAtCreate
    // changes only now.
    engine().ReplaceScene(std::move(scene));
    EXPECT_EQ(pa.countAtCreate, 5);   // every field was set before the first hook
    EXPECT_EQ(pc.countAtCreate, -1);  // its object is inactive
    pa.onClick.Raise();
    EXPECT_EQ(pa.presses, 1);
    // The binding reaches C's Probe although that component is disabled and its parent object is
    // inactive; neither state stops an operation from being called.
    EXPECT_EQ(pc.presses, 1);
    // A turn of 90 degrees about y points forward along +x. The tolerance allows for rounding in
    // the rotation, while position and scale are compared exactly.
    const glm::vec3 forward = a->transform().forward();
    EXPECT_NEAR(forward.x, 1, 1e-5);
    EXPECT_NEAR(forward.z, 0, 1e-5);
    EXPECT_EQ(a->transform().position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(a->transform().localScale(), glm::vec3(2, 2, 2));
}

TEST_F(SceneLoaderTest, SpawnedTemplateIsADeepCopyWithItsOwnState) {
    ASSERT_TRUE(LoadScene(R"({
        "objects": [{"name": "Spawner", "components": [{"type": "Probe", "target": "template:Bot"}]}],
        "templates": {"Bot": {"tag": "AICars", "components": [
            {"type": "Probe", "count": 1, "other": "template:Bot/Wheel#Probe",
             "onClick": [{"target": "template:Bot/Wheel#Probe", "op": "Press"}]}],
          "children": [{"name": "Wheel", "components": [{"type": "Probe"}]}]}}
      })"));
    // The reference on the live Spawner leads to the template, which is then used as the source of
    // both copies.
    Object& bot = *Get<Probe>("/Spawner").target;
    // glm::quat takes w first, so these four numbers are the identity rotation.
    Object& one = engine().Instantiate(bot, glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0));
    Object& two = engine().Instantiate(bot, glm::vec3(-5, 0, 0), glm::quat(1, 0, 0, 0));
    Probe& p1 = *one.GetComponent<Probe>();
    Probe& p2 = *two.GetComponent<Probe>();
    Probe& wheel1 = *one.FindChild("Wheel")->GetComponent<Probe>();
    // Changed after both copies were made, so a 9 seen in the other copy or in the template would
    // mean shared state.
    p1.count = 9;
    p1.onClick.Raise();
    EXPECT_EQ(p1.countAtCreate, 1);
    EXPECT_EQ(p2.count, 1);
    EXPECT_EQ(bot.GetComponent<Probe>()->count, 1);
    // The template's JSON names its own Wheel, and in the copy that reference must lead to the
    // copy's Wheel. The binding follows the same rule: one Raise presses only the first copy's
    // wheel, leaving the second copy and the template at 0.
    EXPECT_EQ(p1.other.Get(), &wheel1);
    EXPECT_EQ(wheel1.presses, 1);
    EXPECT_EQ(two.FindChild("Wheel")->GetComponent<Probe>()->presses, 0);
    EXPECT_EQ(bot.FindChild("Wheel")->GetComponent<Probe>()->presses, 0);
    EXPECT_EQ(one.tag(), "AICars");
    EXPECT_EQ(two.transform().position(), glm::vec3(-5, 0, 0));
}

TEST_F(SceneLoaderTest, AsyncLoadKeepsTheFlagForAFrameThenSwapsScenesAndRestartsLevelTime) {
    WriteScene("First", R"({"objects": [{"name": "Old", "components": [{"type": "Probe"}]},
                                        {"name": "Keeper", "components": [{"type": "Probe"}]}]})");
    WriteScene("Second", R"({"objects": [{"name": "New", "components": [{"type": "Probe"}]}]})");
    const SceneLoader loader(dir.path());
    loader.Install(engine());
    ASSERT_TRUE(loader.LoadNow(engine(), "First"));
    Probe& keeper = Get<Probe>("/Keeper");
    // Moves Keeper out of reach of the scene change, so the reference stays usable below and its
    // Probe can be updated during the load.
    engine().DontDestroyOnLoad(keeper.object());
    // A Ref and not a plain pointer, because this object is destroyed by the swap and the test
    // then asks whether the reference has become unset.
    Ref<Object> old = &Find("/Old");
    Frames(3, 0.25f);
    // Three frames of 0.25 make 0.75. These values are exact in binary, so plain equality works.
    EXPECT_EQ(engine().time().timeSinceLevelLoad, 0.75);

    AsyncOperationPtr op = engine().LoadSceneAsync("Second");
    EXPECT_TRUE(engine().IsLoading());
    int framesLoading = 0;
    // The cap of 10 frames turns a load that never finishes into a failed check instead of an
    // endless loop.
    while (engine().IsLoading() && framesLoading < 10) {
        engine().Frame(0.25f);
        ++framesLoading;
    }
    EXPECT_GE(framesLoading, 1);
    EXPECT_TRUE(keeper.sawLoading);
    EXPECT_TRUE(op->IsDone());
    EXPECT_FALSE(old.IsSet());
    EXPECT_EQ(engine().activeScene().name(), "Second");
    EXPECT_NE(engine().Find("/New"), nullptr);
    EXPECT_EQ(engine().Find("/Keeper"), &keeper.object());
    // The frame that performs the swap adds nothing to the new level's time; the next frame is the
    // first to count, giving 0.25.
    EXPECT_EQ(engine().time().timeSinceLevelLoad, 0);
    engine().Frame(0.25f);
    EXPECT_EQ(engine().time().timeSinceLevelLoad, 0.25);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SceneLoaderTest, ScenesLoadByNameOrPathAndAMissingOneLeavesTheOldScene) {
    WriteScene("Park", R"({"objects": [{"name": "Bench"}]})");
    const SceneLoader loader(dir.path());
    // A bare name gets the loader's folder and .json, while the path in the next check comes back
    // unchanged.
    EXPECT_EQ(loader.PathOf("Park"), dir.path() + "/Park.json");
    EXPECT_EQ(loader.PathOf("other/Park.json"), "other/Park.json");
    loader.Install(engine());
    Frames(1);
    engine().LoadScene(dir.path() + "/Park.json");
    // LoadScene is followed by a frame before its result is checked, here and for the missing
    // scene below.
    Frames(1);
    EXPECT_NE(engine().Find("/Bench"), nullptr);
    engine().LoadScene("Nowhere");
    Frames(1);
    EXPECT_NE(engine().Find("/Bench"), nullptr);
    // The one error is for Nowhere, so loading Park by its full path reported none.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], dir.path() + "/Nowhere.json: no such scene file");
}

}  // namespace
