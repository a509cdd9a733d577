/*
 * Builds a Scene from JSON text, or throws a SceneFileError that names the file and usually the
 * JSON path. The text is first streamed through DepthGuard, which refuses bad syntax, deep nesting
 * and duplicate keys, and only then parsed into values. Reading walks those values twice: the
 * first pass creates templates, objects and components and queues each component, the second reads
 * the queued components' fields, when references can resolve. The queue points into the parsed
 * JSON and the scene, so both must stay alive and in place until the second pass ends.
 */
#include "engine/data/SceneFileReader.h"

#include <cctype>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/LoadContext.h"
#include "engine/data/Material.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneFileContext.h"
#include "engine/data/SceneFileError.h"
#include "engine/render/Model.h"
#include "engine/render/RenderSettings.h"

namespace engine {

namespace {

using nlohmann::json;

// One JSON pointer segment ("~" and "/" escaped).
std::string Segment(const std::string& key) {
    std::string out = "/";
    for (char c : key) {
        // The key "a/b" becomes "/a~1b", so its slash is not taken for a new path level.
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

// Digits never need escaping, so an array index goes in as it is.
std::string Segment(std::size_t index) {
    return "/" + std::to_string(index);
}

// List and binding codecs prefix their messages with "[3]: "; those become path segments.
void MoveIndicesToPath(std::string& path, std::string& message) {
    // With "[3]: [0]: bad" and a path ending in "/points", the first round finds close at 2,
    // appends "/3" and erases five characters; the second appends "/0", leaving "bad". Brackets
    // that are empty or hold anything but digits are ordinary message text and stay where they
    // are.
    while (!message.empty() && message[0] == '[') {
        const std::size_t close = message.find("]: ");
        if (close == std::string::npos || close == 1) {
            return;
        }
        for (std::size_t i = 1; i < close; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(message[i]))) {
                return;
            }
        }
        path += "/" + message.substr(1, close - 1);
        message.erase(0, close + 3);
    }
}

// Tracks where the parser is, so that a file nested too deeply is refused with its JSON path
// before anything recursive (building, dumping, destroying) walks it. A SAX pass of its own,
// before the file is parsed into values: nlohmann's filtering parser looks through every
// sibling after each object, which made a long list of objects take quadratic time.
class DepthGuard {
public:
    DepthGuard(const std::string& file, int maxDepth) : file_(file), maxDepth_(maxDepth) {}

