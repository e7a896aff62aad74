/*
 * The two static checks need no rule object, while the two date checks go through the rule
 * attached to the facade, so the facade is brought up before that rule is read.
 */
#include "ads/LimitObject.h"

#include "ads/AdLimit.h"
#include "ads/AdMgr.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"

using Varn::AdFrame::AdLimit;
using Varn::AdFrame::AdMgr;

void LimitObject::Start() {
    // The facade attaches the rule the date checks ask; make sure it exists.
    AdMgr::Instance();
    // May be null; the date checks are then skipped and cannot hide the object, while the other
    // two still run.
    AdLimit* rule = AdMgr::CurLimit.Get();
    if (useLocationLimit && AdLimit::IsLimitLocation()) GetGameObject()->SetActive(false);
    if (useWorkingTimeLimit && AdLimit::IsWorkingTime()) GetGameObject()->SetActive(false);
    if (useTimeLimit && rule && rule->IsLimitTime()) GetGameObject()->SetActive(false);
    if (useTreasureLimit && rule && rule->IsLimitOver_treasure()) GetGameObject()->SetActive(false);
}

ENGINE_REFLECT(LimitObject) {
    Field("useLocationLimit", &LimitObject::useLocationLimit);
    Field("useWorkingTimeLimit", &LimitObject::useWorkingTimeLimit);
    Field("useTimeLimit", &LimitObject::useTimeLimit);
    Field("useTreasureLimit", &LimitObject::useTreasureLimit);
}
