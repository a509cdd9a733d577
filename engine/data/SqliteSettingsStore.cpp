#include "engine/data/SqliteSettingsStore.h"

#include "engine/core/Log.h"

#include <fmt/format.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Rollback journal rather than WAL: the store stays one self-contained file (nothing beside it to
// keep in step when it is moved aside or backed up), it needs no shared memory (which some file
// systems and the browser build lack), and WAL's gain, fast concurrent writes, buys nothing for a
// handful of small writes. With synchronous=FULL a commit is on disk when the write returns.
constexpr const char* kSetupSql =
    "PRAGMA journal_mode=DELETE;"
    "PRAGMA synchronous=FULL;";
// The value column has no declared type, so SQLite keeps what was bound: INTEGER or TEXT, which
// is the key's kind.
constexpr const char* kCreateSql =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value)";
constexpr const char* kSelectSql = "SELECT key, value FROM settings";
constexpr const char* kUpsertSql =
    "INSERT INTO settings (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kDeleteSql = "DELETE FROM settings WHERE key = ?1";
constexpr const char* kReadOneSql = "SELECT value FROM settings WHERE key = ?1";
// How long a write waits for another program that holds the file (a second copy of the game).
constexpr int kBusyTimeoutMs = 1000;

struct OpenError {
    int code = SQLITE_OK;
    std::string message;
};

std::string Now(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof(text), format, &local);
    return text;
}

// Text of a column, embedded zero bytes included.
std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr) {
        return "";
    }
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

// A value as a whole number where it has one clear meaning: an integer or a real with no
// fraction, within 32 bits.
std::optional<int32_t> WholeNumber(sqlite3_stmt* statement, int column) {
    const int type = sqlite3_column_type(statement, column);
    if (type == SQLITE_INTEGER) {
        const sqlite3_int64 number = sqlite3_column_int64(statement, column);
        if (number >= std::numeric_limits<int32_t>::min() &&
            number <= std::numeric_limits<int32_t>::max()) {
            return static_cast<int32_t>(number);
        }
    } else if (type == SQLITE_FLOAT) {
        const double number = sqlite3_column_double(statement, column);
        if (std::isfinite(number) && std::trunc(number) == number &&
            number >= std::numeric_limits<int32_t>::min() &&
            number <= std::numeric_limits<int32_t>::max()) {
            return static_cast<int32_t>(number);
        }
    }
    return std::nullopt;
}

// A stored value written out for its backup copy: digits for numbers, the bytes otherwise.
std::string ValueText(sqlite3_stmt* statement, int column) {
    const int type = sqlite3_column_type(statement, column);
    if (type == SQLITE_INTEGER) {
        return std::to_string(sqlite3_column_int64(statement, column));
    }
    if (type == SQLITE_FLOAT) {
        return fmt::format("{}", sqlite3_column_double(statement, column));
    }
    if (type == SQLITE_BLOB) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
        return bytes ? std::string(bytes,
                                   static_cast<size_t>(sqlite3_column_bytes(statement, column)))
                     : std::string();
    }
    return "";
}

struct Row {
    std::string key;
    SettingValue value;
    std::string damage;  // empty for a value of the store's kinds; else what it is
};

// The SQLite files that belong with a database file.
const char* const kSidecars[] = {"-journal", "-wal", "-shm"};

}  // namespace

struct SqliteSettingsStore::Impl {
    std::string path;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* readOne = nullptr;

    ~Impl() { Close(); }