    // Every handler returns true to keep the parser going; a refusal is thrown instead. Scalars
    // all go through Value, which only has to count them.
    bool null() { return Value(); }
    bool boolean(bool) { return Value(); }
    bool number_integer(json::number_integer_t) { return Value(); }
    bool number_unsigned(json::number_unsigned_t) { return Value(); }
    bool number_float(json::number_float_t, const json::string_t&) { return Value(); }
    bool string(json::string_t&) { return Value(); }
    bool binary(json::binary_t&) { return Value(); }
    bool start_object(std::size_t) { return Open(false); }
    bool start_array(std::size_t) { return Open(true); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(json::string_t& name) {
        if (!frames_.empty()) {
            Frame& f = frames_.back();
            f.key = name;
            // The parser would keep the last of two equal keys; the first would be lost
            // without a word.
            if (!f.keys.insert(f.key).second) {
                throw SceneFileError(
                    fmt::format("{}: {}: duplicate key \"{}\"", file_, Path(), f.key));
            }
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        std::string what = e.what();
        const std::size_t at = what.find("] ");
        // Cuts the library's "[json.exception...] " tag. A syntax error then starts with "parse
        // error" and carries its own position in the text, so no JSON path is added.
        if (what.rfind("[json.exception.", 0) == 0 && at != std::string::npos) {
            what = what.substr(at + 2);
        }
        if (what.rfind("parse error", 0) == 0) {
            throw SceneFileError(fmt::format("{}: {}", file_, what));
        }
        // A number too large for a double ("1e999"); nlohmann gives no line, so say where.
        throw SceneFileError(fmt::format("{}: {}: {}", file_, Path(), what));
    }

    // Where the parser stands: the container being opened, or the value being read.
    std::string Path() const {
        std::string path;
        for (const Frame& f : frames_) {
            path += f.array ? Segment(f.index) : Segment(f.key);
        }
        return path;
    }

private:
    // One open container. An array uses index, the number of elements finished so far and so the
    // position of the one being read; an object uses key, the last key seen, and keys, all those
    // seen so far.
    struct Frame {
        bool array;
        std::size_t index;
        std::string key;
        std::set<std::string> keys;
    };

    bool Open(bool array) {
        // Checked before the push, so frames_ never grows past maxDepth_. With a limit of 2, "[[["
        // fails at the third bracket, when two frames are open, and the path reads "/0/0".
        if (static_cast<int>(frames_.size()) >= maxDepth_) {
            throw SceneFileError(
                fmt::format("{}: {}: nested deeper than {} levels", file_, Path(), maxDepth_));
        }
        frames_.push_back({array, 0, {}, {}});
        return true;
    }

    bool Close() {
        if (!frames_.empty()) {
            frames_.pop_back();
        }
        // The closed container is itself an element of its parent. In "[[1,2],3]", closing the
        // inner array moves the outer index from 0 to 1, so 3 is at "/1".
        return Value();
    }

    bool Value() {
        if (!frames_.empty() && frames_.back().array) {
            ++frames_.back().index;
        }
        return true;
    }

    // A reference, so the label passed in must outlive the guard.
    const std::string& file_;
    int maxDepth_;
    std::vector<Frame> frames_;
};

// Stands in while the scene is still being built: any reference resolves to null, so only values
// that need no scene object belong in ReadValue.
struct NoReferences : LoadContext {
    Object* ResolveObject(const std::string&) override { return nullptr; }
    Object* ResolveTemplate(const std::string&) override { return nullptr; }
};

// The state of a single load. Run moves the scene out at the end, so an instance serves once; if
// anything throws before that, the half-built scene is destroyed together with this object.
class Reading {
public:
    Reading(const std::string& file, std::unique_ptr<Scene> scene)
        : file_(file), scene_(std::move(scene)) {}

    std::unique_ptr<Scene> Run(const json& root) {
        if (!root.is_object()) {
            Fail("", fmt::format("expected an object at the top level, got {}", root.type_name()));
        }
        // The root was checked to be an object just above, which CheckKeys needs because it asks
        // the iterators for keys.
        CheckKeys(root, "", {"objects", "templates", "render"});
        if (root.contains("templates")) {
            ReadTemplates(root["templates"]);
        }
        if (root.contains("objects")) {
            const json& objects = root["objects"];
            const std::string path = "/objects";
            ExpectArray(objects, path);
            for (std::size_t i = 0; i < objects.size(); ++i) {
                // Top-level objects have no parent and count as depth 1.
                BuildObject(objects[i], nullptr, path + Segment(i), 1);
            }
        }
        if (root.contains("render")) {
            ReadRender(root["render"]);
        }
        // Must come after both templates and objects are built, since a field may name an object
        // that stands later in the file.
        ReadFields();
        // Only a file that loads says what it loads without.
        for (const auto& [name, problem] : modelProblems_) {
            Model::Report(name, problem);
        }
        return std::move(scene_);
    }

private:
    // A component waiting for its field values. None of the pointers own: the object holds the
    // component, the registry the type info, and the parsed root the JSON value.
    struct PendingComponent {
        Component* component;
        const TypeInfo* info;
        const json* value;
        std::string path;
    };

    // An empty path means the top level of the file and is left out of the message. Being noreturn
    // lets callers go on after a failed check without an else branch.
    [[noreturn]] void Fail(const std::string& path, const std::string& message) const {
        if (path.empty()) {
            throw SceneFileError(fmt::format("{}: {}", file_, message));
        }
        throw SceneFileError(fmt::format("{}: {}: {}", file_, path, message));
    }

    // Refuses a misspelt key such as "postion" instead of silently ignoring it, and lists the
    // accepted names. The value must already be known to be an object.
    void CheckKeys(const json& j, const std::string& path,
                   std::initializer_list<const char*> allowed) const {
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* name : allowed) {
                known = known || it.key() == name;
            }
            if (!known) {
                std::string list;
                for (const char* name : allowed) {
                    list += list.empty() ? name : std::string(", ") + name;
                }
                Fail(path + Segment(it.key()),
                     fmt::format("unknown key \"{}\" (expected {})", it.key(), list));
            }
        }
    }

    void ExpectArray(const json& j, const std::string& path) const {
        if (!j.is_array()) {
            Fail(path, fmt::format("expected an array, got {}", j.type_name()));
        }
    }
    void ExpectObject(const json& j, const std::string& path) const {
        if (!j.is_object()) {
            Fail(path, fmt::format("expected an object, got {}", j.type_name()));
        }
    }

    // A plain value through its field codec, with the codec's message under this path.
    template <class T>
    T ReadValue(const json& j, const std::string& path) const {
        T value{};
        try {
            NoReferences none;
            FieldCodec<T>::Read(value, j, none);
        } catch (const FieldError& e) {
            Fail(path, e.what());
        }
        return value;
    }

