/*
 * Collects messages and log lines from any thread and runs them on the main thread. Pushes fill
 * g_incoming under g_mutex; DeliverPending swaps that buffer with g_delivering and works through
 * it without the lock, so handlers may push and other threads are not held up. A message goes to a
 * direct receiver if there is one, otherwise to a scene component found by name and remembered in
 * g_target. Receivers, g_target and g_args have no lock of their own and belong to the main
 * thread.
 */
#include "engine/host/HostQueue.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

namespace {

// One queued entry: a host message, or a log line a host's thread could not write itself.
struct Entry {
    enum class Kind { Message, Log } kind = Kind::Message;
    std::string object; // Message: the receiving scene object
    std::string method; // Message: its operation
    std::string arg;    // Message: the text handed to it
    int level = 0;      // Log: the level (engine::LogLevel)
    std::string line;   // Log: the text
};

// Direct receivers by object and operation (main thread only).
struct DirectReceiver {
    std::string object, method;
    std::function<void(std::string_view)> receive;
};
std::vector<DirectReceiver> g_receivers;

const DirectReceiver* DirectFor(const std::string& object, const std::string& method) {
    for (const DirectReceiver& r : g_receivers)
        if (r.object == object && r.method == method) return &r;
    return nullptr;
}

// Entries are kept (with their strings' capacity) and counted rather than cleared.
struct Buffer {
    std::vector<Entry> entries;
    size_t count = 0;
    // A reused slot still holds what its last use left there, so a push must set the kind and
    // every field that kind reads. The reference is good only until the next call, which may move
    // the entries.
    Entry& Next() {
        if (count == entries.size()) entries.emplace_back();
        return entries[count++];
    }
};

std::mutex g_mutex;
std::condition_variable g_pushed;
// Grows with every push and is not reset by Clear, so a value remembered earlier can still be
// compared.
uint64_t g_pushCount = 0;
Buffer g_incoming;
Buffer g_delivering;
bool g_delivering_now = false;

// The last receiver found, so a burst of messages to one operation looks it up once.
struct Target {
    std::string object, method;
    Ref<Component> component;
    const MethodInfo* info = nullptr;
};
Target g_target;
Json g_args = Json::array({""});

// Searches from the component's own type towards its bases, so a derived operation is found before
// a base one of the same name. Overloads with another number of arguments are passed over.
const MethodInfo* FindOneArgMethod(const TypeInfo& type, std::string_view name) {
    for (const TypeInfo* t = &type; t; t = t->base)
        for (const MethodInfo& m : t->methods)
            if (m.arity == 1 && m.name == name) return &m;
    return nullptr;
}

// Clears the old target first, so a failed lookup leaves no component and DeliverOne drops the
// message. If several components fit, the first enabled one in the object's order gets it.
void Resolve(const Entry& e) {
    g_target.object = e.object;
    g_target.method = e.method;
    g_target.component = nullptr;
    g_target.info = nullptr;
    World* world = World::TryCurrent();
    GameObject* go = world ? world->Find(e.object) : nullptr;
    if (!go) return;
    for (const auto& c : go->Components()) {
        if (c->IsDestroying() || !c->Enabled()) continue;
        if (const MethodInfo* m = FindOneArgMethod(c->GetType(), e.method)) {
            g_target.component = c.get();
            g_target.info = m;
            return;
        }
    }
}

void DeliverOne(const Entry& e) {
    if (e.kind == Entry::Kind::Log) {
        Log::Write(static_cast<LogLevel>(e.level), e.line);
        return;
    }
    if (const DirectReceiver* r = DirectFor(e.object, e.method)) {
        // A copy runs: the receiver may replace itself.
        const auto receive = r->receive;
        receive(e.arg);
        return;
    }
    Component* c = g_target.component.Get();
    // The remembered component serves only while it is live and both names match. After a failed
    // lookup it is null, so the next message searches again and finds an object created in
    // between.
    if (!c || !c->IsLive() || g_target.object != e.object || g_target.method != e.method) {
        Resolve(e);
        c = g_target.component.Get();
    }
    if (!c) {
        Log::Warning("host message dropped: no active object '" + e.object + "' with an operation '" + e.method + "'");
        return;
    }
    g_args[0].get_ref<std::string&>().assign(e.arg);
    if (!g_target.info->call(c, g_args))
        Log::Warning("host message dropped: '" + e.object + "." + e.method + "' does not take a string");
}

} // namespace

// The count changes under the same lock that WaitForPush checks it with, so a waiter cannot miss
// the push between its check and its sleep.
void HostQueue::PushMessage(std::string_view object, std::string_view method, std::string_view arg) {
    std::lock_guard lock(g_mutex);
    Entry& e = g_incoming.Next();
    e.kind = Entry::Kind::Message;
    e.object.assign(object);
    e.method.assign(method);
    e.arg.assign(arg);
    ++g_pushCount;
    g_pushed.notify_all();
}

void HostQueue::PushLog(int level, std::string_view text) {
    std::lock_guard lock(g_mutex);
    Entry& e = g_incoming.Next();
    e.kind = Entry::Kind::Log;
    e.level = level;
    e.line.assign(text);
    ++g_pushCount;
    g_pushed.notify_all();
}

size_t HostQueue::DeliverPending() {
    // A delivery that itself delivers (a handler stepping the world) must not re-enter.
    if (g_delivering_now) return 0;
    {
        std::lock_guard lock(g_mutex);
        // Whatever handlers push from here on lands in the other buffer and waits for the next
        // pass. With 3 entries queued and a handler adding 2, this call returns 3 and Pending then
        // gives 2.
        std::swap(g_incoming, g_delivering);
        g_incoming.count = 0;
    }
    g_delivering_now = true;
    const size_t n = g_delivering.count;
    for (size_t i = 0; i < n; ++i) DeliverOne(g_delivering.entries[i]);
    g_delivering.count = 0;
    g_delivering_now = false;
    return n;
}

void HostQueue::SetReceiver(std::string_view object, std::string_view method,
                            std::function<void(std::string_view)> receiver) {
    // Removing the old receiver first keeps one per pair, and an empty function ends here as a
    // plain removal.
    std::erase_if(g_receivers, [&](const DirectReceiver& r) { return r.object == object && r.method == method; });
    if (receiver) g_receivers.push_back({std::string(object), std::string(method), std::move(receiver)});
}

size_t HostQueue::Pending() {
    std::lock_guard lock(g_mutex);
    return g_incoming.count;
}

uint64_t HostQueue::PushCount() {
    std::lock_guard lock(g_mutex);
    return g_pushCount;
}

// Take seen from PushCount before starting whatever causes the push. If the push has already
// happened, say seen is 4 and the count 5, this returns true without waiting.
bool HostQueue::WaitForPush(uint64_t seen, int ms) {
    std::unique_lock lock(g_mutex);
    return g_pushed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return g_pushCount > seen; });
}

void HostQueue::Clear() {
    std::lock_guard lock(g_mutex);
    g_incoming.count = 0;
    // Forgets the remembered component too, so nothing found earlier is used again. Direct
    // receivers stay registered.
    g_target = Target{};
}

} // namespace engine