    void Close() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(erase);
        sqlite3_finalize(readOne);
        sqlite3_close(db);
        upsert = nullptr;
        erase = nullptr;
        readOne = nullptr;
        db = nullptr;
    }

    OpenError Fail(int code) {
        OpenError error{code, db ? sqlite3_errmsg(db) : sqlite3_errstr(code)};
        Close();
        return error;
    }

    // Opens the file and reads every row; on failure the database is closed again.
    OpenError Open(std::vector<Row>& rows) {
        rows.clear();
        int rc =
            sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            return Fail(rc);
        }
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        if ((rc = sqlite3_exec(db, kSetupSql, nullptr, nullptr, nullptr)) != SQLITE_OK) {
            return Fail(rc);
        }
        sqlite3_stmt* check = nullptr;
        if ((rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr)) != SQLITE_OK) {
            return Fail(rc);
        }
        rc = sqlite3_step(check);
        const unsigned char* verdict = rc == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
        const std::string result = verdict ? reinterpret_cast<const char*>(verdict) : "";
        sqlite3_finalize(check);
        if (rc != SQLITE_ROW) {
            return Fail(rc);
        }
        if (result != "ok") {
            Close();
            return {SQLITE_CORRUPT, result};
        }
        if ((rc = sqlite3_exec(db, kCreateSql, nullptr, nullptr, nullptr)) != SQLITE_OK) {
            return Fail(rc);
        }
        if ((rc = ReadRows(rows)) != SQLITE_DONE) {
            rows.clear();
            return Fail(rc);
        }
        if ((rc = sqlite3_prepare_v2(db, kUpsertSql, -1, &upsert, nullptr)) != SQLITE_OK ||
            (rc = sqlite3_prepare_v2(db, kDeleteSql, -1, &erase, nullptr)) != SQLITE_OK ||
            (rc = sqlite3_prepare_v2(db, kReadOneSql, -1, &readOne, nullptr)) != SQLITE_OK) {
            rows.clear();
            return Fail(rc);
        }
        return {};
    }

    int ReadRows(std::vector<Row>& rows) {
        sqlite3_stmt* select = nullptr;
        int rc = sqlite3_prepare_v2(db, kSelectSql, -1, &select, nullptr);
        if (rc != SQLITE_OK) {
            return rc;
        }
        while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
            std::string key = ColumnText(select, 0);
            const int type = sqlite3_column_type(select, 1);
            if (type == SQLITE_TEXT) {
                rows.push_back({std::move(key), ColumnText(select, 1), ""});
                continue;
            }
            if (const std::optional<int32_t> number = WholeNumber(select, 1)) {
                rows.push_back({std::move(key), *number, ""});
                continue;
            }
            // Left in the file untouched; the game sees the key as absent, and a copy is kept
            // under a backup key before anything is written over it.
            const char* what = type == SQLITE_INTEGER ? "the 64-bit integer"
                               : type == SQLITE_FLOAT ? "the real number"
                               : type == SQLITE_BLOB  ? "the binary value"
                                                      : "no value";
            Log::Warning(
                fmt::format("Setting \"{}\" in {} is not a 32-bit int or a string ({}); ignored",
                            key, path, what));
            rows.push_back({std::move(key), ValueText(select, 1), what});
        }
        sqlite3_finalize(select);
        return rc;
    }
};

SqliteSettingsStore::SqliteSettingsStore(const std::string& filePath)
    : impl(std::make_unique<Impl>()) {
    impl->path = filePath;
    std::error_code ec;
    const fs::path parent = fs::path(filePath).parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent, ec);
    }
    const bool existed = fs::exists(filePath, ec);

    std::vector<Row> rows;
    const OpenError error = impl->Open(rows);
    if (error.code == SQLITE_OK) {
        for (Row& row : rows) {
            if (row.damage.empty()) {
                Restore(row.key, std::move(row.value));
            } else {
                RestoreDamaged(row.key, std::get<std::string>(row.value), row.damage);
            }
        }
        return;
    }
    const int primary = error.code & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM) {
        // Nothing wrong with the file itself: leave it for the program that holds it.
        Log::Error(fmt::format("Cannot open settings file {}: {}; settings will not be saved",
                               filePath, error.message));
        return;
    }
    if (!existed) {
        Log::Error(fmt::format("Cannot create settings file {}: {}; settings will not be saved",
                               filePath, error.message));
        return;
    }

    // Keep the damaged file (and any journal that belongs to it) under a new name, so that
    // nothing in it is lost and a fresh file can take its place.
    std::string aside = filePath + ".damaged-" + Now("%Y%m%d-%H%M%S");
    for (int n = 1; fs::exists(aside, ec); ++n) {
        aside = filePath + ".damaged-" + Now("%Y%m%d-%H%M%S") + "-" + std::to_string(n);
    }
    fs::rename(filePath, aside, ec);
    if (ec) {
        Log::Error(fmt::format(
            "Settings file {} is damaged or unreadable ({}) and could not be moved aside ({}); "
            "it is left as it is and settings will not be saved",
            filePath, error.message, ec.message()));
        return;
    }
    for (const char* sidecar : kSidecars) {
        std::error_code ignored;
        if (fs::exists(filePath + sidecar, ignored)) {
            fs::rename(filePath + sidecar, aside + sidecar, ignored);
        }
    }
    const OpenError fresh = impl->Open(rows);
    if (fresh.code != SQLITE_OK) {
        Log::Error(fmt::format(
            "Settings file {} is damaged or unreadable ({}); kept it as {}, but a new one could "
            "not be created ({}); settings will not be saved",
            filePath, error.message, aside, fresh.message));
        return;
    }
    Log::Error(fmt::format(
        "Settings file {} is damaged or unreadable ({}); kept it as {} and started a new one",
        filePath, error.message, aside));
}

