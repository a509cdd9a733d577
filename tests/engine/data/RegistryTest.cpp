/*
 * Registers one small component type with the Registry and checks that its members can then be
 * reached by name: JSON values go into fields, fields come back as JSON, and operations run with a
 * JSON array of arguments. The fixture constructor does the registering and keeps the TypeInfo it
 * finds, together with a context bound to the active scene. Tests add Gauge components to objects
 * in that scene, so paths in the JSON resolve to live objects.
 */
#include <gtest/gtest.h>

#include "engine/data/EventCodec.h"
#include "engine/data/Registry.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Gauge : public ComponentOf<Gauge> {
public:
    int count = 3;
    float level = 0.5f;
    std::string label = "x";
    std::vector<Ref<Object>> items;
    Ref<Gauge> other;
    ActionEvent onClick;
    int presses = 0;
    void Press() { ++presses; }
    void Add(int n) { count += n; }
    int Twice(int n) { return n * 2; }
    int Count() const { return count; }
};

struct SceneContext : LoadContext {
    Scene* scene = nullptr;
    Object* ResolveObject(const std::string& path) override { return scene->Find(path); }
    Object* ResolveTemplate(const std::string& name) override { return scene->FindTemplate(name); }
};

class RegistryTest : public testing_support::EngineFixture {
protected:
    // The type has to be registered before Find can return it, and ctx.scene must be set before a
    // reference is read, since both resolvers go through that pointer.
    RegistryTest() {
        Registry::Get()
            .Add<Gauge>("Gauge")
            .Field("count", &Gauge::count)
            .Field("level", &Gauge::level)
            .Field("label", &Gauge::label)
            .Field("items", &Gauge::items)
            .Field("other", &Gauge::other)
            .Field("onClick", &Gauge::onClick)
            .Op("Press", &Gauge::Press)
            .Op("Add", &Gauge::Add)
            .Op("Twice", &Gauge::Twice)
            .Op("Count", &Gauge::Count);
        info = Registry::Get().Find("Gauge");
        ctx.scene = &engine().activeScene();
    }
    void Read(Component& c, const std::string& field, const nlohmann::json& value) {
        info->FindField(field)->read(c, value, ctx);
    }
    const TypeInfo* info = nullptr;
    SceneContext ctx;
};

TEST_F(RegistryTest, FieldsReadAndWriteThroughTheSchema) {
    Gauge& g = engine().CreateObject("G").AddComponent<Gauge>();
    Gauge& h = engine().CreateObject("H").AddComponent<Gauge>();
    Read(g, "count", 7);
    Read(g, "level", 2);
    Read(g, "items", nlohmann::json::array({"/H", "/G"}));
    // The part after # picks a component on the object, so this reference points at h itself,
    // while the plain paths above point at objects.
    Read(g, "other", "/H#Gauge");
    EXPECT_EQ(g.count, 7);
    EXPECT_EQ(g.level, 2.0f);
    ASSERT_EQ(g.items.size(), 2u);
    EXPECT_EQ(g.items[0].Get(), &h.object());
    EXPECT_EQ(g.other.Get(), &h);
    EXPECT_EQ(info->FindField("other")->write(g), "/H#Gauge");
    EXPECT_EQ(info->FindField("count")->type, "int");
    EXPECT_EQ(info->FindField("items")->type, "list<ref:Object>");
}

TEST_F(RegistryTest, WrongValuesAreFieldErrorsAndLeaveTheFieldAlone) {
    Gauge& g = engine().CreateObject("G").AddComponent<Gauge>();
    struct Case {
        const char* field;
        nlohmann::json value;
    };
    // 1.5 is not whole, 5000000000 is above the int maximum of 2147483647, and Fly was never
    // registered as an operation.
    const Case cases[] = {{"count", "seven"},
                          {"count", 1.5},
                          {"count", 5000000000LL},
                          {"level", true},
                          {"label", 3},
                          {"items", nlohmann::json::array({"/Nope"})},
                          {"other", "/G#Train"},
                          {"onClick", {{{"target", "/G#Gauge"}, {"op", "Fly"}}}}};
    for (const Case& c : cases) {
        EXPECT_THROW(Read(g, c.field, c.value), FieldError) << c.field << " " << c.value.dump();
    }
    // 3 is the member's initial value, so none of the three bad reads of count stored anything.
    EXPECT_EQ(g.count, 3);
    EXPECT_TRUE(g.items.empty());
}

TEST_F(RegistryTest, OperationsAndBindingsCallByName) {
    Gauge& g = engine().CreateObject("G").AddComponent<Gauge>();
    const OperationInfo* add = info->FindOperation("Add");
    add->call(g, nlohmann::json::array({4}), ctx);
    EXPECT_EQ(g.count, 7);
    EXPECT_EQ(info->FindOperation("Twice")->call(g, nlohmann::json::array({21}), ctx), 42);
    EXPECT_EQ(info->FindOperation("Count")->call(g, nlohmann::json::array(), ctx), 7);
    // A missing argument and one of the wrong type are both reported as FieldError.
    EXPECT_THROW(add->call(g, nlohmann::json::array(), ctx), FieldError);
    EXPECT_THROW(add->call(g, nlohmann::json::array({"x"}), ctx), FieldError);
    Read(g, "onClick",
         nlohmann::json::array({{{"target", "/G#Gauge"}, {"op", "Press"}},
                                {{"target", "/G#Gauge"}, {"op", "Press"}}}));
    // The list holds the same binding twice and both entries run, so one Raise gives two presses.
    g.onClick.Raise();
    EXPECT_EQ(g.presses, 2);
    EXPECT_EQ(g.TypeName(), "Gauge");
}

}  // namespace
