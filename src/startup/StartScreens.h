#pragma once
// What the start screens share: the advertising parameter asset and its start-screen
// record, the age badges, the privacy text, the consent rule of a first start, erasing the
// player's data and the calls into the Android host. Main thread only.
#include "ads/StartAllData.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace Varn::AdFrame {

class AdParamScriptObject;

namespace StartScreens {

// The parameter asset "广告参数SO" with the run's set (setting ads.paramIndex) selected;
// nullptr with the error line "广告参数SO没找到" when it is missing.
std::shared_ptr<AdParamScriptObject> LoadParamAsset();
// The start-screen record of the asset's current set; nullptr when there is none.
const StartAllData* CurrentStartData(const AdParamScriptObject* asset);

// Shows the badge for age among "8", "12", "16" (any other value shows none).
void ShowAgeBadge(engine::GameObject* age8, engine::GameObject* age12, engine::GameObject* age16, Age age);
// text with every "COMPANY" replaced by company.
std::string ReplaceCompany(std::string text, std::string_view company);

// Stored-settings keys of the two start screens' consent flags.
inline constexpr const char* PRIVACY_WND_KEY = "PrivacyWnd";
// A first start may delete every stored setting only when nothing the player owns is in the
// store: no consent flag of either start screen (consentKey, "PrivacyWnd") and every balance
// and the level reached at their defaults. A store that holds any of them is kept.
bool StoreHoldsPlayerData(const std::string& consentKey);

// Deletes everything the game stored (the settings store and its files) so that the next
// start is a first start; later writes of this run stay in memory.
void EraseAllGameData();

// The Android host, as the start screens need it.
// Channel id of the host build (0 without a host).
int HostChannel();
// Asks the host to show its privacy policy (message -2); false when there is no host.
bool ShowHostPrivacyPolicy();
// The OPPO more-games page (event 12 on the OPPO component).
void ShowMoreGames();

} // namespace StartScreens
} // namespace Varn::AdFrame
