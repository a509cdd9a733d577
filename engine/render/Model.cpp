/*
 * Turns glTF binaries into shared, read-only models and builds scene objects from them. Loading
 * looks in a cache by name, then reads the file and parses it: images become sprites, primitives
 * become mesh parts, nodes are converted to the engine's axes, and last, distance levels are
 * folded into the nodes they belong to. That folding needs the full node list, so it must stay
 * after the node loop. Instantiating walks the finished tree and creates objects whose renderers
 * share the model's meshes and textures. The cache and the set of names already logged are shared
 * by the whole process and are emptied together.
 */
#include "engine/render/Model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include <fmt/format.h>

// As TinyGltf.cpp compiles it: images through Sprite, no image writing.
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <tiny_gltf.h>
#pragma GCC diagnostic pop

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/data/Assets.h"
#include "engine/data/Material.h"
#include "engine/render/LodGroup.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Sprite.h"

namespace engine {

namespace {

// Roots are built at depth 0, so up to 33 levels of objects can come out of one branch.
constexpr int kMaxNodeDepth = 32;

// Holds a reference to each model loaded, so a model stays in memory until the cache is cleared,
// even when no scene uses it. Only successes are stored; a failed name is read from disk again on
// the next Load.
std::map<std::string, std::shared_ptr<const Model>>& Cache() {
    static std::map<std::string, std::shared_ptr<const Model>> cache;
    return cache;
}

// Names whose problem has been logged. It silences repeated messages only and does not stop Load
// from trying again.
std::set<std::string>& Failed() {
    static std::set<std::string> failed;
    return failed;
}

// The image callback for tinygltf, which has no decoder of its own in this build. It replaces the
// encoded bytes by the sprite's decoded pixels and fills in the size that FromGlb checks later.
// Returning false makes the whole file fail to load, with the reason appended to the reader's
// error text.
bool LoadImage(tinygltf::Image* image, const int, std::string* error, std::string*, int, int,
               const unsigned char* bytes, int size, void*) {
    std::string why;
    auto sprite =
        Sprite::FromPng(image->name, std::vector<std::uint8_t>(bytes, bytes + size), &why);
    if (!sprite) {
        if (error) {
            *error += "image \"" + image->name + "\": " + why;
        }
        return false;
    }
    image->width = sprite->width();
    image->height = sprite->height();
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image->image = sprite->pixels();
    return true;
}

// Reads accessor `index` as floats, `components` per element; false when it is not that shape.
bool ReadFloats(const tinygltf::Model& m, int index, int components, std::vector<float>& out) {
    // Also refuses the -1 that Attribute gives for a missing attribute, so callers need no
    // separate test. Every refusal happens before out is resized, which leaves it untouched on
    // false.
    if (index < 0 || index >= static_cast<int>(m.accessors.size())) {
        return false;
    }
    const tinygltf::Accessor& a = m.accessors[static_cast<std::size_t>(index)];
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size()) ||
        tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type)) != components) {
        return false;
    }
    const tinygltf::BufferView& view = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size())) {
        return false;
    }
    const std::vector<unsigned char>& data = m.buffers[static_cast<std::size_t>(view.buffer)].data;
    const int componentSize = a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT            ? 4
                              : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2
                              : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE  ? 1
                                                                                          : 0;
    // Integers are accepted only when flagged as normalized, because the loop below maps them to
    // 0..1; plain integers would come out scaled wrongly.
    if (componentSize == 0 || (componentSize != 4 && !a.normalized)) {
        return false;
    }
    const std::size_t element = static_cast<std::size_t>(componentSize * components);
    // A stride of 0 means the elements are tightly packed; otherwise it is the distance between
    // the starts of interleaved ones.
    const std::size_t stride = view.byteStride ? view.byteStride : element;
    const std::size_t start = view.byteOffset + a.byteOffset;
    // The last element needs only its own bytes, not a full stride: 4 positions of 12 bytes at
    // stride 32 end at 3 * 32 + 12 = 108, not 128. The test on count comes first because count - 1
    // would wrap at 0.
    if (a.count > 0 &&
        (start + stride * (a.count - 1) + element > data.size() ||
         start + stride * (a.count - 1) + element > view.byteOffset + view.byteLength)) {
        return false;
    }
    out.resize(a.count * static_cast<std::size_t>(components));
    for (std::size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = data.data() + start + i * stride;
        for (int c = 0; c < components; ++c) {
            float v = 0;
            if (componentSize == 4) {
                // Copied rather than cast, since the offsets come from the file and p may not be
                // aligned for the type.
                std::memcpy(&v, p + c * 4, 4);
            } else if (componentSize == 2) {
                std::uint16_t s = 0;
                std::memcpy(&s, p + c * 2, 2);
                v = static_cast<float>(s) / 65535.0f;
            } else {
                v = static_cast<float>(p[c]) / 255.0f;
            }
            out[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] = v;
        }
    }
    return true;
}

