/*
 * Registers the adapter types for reflection; the bodies are empty because these classes declare
 * no fields or methods.
 */
#include "ads/QuickGameSdks.h"

#include "engine/core/Reflect.h"

ENGINE_REFLECT(Varn::AdFrame::VivoRpkSdk) {}
ENGINE_REFLECT(Varn::AdFrame::OppoRpkSdk) {}
ENGINE_REFLECT(Varn::AdFrame::HwRpkSdk) {}
ENGINE_REFLECT(Varn::AdFrame::XmRpkSdk) {}
ENGINE_REFLECT(Varn::AdFrame::KwaiSdk) {}
ENGINE_REFLECT(Varn::AdFrame::TTSdk) {}
ENGINE_REFLECT(Varn::AdFrame::OhosSdk) {}
ENGINE_REFLECT(Varn::AdFrame::WxSdk) {}
