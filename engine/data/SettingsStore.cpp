/*
 * Keeps settings in memory and carries their changes to a backend in batches. Setters, deletes and
 * adds go through Change, which updates values at once, merges the operation into pending_ (one
 * entry per key) and calls Flush unless groupDepth_ shows an open group. Flush replays pending_
 * between BeginWrites and CommitWrites, and clears it once the commit succeeds, so a failed batch
 * is there for the next attempt. Values the backend could not classify wait in damaged_, outside
 * values, until a read or a write moves them to a backup key.
 */
#include "engine/data/SettingsStore.h"

#include <fmt/format.h>

#include <cstdlib>
#include <limits>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

namespace {

int32_t Clamp32(int64_t value) {
    if (value < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    if (value > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

// Pending deltas are summed; kept well inside 64 bits however many pile up.
int64_t ClampDelta(int64_t value) {
    // A stored delta is at most 2^40 in size and the one added to it comes from an int32_t, so
    // their sum cannot overflow before it is clamped here.
    constexpr int64_t kLimit = int64_t{1} << 40;
    return value < -kLimit ? -kLimit : (value > kLimit ? kLimit : value);
}

std::optional<int32_t> IntOf(const SettingValue& value) {
    if (const int32_t* number = std::get_if<int32_t>(&value)) {
        return *number;
    }
    return SettingsStore::ParseInt(std::get<std::string>(value));
}

}  // namespace

std::optional<int32_t> SettingsStore::ParseInt(const std::string& text) {
    // Plain decimal only: an optional sign and digits, nothing around them.
    std::size_t start = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    // A lone sign has no digits and is refused. Eleven digits at most keep strtoll far from
    // overflow, so the range check below sees the true value: "2147483648" parses and is then
    // refused. Leading zeros count towards the eleven.
    if (start >= text.size() || text.size() - start > 11) {
        return std::nullopt;
    }
    for (std::size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
    }
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

// Does not parse text: for a key holding "12" this gives the default, where ReadInt gives 12.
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
    Change(key, Op{Op::Set, value, 0});
}

void SettingsStore::SetString(const std::string& key, const std::string& value) {
    Change(key, Op{Op::Set, value, 0});
}

bool SettingsStore::HasKey(const std::string& key) const {
    return values.count(key) != 0;
}

void SettingsStore::DeleteKey(const std::string& key) {
    Change(key, Op{Op::Erase, int32_t{0}, 0});
}

int32_t SettingsStore::AddInt(const std::string& key, int32_t delta) {
    Change(key, Op{Op::Add, int32_t{0}, delta});
    // Read back after Change, because Flush may have replaced the sum in memory with one based on
    // the number the backend holds.
    return GetInt(key);
}

// Although it is a read, this can write: keeping a value aside goes through Change, which flushes
// when no group is open.
int32_t SettingsStore::ReadInt(const std::string& key, int32_t defaultValue) {
    if (const auto damaged = damaged_.find(key); damaged != damaged_.end()) {
        // Copied because erasing the entry destroys the strings that KeepAside needs.
        const Damaged found = damaged->second;
        damaged_.erase(damaged);
        KeepAside(key, found.text, found.what);
        return defaultValue;
    }
    const auto found = values.find(key);
    if (found == values.end()) {
        return defaultValue;
    }
    if (const std::optional<int32_t> number = IntOf(found->second)) {
        return *number;
    }
    // insert reports true the first time only, so repeated reads of the same text do not log again
    // or pile up further backup keys.
    if (keptAside_.insert(key).second) {
        KeepAside(key, std::get<std::string>(found->second), "text");
    }
    return defaultValue;
}

bool SettingsStore::Group(const std::function<void()>& writes) {
    const bool outermost = groupDepth_ == 0;
    std::map<std::string, SettingValue> valuesBefore;
    std::map<std::string, Op> pendingBefore;
    // Only the outermost group takes a snapshot. A nested one that throws just lowers the depth
    // and rethrows, leaving the undoing to the outer group if the error reaches it.
    if (outermost) {
        valuesBefore = values;
        pendingBefore = pending_;
    }
    ++groupDepth_;
    try {
        writes();
    } catch (...) {
        --groupDepth_;
        // A group cut short by an error is none of its writes, in memory as on disk.
        if (outermost) {
            values = std::move(valuesBefore);
            pending_ = std::move(pendingBefore);
        }
        throw;
    }
    --groupDepth_;
    if (!outermost) {
        // For a nested group true means that its writes joined the outer group, not that they are
        // on disk yet.
        return true;
    }
    return Flush();
}

bool SettingsStore::Flush() {
    if (pending_.empty()) {
        return true;
    }
    if (groupDepth_ > 0) {
        return false;  // the group writes it when it ends
    }
    // Cleared so that a failure now cannot be reported with the reason of an earlier one.
    failReason_.clear();
    std::string failedKey;
    std::map<std::string, int32_t> resolved;
    // If this fails the loop and the commit are skipped but RollbackWrites still runs, so a
    // backend must accept a rollback with no transaction open.
    bool ok = BeginWrites();
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
        const std::string& key = it->first;
        const Op& op = it->second;
        if (!Fault("write " + key)) {
            ok = false;
        } else if (op.kind == Op::Erase) {
            ok = Persist(key, nullptr);
        } else if (op.kind == Op::Set) {
            ok = Persist(key, &op.value);
        } else {
            // A backend with a file of its own is read for the base, so a change made there
            // by another program counts; in memory the sum is what memory shows.
            const auto shown = values.find(key);
            // With a stored 90 and a pending delta of 8, a backend that reads back gets 98,
            // whatever memory shows. Otherwise the shown value is written as it is, because Change
            // has already added the delta to it.
            const SettingValue sum =
                ReadsBack() ? Clamp32(static_cast<int64_t>(StoredInt(key).value_or(0)) + op.delta)
                : shown != values.end() ? SettingValue(IntOf(shown->second).value_or(0))
                                        : SettingValue(int32_t{0});
            ok = Persist(key, &sum);
            // Held back until the commit succeeds, so a batch that is rolled back leaves the
            // values in memory alone.
            resolved[key] = std::get<int32_t>(sum);
        }
        if (!ok) {
            failedKey = key;
        }
    }
    if (ok) {
        ok = Fault("commit") && CommitWrites();
    }
    if (!ok) {
        RollbackWrites();
        ++writeFailures_;
        std::string keys;
        for (const auto& entry : pending_) {
            keys += fmt::format("{}\"{}\"", keys.empty() ? "" : ", ", entry.first);
        }
        // Named after the change that set this write off, which the caller knows about.
        lastError_.key = pending_.count(lastKey_) ? lastKey_
                         : !failedKey.empty()     ? failedKey
                                                  : pending_.begin()->first;
        lastError_.reason = failReason_.empty() ? "unknown error" : failReason_;
        Log::Error(fmt::format(
            "Progress could not be saved: setting {}: {}; kept in memory, tried again at the "
            "next change",
            keys, lastError_.reason));
        return false;
    }
    for (const auto& [key, value] : resolved) {
        values[key] = value;
    }
    pending_.clear();
    return true;
}

std::vector<std::string> SettingsStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values.size());
    for (const auto& entry : values) {
        keys.push_back(entry.first);
    }
    return keys;
}