// Widens 8, 16 or 32 bit indices to 32 bits. Elements are read as tightly packed, without regard
// to a stride, and the values are not compared with the vertex count here; FromGlb does that.
bool ReadIndices(const tinygltf::Model& m, int index, std::vector<std::uint32_t>& out) {
    if (index < 0 || index >= static_cast<int>(m.accessors.size())) {
        return false;
    }
    const tinygltf::Accessor& a = m.accessors[static_cast<std::size_t>(index)];
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size()) ||
        a.type != TINYGLTF_TYPE_SCALAR) {
        return false;
    }
    const tinygltf::BufferView& view = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size())) {
        return false;
    }
    const std::vector<unsigned char>& data = m.buffers[static_cast<std::size_t>(view.buffer)].data;
    const std::size_t size = a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT     ? 4
                             : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2
                             : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE  ? 1
                                                                                         : 0;
    const std::size_t start = view.byteOffset + a.byteOffset;
    if (size == 0 || start + size * a.count > data.size() ||
        start + size * a.count > view.byteOffset + view.byteLength) {
        return false;
    }
    out.resize(a.count);
    for (std::size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = data.data() + start + i * size;
        std::uint32_t v = 0;
        if (size == 4) {
            std::memcpy(&v, p, 4);
        } else if (size == 2) {
            std::uint16_t s = 0;
            std::memcpy(&s, p, 2);
            v = s;
        } else {
            v = *p;
        }
        out[i] = v;
    }
    return true;
}

// Of a level named "NAME_LOD<k>", k from 1: NAME and k; else k is 0.
std::pair<std::string, int> LodOf(const std::string& name) {
    const std::size_t at = name.rfind("_LOD");
    // Refuses a name with nothing before the marker, no digits after it, or more than two digits.
    // "Tree_LOD2" gives Tree and 2, while "Tree_LOD100" has 7 characters from the marker on and
    // stays an ordinary name. The limit also keeps k at 99 or less.
    if (at == std::string::npos || at == 0 || at + 4 == name.size() || name.size() - at > 6) {
        return {name, 0};
    }
    int k = 0;
    for (std::size_t i = at + 4; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') {
            return {name, 0};
        }
        k = k * 10 + (name[i] - '0');
    }
    return {name.substr(0, at), k};
}

int Attribute(const tinygltf::Primitive& p, const char* name) {
    const auto it = p.attributes.find(name);
    return it == p.attributes.end() ? -1 : it->second;
}

}  // namespace

