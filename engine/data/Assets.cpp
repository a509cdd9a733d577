/*
 * Finds asset files by kind and name, loads them through the loader registered for the kind, and
 * keeps the results for sharing. A kind must be registered before it is asked for; until then a
 * search gives null and a folder load gives an empty list. Both kinds of request end in Cached,
 * keyed by file path, so they hand out the same objects. Materials take another path: one JSON
 * file, read whole on the first request. All of this state sits in one Cache, which changing the
 * root empties.
 */
#include "engine/data/Assets.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/Material.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

#ifdef METRODRIVE_SOURCE_DIR
const char* const kDefaultRoot = METRODRIVE_SOURCE_DIR;
#else
const char* const kDefaultRoot = ".";
#endif

// One registered kind of file asset: where its files are, how one is loaded, and what has been
// loaded and listed so far.
struct Kind {
    std::string folder;     // under assets/
    std::string extension;  // lower case, with the dot
    std::function<std::shared_ptr<void>(const std::string&)> load;
    std::map<std::string, std::shared_ptr<void>> loaded;  // by file path
    // The folder's files by name (stem), each name's in path order: listed once, as a scene
    // names hundreds of assets and a walk of the folder tree costs a directory read per folder.
    std::string indexedDir;  // the folder listed; empty: not listed yet
    std::map<std::string, std::vector<fs::path>> byName;
};

struct Cache {
    std::string root = kDefaultRoot;
    std::map<std::type_index, Kind> kinds;
    bool materialsLoaded = false;
    std::map<std::string, std::shared_ptr<engine::Material>> materials;  // by name
};

// A static inside a function is built on the first call, so a kind can be registered even while
// other files' globals are being set up.
Cache& State() {
    static Cache cache;
    return cache;
}

bool HasExtension(const fs::path& path, const std::string& extension) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == extension;
}

bool HasAnyExtension(const fs::path& path, const std::string& list) {
    std::size_t start = 0;
    // For ".png|.jpg" the first turn tests characters 0 to 3 and moves start to 5; the second
    // finds no bar, tests up to the end at 9 and moves start to 10, past the size, which ends the
    // loop.
    while (start <= list.size()) {
        const std::size_t bar = std::min(list.find('|', start), list.size());
        if (HasExtension(path, list.substr(start, bar - start))) {
            return true;
        }
        start = bar + 1;
    }
    return false;
}

// Files with one of these extensions ("|" between them) under dir, sorted by path so every run
// sees the same order.
std::vector<fs::path> FilesUnder(const fs::path& dir, const std::string& extension) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        return files;
    }
    // The error_code forms report through ec instead of throwing, so a folder that cannot be read
    // ends the walk and the files found so far are returned.
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && HasAnyExtension(it->path(), extension)) {
            files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

void Index(Kind& kind, const fs::path& dir) {
    kind.byName.clear();
    for (fs::path& file : FilesUnder(dir, kind.extension)) {
        kind.byName[file.stem().string()].push_back(std::move(file));
    }
    // Marks which folder the listing belongs to. FindOfKind compares it with the folder it wants,
    // so a listing of another root is not used.
    kind.indexedDir = dir.string();
}

std::shared_ptr<void> Cached(Kind& kind, const fs::path& path) {
    const std::string key = path.string();
    if (auto it = kind.loaded.find(key); it != kind.loaded.end()) {
        return it->second;
    }
    std::shared_ptr<void> asset = kind.load(key);
    // A failed load is not kept, so the next request for the file runs the loader again.
    if (asset) {
        kind.loaded[key] = asset;
    }
    return asset;
}

Kind* KindOf(std::type_index type) {
    auto& kinds = State().kinds;
    auto it = kinds.find(type);
    return it == kinds.end() ? nullptr : &it->second;
}

// A folder named by scene data must stay inside its asset folder.
bool IsInsideFolder(const std::string& folder) {
    const fs::path p(folder);
    if (p.is_absolute() || p.has_root_name()) {
        return false;
    }
    // Whole path parts are compared: "a/../b" is refused, "a..b" is an ordinary name. An empty
    // folder has no parts and passes, which means the kind's whole folder.
    for (const auto& part : p) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

void LoadMaterials() {
    Cache& state = State();
    // Set before reading, so a missing or malformed file is tried once and not on each material
    // lookup; ClearCache allows another try.
    state.materialsLoaded = true;
    const std::string path = (fs::path(Assets::AssetsDir()) / "materials.json").string();
    std::ifstream in(path);
    if (!in) {
        return;
    }
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Warning(
            fmt::format("Material file {} is not a JSON object; no materials loaded", path));
        return;
    }
    for (const auto& [name, entry] : doc.items()) {
        // An entry that is not an object, or has no color, gives a JSON null here. That fails the
        // array test below, so the entry is skipped before its members are used.
        const auto& color =
            entry.is_object() && entry.contains("color") ? entry["color"] : nlohmann::json();
        bool colorOk = color.is_array() && color.size() == 4;
        for (std::size_t i = 0; colorOk && i < 4; ++i) {
            colorOk = color[i].is_number();
        }
        const bool textureOk = !entry.is_object() || !entry.contains("texture") ||
                               entry["texture"].is_string() || entry["texture"].is_null();
        if (!colorOk || !textureOk) {
            Log::Warning(
                fmt::format("Material file {}: \"{}\" needs \"color\" (4 numbers) and an optional "
                            "\"texture\" sprite name; skipped",
                            path, name));
            continue;
        }
        // An absent or null texture becomes an empty name.
        const std::string texture =
            entry.contains("texture") && entry["texture"].is_string() ? entry["texture"] : "";
        state.materials[name] = std::make_shared<engine::Material>(
            name,
            glm::vec4(color[0].get<float>(), color[1].get<float>(), color[2].get<float>(),
                      color[3].get<float>()),
            texture);
    }
}

}  // namespace

