/*
 * Stateless helpers for the start screens: they read the parameter asset, prepare badges and text,
 * judge or erase the settings store, and pass requests to the platform components. LoadParamAsset
 * comes first, and its asset goes to CurrentStartData; a null asset is accepted there and gives a
 * null record. Calls to the host do nothing when the component they need is absent.
 */
#include "startup/StartScreens.h"

#include "ads/AdParamScriptObject.h"
#include "platform/CommonSDKComponent.h"
#include "platform/GameEntry.h"
#include "platform/OPPOSDKComponent.h"
#include "platform/PlatformMessage.h"

#include "engine/content/Resources.h"
#include "engine/core/Config.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/storage/Settings.h"

#include <utility>

namespace Varn::AdFrame::StartScreens {

std::shared_ptr<AdParamScriptObject> LoadParamAsset() {
    auto asset = engine::Resources::Load<AdParamScriptObject>(AdParamScriptObject::RESOURCE_PATH);
    if (!asset) {
        engine::Log::Error("广告参数SO没找到");
        return nullptr;
    }
    // The same selection the advertising facade makes, so both read one set.
    if (engine::Config::Has("ads.paramIndex"))
        asset->currentParamIndex = engine::Config::GetInt("ads.paramIndex", asset->currentParamIndex);
    return asset;
}

// The result points into the asset's current set and owns nothing, so the asset has to outlive it;
// StartAll::Awake copies the values out at once.
const StartAllData* CurrentStartData(const AdParamScriptObject* asset) {
    const AdParam* current = asset ? asset->GetAdParam() : nullptr;
    return current ? &current->startAllData : nullptr;
}

void ShowAgeBadge(engine::GameObject* age8, engine::GameObject* age12, engine::GameObject* age16, Age age) {
    const std::pair<engine::GameObject*, Age> badges[] = {
        {age8, Age::Age_8}, {age12, Age::Age_12}, {age16, Age::Age_16}};
    // All badges are hidden before one is shown, so whatever the scene had switched on does not
    // remain beside the right one. Null badges are skipped.
    for (const auto& [badge, value] : badges)
        if (badge) badge->SetActive(false);
    for (const auto& [badge, value] : badges)
        if (badge && value == age) badge->SetActive(true);
}

std::string ReplaceCompany(std::string text, std::string_view company) {
    static constexpr std::string_view kMark = "COMPANY";
    // The search goes on behind the inserted name, so a name that itself contains the mark cannot
    // loop forever. With "Abc", "COMPANY and COMPANY" becomes "Abc and COMPANY", the search
    // resumes at 3, finds the mark at 8 and gives "Abc and Abc".
    for (size_t at = text.find(kMark); at != std::string::npos; at = text.find(kMark, at + company.size()))
        text.replace(at, kMark.size(), company);
    return text;
}

bool StoreHoldsPlayerData(const std::string& consentKey) {
    // Presence alone counts here, whatever the value: a consent key holding 0 still keeps the
    // store.
    if (engine::Settings::HasKey(consentKey) || engine::Settings::HasKey(PRIVACY_WND_KEY)) return true;
    // Balances and progress with their defaults: a value other than these belongs to the player.
    static const std::pair<const char*, int> owned[] = {{"CurrentCoinNum", 1000},
                                                        {"CurrentPowerNum", 5},
                                                        {"CurrentDiamondNum", 100},
                                                        {"power", 20},
                                                        {"CurrentLevel", 2},
                                                        {"HighestUnlockedLevel", 2}};
    // A key stored at its default proves nothing: CurrentCoinNum at 1000 is passed over, while 990
    // or 1010 makes the store the player's. The defaults here must follow those the game starts
    // with, or a fresh store would look used.
    for (const auto& [key, fallback] : owned)
        if (engine::Settings::HasKey(key) && engine::Settings::GetInt(key, fallback) != fallback) return true;
    return false;
}

void EraseAllGameData() {
    engine::Settings::DeleteAll();
    if (!engine::Settings::Erase()) engine::Log::Error("注销：部分数据文件未能删除");
}

int HostChannel() { return Varn::PlatformMessage::mChannel; }

bool ShowHostPrivacyPolicy() {
    CommonSDKComponent* bridge = Varn::GameEntry::CommonSDK();
    // Both are needed: the component can exist while its Java helper is unset, and then there is
    // no host to receive the message.
    if (!bridge || !bridge->m_GameHelperJavaClass) return false;
    bridge->SendVesperMessageToPlatform(CommonSDKComponent::PRIVACY_POLICY_ID, std::nullopt);
    return true;
}

void ShowMoreGames() {
    if (Varn::OPPOSDKComponent* oppo = Varn::GameEntry::OPPOSDK())
        oppo->OPPOCommon(Varn::OPPOSDKComponent::EVENT_MORE, std::string());
}

} // namespace Varn::AdFrame::StartScreens