std::shared_ptr<const Model> Model::FromGlb(const std::string& name,
                                            const std::vector<std::uint8_t>& bytes,
                                            std::string* error) {
    tinygltf::TinyGLTF reader;
    reader.SetImageLoader(LoadImage, nullptr);
    tinygltf::Model gltf;
    std::string err;
    std::string warn;
    // Each failure leaves through here, so the half-built model is dropped and the caller gets
    // either a complete model or null.
    auto fail = [&](const std::string& why) -> std::shared_ptr<const Model> {
        if (error) {
            *error = why;
        }
        return nullptr;
    };
    if (bytes.empty()) {
        return fail("empty file");
    }
    if (!reader.LoadBinaryFromMemory(&gltf, &err, &warn, bytes.data(),
                                     static_cast<unsigned int>(bytes.size()))) {
        return fail(err.empty() ? "not a glTF binary" : err);
    }

    auto model = std::make_shared<Model>();
    model->name_ = name;
    std::vector<std::shared_ptr<Sprite>> images;
    // An image without decoded pixels still takes a slot, as null, so that positions in this list
    // match the file's image indices. Parts using the same image share one sprite.
    for (std::size_t i = 0; i < gltf.images.size(); ++i) {
        const tinygltf::Image& image = gltf.images[i];
        images.push_back(image.width > 0 && image.height > 0
                             ? std::make_shared<Sprite>(fmt::format("{}#{}", name, i), image.width,
                                                        image.height, image.image)
                             : nullptr);
    }
    for (std::size_t mi = 0; mi < gltf.meshes.size(); ++mi) {
        std::vector<ModelPart> parts;
        for (const tinygltf::Primitive& p : gltf.meshes[mi].primitives) {
            // A mode of -1 means none was set, and counts as triangles. Strips and fans are
            // skipped as well, since the code below takes three indices for each triangle.
            if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) {
                continue;  // lines and points have no place in a lit mesh
            }
            std::vector<float> positions;
            std::vector<float> normals;
            std::vector<float> uvs;
            std::vector<float> colors;
            // Positions are the one attribute a primitive must have, and they set its vertex
            // count. The others fall back to defaults when they are missing, unreadable or of a
            // different length.
            if (!ReadFloats(gltf, Attribute(p, "POSITION"), 3, positions)) {
                return fail(fmt::format("mesh {}: unreadable POSITION", mi));
            }
            const std::size_t count = positions.size() / 3;
            const bool hasNormals =
                ReadFloats(gltf, Attribute(p, "NORMAL"), 3, normals) && normals.size() == count * 3;
            const bool hasUvs =
                ReadFloats(gltf, Attribute(p, "TEXCOORD_0"), 2, uvs) && uvs.size() == count * 2;
            int colorComponents = 4;
            // Colours may be RGBA or RGB. ReadFloats insists on an exact component count, so four
            // are tried first, then three with alpha set to 1.
            bool hasColors = ReadFloats(gltf, Attribute(p, "COLOR_0"), 4, colors);
            if (!hasColors) {
                colorComponents = 3;
                hasColors = ReadFloats(gltf, Attribute(p, "COLOR_0"), 3, colors);
            }
            hasColors =
                hasColors && colors.size() == count * static_cast<std::size_t>(colorComponents);
            auto mesh = std::make_shared<MeshData>();
            mesh->vertices.resize(count);
            for (std::size_t v = 0; v < count; ++v) {
                MeshVertex& out = mesh->vertices[v];
                // Mirrored in x: glTF is right-handed, the engine left-handed.
                out.position = {-positions[v * 3], positions[v * 3 + 1], positions[v * 3 + 2]};
                out.normal =
                    hasNormals ? glm::vec3(-normals[v * 3], normals[v * 3 + 1], normals[v * 3 + 2])
                               : glm::vec3(0, 1, 0);
                // No flip is needed: glTF also has v = 0 at the top of the texture.
                out.uv = hasUvs ? glm::vec2(uvs[v * 2], uvs[v * 2 + 1]) : glm::vec2(0);
                if (hasColors) {
                    const std::size_t c = v * static_cast<std::size_t>(colorComponents);
                    out.color = {colors[c], colors[c + 1], colors[c + 2],
                                 colorComponents == 4 ? colors[c + 3] : 1.0f};
                }
            }
            if (p.indices >= 0) {
                if (!ReadIndices(gltf, p.indices, mesh->indices)) {
                    return fail(fmt::format("mesh {}: unreadable indices", mi));
                }
            } else {
                // Without an index list the vertices are used in order, each three making a
                // triangle.
                for (std::size_t v = 0; v < count; ++v) {
                    mesh->indices.push_back(static_cast<std::uint32_t>(v));
                }
            }
            // Must come before the loop below, which reads t + 1 and t + 2 without testing them
            // against the size.
            if (mesh->indices.size() % 3 != 0) {
                return fail(fmt::format("mesh {}: index count is not whole triangles", mi));
            }
            for (std::size_t t = 0; t < mesh->indices.size(); t += 3) {
                if (mesh->indices[t] >= count || mesh->indices[t + 1] >= count ||
                    mesh->indices[t + 2] >= count) {
                    return fail(fmt::format("mesh {}: index beyond its vertices", mi));
                }
                // The mirror turns the winding round; turn it back.
                std::swap(mesh->indices[t + 1], mesh->indices[t + 2]);
            }
            ModelPart part;
            part.mesh = mesh;
            if (p.material >= 0 && p.material < static_cast<int>(gltf.materials.size())) {
                const auto& pbr =
                    gltf.materials[static_cast<std::size_t>(p.material)].pbrMetallicRoughness;
                if (pbr.baseColorFactor.size() == 4) {
                    // glTF's factor is linear; materials hold sRGB.
                    auto srgb = [](double c) {
                        // Negative input is raised to 0 first, as pow would give NaN for it. A
                        // factor of 0.5 becomes about 0.73; alpha is not a colour and is passed on
                        // unconverted.
                        return static_cast<float>(std::pow(std::max(c, 0.0), 1.0 / 2.2));
                    };
                    part.color = {srgb(pbr.baseColorFactor[0]), srgb(pbr.baseColorFactor[1]),
                                  srgb(pbr.baseColorFactor[2]),
                                  static_cast<float>(pbr.baseColorFactor[3])};
                }
                // Two steps lead to the pixels: the material names a texture, and the texture
                // names an image. A broken link on the way leaves the part without a texture
                // rather than failing the file.
                const int texture = pbr.baseColorTexture.index;
                if (texture >= 0 && texture < static_cast<int>(gltf.textures.size())) {
                    const int source = gltf.textures[static_cast<std::size_t>(texture)].source;
                    if (source >= 0 && source < static_cast<int>(images.size())) {
                        part.texture = images[static_cast<std::size_t>(source)];
                    }
                }
            }
            parts.push_back(std::move(part));
        }
        // Pushed even when every primitive was skipped, so that the nodes' mesh numbers still
        // match the file's.
        model->meshes_.push_back(std::move(parts));
    }
    // Runs parallel to the node list. FoldLods takes 0 as no threshold given.
    std::vector<float> lodScreens;  // each node's "lodScreen" extra, or 0
    for (std::size_t ni = 0; ni < gltf.nodes.size(); ++ni) {
        const tinygltf::Node& n = gltf.nodes[ni];
        lodScreens.push_back(n.extras.Has("lodScreen") && n.extras.Get("lodScreen").IsNumber()
                                 ? static_cast<float>(n.extras.Get("lodScreen").GetNumberAsDouble())
                                 : 0.0f);
        ModelNode node;
        // Only an explicit boolean false turns shadows off; a missing extra or one of another type
        // leaves them on.
        node.castShadows = !(n.extras.Has("castShadows") && n.extras.Get("castShadows").IsBool() &&
                             !n.extras.Get("castShadows").Get<bool>());
        // The replacement name is the one FoldLods sees, so a node called "a/b_LOD1" at index 5
        // becomes Node5 and no longer counts as a distance level.
        node.name = n.name.empty() || n.name.find('/') != std::string::npos
                        ? fmt::format("Node{}", ni)
                        : n.name;
        if (n.translation.size() == 3) {
            node.position = {-n.translation[0], n.translation[1], n.translation[2]};
        }
        // The file stores x, y, z, w, while the glm constructor takes w first. A turn of +90
        // degrees about y, with w and y both about 0.707, ends up with y at -0.707; one about x is
        // unchanged.
        if (n.rotation.size() == 4) {
            // The x mirror keeps the x part of the axis and flips the turn's sense.
            node.rotation =
                glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                          static_cast<float>(-n.rotation[1]), static_cast<float>(-n.rotation[2]));
        }
        if (n.scale.size() == 3) {
            node.scale = {n.scale[0], n.scale[1], n.scale[2]};
        }
        // A mesh number out of range becomes -1, which Build takes as nothing to draw.
        node.mesh = n.mesh >= 0 && n.mesh < static_cast<int>(model->meshes_.size()) ? n.mesh : -1;
        // Checked against the file's node count, not the nodes converted so far, because a child
        // may come later in the list. Only a node that is its own child is caught here; longer
        // cycles are cut off by the depth limit in Build.
        for (int child : n.children) {
            if (child < 0 || child >= static_cast<int>(gltf.nodes.size()) ||
                child == static_cast<int>(ni)) {
                return fail(fmt::format("node {}: child {} does not exist", ni, child));
            }
            node.children.push_back(child);
        }
        model->nodes_.push_back(std::move(node));
    }
    // The scene's roots; without a scene, every node that is nobody's child.
    const int sceneIndex = gltf.defaultScene >= 0 ? gltf.defaultScene : 0;
    if (sceneIndex < static_cast<int>(gltf.scenes.size())) {
        // A root out of range is left out quietly, whereas a bad child fails the whole file.
        for (int root : gltf.scenes[static_cast<std::size_t>(sceneIndex)].nodes) {
            if (root >= 0 && root < static_cast<int>(model->nodes_.size())) {
                model->roots_.push_back(root);
            }
        }
    } else {
        std::vector<bool> isChild(model->nodes_.size(), false);
        for (const ModelNode& n : model->nodes_) {
            for (int c : n.children) {
                isChild[static_cast<std::size_t>(c)] = true;
            }
        }
        for (std::size_t i = 0; i < isChild.size(); ++i) {
            if (!isChild[i]) {
                model->roots_.push_back(static_cast<int>(i));
            }
        }
    }
    // Each node's child list is one group of siblings, and the roots are another. FoldLods changes
    // nodes in place but never adds or removes any, so the reference to the child list stays valid
    // during the call.
    for (std::size_t i = 0; i < model->nodes_.size(); ++i) {
        model->FoldLods(model->nodes_[i].children, lodScreens);
    }
    model->FoldLods(model->roots_, lodScreens);
    return model;
}