SqliteSettingsStore::~SqliteSettingsStore() = default;

const std::string& SqliteSettingsStore::FilePath() const {
    return impl->path;
}

bool SqliteSettingsStore::IsOpen() const {
    return impl->db != nullptr;
}

bool SqliteSettingsStore::Persist(const std::string& key, const SettingValue* value) {
    if (!impl->db) {
        WriteFailed(fmt::format("settings file {} is not open", impl->path));
        return false;
    }
    // Bound as parameters: keys and values are data, never SQL text.
    sqlite3_stmt* statement = value ? impl->upsert : impl->erase;
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (value) {
        if (const int32_t* number = std::get_if<int32_t>(value)) {
            sqlite3_bind_int(statement, 2, *number);
        } else {
            const std::string& text = std::get<std::string>(*value);
            sqlite3_bind_text(statement, 2, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
        }
    }
    // Inside the transaction of BeginWrites; durable at CommitWrites.
    const int rc = sqlite3_step(statement);
    const std::string message = rc == SQLITE_DONE ? "" : sqlite3_errmsg(impl->db);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc != SQLITE_DONE) {
        WriteFailed(fmt::format("{} (in {})", message, impl->path));
        return false;
    }
    return true;
}

bool SqliteSettingsStore::BeginWrites() {
    if (!impl->db) {
        WriteFailed(fmt::format("settings file {} is not open", impl->path));
        return false;
    }
    // IMMEDIATE takes the write lock now, so the reads of a delta and its write are one step
    // that no other connection can come between.
    if (sqlite3_exec(impl->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        WriteFailed(fmt::format("{} (in {})", sqlite3_errmsg(impl->db), impl->path));
        return false;
    }
    return true;
}

bool SqliteSettingsStore::CommitWrites() {
    // With synchronous=FULL the commit is on disk when it returns.
    if (sqlite3_exec(impl->db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        WriteFailed(fmt::format("{} (in {})", sqlite3_errmsg(impl->db), impl->path));
        return false;
    }
    return true;
}

void SqliteSettingsStore::RollbackWrites() {
    // SQLite may have rolled back already (a full disk, an I/O error).
    if (impl->db && !sqlite3_get_autocommit(impl->db)) {
        sqlite3_exec(impl->db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

std::optional<int32_t> SqliteSettingsStore::StoredInt(const std::string& key) {
    sqlite3_stmt* statement = impl->readOne;
    if (!statement) {
        return std::nullopt;
    }
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<int32_t> number;
    if (sqlite3_step(statement) == SQLITE_ROW) {
        number = sqlite3_column_type(statement, 0) == SQLITE_TEXT
                     ? ParseInt(ColumnText(statement, 0))
                     : WholeNumber(statement, 0);
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return number;
}

std::string SqliteSettingsStore::DefaultDataDir() {
    fs::path base;
    // The XDG rules say a relative XDG_DATA_HOME is invalid and is ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else if (home && home[0] != '\0') {
        base = fs::path(home) / ".local" / "share";
    } else if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) {
        base = fs::path(user->pw_dir) / ".local" / "share";
    } else {
        base = ".";
    }
    const fs::path dir = base / "metrodrive";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        Log::Error(fmt::format("Cannot create data folder {}: {}", dir.string(), ec.message()));
    }
    return dir.string();
}

std::string SqliteSettingsStore::FileIn(const std::string& dataDir) {
    return (fs::path(dataDir) / "settings.db").string();
}

}  // namespace engine
