/*
 * Assembles a root object holding the game entry component and, under it, one child for each SDK,
 * UI and scene management component. The tree is put together while still outside the world and
 * joined to it in one last step, and the root is returned so the caller can go on from there.
 */
#pragma once
// The start scene's entry object with its eight named children, built in code (tests, the
// host-message fuzz target and benchmark).
#include "platform/CommonSDKComponent.h"
#include "platform/GameEntry.h"
#include "platform/HUAWEISDKComponent.h"
#include "platform/OPPOSDKComponent.h"
#include "platform/OhayooSDKComponent.h"
#include "platform/SceneComponent.h"
#include "platform/UIComponent.h"
#include "platform/VIVOSDKComponent.h"
#include "platform/XiaoMiSDKComponent.h"

#include "engine/core/World.h"

namespace test {

inline engine::GameObject* BuildEntryTree(engine::World& world) {
    engine::GameObject* root = world.CreateUnattached("GameEntry", nullptr);
    root->AddComponent<Varn::GameEntry>();
    world.CreateUnattached("Canvas", root)->AddComponent<Varn::UIComponent>();
    world.CreateUnattached("CommonSDK", root)->AddComponent<CommonSDKComponent>();
    world.CreateUnattached("VIVOSDK", root)->AddComponent<Varn::VIVOSDKComponent>();
    world.CreateUnattached("OPPOSDK", root)->AddComponent<Varn::OPPOSDKComponent>();
    world.CreateUnattached("HUAWEISDK", root)->AddComponent<Varn::HUAWEISDKComponent>();
    world.CreateUnattached("OhayooSDK", root)->AddComponent<Varn::OhayooSDKComponent>();
    world.CreateUnattached("XiaoMiSDK", root)->AddComponent<Varn::XiaoMiSDKComponent>();
    world.CreateUnattached("SceneMgr", root)->AddComponent<Varn::SceneComponent>();
    // Comes after the last AddComponent, so the world takes in a finished tree instead of a root
    // whose children are still missing.
    world.Attach(root, nullptr);
    return root;
}

} // namespace test
