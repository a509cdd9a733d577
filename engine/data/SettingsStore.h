#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace engine {

enum class SettingKind { None, Int, String };

using SettingValue = std::variant<int32_t, std::string>;

// Why the last write could not be made: the first key of the batch that failed and the reason.
struct SettingsWriteError {
    std::string key;
    std::string reason;
};

// The stored-settings store: int and string values by key. A key holds one kind at a time;
// setting the other kind replaces the value. Reading a missing key, or a key of the other kind,
// gives the default.
//
// Values are read from memory, which always shows what the game did. A backend makes each change
// durable before the call returns; a change it could not save stays pending (logged, counted in
// WriteFailures, shown by Unsaved) and is written again, with everything else pending, at the
// next change and at Flush. Writes made inside Group are one transaction: all or none on disk.
class SettingsStore {
public:
    // Called before every write ("write KEY") and before every commit ("commit"); returning
    // false makes that step fail as a disk would. Tests use it to fail or crash at a chosen point.
    using FaultHook = std::function<bool(const std::string& point)>;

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

    // Adds delta to the stored whole number, read and written in one transaction, so a write
    // never puts back a stale whole value; saturates at the 32-bit bounds. Returns the new value.
    int32_t AddInt(const std::string& key, int32_t delta);

    // A whole number read where the stored value has one clear meaning: an int, or a decimal
    // text within 32 bits. Any other value (text, or a value of no kind the store knows: a real,
    // a 64-bit integer) is first kept aside under a backup key ("KEY.backup"), logged once, and
    // the default is returned, so a later write over the key loses nothing.
    int32_t ReadInt(const std::string& key, int32_t defaultValue = 0);

    // The writes `writes` makes are one transaction. Nested groups join the outer one. Returns
    // false when the group could not be saved (it stays pending, as any failed write).
    bool Group(const std::function<void()>& writes);

    // Writes everything pending now. True when nothing is left unsaved.
    bool Flush();
    // True while some change is only in memory.
    bool Unsaved() const { return !pending_.empty(); }
    // Failed write attempts since the store opened; a caller compares it before and after.
    int WriteFailures() const { return writeFailures_; }
    const SettingsWriteError& LastWriteError() const { return lastError_; }

    void SetFaultHook(FaultHook hook) { faultHook_ = std::move(hook); }

    // Every key, sorted.
    std::vector<std::string> Keys() const;
    SettingKind Kind(const std::string& key) const;
    bool IsIntKey(const std::string& key) const { return Kind(key) == SettingKind::Int; }
    bool IsStringKey(const std::string& key) const { return Kind(key) == SettingKind::String; }

    // The whole number a decimal text spells, when it fits in 32 bits.
    static std::optional<int32_t> ParseInt(const std::string& text);

protected:
    // The backend's one duty: make the change durable. value == nullptr deletes the key. Returns
    // false, after logging why (and setting the reason with WriteFailed), when it could not.
    virtual bool Persist(const std::string& key, const SettingValue* value) = 0;
    // A backend with transactions opens one here; writes until CommitWrites are all or none.
    virtual bool BeginWrites() { return true; }
    virtual bool CommitWrites() { return true; }
    virtual void RollbackWrites() {}
    // Backends that keep a copy of their own (a file) say so and give the whole number they
    // hold for key now (inside BeginWrites), the base of AddInt.
    virtual bool ReadsBack() const { return false; }
    virtual std::optional<int32_t> StoredInt(const std::string& key);
    // Puts a value the backend already holds (loaded at open) in memory without saving it.
    void Restore(const std::string& key, SettingValue value);
    // A value found at open that has no kind of the store's: absent until kept aside by ReadInt
    // or written over (which keeps it aside first). text is its stored value written out.
    void RestoreDamaged(const std::string& key, std::string text, std::string what);
    // The reason of the failing step, for LastWriteError.
    void WriteFailed(const std::string& reason) { failReason_ = reason; }
    bool Fault(const std::string& point);

private:
    struct Op {
        enum Kind { Set, Add, Erase } kind = Set;
        SettingValue value;
        int64_t delta = 0;
    };
    struct Damaged {
        std::string text;
        std::string what;
    };

    void Change(const std::string& key, Op op);
    void KeepAside(const std::string& key, const std::string& text, const std::string& what);
    std::string BackupKey(const std::string& key) const;

    std::map<std::string, SettingValue> values;
    std::map<std::string, Op> pending_;
    std::map<std::string, Damaged> damaged_;
    std::set<std::string> keptAside_;
    int groupDepth_ = 0;
    int writeFailures_ = 0;
    SettingsWriteError lastError_;
    std::string failReason_;
    std::string lastKey_;  // of the latest change, named when a whole batch fails
    FaultHook faultHook_;
};

}  // namespace engine