// A damaged key counts as None, since it is not in values.
SettingKind SettingsStore::Kind(const std::string& key) const {
    const auto found = values.find(key);
    if (found == values.end()) {
        return SettingKind::None;
    }
    return std::holds_alternative<int32_t>(found->second) ? SettingKind::Int : SettingKind::String;
}

std::optional<int32_t> SettingsStore::StoredInt(const std::string&) {
    return std::nullopt;
}

// Goes round Change, so a value just loaded does not become pending and get written back.
void SettingsStore::Restore(const std::string& key, SettingValue value) {
    values[key] = std::move(value);
}

void SettingsStore::RestoreDamaged(const std::string& key, std::string text, std::string what) {
    damaged_[key] = Damaged{std::move(text), std::move(what)};
}

// With no hook set each point passes. A refusal leaves its reason in failReason_, from where Flush
// copies it to the last error.
bool SettingsStore::Fault(const std::string& point) {
    if (faultHook_ && !faultHook_(point)) {
        failReason_ = "injected fault at " + point;
        return false;
    }
    return true;
}

void SettingsStore::KeepAside(const std::string& key, const std::string& text,
                              const std::string& what) {
    keptAside_.insert(key);
    const std::string backup = BackupKey(key);
    Log::Warning(fmt::format(
        "Stored setting \"{}\" holds {} {:?}, not a whole number within 32 bits; kept it as "
        "\"{}\" and read it as the default",
        key, what, text, backup));
    Change(backup, Op{Op::Set, text, 0});
}

