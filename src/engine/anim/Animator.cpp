/*
 * Moves scene objects through timed states and writes their track values as time passes. OnEnable
 * puts an animator on AnimationSystem's list, and Animate calls Step on the listed ones. Step runs
 * pending enter hooks, adds the time, applies the tracks and then looks for a way out of the
 * state. Play and the automatic moves both go through Enter, which only marks the hooks as
 * pending. Behaviour factories sit in one shared map, from which an animator builds its own
 * instances when a state first needs them.
 */
#include "engine/anim/Animator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <algorithm>
#include <functional>

ENGINE_REFLECT(engine::AnimTrack) {
    Field("component", &engine::AnimTrack::component);
    Field("field", &engine::AnimTrack::field);
    Field("from", &engine::AnimTrack::from);
    Field("to", &engine::AnimTrack::to);
}
ENGINE_REFLECT(engine::AnimTransition) {
    Field("parameter", &engine::AnimTransition::parameter);
    Field("value", &engine::AnimTransition::value);
    Field("next", &engine::AnimTransition::next);
}
ENGINE_REFLECT(engine::AnimState) {
    Field("name", &engine::AnimState::name);
    Field("length", &engine::AnimState::length);
    Field("next", &engine::AnimState::next);
    Field("transitions", &engine::AnimState::transitions);
    Field("behaviours", &engine::AnimState::behaviours);
    Field("tracks", &engine::AnimState::tracks);
}
ENGINE_REFLECT(engine::Animator) {
    Field("states", &engine::Animator::states);
    Field("entryState", &engine::Animator::entryState);
    Field("unscaledTime", &engine::Animator::unscaledTime);
}

