/*
 * Counts completed levels, finished reward videos and native ad shows and clicks, and reports
 * chosen milestones to a server for installations from a paid campaign. Awake leads through Init,
 * at once or after WaitForConsent, to InitAfterConsent, which loads the id and counters, settles
 * the campaign verdict and subscribes to the ad events. Each event method raises its counter,
 * saves it and may call Report, whose routine sends nothing unless isBuyUser is set. Id, counters,
 * verdict and play time live in the settings store, so a later run continues where the last one
 * stopped.
 */
#include "telemetry/GameBehaviorMgr.h"

#include "foundation/LevelHooks.h"

#include "ads/AdMgr.h"
#include "ads/AdParam.h"
#include "ads/AdParamScriptObject.h"

#include "engine/core/Config.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/Settings.h"

#include <algorithm>
#include <array>
#include <random>

using Varn::AdFrame::AdMgr;

engine::Ref<GameBehaviorMgr> GameBehaviorMgr::instance;

// Settings read here.
ENGINE_CONFIG_STRING("report.host");

namespace {

constexpr const char* kTag = "[GameBehavior] ";

// An empty host setting gives an empty string instead of a URL without a host; both URL builders
// test for it and hand it on unchanged.
std::string ReportHostUrl(const char* path) {
    const std::string host = engine::Config::GetString("report.host", "");
    return host.empty() ? std::string() : "https://" + host + path;
}

// Saved at once, so a verdict or play time is not left waiting for a later save.
void StoreInt(const char* key, int value) {
    engine::Settings::SetInt(key, value);
    engine::Settings::Save();
}

bool Among(int value, std::initializer_list<int> list) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

std::string GameBehaviorMgr::baseUrl() { return ReportHostUrl("/api/"); }

std::string GameBehaviorMgr::actionUrl() { return ReportHostUrl("/api/index/huawei"); }

std::string GameBehaviorMgr::PackageCheckUrl(std::string_view packageName) {
    const std::string base = baseUrl();
    if (base.empty()) return base;
    return base + "?pkg=" + engine::WebRequest::EscapeQueryValue(packageName);
}

std::string GameBehaviorMgr::ActionReportUrl(std::string_view packageName, std::string_view userId,
                                             std::string_view action, std::string_view appId) {
    const std::string base = actionUrl();
    if (base.empty()) return base;
    // Every value is encoded: the package name and store id come from the parameter asset,
    // so none of them can add a query member or cut the query short.
    const std::string id = engine::WebRequest::EscapeQueryValue(userId);
    // The one generated id fills both the imei and the oaid member; neither is read from the
    // device.
    return base + "?pkg=" + engine::WebRequest::EscapeQueryValue(packageName) + "&imei=" + id + "&oaid=" + id +
           "&action=" + engine::WebRequest::EscapeQueryValue(action) +
           "&APPID=" + engine::WebRequest::EscapeQueryValue(appId);
}

// Gives the values kept under IS_MAILAING_KEY: a code of 1 becomes 1, and any other code,
// including a missing one that reads as 0, becomes 2. Only a body that is no JSON object gives
// nullopt.
std::optional<int> GameBehaviorMgr::VerdictOf(std::string_view body) {
    const auto answer = JsonResponse::Parse(body);
    if (!answer) return std::nullopt;
    return answer->code == 1 ? 1 : 2;
}

bool GameBehaviorMgr::HasConsent() {
    // The two start screens store different values: StartAll writes 1, PrivacyWnd writes 2. For
    // the latter only exactly 2 counts as agreement.
    return engine::Settings::GetInt(CONSENT_KEY, 0) > 0 || engine::Settings::GetInt(PRIVACY_WND_KEY, 0) == 2;
}

void GameBehaviorMgr::Awake() {
    engine::World& world = engine::World::Current();
    // The first reporter survives scene loads, so a second one created later removes its own
    // object and returns before it can replace the hook or start a second set of routines.
    if (instance.Get() && instance.Get() != this) {
        world.Destroy(GetGameObject());
        return;
    }
    instance = this;
    world.KeepAcrossSceneLoads(GetGameObject());
    // A won level reports its completion here (the reporter's level-completion path); nothing
    // is counted before the player has agreed to the privacy terms.
    LevelHooks::SetLevelCompleteHook([](int level) {
        // The hook captures nothing and looks the reporter up on each call, so it holds no pointer
        // to a destroyed component. Consent is also asked each time, since levels can be won while
        // WaitForConsent is still waiting.
        if (GameBehaviorMgr* reporter = Instance(); reporter && HasConsent()) reporter->LevelComplete(level);
    });
    Init();
}

void GameBehaviorMgr::OnDestroy() {
    Subscribe(false);
    // A duplicate being destroyed must not clear the reference to the reporter that stays.
    if (instance.Get() == this) instance.Reset();
}

void GameBehaviorMgr::Init() {
    if (HasConsent()) {
        InitAfterConsent();
        return;
    }
    // No id, no request and no report before the player has agreed; the reporter carries on
    // in the same session once the consent is stored.
    engine::Log::Info(std::string(kTag) + "Waiting for privacy consent");
    StartRoutine(WaitForConsent());
}

engine::Routine GameBehaviorMgr::WaitForConsent() {
    co_await engine::WaitUntil([] { return HasConsent(); });
    engine::Log::Info(std::string(kTag) + "Privacy consent given");
    InitAfterConsent();
}

// The order is needed: OnInit sets the package name that the campaign check sends, InitUUID the id
// that reports carry. The counters are loaded before subscribing, as loading later would overwrite
// events counted in between. The check may still be waiting for its answer when the events are
// connected.
void GameBehaviorMgr::InitAfterConsent() {
    OnInit();
    InitUUID();
    LoadBehaviorData();
    CheckIsBuyUser();
    Subscribe(true);
}

// Takes the parameter asset from the advertising facade if there is one; otherwise the asset
// already in the field is used. With no current set, packageName and appId keep their values.
void GameBehaviorMgr::OnInit() {
    if (AdMgr* ads = AdMgr::instance.Get()) adParamScriptObject = ads->adParamSO;
    const Varn::AdFrame::AdParam* current = adParamScriptObject ? adParamScriptObject->GetAdParam() : nullptr;
    if (!current) {
        engine::Log::Error(std::string(kTag) +
                           "no advertising parameter set; reporting with the built-in package name");
        return;
    }
    packageName = current->PuryingPackName;
    appId = current->PuryingAppID;
}

void GameBehaviorMgr::Subscribe(bool on) {
    // Subscribing twice would count each ad event twice, so a call that changes nothing returns
    // here. This also lets OnDestroy call Subscribe(false) when consent never came.
    if (on == m_subscribed) return;
    m_subscribed = on;
    // Built anew on each call: removal works by handing over a delegate for the same method and
    // object as the one added.
    const auto video = engine::MakeDelegate<&GameBehaviorMgr::VideoComplete>(this);
    const auto show = engine::MakeDelegate<&GameBehaviorMgr::AdShow>(this);
    const auto click = engine::MakeDelegate<&GameBehaviorMgr::AdClick>(this);
    if (on) {
        AdMgr::OnRewardFinish += video;
        AdMgr::OnNativeShow += show;
        AdMgr::OnNativeClick += click;
    } else {
        AdMgr::OnRewardFinish -= video;
        AdMgr::OnNativeShow -= show;
        AdMgr::OnNativeClick -= click;
    }
}

// Created once and then reused, so reports from different runs carry the same id. An empty stored
// value is treated like a missing one.
void GameBehaviorMgr::InitUUID() {
    const std::string stored = engine::Settings::GetString(UUID_KEY, "");
    if (stored.empty()) {
        userUUID = GenerateUUID();
        engine::Settings::SetString(UUID_KEY, userUUID);
        engine::Settings::Save();
        engine::Log::Info(std::string(kTag) + "Generated new UUID: " + userUUID);
    } else {
        userUUID = stored;
        engine::Log::Info(std::string(kTag) + "Loaded existing UUID: " + userUUID);
    }
}

std::string GameBehaviorMgr::GenerateUUID() {
    // Seeded from the system, never from the game's fixed seed: two installations must not
    // share an id.
    std::random_device device;
    std::mt19937 generator(device());
    // Both bounds are inclusive, hence the size minus 1; the size itself would index past the end
    // of CHARS.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(CHARS.size()) - 1);
    std::string id;
    id.reserve(UUID_LENGTH);
    for (int i = 0; i < UUID_LENGTH; ++i) id += CHARS[static_cast<size_t>(pick(generator))];
    return id;
}

// With nothing stored, the counters in memory stay as they are. The record is written back in
// every case, so unreadable text is replaced at once.
void GameBehaviorMgr::LoadBehaviorData() {
    const std::string stored = engine::Settings::GetString(BEHAVIOR_DATA_KEY, "");
    if (!stored.empty()) {
        if (auto parsed = BehaviorData::Parse(stored))
            behaviorData = *parsed;
        else
            behaviorData = BehaviorData{}; // unreadable counters start again from 0
    }
    SaveBehaviorData();
}

void GameBehaviorMgr::SaveBehaviorData() {
    engine::Settings::SetString(BEHAVIOR_DATA_KEY, behaviorData.ToJsonText());
    engine::Settings::Save();
}

// Verdict 2 ends here with no play-time routine and no active report. Verdict 1 goes straight to
// IndexRes, and anything else, such as the -1 of a missing key, asks the server.
void GameBehaviorMgr::CheckIsBuyUser() {
    const int verdict = engine::Settings::GetInt(IS_MAILAING_KEY, -1);
    if (verdict == 2) {
        isBuyUser = false;
    } else if (verdict == 1) {
        isBuyUser = true;
        IndexRes();
    } else {
        StartRoutine(CheckPackageConfig());
    }
}

engine::Routine GameBehaviorMgr::CheckPackageConfig() {
    const std::string url = PackageCheckUrl(packageName);
    engine::Log::Info(std::string(kTag) + "Checking package config: " + url);
    auto request = engine::WebRequest::Get(url);
    co_await request;
    // A failed request is stored as 2, the same as a negative answer, so later starts do not ask
    // again. Only an unreadable body leaves the question open.
    if (request->Result() != engine::WebRequestResult::Success) {
        engine::Log::Error(std::string(kTag) + "Package config check failed: " + request->Error());
        isBuyUser = false;
        StoreInt(IS_MAILAING_KEY, 2);
    } else {
        engine::Log::Info(std::string(kTag) + "Package config response: " + request->Body());
        const auto verdict = VerdictOf(request->Body());
        if (!verdict) {
            // Not an answer: nothing is stored, and the next start asks again.
            engine::Log::Error(std::string(kTag) + "Package config response is not a JSON object");
            co_return;
        }
        isBuyUser = *verdict == 1;
        StoreInt(IS_MAILAING_KEY, *verdict);
    }
    IndexRes();
}

void GameBehaviorMgr::IndexRes() {
    // Reading the counters again loses nothing counted while the check was running, because each
    // event method saves its change immediately.
    LoadBehaviorData();
    engine::Log::Info(std::string(kTag) + "IsBuyUser: " + (isBuyUser ? "True" : "False"));
    if (!isBuyUser) return;
    StartRoutine(GameTimeCounter());
    UserActiveReport();
}

void GameBehaviorMgr::UserActiveReport() {
    // Reported once per installation: the mark is stored as soon as the report has been started,
    // without waiting for its outcome.
    if (engine::Settings::GetInt(ACTIVE_KEY, 0) == 1) return;
    Report("active");
    StoreInt(ACTIVE_KEY, 1);
}

engine::Routine GameBehaviorMgr::GameTimeCounter() {
    for (;;) {
        // Counts seconds of play over all runs, since the total is read from the store on every
        // pass: a run that ended at 59 goes on with 60 and reports "time1". The last report is
        // "time30" at 1800, and the routine ends once the total passes 1810.
        const int t = engine::Settings::GetInt(GAME_TIME_KEY, 0) + 1;
        StoreInt(GAME_TIME_KEY, t);
        if (Among(t, {60, 300, 600, 900, 1200, 1500, 1800}))
            Report("time" + std::to_string(t / 60));
        else if (t > 1810)
            co_return;
        co_await engine::WaitForSeconds(1.0f);
    }
}

// The counter only limits how many completions are handled: at 9 the call still passes and makes
// it 10, after which all are ignored. The report depends on the level's own number, so level 4 won
// as the second completion sends "L4", and level 3 is counted but not sent.
void GameBehaviorMgr::LevelComplete(int levelNumber) {
    if (behaviorData.level_num > 9) return;
    ++behaviorData.level_num;
    SaveBehaviorData();
    if (Among(levelNumber, {1, 2, 4, 6, 8, 10})) Report("L" + std::to_string(levelNumber));
}

// Sends "show1" to "show5", one for each of the first five videos; the guard lets a count of 4
// through and stops at 5.
void GameBehaviorMgr::VideoComplete() {
    if (behaviorData.video_num > 4) return;
    ++behaviorData.video_num;
    SaveBehaviorData();
    Report("show" + std::to_string(behaviorData.video_num));
}

void GameBehaviorMgr::AdShow() {
    // A count of 21 still passes and becomes 22, the last milestone in the list below. Shows
    // between milestones are saved without a report.
    if (behaviorData.screen_num > 21) return;
    ++behaviorData.screen_num;
    SaveBehaviorData();
    if (Among(behaviorData.screen_num, {4, 6, 8, 10, 14, 18, 22}))
        Report("screen" + std::to_string(behaviorData.screen_num));
}

void GameBehaviorMgr::AdClick() {
    if (behaviorData.click_num > 4) return;
    ++behaviorData.click_num;
    SaveBehaviorData();
    Report("click" + std::to_string(behaviorData.click_num));
}

void GameBehaviorMgr::Report(const std::string& action) { StartRoutine(ReportAction(action)); }

// The action is taken by value because the routine outlives the call: callers pass temporaries
// such as "L" plus a number, and a reference would dangle after the first co_await.
engine::Routine GameBehaviorMgr::ReportAction(std::string action) {
    // Counters rise for every consenting player; this is where those without a paid campaign are
    // held back from sending.
    if (!isBuyUser) {
        engine::Log::Info(std::string(kTag) + "Not a buy user, skip reporting");
        co_return;
    }
    const std::string url = ActionReportUrl(packageName, userUUID, action, appId);
    engine::Log::Info(std::string(kTag) + "Request URL: " + url);
    auto request = engine::WebRequest::Get(url);
    co_await request;
    // The outcome is only logged. A failed report is not repeated, and its counter stays raised.
    if (request->Result() != engine::WebRequestResult::Success) {
        engine::Log::Error(std::string(kTag) + "Request Failed:\nURL: " + url + "\nAction: " + action +
                           "\nError: " + request->Error());
    } else {
        engine::Log::Info(std::string(kTag) + "Request Success:\nURL: " + url + "\nAction: " + action +
                          "\nResponse: " + request->Body());
    }
}

ENGINE_REFLECT(GameBehaviorMgr) {
    using T = GameBehaviorMgr;
    Field("packageName", &T::packageName);
    Field("appId", &T::appId);
    Field("behaviorData", &T::behaviorData);
    Field("userUUID", &T::userUUID);
    Field("isBuyUser", &T::isBuyUser);
    Method("LevelComplete", &T::LevelComplete);
    Method("VideoComplete", &T::VideoComplete);
    Method("AdShow", &T::AdShow);
    Method("AdClick", &T::AdClick);
    Method("UserActiveReport", &T::UserActiveReport);
}
