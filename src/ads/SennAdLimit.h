#pragma once
// Remote-switch rule with one switch value per package and channel pair; the first pair's value
// switches banners and Other natives (above 0), the second pair's the treasure offer (above 0).
#include "ads/AdLimit.h"

#include <cstdint>
#include <string>
#include <vector>

class SennAdLimit : public Varn::AdFrame::AdLimit {
    ENGINE_TYPE(SennAdLimit, ::Varn::AdFrame::AdLimit)
public:
    // Reads the parameters, then sends one data-centre query per package and channel pair.
    void OnInit(std::shared_ptr<Varn::AdFrame::AdParamScriptObject> param,
                std::shared_ptr<Varn::AdFrame::SelectedDatesScriptObject> selected) override;
    bool CanShowBanner() override;
    bool CanShowOtherNative() override;
    bool CanShowTreasure() override;

    // The query of pair index: GET url and store its switch value in getGGTypes[index].
    engine::Routine MyHttpGet(std::string url, int index);

    // Switch values by pair (zeros until answered), the second value, the name lists.
    static std::vector<int32_t> getGGTypes;
    static int32_t GD;
    static std::string HKT_PKG;
    static std::string Changle;

    // Back to the initial class state. Tests only.
    static void ResetClassStateForTests();

private:
    // Checks getGGTypes[index] > threshold, logging the refusal for kind ("Banner" ...).
    bool SwitchAbove(std::size_t index, int32_t threshold, const char* kind);
};
