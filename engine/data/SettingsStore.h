#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace engine {

enum class SettingKind { None, Int, String };

using SettingValue = std::variant<int32_t, std::string>;

// The stored-settings store: int and string values by key. A key holds one kind at a time;
// setting the other kind replaces the value. Reading a missing key, or a key of the other kind,
// gives the default.
//
// Values are read from memory; a backend makes each change durable before it shows. A change the
// backend could not save is logged by it (naming the key) and leaves the value as it was.
class SettingsStore {
public:
    SettingsStore() = default;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;
    virtual ~SettingsStore() = default;

    int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetInt(const std::string& key, int32_t value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);

    // Every key, sorted.
    std::vector<std::string> Keys() const;
    SettingKind Kind(const std::string& key) const;
    bool IsIntKey(const std::string& key) const { return Kind(key) == SettingKind::Int; }
    bool IsStringKey(const std::string& key) const { return Kind(key) == SettingKind::String; }

protected:
    // The backend's one duty: make the change durable. value == nullptr deletes the key. Returns
    // false, after logging why, when the change could not be saved.
    virtual bool Persist(const std::string& key, const SettingValue* value) = 0;
    // Puts a value the backend already holds (loaded at open) in memory without saving it.
    void Restore(const std::string& key, SettingValue value);

private:
    void Change(const std::string& key, SettingValue value);

    std::map<std::string, SettingValue> values;
};

}  // namespace engine
