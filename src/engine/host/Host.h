#pragma once
// The Android host application seen from the game: the three things that pass between them.
//   1. SendRequest(id, text or null)  a numbered request to the host activity
//   2. GetInfo()                      the host's channel information (a JSON text), asked once
//   3. Host::Deliver(object, op, arg) a host message for a named scene object's reflected
//                                     operation; any thread may call it, the message is handed
//                                     to the main thread and delivered in frame step 1, before
//                                     the next frame's updates (never inside a request)
// Which host a run has is the setting host.kind: "none" (default: no host at all), "substitute"
// (in-process stand-in with its own ad screens), "pipe" (JSON Lines over a Unix socket) or
// "jni" (a JVM that loaded the game as a library).
#include "engine/core/Result.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Host {
public:
    virtual ~Host() = default;

    // "substitute", "pipe" or "jni".
    virtual std::string_view Kind() const = 0;
    // Sends one request; no answer is awaited here. Main thread only.
    virtual void SendRequest(int id, std::optional<std::string_view> text) = 0;
    // The host's channel information as a JSON text; "" when it cannot say. Main thread only;
    // may wait for the host (the pipe host waits at most host.timeoutSeconds).
    virtual std::string GetInfo() = 0;
    // False once the host is gone (a pipe host whose connection closed): requests are dropped.
    virtual bool Connected() const { return true; }
    // Called once per frame on the main thread (frame step 1), before queued host messages are
    // delivered: a host that keeps time (the substitute's reply delays) does its work here.
    virtual void Poll() {}
    // Whether a full-screen ad of the host covers the game now (the game's music steps back
    // under it). Main thread.
    virtual bool CoversGame() const { return false; }

    // The host of this run; nullptr when there is none (host.kind=none). Main thread.
    static std::shared_ptr<Host> Current();
    // Replaces the host of this run (nullptr: none). Main thread; tests install their own.
    static void SetCurrent(std::shared_ptr<Host> host);
    // Creates the host named by the setting host.kind and makes it current; an error when it
    // cannot: an unknown kind, or a pipe with nothing listening.
    static Result<void> OpenFromSettings();

    // Queues a host message for the operation `method` (one string argument) of a component of
    // the active scene object named `object`. Safe from any thread. Delivered in frame step 1;
    // a message for an object or operation that does not exist is logged and dropped.
    static void Deliver(std::string_view object, std::string_view method, std::string_view arg);
    // A direct receiver of the host messages for object.method: each one's text is handed to
    // receiver (main thread, frame step 1, in arrival order with the rest) instead of going
    // through the scene lookup and a reflected call. One receiver per pair; an empty function
    // removes it. Main thread.
    using Receiver = std::function<void(std::string_view text)>;
    static void SetReceiver(std::string_view object, std::string_view method, Receiver receiver);
    // Queues a log line from a host's own thread; written on the main thread in frame step 1.
    static void LogFromAnyThread(int level, std::string_view text);
};

} // namespace engine
