/*
 * Keeps integer and string settings in a map in memory, backed by one JSON file in the data
 * folder. Public calls take the mutex of a single shared state; all but the reload and the
 * last-write query then check that the map belongs to the current data folder, loading it if not.
 * Reads are answered from the map, while a change rewrites the whole file before the call returns.
 * The outcome of that write is kept in the state for callers to query afterwards.
 */
#include <limits>
#include <mutex>

#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/data/storage.h"

namespace platform {
namespace {

constexpr const char* kSettingsFile = "settings.json";
// Settings are a handful of small values; anything near this size is not a file we wrote.
constexpr uint64_t kMaxSettingsBytes = 1u << 20;

using Value = std::variant<int, std::string>;

struct SettingsState {
    std::mutex mutex;
    // The transparent comparator lets find() take a string_view key without building a
    // std::string.
    std::map<std::string, Value, std::less<>> values;
    fs::path loadedFrom;  // the data folder the values were read from
    bool loaded = false;
    WriteResult lastWrite = WriteResult::Success();
};

// Built on the first call, so it is ready even if another file's static initialiser asks for a
// setting.
SettingsState& State() {
    static SettingsState state;
    return state;
}

// The caller must hold the mutex, which is not recursive, so neither this nor Loaded() may lock it
// again.
void LoadLocked(SettingsState& state) {
    state.values.clear();
    state.loadedFrom = Storage::DataFolder();
    // Set before the file is read, so a missing or damaged file counts as loaded and empty instead
    // of being read and logged again on each call.
    state.loaded = true;
    fs::path file = state.loadedFrom / kSettingsFile;
    if (!Storage::Exists(file)) return;
    std::optional<std::string> text = Storage::ReadFile(file, kMaxSettingsBytes);
    if (!text) {
        LogWarning("The settings file " + file.string() + " could not be read; starting with empty settings.");
        return;
    }
    JsonParseResult parsed = ParseJson(*text);
    if (!parsed || !parsed.value->is_object()) {
        LogWarning("The settings file " + file.string() + " is damaged (" +
                   (parsed ? std::string("not an object") : parsed.error) + "); starting with empty settings.");
        return;
    }
    // One bad entry does not cost the others: 3000000000 exceeds a 32-bit int, so it is logged and
    // skipped while the loop goes on. Skipped entries never reach the map, so the next save leaves
    // them out of the file.
    for (const auto& [key, value] : parsed.value->items()) {
        if (value.is_string()) {
            state.values[key] = value.get<std::string>();
        } else if (value.is_number_integer() && value.get<int64_t>() >= std::numeric_limits<int>::min() &&
                   value.get<int64_t>() <= std::numeric_limits<int>::max()) {
            state.values[key] = static_cast<int>(value.get<int64_t>());
        } else {
            LogWarning("The settings file " + file.string() + " has a value of the wrong kind for \"" + key +
                       "\"; it is ignored.");
        }
    }
}

// Reads the file the first time, and again whenever the data folder has changed since (tests and
// restarts switch folders).
SettingsState& Loaded() {
    SettingsState& state = State();
    if (!state.loaded || state.loadedFrom != Storage::DataFolder()) LoadLocked(state);
    return state;
}

void SaveLocked(SettingsState& state) {
    Json object = Json::object();
    for (const auto& [key, value] : state.values) {
        if (const int* i = std::get_if<int>(&value)) object[key] = *i;
        else object[key] = std::get<std::string>(value);
    }
    // Writes to the folder the values came from; callers run Loaded() first, under the same lock,
    // to bring that up to date.
    state.lastWrite = Storage::WriteFileAtomic(state.loadedFrom / kSettingsFile, WriteJson(object));
}

template <typename T>
void Set(std::string_view key, T value) {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    Loaded();
    auto it = state.values.find(key);
    if (it != state.values.end()) {
        // An unchanged value returns without a write, leaving lastWrite as it was. A stored string
        // "5" does not match the int 5: get_if gives null, and the assignment below switches the
        // type.
        if (const T* old = std::get_if<T>(&it->second); old && *old == value) return;
        it->second = std::move(value);
    } else {
        state.values.emplace(std::string(key), std::move(value));
    }
    SaveLocked(state);
}

}  // namespace

int StoredSettings::GetInt(std::string_view key, int defaultValue) {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    Loaded();
    auto it = state.values.find(key);
    if (it == state.values.end()) return defaultValue;
    if (const int* i = std::get_if<int>(&it->second)) return *i;
    // A key holding a string gives the default too; nothing is converted.
    return defaultValue;
}

void StoredSettings::SetInt(std::string_view key, int value) { Set<int>(key, value); }

std::string StoredSettings::GetString(std::string_view key, std::string_view defaultValue) {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    Loaded();
    auto it = state.values.find(key);
    if (it == state.values.end()) return std::string(defaultValue);
    if (const std::string* s = std::get_if<std::string>(&it->second)) return *s;
    return std::string(defaultValue);
}

void StoredSettings::SetString(std::string_view key, std::string_view value) { Set<std::string>(key, std::string(value)); }

bool StoredSettings::HasKey(std::string_view key) {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    Loaded();
    return state.values.find(key) != state.values.end();
}

void StoredSettings::DeleteKey(std::string_view key) {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    Loaded();
    auto it = state.values.find(key);
    if (it == state.values.end()) return;
    state.values.erase(it);
    SaveLocked(state);
}

void StoredSettings::DeleteAll() {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    // Sets loadedFrom, so the empty object lands in the current data folder.
    Loaded();
    state.values.clear();
    SaveLocked(state);
}

void StoredSettings::Reload() {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    // Rereads even when the folder is unchanged, replacing what is in memory; lastWrite is kept.
    LoadLocked(state);
}

const WriteResult& StoredSettings::LastWrite() {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    return state.lastWrite;
}

}  // namespace platform