    // Paths separate levels with "/", so an object named "A/B" could not be told from a child B of
    // A.
    std::string ReadName(const json& j, const std::string& path) const {
        const std::string name = ReadValue<std::string>(j, path);
        if (name.empty() || name.find('/') != std::string::npos) {
            Fail(path, fmt::format("name \"{}\" must be non-empty and without \"/\"", name));
        }
        return name;
    }

    void ReadTemplates(const json& templates) {
        const std::string path = "/templates";
        ExpectObject(templates, path);
        for (auto it = templates.begin(); it != templates.end(); ++it) {
            const std::string at = path + Segment(it.key());
            if (it.key().empty() || it.key().find('/') != std::string::npos) {
                Fail(at, fmt::format("template name \"{}\" must be non-empty and without \"/\"",
                                     it.key()));
            }
            ExpectObject(it.value(), at);
            // A template may repeat its name, but only if it equals the key; otherwise the file
            // would give two names for one template.
            if (it.value().contains("name") &&
                ReadName(it.value()["name"], at + "/name") != it.key()) {
                Fail(at + "/name", fmt::format("a template is named by its key \"{}\"", it.key()));
            }
            FillObject(scene_->CreateTemplate(it.key()), it.value(), at, 1);
        }
    }

    // Creates the object under its parent before filling it, so children built by the recursion
    // through FillObject already have a parent to attach to.
    void BuildObject(const json& j, Object* parent, const std::string& path, int depth) {
        ExpectObject(j, path);
        if (!j.contains("name")) {
            Fail(path, "object has no \"name\"");
        }
        const std::string name = ReadName(j["name"], path + "/name");
        FillObject(scene_->CreateObject(name, parent), j, path, depth);
    }

    // Shared by templates and scene objects, whose "name" the callers have dealt with. Absent keys
    // leave what the new object starts with. Components are added in file order.
    void FillObject(Object& o, const json& j, const std::string& path, int depth) {
        CheckKeys(j, path,
                  {"name", "tag", "active", "position", "rotation", "scale", "components", "model",
                   "children"});
        if (j.contains("tag")) {
            o.SetTag(ReadValue<std::string>(j["tag"], path + "/tag"));
        }
        if (j.contains("active")) {
            o.SetActive(ReadValue<bool>(j["active"], path + "/active"));
        }
        if (j.contains("position")) {
            o.transform().SetLocalPosition(ReadValue<glm::vec3>(j["position"], path + "/position"));
        }
        if (j.contains("rotation")) {
            o.transform().SetLocalEulerAngles(
                ReadValue<glm::vec3>(j["rotation"], path + "/rotation"));
        }
        if (j.contains("scale")) {
            o.transform().SetLocalScale(ReadValue<glm::vec3>(j["scale"], path + "/scale"));
        }
        if (j.contains("components")) {
            const json& components = j["components"];
            const std::string at = path + "/components";
            ExpectArray(components, at);
            for (std::size_t i = 0; i < components.size(); ++i) {
                AddComponent(o, components[i], at + Segment(i));
            }
        }
        if (j.contains("model")) {
            ReadModel(o, j["model"], path + "/model");
        }
        if (j.contains("children")) {
            const json& children = j["children"];
            const std::string at = path + "/children";
            ExpectArray(children, at);
            // An object at the depth limit may still have an empty "children" list, but no child.
            // This bounds the recursion between BuildObject and FillObject separately from the
            // JSON nesting limit; nodes that come from a model are not counted here.
            if (!children.empty() && depth >= SceneFileReader::kMaxObjectDepth) {
                Fail(at, fmt::format("objects nested deeper than {} levels",
                                     SceneFileReader::kMaxObjectDepth));
            }
            for (std::size_t i = 0; i < children.size(); ++i) {
                BuildObject(children[i], &o, at + Segment(i), depth + 1);
            }
        }
    }

    // "model:NAME": the model's node tree becomes children of `o`, before the file's own. A
    // missing or damaged model file is left out, and logged once the file has loaded.
    void ReadModel(Object& o, const json& j, const std::string& path) {
        static const std::string kPrefix = "model:";
        const std::string value = ReadValue<std::string>(j, path);
        // The second test refuses a bare "model:", which has the prefix but no name.
        if (value.rfind(kPrefix, 0) != 0 || value.size() == kPrefix.size()) {
            Fail(path, fmt::format("expected \"model:NAME\", got \"{}\"", value));
        }
        const std::string name = value.substr(kPrefix.size());
        std::string problem;
        if (auto model = Model::Load(name, &problem)) {
            model->Instantiate(*scene_, o);
        } else {
            modelProblems_.emplace_back(name, problem);
        }
    }

