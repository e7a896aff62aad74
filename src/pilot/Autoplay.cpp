// The autoplay run (setting "autoplay" = 1, the flag --autoplay): from the start scene
// (agreeing to the privacy terms on a first start) through the menu, levels autoplay.first to autoplay.last played by the level pilot; a caught
// player is revived by the rewarded video; short of stamina at the menu's start button, it
// watches the shortage dialog's video and taps start again. One line per level on standard output:
//   level N: won   game 71.4 s  wall 3.2 s  chasers 2  frames 4284  walked 230  revives 0
// then a summary line; the exit code is 0 only when every level was won.
// "autoplay.pilot" picks who plays: "test" (the test pilot, default), "player" (the
// player-like pilot, LevelPilot::Kind::PlayerLike) or "still" (a player who never moves: it is
// caught, revived once, and caught again; its line gives both times:
//   level N: still  caught 9.4 s after the loading window, 2.6 s after the revive's protection
// ). "autoplay.revives" caps the revives in a level (default 3); one caught more often loses it.
// Also the scenario step {"pilot": "win", "until": COND, "timeout": s}: plays the current level
// until the win window opens, or until COND holds when given (fails when the player is caught
// or the time runs out), and the condition "loading": true while the loading window is up.
#include "engine/core/Application.h"
#include "engine/core/Config.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/content/SceneManager.h"
#include "engine/scenario/Scenario.h"
#include "foundation/LoadingWnd.h"
#include "foundation/ScenarioMgr.h"
#include "gameplay/EnemyController.h"
#include "gameplay/PlayerController.h"
#include "gameplay/TotemManager.h"
#include "pilot/LevelPilot.h"
#include "engine/scenario/ScriptedFingers.h"
#include "ui/UIMgr.h"
#include "ui/UIWindowEntity.h"
#include "ui/hud/HUDWnd.h"

#include <glm/geometric.hpp>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>

using engine::ScriptedFingers;

// Settings read here.
ENGINE_CONFIG_INT("autoplay.first", 1, 8);
ENGINE_CONFIG_INT("autoplay.last", 1, 8);
ENGINE_CONFIG_INT("autoplay.standStillLevel", 0, 8);
ENGINE_CONFIG_FLOAT("autoplay.levelSeconds", 1.0, 86400.0);
ENGINE_CONFIG_CHOICE("autoplay.pilot", {"test", "player", "still"});
ENGINE_CONFIG_INT("autoplay.revives", 0, 3);

namespace {

constexpr const char* TAP = "autoplay:tap";
constexpr int MENU_SCENE = 1;
constexpr int FIRST_LEVEL_SCENE = 2;

bool WindowUp(const char* name) {
    UIWindowEntity* w = UIMgr::FindWindow(name);
    return w && w->Visible();
}

bool LoadingUp() {
    const LoadingWnd* w = engine::World::Current().FindFirstComponent<LoadingWnd>();
    return w && w->Visible();
}

// The "体力不足" dialog (starting a level costs stamina), when it is up and takes taps.
bool StaminaShortageUp() {
    for (HUDWnd* d : engine::World::Current().FindAllComponents<HUDWnd>()) {
        if (!d->GetGameObject()->ActiveInTree()) continue;
        const engine::Text* title = d->titleText.Get();
        if (title && title->GetText() == "体力不足") return true;
    }
    return false;
}

bool FirstTotemDone() {
    const TotemManager* tm = TotemManager::Instance();
    return tm && tm->CurrentActiveIndex() >= 0;
}

std::string Fixed(double v, int decimals = 1) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

class Autoplay final : public engine::System {
public:
    void BeginFrame() override {
        if (!engine::Config::GetBool("autoplay", false) || finished || engine::Application::QuitRequested()) return;
        if (!started) Begin();
        if (tapHeld) { // a tap is down one frame
            ScriptedFingers::Release(TAP);
            tapHeld = false;
            return;
        }
        const double now = engine::Time::GameTime();
        // Menus, loads and windows take seconds; one that takes a minute has hung.
        if (stage != lastStage) {
            lastStage = stage;
            stageStart = engine::Time::UnscaledTime();
        } else if (stage != Stage::Playing && engine::Time::UnscaledTime() - stageStart > STAGE_SECONDS) {
            Say("autoplay: stuck " + std::string(StageName(stage)) + " in level " + std::to_string(level) + " for " +
                Fixed(STAGE_SECONDS, 0) + " s");
            finished = true;
            engine::Application::Quit(1);
            return;
        }
        switch (stage) {
            case Stage::Menu:
                OnMenu();
                break;
            case Stage::Loading:
                OnLoading();
                break;
            case Stage::Playing:
                OnPlaying(now);
                break;
            case Stage::Caught:
                OnCaught(now);
                break;
            case Stage::Won:
                OnWon(now);
                break;
        }
    }

private:
    enum class Stage { Menu, Loading, Playing, Caught, Won };
    static constexpr double STAGE_SECONDS = 60.0;

