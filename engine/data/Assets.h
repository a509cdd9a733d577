#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class Material;

// The asset folders under <root>/assets/ and materials.json. A kind of file asset (sounds/ of
// WAV clips, sprites/ of PNG images) is registered by the layer that owns its type; loaded assets
// are cached and shared, so the same file gives the same object.
class Assets {
public:
    // How a file of a kind becomes its object; null (after a warning of its own) when it cannot.
    template <class T>
    using Loader = std::function<std::shared_ptr<T>(const std::string& path)>;

    // Files with `extension` (".wav", any case) under assets/<folder> are of kind T. A second
    // registration of T replaces the first.
    template <class T>
    static void RegisterLoader(const std::string& folder, const std::string& extension,
                               Loader<T> load) {
        RegisterKind(typeid(T), folder, extension,
                     [load = std::move(load)](const std::string& path) -> std::shared_ptr<void> {
                         return load(path);
                     });
    }
    // The asset of kind T with this file name (no extension) anywhere under its folder; null when
    // none, or when no loader of T is registered.
    template <class T>
    static std::shared_ptr<T> Find(const std::string& name) {
        return std::static_pointer_cast<T>(FindOfKind(typeid(T), name));
    }
    // Every asset of kind T under <its folder>/<subfolder> (subfolders included), in file path
    // order. A folder that does not exist loads as empty; a file that fails to load is skipped. A
    // subfolder that leaves the kind's folder (absolute, "..") is refused with a warning.
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadFolder(const std::string& subfolder) {
        std::vector<std::shared_ptr<T>> out;
        for (std::shared_ptr<void>& asset : LoadFolderOfKind(typeid(T), subfolder)) {
            out.push_back(std::static_pointer_cast<T>(std::move(asset)));
        }
        return out;
    }

    // A whole file's bytes in one read; nothing when it cannot be opened or read.
    static std::optional<std::vector<std::uint8_t>> ReadBytes(const std::string& path);

    // The folder that holds assets/; the source tree by default.
    static void SetRoot(const std::string& root);
    static const std::string& Root();
    static std::string AssetsDir();  // <root>/assets
    static void ClearCache();

    // The material of this name in assets/materials.json; null when none.
    static std::shared_ptr<engine::Material> Material(const std::string& name);

private:
    using AnyLoader = std::function<std::shared_ptr<void>(const std::string& path)>;
    static void RegisterKind(std::type_index type, const std::string& folder,
                             const std::string& extension, AnyLoader load);
    static std::shared_ptr<void> FindOfKind(std::type_index type, const std::string& name);
    static std::vector<std::shared_ptr<void>> LoadFolderOfKind(std::type_index type,
                                                               const std::string& subfolder);
};

}  // namespace engine