    // First-pass half of a component: its type and field names are checked and the component is
    // attached, while its field values wait for ReadFields.
    void AddComponent(Object& o, const json& j, const std::string& path) {
        ExpectObject(j, path);
        if (!j.contains("type")) {
            Fail(path, "component has no \"type\"");
        }
        const std::string type = ReadValue<std::string>(j["type"], path + "/type");
        const TypeInfo* info = Registry::Get().Find(type);
        if (!info) {
            Fail(path + "/type", fmt::format("unknown component type \"{}\"", type));
        }
        // Checked before the component is created, and the reason ReadFields can use the result of
        // FindField without a null test.
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() != "type" && it.key() != "enabled" && !info->FindField(it.key())) {
                Fail(path + Segment(it.key()),
                     fmt::format("{} has no field \"{}\"", type, it.key()));
            }
        }
        std::unique_ptr<Component> component = info->create();
        // Set while the component is still detached, so it joins the object with its enabled state
        // already in place.
        if (j.contains("enabled")) {
            component->SetEnabled(ReadValue<bool>(j["enabled"], path + "/enabled"));
        }
        // Ownership passes to the object here; only the returned reference is kept for the second
        // pass.
        Component& added = o.AddComponent(std::move(component));
        // The address of j stays good because it lies in the caller's parsed document, which is
        // const throughout the load.
        pending_.push_back({&added, info, &j, path});
    }

    void ReadRender(const json& j) {
        const std::string path = "/render";
        ExpectObject(j, path);
        CheckKeys(j, path, {"fog", "fogColor", "fogDensity", "sky"});
        // The settings belong to this scene, and keys missing from the file leave their current
        // values untouched.
        RenderSettings& render = RenderSettings::Of(*scene_);
        if (j.contains("fog")) {
            render.fog = ReadValue<bool>(j["fog"], path + "/fog");
        }
        if (j.contains("fogColor")) {
            render.fogColor = ReadValue<glm::vec4>(j["fogColor"], path + "/fogColor");
        }
        if (j.contains("fogDensity")) {
            render.fogDensity = ReadValue<float>(j["fogDensity"], path + "/fogDensity");
        }
        if (j.contains("sky")) {
            // Through the material codec, so an unknown material is refused like any reference.
            const auto sky = ReadValue<std::shared_ptr<Material>>(j["sky"], path + "/sky");
            // Only the name is stored. A null or empty "sky" reads as no material and becomes an
            // empty name.
            render.sky = sky ? sky->name() : "";
        }
    }

    // Pass 2: every object exists now, so references resolve wherever they point.
    void ReadFields() {
        // No second scene is passed, so references resolve within the scene being loaded alone.
        SceneFileContext context(*scene_);
        for (const PendingComponent& p : pending_) {
            for (auto it = p.value->begin(); it != p.value->end(); ++it) {
                // Both were used up in the first pass and are not looked up as fields.
                if (it.key() == "type" || it.key() == "enabled") {
                    continue;
                }
                const FieldInfo* field = p.info->FindField(it.key());
                std::string path = p.path + Segment(it.key());
                try {
                    field->read(*p.component, it.value(), context);
                } catch (const FieldError& e) {
                    std::string message = e.what();
                    // A bad fourth element of a list field "stops" ends up at ".../stops/3" with
                    // the plain message after it.
                    MoveIndicesToPath(path, message);
                    Fail(path, message);
                } catch (const std::exception& e) {
                    Fail(path, e.what());
                }
            }
        }
    }

    const std::string& file_;
    std::unique_ptr<Scene> scene_;
    std::vector<PendingComponent> pending_;
    std::vector<std::pair<std::string, std::string>> modelProblems_;
};

}  // namespace

// The label serves only for messages; nothing is opened here, and Read gets the text itself.
SceneFileReader::SceneFileReader(std::string fileLabel, std::string sceneName)
    : fileLabel_(std::move(fileLabel)), sceneName_(std::move(sceneName)) {}

std::unique_ptr<Scene> SceneFileReader::Read(const std::string& text) const {
    DepthGuard guard(fileLabel_, kMaxJsonDepth);
    // The result can be ignored because the guard never returns false: it throws on the first
    // problem, before any values are built.
    json::sax_parse(text, &guard);
    // Checked above: well-formed, not too deep, no duplicate keys.
    json root = json::parse(text);
    // Each call makes a fresh scene. root is a local that outlives the temporary Reading, which
    // keeps the queued JSON pointers valid through the second pass.
    return Reading(fileLabel_, std::make_unique<Scene>(sceneName_)).Run(root);
}

}  // namespace engine