void Model::FoldLods(std::vector<int>& siblings, const std::vector<float>& lodScreens) {
    std::map<std::string, int> byName;
    for (int i : siblings) {
        // The first of several siblings with the same name wins, as emplace does not overwrite.
        byName.emplace(nodes_[static_cast<std::size_t>(i)].name, i);
    }
    std::vector<std::pair<int, std::pair<int, int>>> found;  // base, (k, level's node)
    std::vector<int> kept;
    for (int i : siblings) {
        const auto [base, k] = LodOf(nodes_[static_cast<std::size_t>(i)].name);
        const auto it = byName.find(base);
        // A level is folded only if its base is among the same siblings and has a mesh. Otherwise
        // it stays in the tree as an ordinary node.
        if (k > 0 && it != byName.end() && nodes_[static_cast<std::size_t>(it->second)].mesh >= 0) {
            found.push_back({it->second, {k, i}});
        } else {
            kept.push_back(i);
        }
    }
    if (found.empty()) {
        return;
    }
    // Sorts by base node and then by k, so levels are appended from near to far whatever their
    // order in the file, as the halving below needs. Gaps close up: LOD1 and LOD3 alone become
    // levels 1 and 2.
    std::sort(found.begin(), found.end());
    for (const auto& [base, level] : found) {
        ModelNode& node = nodes_[static_cast<std::size_t>(base)];
        // Without its own threshold, each level halves the last one's.
        const float given = lodScreens[static_cast<std::size_t>(level.second)];
        // With no thresholds given, the levels get 0.1, 0.05, 0.025 and so on. If the first gives
        // 0.3 and the second nothing, the second gets 0.15.
        const float below =
            given > 0 ? given : (node.lods.empty() ? 0.1f : node.lods.back().below * 0.5f);
        // Only the mesh and the threshold are taken over. The level's own transform and children
        // are not, since its node leaves the sibling list.
        node.lods.push_back({nodes_[static_cast<std::size_t>(level.second)].mesh, below});
        // A radius of 0 means not measured yet. The result is at least 0.001, so the box is
        // computed once per node however many levels it has.
        if (node.boundsRadius == 0) {
            glm::vec3 lo(1e30f);
            glm::vec3 hi(-1e30f);
            for (const ModelPart& part : meshes_[static_cast<std::size_t>(node.mesh)]) {
                for (const MeshVertex& v : part.mesh->vertices) {
                    lo = glm::min(lo, v.position);
                    hi = glm::max(hi, v.position);
                }
            }
            // With no vertices lo.x stays above hi.x, and the centre falls back to the origin.
            // Otherwise the sphere goes round the box's corners: a box of 2 x 2 x 1 has a diagonal
            // of 3 and so a radius of 1.5.
            node.boundsCentre = lo.x <= hi.x ? (lo + hi) * 0.5f : glm::vec3(0);
            node.boundsRadius = lo.x <= hi.x ? std::max(glm::length(hi - lo) * 0.5f, 1e-3f) : 1e-3f;
        }
    }
    siblings.swap(kept);
}