// For "coins" this tries "coins.backup", then "coins.backup2", "coins.backup3" and so on. Damaged
// keys are checked too, because they are missing from values yet still have a stored value that
// must not be overwritten.
std::string SettingsStore::BackupKey(const std::string& key) const {
    std::string candidate = key + ".backup";
    for (int n = 2; values.count(candidate) || damaged_.count(candidate); ++n) {
        candidate = key + ".backup" + std::to_string(n);
    }
    return candidate;
}

void SettingsStore::Change(const std::string& key, Op op) {
    const auto found = values.find(key);
    const bool isPending = pending_.count(key) != 0;
    const bool isDamaged = damaged_.count(key) != 0;
    // Game code saves values again after every change of its own; an unchanged value costs no
    // disk write.
    if (!isPending && !isDamaged) {
        // Variant equality compares the kind as well, so the number 5 replacing the text "5"
        // counts as a change.
        if (op.kind == Op::Set && found != values.end() && found->second == op.value) {
            return;
        }
        if (op.kind == Op::Erase && found == values.end()) {
            return;
        }
        // Adding nothing still creates the key, as setting the balance would.
        if (op.kind == Op::Add && op.delta == 0 && found != values.end()) {
            return;
        }
    }
    // Raising the depth stops the nested Change inside KeepAside from flushing alone, so the
    // backup and the write that replaces the original go out in one batch.
    ++groupDepth_;
    if (isDamaged) {
        // Never written over before a copy is kept.
        const Damaged damaged = damaged_[key];
        damaged_.erase(key);
        KeepAside(key, damaged.text, damaged.what);
    }
    const auto previous = pending_.find(key);
    if (op.kind == Op::Add) {
        // found is still valid although KeepAside may have added an entry, since inserting into a
        // std::map does not invalidate iterators. A missing key or text that is no number counts
        // as 0.
        const int32_t before = found == values.end() ? 0 : IntOf(found->second).value_or(0);
        const int32_t after = Clamp32(static_cast<int64_t>(before) + op.delta);
        // A pending Set of 10 plus 5 becomes a Set of 15. After a pending Erase the base is 0, so
        // adding 5 gives a Set of 5 and the old stored number is not used.
        if (previous != pending_.end() && previous->second.kind != Op::Add) {
            // Folded into the pending whole value, which the sum now is.
            previous->second = Op{Op::Set, after, 0};
        } else if (previous != pending_.end()) {
            // Stays a delta so that Flush can apply it to the backend's current number: an unsaved
            // 5 followed by 3 is one Add of 8.
            previous->second.delta = ClampDelta(previous->second.delta + op.delta);
        } else {
            pending_[key] = op;
        }
        values[key] = after;
    } else {
        // A whole value or a delete supersedes whatever was pending for the key, including unsaved
        // deltas.
        pending_[key] = op;
        if (op.kind == Op::Set) {
            values[key] = op.value;
        } else {
            values.erase(key);
        }
    }
    --groupDepth_;
    // Set after KeepAside, whose own Change stored the backup key here, so errors name the key the
    // caller changed.
    lastKey_ = key;
    if (groupDepth_ == 0) {
        // The result is dropped: a caller learns of a failure through Unsaved, WriteFailures or
        // LastWriteError.
        Flush();
    }
}

}  // namespace engine
