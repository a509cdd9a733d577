/*
 * Loads the game's .glb models and checks their node trees, triangle counts, distance levels and
 * shadow flags, either directly through Model::Load or through small scenes that refer to a model
 * as "model:" and its name. The model cache and the asset root are static state that outlives a
 * test, so the fixture clears the one before and after each test and restores the root at the end.
 * Failures to load show up in the captured log, which Errors() reads, so several tests finish by
 * checking that it is empty.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/data/Assets.h"
#include "engine/render/LodGroup.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "support/SceneFixture.h"

using namespace engine;

namespace {

class ModelTest : public testing_support::SceneFixture {
protected:
    // Starting with an empty cache makes each test load its own models, so the number of errors it
    // logs does not depend on which tests ran before it.
    ModelTest() { Model::ClearCache(); }
    ~ModelTest() override {
        Model::ClearCache();
        // One test points the root at a temporary directory. Restoring it here rather than in that
        // test's body also covers an ASSERT that leaves the body early.
        Assets::SetRoot(METRODRIVE_SOURCE_DIR);
    }

    // Paths of every node under the model's roots, "/Body/DoorLeft1" style.
    static std::vector<std::string> Paths(const Model& model) {
        std::vector<std::string> out;
        // A depth-first walk with its own stack; each entry is a node index and its parent's path.
        // Root "Body" starts with an empty prefix and gives "/Body", then its child "DoorLeft1"
        // gives "/Body/DoorLeft1". The last child pushed is popped first, so siblings come out in
        // reverse and callers must not rely on the order.
        std::vector<std::pair<int, std::string>> stack;
        for (int r : model.roots()) {
            stack.push_back({r, ""});
        }
        while (!stack.empty()) {
            // This has to be a copy: pop_back destroys the entry before the index and prefix are
            // used.
            auto [i, prefix] = stack.back();
            stack.pop_back();
            const ModelNode& n = model.nodes()[static_cast<std::size_t>(i)];
            const std::string path = prefix + "/" + n.name;
            out.push_back(path);
            for (int c : n.children) {
                stack.push_back({c, path});
            }
        }
        return out;
    }
    static bool Has(const std::vector<std::string>& paths, const std::string& path) {
        // The whole path must match, so a node that has moved under another parent is not found.
        return std::find(paths.begin(), paths.end(), path) != paths.end();
    }
};

TEST_F(ModelTest, EveryShippedModelLoadsWithMeshesAndNamedNodes) {
    const std::filesystem::path dir = std::filesystem::path(Assets::AssetsDir()) / "models";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".glb") {
            continue;
        }
        ++count;
        const std::string name = entry.path().stem().string();
        auto model = Model::Load(name);
        ASSERT_TRUE(model) << name;
        EXPECT_FALSE(model->roots().empty()) << name;
        std::size_t triangles = 0;
        for (const auto& mesh : model->meshes()) {
            for (const ModelPart& part : mesh) {
                // Three indices make a triangle. Each mesh is counted once however many nodes
                // share it, and the meshes of distance levels are in the sum too.
                triangles += part.mesh->indices.size() / 3;
            }
        }
        EXPECT_GT(triangles, 10u) << name;
    }
    // With an empty directory the loop would check nothing and pass, so a least number of models
    // is required.
    EXPECT_GE(count, 10);
    EXPECT_TRUE(Errors().empty());
}

// Every distance level a shipped model carries loads as a mesh with fewer triangles than the
// node's own, the thresholds fall level by level, and no level shows up as a node of the tree.
TEST_F(ModelTest, EveryShippedModelsDistanceLevelsLoadSimplerThanTheirNode) {
    const auto triangles = [](const Model& model, int mesh) {
        std::size_t n = 0;
        // A negative index means the node has no mesh of its own and counts as 0 triangles. Such a
        // node cannot carry levels and pass, since no level has fewer than 0.
        if (mesh >= 0) {
            for (const ModelPart& part : model.meshes()[static_cast<std::size_t>(mesh)]) {
                n += part.mesh->indices.size() / 3;
            }
        }
        return n;
    };
    const std::filesystem::path dir = std::filesystem::path(Assets::AssetsDir()) / "models";
    std::set<std::string> withLevels;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".glb") {
            continue;
        }
        const std::string name = entry.path().stem().string();
        auto model = Model::Load(name);
        ASSERT_TRUE(model) << name;
        for (const std::string& path : Paths(*model)) {
            EXPECT_EQ(path.find("_LOD"), std::string::npos) << name << path;
        }
        for (const ModelNode& node : model->nodes()) {
            // Starts far above the thresholds so that the first level passes, then holds the
            // previous level's value. Thresholds 0.1 then 0.03 pass; 0.03 then 0.1 fail at the
            // second.
            float last = 1e9f;
            std::size_t lastTriangles = triangles(*model, node.mesh);
            for (const ModelLod& lod : node.lods) {
                // The key joins model and node, as in "track/Track". A node with several levels
                // inserts the same key again, which the set ignores.
                withLevels.insert(name + "/" + node.name);
                EXPECT_GT(lod.below, 0.0f) << name << "/" << node.name;
                EXPECT_LT(lod.below, last) << name << "/" << node.name;
                last = lod.below;
                // This must stop the test, because triangles() uses the index on the mesh list
                // without a check.
                ASSERT_LT(lod.mesh, static_cast<int>(model->meshes().size()));
                const std::size_t n = triangles(*model, lod.mesh);
                EXPECT_LT(n, lastTriangles) << name << "/" << node.name;
                lastTriangles = n;
            }
            if (!node.lods.empty()) {
                EXPECT_GT(node.boundsRadius, 1.0f) << name << "/" << node.name;
            }
        }
    }
    // The line's long runs, where the triangles go.
    for (const char* node :
         {"track/Track", "tunnel/Shell", "tunnel_station/Shell", "station_riverside/Platform",
          "station_riverside/Signs", "station_riverside/SignsRu", "station_central/Platform"}) {
        // The loop over levels does nothing for a node without them, so losing them all would go
        // unnoticed but for this list.
        EXPECT_TRUE(withLevels.count(node)) << node;
    }
    EXPECT_TRUE(Errors().empty());
}

// The levels become renderers on the node's own object, one group among them; the level nodes
// themselves are not children anyone reaches.
TEST_F(ModelTest, ANodesLevelsAreRenderersOnItsObjectSharingOneGroup) {
    ASSERT_TRUE(LoadScene(R"({"objects": [{"name": "Line", "model": "model:track"}]})"));
    Object* track = engine().Find("/Line/Track");
    ASSERT_TRUE(track);
    EXPECT_FALSE(engine().Find("/Line/Track_LOD1"));
    std::vector<MeshRenderer*> renderers;
    for (const auto& c : track->components()) {
        if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) {
            renderers.push_back(r);
        }
    }
    // The node's own mesh is level 0 and its two distance levels are 1 and 2, so three renderers
    // go with the two thresholds checked below.
    ASSERT_EQ(renderers.size(), 3u);
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        EXPECT_EQ(renderers[i]->lodLevel, static_cast<int>(i));
        ASSERT_TRUE(renderers[i]->lod);
        // It has to be the same group, not an equal copy. A group remembers the level it last
        // picked, so separate ones could settle on different levels inside the hysteresis band.
        EXPECT_EQ(renderers[i]->lod, renderers[0]->lod);
    }
    const LodGroup& group = *renderers[0]->lod;
    ASSERT_EQ(group.below.size(), 2u);
    EXPECT_GT(group.below[0], group.below[1]);
    // Ten metres of track: the bounds round the full piece.
    EXPECT_NEAR(group.radius, 5.4f, 0.2f);
    EXPECT_TRUE(Errors().empty());
}

// Flat ground shadows nothing: the road pieces and the water spare the shadow map; what stands
// up keeps casting.
TEST_F(ModelTest, RoadPiecesAndWaterCastNoShadowsWhatStandsUpDoes) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"road_lane", false},     {"road_crossing", false}, {"road_junction", false},
        {"road_pavement", false}, {"water", false},         {"track", true},
        {"building_a", true},     {"train_red_arrow", true}};
    for (const auto& [name, casts] : cases) {
        // The raw string is closed before the name and opened again after it, so "water" gives the
        // reference "model:water".
        ASSERT_TRUE(LoadScene(R"({"objects": [{"name": "M", "model": "model:)" + name + R"("}]})"))
            << name;
        int renderers = 0;
        // A std::function gives the lambda a name it can call itself by, to go down through the
        // children.
        std::function<void(Object&)> visit = [&](Object& o) {
            for (const auto& c : o.components()) {
                if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) {
                    ++renderers;
                    // Holds for every renderer in the tree, those of distance levels included, so
                    // one that differs from the rest is reported with its object's name.
                    EXPECT_EQ(r->castShadows, casts) << name << " " << o.name();
                }
            }
            for (const auto& child : o.children()) {
                visit(*child);
            }
        };
        visit(*engine().Find("/M"));
        // A model that produced no renderers would otherwise pass without a single comparison.
        EXPECT_GT(renderers, 0) << name;
    }
}

TEST_F(ModelTest, ModelsHaveTheNodesTheScenesAndComponentsReach) {
    // A sample of the doors, cab parts and wheels that each train must have. They are looked up by
    // path, so renaming a node or moving it to another parent fails here just as removing it does.
    const std::vector<std::string> trainNodes = {
        "/Body/DoorLeft1",     "/Body/DoorLeft4",      "/Body/DoorRight1", "/Body/DoorRight4",
        "/Body/Cab/CabView",   "/Body/Cab/PowerLever", "/Body/Windscreen", "/BogieFront/WheelFL",
        "/BogieFront/WheelRR", "/BogieRear/WheelFR"};
    for (const char* train :
         {"train_red_arrow", "train_blue_line", "train_green_express", "train_gold_comet"}) {
        auto model = Model::Load(train);
        ASSERT_TRUE(model) << train;
        const std::vector<std::string> paths = Paths(*model);
        for (const std::string& p : trainNodes) {
            EXPECT_TRUE(Has(paths, p)) << train << " " << p;
        }
    }
    for (const char* station :
         {"station_riverside", "station_market", "station_old_town", "station_central"}) {
        auto model = Model::Load(station);
        ASSERT_TRUE(model) << station;
        for (const char* p : {"/Platform", "/Signs", "/SignsRu"}) {
            EXPECT_TRUE(Has(Paths(*model), p)) << station << " " << p;
        }
    }
    // The people's limbs swing as they walk to a door (BoardingWalk); the City's streets and
    // lake shore are laid from these pieces.
    struct Nodes {
        const char* model;
        std::vector<std::string> paths;
    };
    const std::vector<std::string> person = {"/Body", "/Body/LegLeft", "/Body/LegRight",
                                             "/Body/ArmLeft", "/Body/ArmRight"};
    const Nodes others[] = {
        {"person_a", person},
        {"person_b", person},
        {"person_c", person},
        {"person_d", person},
        {"road_lane", {"/Lane"}},
        {"road_crossing", {"/Crossing"}},
        {"road_junction", {"/Junction"}},
        {"road_pavement", {"/Pavement"}},
        {"shore_bank", {"/Bank"}},
        {"shore_corner", {"/Bank"}},
        {"water", {"/Surface"}},
        // The waiting crowd: the same people standing, one node each.
        {"person_a_standing", {"/Body"}},
        {"person_d_standing", {"/Body"}},
    };
    // Only the listed paths are required; a model may have further nodes and still pass.
    for (const Nodes& n : others) {
        auto model = Model::Load(n.model);
        ASSERT_TRUE(model) << n.model;
        const std::vector<std::string> paths = Paths(*model);
        for (const std::string& p : n.paths) {
            EXPECT_TRUE(Has(paths, p)) << n.model << " " << p;
        }
    }
}

TEST_F(ModelTest, BothLegsOfAPersonShareOneMeshAndTheLimbsHangFromHipsAndShoulders) {
    auto model = Model::Load("person_b");
    ASSERT_TRUE(model);
    ASSERT_TRUE(LoadScene(R"({"objects": [{"name": "P", "model": "model:person_b"}]})"));
    Object* left = engine().Find("/P/Body/LegLeft");
    Object* right = engine().Find("/P/Body/LegRight");
    Object* arm = engine().Find("/P/Body/ArmRight");
    // Stops here if a limb is missing, since all three pointers are dereferenced below.
    ASSERT_TRUE(left && right && arm);
    ASSERT_TRUE(left->GetComponent<MeshRenderer>() && right->GetComponent<MeshRenderer>());
    EXPECT_EQ(left->GetComponent<MeshRenderer>()->customMesh,
              right->GetComponent<MeshRenderer>()->customMesh)
        << "one mesh, drawn in one batch";
    // Pivots at the joints, so turning a node swings the limb rather than spinning it.
    EXPECT_NEAR(left->transform().localPosition().y, 0.85f, 0.01f);
    EXPECT_LT(left->transform().localPosition().x, 0.0f) << "the left leg on the left (-x)";
    // Positions are local to Body, so a pivot left at the body's origin would read 0 instead of
    // the shoulder's height.
    EXPECT_NEAR(arm->transform().localPosition().y, 1.43f, 0.01f);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ModelTest, SceneObjectGetsTheNodeTreeAsChildrenInTheEnginesAxes) {
    ASSERT_TRUE(LoadScene(R"({"objects": [{"name": "Train", "model": "model:train_red_arrow",
        "children": [{"name": "Target"}]}]})"));
    Object* door = engine().Find("/Train/Body/DoorRight1");
    ASSERT_TRUE(door);
    EXPECT_TRUE(door->GetComponent<MeshRenderer>());
    EXPECT_TRUE(door->GetComponent<MeshRenderer>()->customMesh);
    // Right is +x here; the file, right-handed, keeps it at -x.
    EXPECT_GT(door->transform().localPosition().x, 1.0f);
    // Testing both sides by sign catches a lost mirroring of the x axis: the right door would come
    // out negative and the left one positive, failing both checks.
    EXPECT_LT(engine().Find("/Train/Body/DoorLeft1")->transform().localPosition().x, -1.0f);
    EXPECT_TRUE(engine().Find("/Train/Target")) << "the file's own children stay";
    // The cab camera's node looks forward from the front of the train.
    EXPECT_GT(engine().Find("/Train/Body/Cab/CabView")->transform().position().z, 4.0f);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ModelTest, MissingOrDamagedModelIsOneErrorEachAndTheSceneLoads) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("metrodrive-models-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "assets" / "models");
    // The unnamed stream closes at the end of the statement, so the file is complete before
    // anything loads it. The next file is given its length of 12 explicitly, because its zero
    // bytes would otherwise end the string after five characters.
    std::ofstream(root / "assets" / "models" / "broken.glb") << "glTF not really a model";
    // A real header whose chunks run past the end.
    std::ofstream(root / "assets" / "models" / "cut.glb", std::ios::binary)
        << std::string("glTF\x02\0\0\0\xff\0\0\0", 12);
    // No gone.glb is written under this root, which makes "gone" the missing model beside the two
    // damaged ones.
    Assets::SetRoot(root.string());

    for (const char* name : {"gone", "broken", "cut"}) {
        // The capture keeps growing until it is cleared, so without this the second name would
        // also count the first one's error.
        Log::ClearCapture();
        // A model that cannot be loaded does not make LoadScene fail: the objects that asked for
        // it are still created. A and B share the model so that a repeated error would show.
        ASSERT_TRUE(LoadScene(std::string(R"({"objects": [{"name": "A", "model": "model:)") + name +
                              R"("}, {"name": "B", "model": "model:)" + name + R"("},
                {"name": "Still"}]})"))
            << name;
        EXPECT_TRUE(engine().Find("/Still")) << name;
        EXPECT_TRUE(engine().Find("/A")) << name;
        ASSERT_EQ(Errors().size(), 1u) << name;  // once, however many objects use it
        EXPECT_NE(Errors()[0].find(std::string(name) + ".glb"), std::string::npos) << Errors()[0];
    }
    // Not a model reference at all: the scene file's own error.
    EXPECT_FALSE(LoadScene(R"({"objects": [{"name": "A", "model": "train"}]})"));
    // A file refused for its own fault says only that, not what it would have loaded without;
    // once it is mended and loads, the missing model is reported after all.
    Model::ClearCache();
    // The loop and the bad reference above have left errors behind, which would add to the count
    // of one expected next.
    Log::ClearCapture();
    // The key "nme" is what gets the file refused. Object A comes before it and names a missing
    // model, yet the single error must not mention that model.
    EXPECT_FALSE(LoadScene(R"({"objects": [{"name": "A", "model": "model:gone"}, {"nme": "B"}]})"));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].find("gone.glb"), std::string::npos) << Errors()[0];
    Log::ClearCapture();
    // The model cache is deliberately left as the refused load left it: that attempt must not have
    // marked "gone" as already reported, or this load would log nothing.
    ASSERT_TRUE(LoadScene(R"({"objects": [{"name": "A", "model": "model:gone"}]})"));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("gone.glb"), std::string::npos) << Errors()[0];
    // The asset root still points here, but nothing more is loaded before the fixture's destructor
    // puts it back.
    std::filesystem::remove_all(root);
}

}  // namespace