void Model::Report(const std::string& name, const std::string& problem) {
    // The insert succeeds only the first time for a name, so a later, different problem with the
    // same model is not logged until the cache is cleared.
    if (Failed().insert(name).second) {
        Log::Error(problem);
    }
}

std::shared_ptr<const Model> Model::Load(const std::string& name, std::string* problem) {
    auto& cache = Cache();
    if (const auto it = cache.find(name); it != cache.end()) {
        return it->second;
    }
    const std::string path = Assets::AssetsDir() + "/models/" + name + ".glb";
    // Hands the message to a caller that asked for it, leaving the log and the set of failed names
    // alone; otherwise it goes through Report.
    auto reportOnce = [&](const std::string& message) {
        if (problem) {
            *problem = message;
        } else {
            Report(name, message);
        }
    };
    // Refused before the disk is touched, so a name cannot climb out of the models folder with
    // dots. A slash further in is allowed and reaches a subfolder; ".." is refused wherever it
    // stands, even in "a..b".
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') {
        reportOnce(fmt::format("Model \"{}\": not a model name; skipped", name));
        return nullptr;
    }
    const std::optional<std::vector<std::uint8_t>> read = Assets::ReadBytes(path);
    if (!read) {
        reportOnce(
            fmt::format("Model file {} could not be read; the scene loads without it", path));
        return nullptr;
    }
    const std::vector<std::uint8_t>& bytes = *read;
    std::string error;
    auto model = FromGlb(name, bytes, &error);
    if (!model) {
        reportOnce(
            fmt::format("Model file {} is damaged ({}); the scene loads without it", path, error));
        return nullptr;
    }
    cache[name] = model;
    return model;
}

