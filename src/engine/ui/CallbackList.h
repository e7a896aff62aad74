#pragma once
// CallbackList: an editor-bound list of calls, run in order when something happens (a
// button's click, a switch turning on). Each call names a target object, optionally a
// component type on it, an operation (a reflected Method) and an optional fixed argument in
// JSON ("false", "2.5", "\"text\""); without a fixed argument the caller's value is passed
// to one-argument operations. The operation "SetActive" with a bool argument switches the
// target object itself on or off. A call whose target is gone or whose operation does not
// exist is logged and skipped.
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"

#include <string>
#include <vector>

namespace engine {

// One entry of a CallbackList.
struct Callback {
    ENGINE_RECORD(Callback)
public:
    Ref<GameObject> target;
    std::string component; // type name; empty: every component of target that has the operation
    std::string operation;
    std::string argument; // JSON of the fixed argument; empty: none
};

struct CallbackList {
    ENGINE_RECORD(CallbackList)
public:
    std::vector<Callback> calls;

    // Runs every call; `value` (JSON, may be null) is passed where no fixed argument is set.
    void Invoke(const Json& value = nullptr) const;
    bool Empty() const { return calls.empty(); }
};

} // namespace engine
