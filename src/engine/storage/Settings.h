#pragma once
// Stored settings: integers, floats and strings by key, kept in a SQLite database (WAL).
//
// A set never waits on the disk: it changes the value in memory at once (every read, on any
// thread, sees it) and hands the write to the store's writer thread, which commits queued
// sets in order, several in one transaction, each commit synced to the disk (full sync).
// A set is durable within a few milliseconds, and at once after Save: Save returns once
// everything set before it is committed and synced, so neither a killed process nor a power
// cut loses it. Close, process exit and the app going to the background flush the same way.
// Sets that must land together go in a Group: they reach the writer as one, in one commit.
// Keys and values are bound parameters, never part of the SQL text. Until Open succeeds the
// store works in memory only (and says so once).
//
// A locked store (another process holding the write lock) or a failed write (a full disk)
// costs the frame nothing: the value stays in memory (reads see it), the writer retries
// with backoff until it lands, and the log says so once when it starts waiting and once when
// the values are written. A failed read is an error (logged), never a silent "absent". A
// corrupt store file is moved aside (kept for a person to look at) and a fresh store starts;
// the game learns of it once through TakeReplacedNotice().
//
// Sets, deletes, Open, Close, Save and Erase are for the main thread; reads may come from any
// thread. A child made by fork() starts with no store open (the writer thread does not follow
// it); it opens the store again to use it.
#include "engine/core/Result.h"

#include <map>
#include <optional>
#include <string>
#include <variant>

namespace engine {

enum class SettingsOpen {
    Opened,   // the store at the path is open
    Replaced, // the file there was corrupt: moved aside, and a fresh store is open
    Failed,   // no store could be opened (logged); values are kept in memory only
};

class Settings {
public:
    using Value = std::variant<int64_t, double, std::string>;

    // Opens (creating) the store at path and starts its writer thread. Values set while no
    // store was open are written to it.
    [[nodiscard]] static SettingsOpen Open(const std::string& path);
    // Writes everything still queued (waiting up to two seconds for a lock held by another
    // process; what is still unwritten then is logged as lost), stops the writer and closes.
    // Process exit calls it too. False when values were lost that way.
    static bool Close();
    static bool IsOpen();

    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    // Stored value, or fallback when absent or of another kind. A failed read is logged as
    // an error (once until reads work again) and gives the fallback.
    static int GetInt(const std::string& key, int fallback = 0);
    static float GetFloat(const std::string& key, float fallback = 0.0f);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static bool HasKey(const std::string& key);
    // The stored value, nullopt when absent; an error when it cannot be read.
    static Result<std::optional<Value>> Read(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Deletes every entry and the database files themselves (and their folder when it is then
    // empty), dropping writes still queued; the store then works in memory only until the next
    // Open, so nothing set afterwards reaches the disk. False when a file could not be removed.
    static bool Erase();
    // Waits until everything set so far is committed and synced (then the write-ahead log is
    // checkpointed in the background). True when it is; false when no store is open, or when
    // the writer's attempt found the store locked or failing: Save then returns at once and
    // the values stay in memory, written when the store is free.
    static bool Save();
    // Number of keys (and a pending delete of everything) set in memory and not yet committed.
    static std::size_t PendingWrites();
    // Every stored entry (dumps), values not yet committed included.
    static std::map<std::string, Value> All();

    // A grouped write: every set and delete made while a Group lives is held back (reads see
    // it at once) and handed to the writer together when the outermost Group ends, so one
    // commit stores all of them: a killed process keeps all of them or none. Groups nest; a
    // DeleteAll inside one drops what the group held. Save inside a group waits for what was
    // set before the group began; call it after the group to make the group durable.
    class Group {
    public:
        Group();
        ~Group();
        Group(const Group&) = delete;
        Group& operator=(const Group&) = delete;
    };

    // Once after Open replaced a corrupt store: the path the broken file was moved to.
    // Later calls give nullopt, so the player is told once.
    static std::optional<std::string> TakeReplacedNotice();
};

} // namespace engine