// Models still held elsewhere live on. The next Load of such a name reads the file again and gives
// a separate model, and problems may be logged anew.
void Model::ClearCache() {
    Cache().clear();
    Failed().clear();
}

// Leaves the model unchanged, so it can be called repeatedly; every call makes new objects and
// materials around the same meshes.
void Model::Instantiate(Scene& scene, Object& parent) const {
    for (int root : roots_) {
        Build(scene, parent, root, 0);
    }
}

// Creates the object for one node, then recurses into its children with that object as parent. The
// reference to it is used again after each child is made, so it must survive further CreateObject
// calls.
void Model::Build(Scene& scene, Object& parent, int index, int depth) const {
    if (depth > kMaxNodeDepth) {
        return;  // a cycle in the file's tree, or nesting no model needs
    }
    const ModelNode& node = nodes_[static_cast<std::size_t>(index)];
    Object& o = scene.CreateObject(node.name, &parent);
    o.transform().SetLocalPosition(node.position);
    o.transform().SetLocalRotation(node.rotation);
    o.transform().SetLocalScale(node.scale);
    std::shared_ptr<LodGroup> group;
    if (!node.lods.empty()) {
        group = std::make_shared<LodGroup>();
        group->centre = node.boundsCentre;
        group->radius = node.boundsRadius;
        for (const ModelLod& lod : node.lods) {
            // Entry i holds the threshold of level i + 1; level 0, the node's own mesh, has none.
            group->below.push_back(lod.below);
        }
    }
    for (std::size_t level = 0; level <= node.lods.size(); ++level) {
        const int mesh = level == 0 ? node.mesh : node.lods[level - 1].mesh;
        // A level without a mesh gets no renderer, but its threshold stays in the group, so the
        // numbering holds and nothing is drawn at that distance.
        if (mesh < 0) {
            continue;
        }
        const std::string named =
            level == 0 ? node.name : fmt::format("{}_LOD{}", node.name, level);
        int k = 0;
        for (const ModelPart& part : meshes_[static_cast<std::size_t>(mesh)]) {
            auto& renderer = o.AddComponent<MeshRenderer>();
            renderer.customMesh = part.mesh;
            renderer.texture = part.texture;
            // Each renderer gets its own material, so recolouring one instance leaves the others
            // alone. The first part of level 1 of node Trunk in model tree is named
            // "tree/Trunk_LOD1#0".
            renderer.material =
                std::make_shared<Material>(fmt::format("{}/{}#{}", name_, named, k++), part.color);
            renderer.castShadows = node.castShadows;
            // Null for a node without distance levels.
            renderer.lod = group;
            renderer.lodLevel = static_cast<int>(level);
        }
    }
    for (int child : node.children) {
        Build(scene, o, child, depth + 1);
    }
}

}  // namespace engine
