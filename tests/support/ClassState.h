#pragma once
// Puts a class's class-wide state (its instance, registry, pool, balances, rule switches) back
// as it is at process start, so that each test starts from nothing:
//   test::ResetClassState<AdMgr>();
// The game never resets this state, so the resets live here with the tests, not in the
// classes. The few classes whose state is private name ClassStateReset a friend.
#include "ads/AdLimit.h"
#include "ads/AdMgr.h"
#include "economy/CurrencyMgr.h"
#include "foundation/pool/ComponentPool.h"
#include "foundation/pool/SceneObjectPool.h"
#include "platform/GameEntry.h"
#include "platform/PlatformMessage.h"
#include "startup/PrivacyWnd.h"
#include "telemetry/GameBehaviorMgr.h"
#include "ui/hud/HUDMgr.h"

struct ClassStateReset {
    template <class T>
    static void Of() {
        Reset(static_cast<T*>(nullptr));
    }

private:
    static void Reset(Varn::AdFrame::PrivacyWnd*);
    static void Reset(HUDMgr*);
    static void Reset(GameBehaviorMgr*);
    static void Reset(Varn::PlatformMessage*);
    static void Reset(Varn::GameEntry*);
    static void Reset(CurrencyMgr*);
    static void Reset(SceneObjectPool*);
    // The ad rule's state; AdMgr's reset includes it, with every store's remote switches.
    static void Reset(Varn::AdFrame::AdLimit*);
    static void Reset(Varn::AdFrame::AdMgr*);
    // Forgets the class-level pool of T (its objects are left alone).
    template <class T>
    static void Reset(ComponentPool<T>*) {
        ComponentPool<T>::pool.reset();
    }
};

namespace test {

template <class T>
void ResetClassState() {
    ClassStateReset::Of<T>();
}

} // namespace test
