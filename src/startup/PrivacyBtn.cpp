/*
 * Wires a click to the privacy policy, trying the host's page first and the game's own window
 * second.
 */
#include "startup/PrivacyBtn.h"

#include "startup/PrivacyWnd.h"
#include "startup/StartScreens.h"

#include "ads/AdMgr.h"

#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Button.h"

namespace Varn::AdFrame {

void PrivacyBtn::Start() {
    if (auto* b = GetComponent<engine::Button>()) b->onClick += engine::MakeDelegate<&PrivacyBtn::OnClick>(this);
    const ::Platform platform = AdMgr::Instance()->Platform();
    // Other platforms leave the object's active state as the scene set it; nothing here switches
    // it on.
    if (platform == ::Platform::VivoRpk || platform == ::Platform::Kuaishou || platform == ::Platform::TT)
        GetGameObject()->SetActive(false);
}

void PrivacyBtn::OnClick() {
    if (StartScreens::ShowHostPrivacyPolicy()) return;
    // No host to show its page: the player still gets to read the agreement.
    if (PrivacyWnd* wnd = PrivacyWnd::Instance()) wnd->ShowPrivacyAgain();
}

} // namespace Varn::AdFrame

ENGINE_REFLECT(Varn::AdFrame::PrivacyBtn) {
    using T = Varn::AdFrame::PrivacyBtn;
    Method("OnClick", &T::OnClick);
}