    static const char* StageName(Stage s) {
        switch (s) {
            case Stage::Menu:
                return "at the menu";
            case Stage::Loading:
                return "loading";
            case Stage::Playing:
                return "playing";
            case Stage::Caught:
                return "at the fail window";
            case Stage::Won:
                return "at the win window";
        }
        return "";
    }

    void Begin() {
        started = true;
        first = std::max(1, engine::Config::GetInt("autoplay.first", 1));
        last = std::min(8, engine::Config::GetInt("autoplay.last", 8));
        reviveLevel = engine::Config::GetInt("autoplay.standStillLevel", first);
        levelLimit = engine::Config::GetFloat("autoplay.levelSeconds", 300.0f);
        pilotKind = engine::Config::GetString("autoplay.pilot", "test");
        maxRevives = engine::Config::GetInt("autoplay.revives", 3);
        level = first;
        runWall = WallSeconds();
        Say("autoplay: levels " + std::to_string(first) + " to " + std::to_string(last));
    }

    // The run's report goes to standard output, each line as it stands.
    static void Say(const std::string& line) { std::cout << line << std::endl; }

    // Taps a screen element; false while it cannot be tapped (not up yet, covered).
    bool Tap(const std::string& target) {
        auto at = ScriptedFingers::ElementCentre(target);
        if (at.HasError()) return false;
        ScriptedFingers::Press(TAP, *at);
        tapHeld = true;
        return true;
    }

    void OnMenu() {
        // A first start asks for the privacy consent on the start screen: agree, as a player would.
        if (engine::SceneManager::ActiveSceneIndex() == 0) {
            Tap("StartAll.ysok");
            return;
        }
        // A way on that skips the menu (straight into the next level) is taken as it comes.
        if (LoadingUp()) sawLoading = true;
        const int scene = engine::SceneManager::ActiveSceneIndex();
        if (sawLoading && scene >= FIRST_LEVEL_SCENE && scene != wonScene) {
            stage = Stage::Loading;
            return;
        }
        if (scene != MENU_SCENE || !WindowUp("MenuWnd") || LoadingUp()) return;
        // Short of stamina: the shortage dialog's video, then the start button again.
        if (StaminaShortageUp()) {
            const double unscaled = engine::Time::UnscaledTime();
            if (unscaled - lastVideoTap > 1.0 && Tap("HUDWnd.confirmBtn")) {
                lastVideoTap = unscaled;
                Say("autoplay: level " + std::to_string(level) + ": short of stamina, watching the video");
            }
            return;
        }
        if (engine::Time::UnscaledTime() - lastVideoTap < 1.0) return; // the dialog fades out
        if (Tap("MenuWnd.StartBtn")) stage = Stage::Loading;
    }

