/*
 * Gates TreasureWnd::Open behind AdMgr; a missing manager counts as no offer.
 */
#include "ui/windows/FlowActions.h"

#include "ads/AdMgr.h"
#include "ads/TreasureWnd.h"

void OpenTreasureIfOffered() {
    auto* ads = Varn::AdFrame::AdMgr::Instance();
    if (ads && ads->Platform() == Platform::VivoApk && ads->CanShowTreasure()) TreasureWnd::Open();
}
