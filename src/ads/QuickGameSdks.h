#pragma once
// The quick-game and mini-game adapters. They carry only the base behaviour: every request
// is logged, and a rewarded video never runs its success action.
#include "ads/AdSdk.h"

namespace Varn::AdFrame {

// Vivo quick games.
class VivoRpkSdk : public AdSdk {
    ENGINE_TYPE(VivoRpkSdk, ::Varn::AdFrame::AdSdk)
};
// Oppo quick games.
class OppoRpkSdk : public AdSdk {
    ENGINE_TYPE(OppoRpkSdk, ::Varn::AdFrame::AdSdk)
};
// Huawei quick games.
class HwRpkSdk : public AdSdk {
    ENGINE_TYPE(HwRpkSdk, ::Varn::AdFrame::AdSdk)
};
// Xiaomi quick games.
class XmRpkSdk : public AdSdk {
    ENGINE_TYPE(XmRpkSdk, ::Varn::AdFrame::AdSdk)
};
// Kuaishou mini games.
class KwaiSdk : public AdSdk {
    ENGINE_TYPE(KwaiSdk, ::Varn::AdFrame::AdSdk)
};
// TT mini games.
class TTSdk : public AdSdk {
    ENGINE_TYPE(TTSdk, ::Varn::AdFrame::AdSdk)
};
// Ohos.
class OhosSdk : public AdSdk {
    ENGINE_TYPE(OhosSdk, ::Varn::AdFrame::AdSdk)
};
// Wx mini games.
class WxSdk : public AdSdk {
    ENGINE_TYPE(WxSdk, ::Varn::AdFrame::AdSdk)
};

} // namespace Varn::AdFrame