namespace engine {
namespace {
// A function-local static exists from its first use, so registrations made by static initialisers
// in other source files work in whatever order those run.
std::map<std::string, std::function<std::unique_ptr<StateBehaviour>()>>& BehaviourFactories() {
    static std::map<std::string, std::function<std::unique_ptr<StateBehaviour>()>> m;
    return m;
}

} // namespace

// Advances every live animator in frame step 6. Animators enabled during the step start
// with the next one; disabled ones leave a hole that is closed afterwards.
class AnimationSystem final : public System {
public:
    void Add(Animator* a) { live.push_back(a); }
    void Remove(Animator* a) {
        // Erasing here would shift later entries under Animate's index loop when a hook disables
        // an animator, and one would miss its step.
        for (Animator*& x : live)
            if (x == a) x = nullptr;
    }
    void Animate(float dt) override {
        // Indexes stay valid when a hook enables an animator and push_back reallocates the list;
        // iterators would not.
        const size_t n = live.size();
        for (size_t i = 0; i < n; ++i)
            if (live[i]) live[i]->Step(dt);
        live.erase(std::remove(live.begin(), live.end(), nullptr), live.end());
    }
    std::vector<Animator*> live;
};
ENGINE_SYSTEM(AnimationSystem, 60);

const TypeInfo& StateBehaviour::StaticType() {
    static const TypeInfo info{
        .name = "StateBehaviour", .fullName = "engine.StateBehaviour", .kind = TypeKind::StateBehaviour};
    return info;
}

void RegisterStateBehaviour(const std::string& name, std::function<std::unique_ptr<StateBehaviour>()> factory) {
    BehaviourFactories()[name] = std::move(factory);
}

void Animator::Awake() {
    for (const AnimState& s : states)
        for (const std::string& b : s.behaviours)
            if (!BehaviourFactories().count(b))
                Log::Error("Animator on '" + GetGameObject()->Path() + "': state '" + s.name +
                           "' names unknown behaviour '" + b + "'");
}

void Animator::OnEnable() {
    if (auto* sys = World::Current().GetSystem<AnimationSystem>()) sys->Add(this);
    // Re-enabling keeps the state and time it was disabled with; the entry state is played only
    // while no state is current.
    if (m_current.empty() && !entryState.empty()) Play(entryState);
}

void Animator::OnDisable() {
    if (auto* sys = World::Current().GetSystem<AnimationSystem>()) sys->Remove(this);
}

void Animator::AddState(AnimState state) { states.push_back(std::move(state)); }

// A parameter that was never set reads as false, so a transition waiting for false can fire
// without any SetBool.
bool Animator::GetBool(const std::string& parameter) const {
    auto it = m_bools.find(parameter);
    return it != m_bools.end() && it->second;
}

// With duplicate names the first state wins and later ones cannot be reached.
const AnimState* Animator::FindState(const std::string& name) const {
    for (const AnimState& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

const std::vector<std::unique_ptr<StateBehaviour>>& Animator::Behaviours(const std::string& state) {
    auto it = m_behaviours.find(state);
    if (it != m_behaviours.end()) return it->second;
    // The list is stored even if it stays empty, so factories run once per state and animator. Map
    // references survive later insertions, which lets Step keep looping while a hook asks for
    // another state's behaviours.
    auto& list = m_behaviours[state];
    if (const AnimState* s = FindState(state))
        for (const std::string& b : s->behaviours) {
            auto f = BehaviourFactories().find(b);
            if (f != BehaviourFactories().end()) list.push_back(f->second());
        }
    return list;
}

bool Animator::Play(const std::string& state) {
    if (!FindState(state)) {
        Log::Warning("Animator on '" + GetGameObject()->Path() + "' has no state '" + state + "'");
        return false;
    }
    Enter(state);
    return true;
}

void Animator::Enter(const std::string& name) {
    m_current = name;
    m_time = 0.0f;
    m_enterPending = true;
    // Start values are written at once, so the object does not show the old state's values until
    // the next step.
    if (const AnimState* s = FindState(name)) ApplyTracks(*s, 0.0f);
}

void Animator::ApplyTracks(const AnimState& s, float t) {
    if (s.tracks.empty()) return;
    // From 2 to 4 over 0.5 s, t = 0.125 gives k = 0.25 and v = 2.5. A state without length goes
    // straight to its end values, which also avoids dividing by zero.
    const float k = s.length > 0.0f ? std::clamp(t / s.length, 0.0f, 1.0f) : 1.0f;
    for (const AnimTrack& tr : s.tracks) {
        const float v = tr.from + (tr.to - tr.from) * k;
        if (tr.component == "Transform" && tr.field == "scale") {
            GetTransform()->SetLocalScale(glm::vec3(v));
            continue;
        }
        for (const auto& c : GetGameObject()->Components()) {
            if (c->GetType().name != tr.component) continue;
            if (const FieldInfo* f = c->GetType().FindField(tr.field)) {
                detail::PlainLoadContext ctx;
                f->load(c.get(), Json(v), ctx);
            }
            break;
        }
    }
}

void Animator::Step(float dt) {
    if (m_current.empty()) return;
    if (unscaledTime) dt = Time::UnscaledDeltaTime();
    // Enter hooks of the state entered since the last step; they may Play another state
    // or deactivate the object, so re-check after each.
    for (int guard = 0; guard < 16 && m_enterPending; ++guard) {
        // Cleared before the hooks run, so that a Play inside one sets it again and the loop makes
        // another pass. The pass limit ends cycles such as two zero-length states naming each
        // other; what is still pending waits for the next step.
        m_enterPending = false;
        const std::string entered = m_current;
        for (const auto& b : Behaviours(entered)) {
            World::Current().SafeCall(this, "OnStateEnter", [&] { b->OnStateEnter(*this); });
            if (m_current != entered || !IsLive()) break;
        }
        if (!IsLive()) return;
        if (m_enterPending) continue;
        const AnimState* s = FindState(m_current);
        if (s && s->length <= 0.0f && !s->next.empty() && s->next != m_current) Enter(s->next);
    }
    const AnimState* s = FindState(m_current);
    if (!s) return;
    m_time += dt;
    ApplyTracks(*s, m_time);
    for (const AnimTransition& t : s->transitions)
        if (GetBool(t.parameter) == t.value && t.next != m_current && FindState(t.next)) {
            Enter(t.next);
            return;
        }
    // Enter resets the time, so any overshoot is dropped: at length 0.5 and time 0.52 the next
    // state starts from 0, not 0.02. A state naming itself is not restarted, and its tracks hold
    // their end values.
    if (!s->next.empty() && m_time >= s->length && s->next != m_current) Enter(s->next);
}

} // namespace engine
