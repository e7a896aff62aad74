#include "ui/hud/LevelPause.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "foundation/EventMgr.h"

#include <set>

namespace LevelPause {
namespace {

std::set<std::string>& Holders() {
    static std::set<std::string> holders;
    return holders;
}

void Apply() {
    const float scale = Holders().empty() ? 1.0f : 0.0f;
    if (engine::Time::TimeScale() != scale) engine::Time::SetTimeScale(scale);
}

// The switch puts the time scale back to 1 itself; holds taken before it belong to windows
// of the scene that is going away.
void OnTransportStart() { Holders().clear(); }

void ListenForSwitches() {
    static bool listening = false;
    if (listening) return;
    listening = true;
    EventMgr::AddHandler(EventId::TransportStart, EventMgr::Handler::Bind<&OnTransportStart>());
}

// The substitute host names its full-screen stand-ins "Screen<n>" (its banner strips, which
// cover nothing, have other names).
bool AdScreenUp() {
    engine::World* world = engine::World::TryCurrent();
    engine::GameObject* root = world ? world->FindByPath("HostScreens") : nullptr;
    if (!root || !root->ActiveInTree()) return false;
    for (engine::GameObject* child : root->Children())
        if (child->ActiveSelf() && !child->IsDestroying() && child->Name().rfind("Screen", 0) == 0) return true;
    return false;
}

} // namespace

void Hold(const std::string& holder) {
    ListenForSwitches();
    if (Holders().insert(holder).second) engine::Log::Info("LevelPause: " + holder + " holds the level paused");
    Apply();
}

void Release(const std::string& holder) {
    if (Holders().erase(holder) == 0) return;
    engine::Log::Info("LevelPause: " + holder + " lets go");
    Apply();
}

bool IsHeld(const std::string& holder) { return Holders().count(holder) != 0; }

size_t Count() { return Holders().size(); }

void ReleaseAll() {
    Holders().clear();
    Apply();
}

void FollowAdScreens() {
    const bool up = AdScreenUp();
    if (up == IsHeld(AD_SCREEN_HOLDER)) return;
    if (up)
        Hold(AD_SCREEN_HOLDER);
    else
        Release(AD_SCREEN_HOLDER);
}

} // namespace LevelPause
