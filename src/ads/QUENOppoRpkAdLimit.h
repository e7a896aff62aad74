#pragma once
// Mixed rule: banners by protection date, working time and location; Other natives by the
// remote switch (above 1); the treasure offer by the master switch, date, working time and location.
// Not attached by the facade; the location query is never started by it.
#include "ads/AdLimit.h"

#include <cstdint>
#include <string>

class QUENOppoRpkAdLimit : public Varn::AdFrame::AdLimit {
    ENGINE_TYPE(QUENOppoRpkAdLimit, ::Varn::AdFrame::AdLimit)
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