    void OnLoading() {
        const int scene = engine::SceneManager::ActiveSceneIndex();
        if (scene == MENU_SCENE && StaminaShortageUp()) {
            stage = Stage::Menu;
            return;
        }
        // Still at the menu a while after the tap: the tap did not start anything.
        if (scene == MENU_SCENE && WindowUp("MenuWnd") && !LoadingUp() && !switching &&
            engine::Time::UnscaledTime() - stageStart > 3.0) {
            stage = Stage::Menu;
            return;
        }
        if (scene < FIRST_LEVEL_SCENE || !WindowUp("ControllerWnd") || LoadingUp()) return;
        const int wanted = level + FIRST_LEVEL_SCENE - 1;
        if (scene != wanted) {
            // The menu starts the stored level; where it does not lead here, go straight there.
            if (!switching) {
                Say("autoplay: the menu started scene " + std::to_string(scene) + ", switching to scene " +
                    std::to_string(wanted));
                ScenarioMgr::Instance()->SwitchTo(wanted);
                switching = true;
            }
            return;
        }
        switching = false;
        pilot =
            std::make_unique<LevelPilot>(pilotKind == "player" ? LevelPilot::Kind::PlayerLike : LevelPilot::Kind::Test);
        firstCatch = protectionEnd = -1.0;
        levelGame = engine::Time::GameTime();
        levelWall = WallSeconds();
        levelFrame = engine::Time::FrameCount();
        revives = 0;
        walked = 0.0;
        hasLast = false;
        chasers = static_cast<int>(engine::World::Current().FindAllComponents<EnemyController>(true).size());
        standStill = (level == reviveLevel && !revivedOnce) || pilotKind == "still";
        stage = Stage::Playing;
    }

    // The way the player walked in this level (horizontal units).
    void Measure() {
        engine::GameObject* p = engine::World::Current().FindTagged("Player");
        if (!p) return;
        const glm::vec3 at = p->GetTransform()->Position();
        if (hasLast) walked += glm::length(glm::vec2(at.x - lastAt.x, at.z - lastAt.z));
        lastAt = at;
        hasLast = true;
    }

    void OnPlaying(double now) {
        Measure();
        LevelPilot::State state = LevelPilot::State::Playing;
        std::string error;
        // Once in the run the pilot stands still after the first totem, to be caught and revived.
        pilot->SetStandStill(standStill && (FirstTotemDone() || pilotKind == "still"));
        if (engine::GameObject* p = engine::World::Current().FindTagged("Player"))
            if (auto* pc = p->GetComponent<PlayerController>(); pc && pc->ProtectionLeft() > 0.0f)
                protectionEnd = now + pc->ProtectionLeft();
        if (!pilot->Tick(state, error)) {
            Finish(false, "the pilot cannot play: " + error);
            return;
        }
        if (state == LevelPilot::State::Won) {
            Finish(true, "");
            return;
        }
        if (state == LevelPilot::State::Dead) {
            Say("autoplay: level " + std::to_string(level) + ": caught (" + pilot->Phase() +
                "), revive by rewarded video");
            if (pilotKind == "still") {
                if (firstCatch < 0.0) {
                    firstCatch = now - levelGame;
                } else {
                    Say("level " + std::to_string(level) + ": still  caught " + Fixed(firstCatch) +
                        " s after the loading window, " + Fixed(now - protectionEnd) +
                        " s after the revive's protection");
                    Finish(false, "stood still");
                    return;
                }
            } else {
                standStill = false;
            }
            stage = Stage::Caught;
            caughtAt = now;
            return;
        }
        if (now - levelGame > levelLimit) Finish(false, "out of time (" + pilot->Phase() + ")");
    }

    void OnCaught(double now) {
        if (!WindowUp("FailWnd")) {
            // The revive went through: play on.
            ++revives;
            revivedOnce = true;
            stage = Stage::Playing;
            return;
        }
        if (revives >= maxRevives) {
            Finish(false, "caught " + std::to_string(revives + 1) + " times");
            return;
        }
        // One tap, then time for the video and the window's closing animation.
        const double unscaled = engine::Time::UnscaledTime();
        if (unscaled - lastReviveTap > 3.0 && now - caughtAt > 0.5 && Tap("FailWnd.btn_Revive"))
            lastReviveTap = unscaled;
    }

    void Finish(bool won, const std::string& why) {
        if (pilot) pilot->Release();
        const double game = engine::Time::GameTime() - levelGame;
        const double wall = WallSeconds() - levelWall;
        const long frames = static_cast<long>(engine::Time::FrameCount() - levelFrame);
        Say("level " + std::to_string(level) + ": " + (won ? "won " : "lost") + "  game " + Fixed(game) + " s  wall " +
            Fixed(wall) + " s  chasers " + std::to_string(chasers) + "  frames " + std::to_string(frames) +
            "  walked " + Fixed(walked, 0) + "  revives " + std::to_string(revives) +
            (why.empty() ? "" : "  (" + why + ")"));
        if (won) ++wins;
        ++played;
        totalRevives += revives;
        pilot.reset();
        if (level >= last) {
            Say("autoplay: " + std::to_string(wins) + " of " + std::to_string(played) + " levels won, " +
                std::to_string(totalRevives) + " revives, game " + Fixed(engine::Time::GameTime()) + " s, wall " +
                Fixed(WallSeconds() - runWall) + " s, frames " + std::to_string(engine::Time::FrameCount()));
            finished = true;
            engine::Application::Quit(wins == played ? 0 : 1);
            return;
        }
        ++level;
        stage = won ? Stage::Won : Stage::Loading;
        if (!won) {
            ScenarioMgr::Instance()->SwitchTo(level + FIRST_LEVEL_SCENE - 1);
            switching = true;
        }
    }

