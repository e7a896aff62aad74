#pragma once
// Remote-switch rule with one switch value for the build: banners and Other natives above 1,
// the treasure offer above 0.
#include "ads/AdLimit.h"

#include <cstdint>
#include <string>

class QuenAdLimit : public Varn::AdFrame::AdLimit {
    ENGINE_TYPE(QuenAdLimit, ::Varn::AdFrame::AdLimit)
public:
    // Reads the parameters, then sends one data-centre query with the names as they are.
    void OnInit(std::shared_ptr<Varn::AdFrame::AdParamScriptObject> param,
                std::shared_ptr<Varn::AdFrame::SelectedDatesScriptObject> selected) override;
    bool CanShowBanner() override;
    bool CanShowOtherNative() override;
    bool CanShowTreasure() override;

    // The query: GET url and store its switch value in getGGType.
    engine::Routine MyHttpGet(std::string url);

    // Switch value (0 until answered), the second value, the names sent.
    static int32_t getGGType;
    static int32_t GD;
    static std::string HKT_PKG;
    static std::string Changle;

    // Back to the initial class state. Tests only.
    static void ResetClassStateForTests();
};