void Assets::SetRoot(const std::string& root) {
    // Materials are cached by name, without the root in the key, so the old root's would otherwise
    // still be returned.
    ClearCache();
    State().root = root;
}

const std::string& Assets::Root() {
    return State().root;
}

std::string Assets::AssetsDir() {
    return (fs::path(State().root) / "assets").string();
}

void Assets::ClearCache() {
    Cache& state = State();
    // The kinds themselves stay registered. Assets already handed out live on through their shared
    // pointers, but a later request loads a new object beside them.
    for (auto& [type, kind] : state.kinds) {
        kind.loaded.clear();
        kind.indexedDir.clear();
        kind.byName.clear();
    }
    state.materials.clear();
    state.materialsLoaded = false;
}

void Assets::RegisterKind(std::type_index type, const std::string& folder,
                          const std::string& extension, AnyLoader load) {
    std::string ext = extension;
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Replaces the whole entry, so registering a type again also drops what its earlier loader had
    // cached and listed.
    State().kinds[type] = Kind{folder, ext, std::move(load), {}, {}, {}};
}

std::vector<std::shared_ptr<void>> Assets::LoadFolderOfKind(std::type_index type,
                                                            const std::string& subfolder) {
    std::vector<std::shared_ptr<void>> assets;
    Kind* kind = KindOf(type);
    if (!kind) {
        return assets;
    }
    if (!IsInsideFolder(subfolder)) {
        Log::Warning(
            fmt::format("Folder \"{}\" is outside assets/{}; not loaded", subfolder, kind->folder));
        return assets;
    }
    // Walks the disk on each call instead of using the listing by name, so new files are seen;
    // files loaded before still come from the cache.
    for (const fs::path& file :
         FilesUnder(fs::path(AssetsDir()) / kind->folder / subfolder, kind->extension)) {
        if (auto asset = Cached(*kind, file)) {
            assets.push_back(std::move(asset));
        }
    }
    return assets;
}

std::shared_ptr<void> Assets::FindOfKind(std::type_index type, const std::string& name) {
    Kind* kind = KindOf(type);
    if (!kind || name.empty()) {
        return nullptr;
    }
    const fs::path dir = fs::path(AssetsDir()) / kind->folder;
    // A name the listing lacks, or a listed file gone since, may mean the folder changed: it is
    // listed again before the answer.
    auto listed = [&] {
        // Also true of an empty indexedDir, so the first search and the first one after ClearCache
        // make the listing.
        if (kind->indexedDir != dir.string()) {
            return false;
        }
        const auto it = kind->byName.find(name);
        if (it == kind->byName.end()) {
            return false;
        }
        std::error_code ec;
        for (const fs::path& file : it->second) {
            // A file already loaded is not looked for on disk: its asset is served from memory
            // even if the file has since gone.
            if (!kind->loaded.count(file.string()) && !fs::exists(file, ec)) {
                return false;
            }
        }
        return true;
    };
    if (!listed()) {
        Index(*kind, dir);
    }
    const auto it = kind->byName.find(name);
    if (it == kind->byName.end()) {
        return nullptr;
    }
    // Names may repeat across subfolders: with a/horn.wav and b/horn.wav, "horn" gives the one
    // under a, and the one under b only if the first fails to load.
    for (const fs::path& file : it->second) {
        if (auto asset = Cached(*kind, file)) {
            return asset;
        }
    }
    return nullptr;
}

std::shared_ptr<engine::Material> Assets::Material(const std::string& name) {
    Cache& state = State();
    if (!state.materialsLoaded) {
        LoadMaterials();
    }
    auto it = state.materials.find(name);
    return it == state.materials.end() ? nullptr : it->second;
}

std::optional<std::vector<std::uint8_t>> Assets::ReadBytes(const std::string& path) {
    // A folder opens as a stream too, with a nonsense size: only plain files are read.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // An empty file skips the read and gives an empty vector, which differs from the nullopt of a
    // failure. A file that shrank after its size was taken comes up short and counts as a failure.
    if (size > 0 &&
        !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace engine
