#include "engine/data/SettingsStore.h"

namespace engine {

int32_t SettingsStore::GetInt(const std::string& key, int32_t defaultValue) const {
    const auto found = values.find(key);
    if (found == values.end()) {
        return defaultValue;
    }
    const int32_t* value = std::get_if<int32_t>(&found->second);
    return value ? *value : defaultValue;
}

std::string SettingsStore::GetString(const std::string& key,
                                     const std::string& defaultValue) const {
    const auto found = values.find(key);
    if (found == values.end()) {
        return defaultValue;
    }
    const std::string* value = std::get_if<std::string>(&found->second);
    return value ? *value : defaultValue;
}

void SettingsStore::SetInt(const std::string& key, int32_t value) {
    Change(key, value);
}

void SettingsStore::SetString(const std::string& key, const std::string& value) {
    Change(key, value);
}

bool SettingsStore::HasKey(const std::string& key) const {
    return values.count(key) != 0;
}

void SettingsStore::DeleteKey(const std::string& key) {
    const auto found = values.find(key);
    if (found == values.end()) {
        return;
    }
    if (Persist(key, nullptr)) {
        values.erase(found);
    }
}

std::vector<std::string> SettingsStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values.size());
    for (const auto& entry : values) {
        keys.push_back(entry.first);
    }
    return keys;
}

SettingKind SettingsStore::Kind(const std::string& key) const {
    const auto found = values.find(key);
    if (found == values.end()) {
        return SettingKind::None;
    }
    return std::holds_alternative<int32_t>(found->second) ? SettingKind::Int : SettingKind::String;
}

void SettingsStore::Restore(const std::string& key, SettingValue value) {
    values[key] = std::move(value);
}

void SettingsStore::Change(const std::string& key, SettingValue value) {
    const auto found = values.find(key);
    // Game code saves values again after every change of its own; an unchanged value costs no
    // disk write.
    if (found != values.end() && found->second == value) {
        return;
    }
    if (Persist(key, &value)) {
        values[key] = std::move(value);
    }
}

}  // namespace engine
