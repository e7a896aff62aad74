#pragma once
// Hooks that start or stop the facade's banner and native loops, or request one native, at a
// moment of their object's life. The loops belong to the facade and outlive the hook.
#include "ads/AdEnums.h"

#include "engine/core/Component.h"

// First frame: starts the banner loop unless it runs ("已经启动Loop Banner了").
class LoopBannerStarter : public engine::Component {
    ENGINE_TYPE(LoopBannerStarter, ::engine::Component)
public:
    void Start() override;
};

// First frame: stops the banner loop when it runs ("已经停止了Loop Banner" otherwise).
class LoopBannerCancel : public engine::Component {
    ENGINE_TYPE(LoopBannerCancel, ::engine::Component)
public:
    void Start() override;
};

// First frame: starts the native loop unless it runs ("已经启动LoopNative了").
class LoopNativeStarter : public engine::Component {
    ENGINE_TYPE(LoopNativeStarter, ::engine::Component)
public:
    void Start() override;
};

// First frame: stops the native loop when it runs ("已经停止了Loop Native" otherwise).
class LoopNativeCancel : public engine::Component {
    ENGINE_TYPE(LoopNativeCancel, ::engine::Component)
public:
    void Start() override;
};

// On every enable: starts the banner loop when it is not running.
class LoopBannerOnEnable : public engine::Component {
    ENGINE_TYPE(LoopBannerOnEnable, ::engine::Component)
public:
    void OnEnable() override;
};

// On every enable: starts the native loop when it is not running.
class LoopNativeOnEnable : public engine::Component {
    ENGINE_TYPE(LoopNativeOnEnable, ::engine::Component)
public:
    void OnEnable() override;
};

// On every enable: requests one native advertisement of its kind.
class NativeOnEnable : public engine::Component {
    ENGINE_TYPE(NativeOnEnable, ::engine::Component)
public:
    Varn::AdFrame::NativeType nativeType = Varn::AdFrame::NativeType::Other;
    void OnEnable() override;
};