    // Won: back to the menu by the win window's return button, then on from the menu.
    void OnWon(double) {
        if (!WindowUp("WinWnd")) return;
        if (Tap("WinWnd.returnToMainMenuButton")) {
            stage = Stage::Menu;
            sawLoading = false;
            wonScene = engine::SceneManager::ActiveSceneIndex();
        }
    }

    bool started = false, finished = false, tapHeld = false, switching = false;
    bool standStill = false, revivedOnce = false, sawLoading = false;
    Stage stage = Stage::Menu, lastStage = Stage::Menu;
    double stageStart = 0.0;
    int first = 1, last = 8, level = 1, reviveLevel = 1, wonScene = -1;
    float levelLimit = 300.0f;
    std::string pilotKind = "test";
    int maxRevives = 3;
    double firstCatch = -1.0, protectionEnd = -1.0;
    std::unique_ptr<LevelPilot> pilot;
    double levelGame = 0.0, levelWall = 0.0, runWall = 0.0, caughtAt = 0.0, lastReviveTap = -10.0, lastVideoTap = -10.0;
    int64_t levelFrame = 0;
    double walked = 0.0;
    glm::vec3 lastAt{0.0f};
    bool hasLast = false;
    int revives = 0, totalRevives = 0, chasers = 0, wins = 0, played = 0;
};

} // namespace

ENGINE_SYSTEM(Autoplay, -99);

namespace {

engine::StepStatus PilotStep(engine::StepContext& ctx) {
    if (!ctx.arg.is_string() || ctx.arg.get<std::string>() != "win") {
        ctx.error = "\"pilot\" takes \"win\" (play the level until the win window opens)";
        return engine::StepStatus::Failed;
    }
    static std::unique_ptr<LevelPilot> pilot;
    if (ctx.frames == 0) pilot = std::make_unique<LevelPilot>();
    const double timeout = ctx.step.value("timeout", 300.0);
    LevelPilot::State state = LevelPilot::State::Playing;
    if (!pilot->Tick(state, ctx.error)) {
        pilot->Release();
        return engine::StepStatus::Failed;
    }
    if (state == LevelPilot::State::Won ||
        (ctx.step.contains("until") && engine::ScenarioConditions::Check(ctx.step["until"]).Ok())) {
        pilot->Release();
        return engine::StepStatus::Done;
    }
    if (state == LevelPilot::State::Dead) {
        ctx.error = "pilot: expected the level won, found the player caught on the way to " + pilot->Phase();
        return engine::StepStatus::Failed;
    }
    if (engine::Time::UnscaledTime() - ctx.startUnscaled > timeout) {
        pilot->Release();
        ctx.error = "pilot: timed out after " + Fixed(timeout, 0) + " s on the way to " + pilot->Phase();
        return engine::StepStatus::Failed;
    }
    return engine::StepStatus::Running;
}

} // namespace

ENGINE_SCENARIO_STEP("pilot", PilotStep, [](const engine::Json& arg, const engine::Json& step) -> engine::Result<void> {
    if (!arg.is_string() || arg.get<std::string>() != "win")
        return engine::Failure("\"pilot\" takes \"win\" (play the level until the win window opens)");
    if (step.contains("until") && (!step["until"].is_object() || step["until"].empty()))
        return engine::Failure("\"until\" takes a condition: an object of key: expected value");
    return engine::StepChecks::Number(step, "timeout", 0);
});

static const bool s_loadingCondition = [] {
    engine::ScenarioConditions::Register("loading", [](const std::string&) -> engine::Result<engine::OrderedJson> {
        return engine::OrderedJson(LoadingUp());
    });
    return true;
}();
