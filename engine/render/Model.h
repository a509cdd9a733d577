#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/ModelNode.h"
#include "engine/render/ModelPart.h"

namespace engine {

class Object;
class Scene;

// A model from a glTF 2.0 binary (assets/models/NAME.glb): meshes with normals, UVs, vertex
// colours and base-colour textures, and the node tree. glTF's right-handed axes are mirrored
// in x into the engine's left-handed ones. A node may carry simpler versions of itself for
// distance, as siblings named "NAME_LOD1", "NAME_LOD2"... (placed as the node; a level without a
// mesh draws nothing): they become extra renderers on the node's object, of which the renderer
// draws one level a frame by the node's size in the picture.
class Model {
public:
    // The model of this name, read once and shared. A missing or damaged file logs one error
    // naming it (once per name until the cache is cleared) and gives null. With `problem`, the
    // message is handed back instead of logged, for a caller that may still refuse its own file;
    // it hands it to Report once it knows.
    static std::shared_ptr<const Model> Load(const std::string& name,
                                             std::string* problem = nullptr);
    // Logs a problem Load handed back, once per name until the cache is cleared.
    static void Report(const std::string& name, const std::string& problem);
    // Parses GLB bytes; null with the reason in *error.
    static std::shared_ptr<const Model> FromGlb(const std::string& name,
                                                const std::vector<std::uint8_t>& bytes,
                                                std::string* error);
    static void ClearCache();

    const std::string& name() const { return name_; }
    const std::vector<ModelNode>& nodes() const { return nodes_; }
    const std::vector<int>& roots() const { return roots_; }
    const std::vector<std::vector<ModelPart>>& meshes() const { return meshes_; }

    // Builds the node tree under `parent`: a child object per node, named as in the file, with
    // a MeshRenderer per mesh part of each of its levels, sharing one LodGroup.
    void Instantiate(Scene& scene, Object& parent) const;

private:
    void Build(Scene& scene, Object& parent, int node, int depth) const;
    // Takes the distance levels ("NAME_LOD<k>") out of a list of siblings into their nodes.
    void FoldLods(std::vector<int>& siblings, const std::vector<float>& lodScreens);

    std::string name_;
    std::vector<ModelNode> nodes_;
    std::vector<int> roots_;
    std::vector<std::vector<ModelPart>> meshes_;
};

}  // namespace engine
