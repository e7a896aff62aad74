#pragma once
// TotemManager: registers the level's totems by index, accepts activations only in order
// (0, 1, 2, ...), shows the next totem and moves the lightning marker over it. Once the
// totem with index 6 is active the death zone is armed. The first manager created is
// Instance() for the death zone and the progress label.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/physics/LayerMask.h"

#include <glm/vec3.hpp>

#include <map>
#include <string>
#include <vector>

class Totem;

class TotemManager : public engine::Component {
    ENGINE_TYPE(TotemManager, ::engine::Component)
public:
    // The first manager created that is still alive, or nullptr.
    static TotemManager* Instance() { return instance.Get(); }

    void Awake() override;

    // A totem reports its activation; out-of-order reports are logged and change nothing.
    void OnTotemActivated(Totem* totem, int index);
    // Registers the sequence once (later calls do nothing).
    void InitializeTotems();
    // Moves the lightning marker to a world position (nothing without a marker template).
    void CreateLightning(glm::vec3 targetPosition);

    int CurrentActiveIndex() const { return currentActiveIndex; }
    int SequenceLength() const { return static_cast<int>(totemSequence.size()); }
    // The registered totem of an index, or nullptr.
    Totem* RegisteredTotem(int index) const;
    engine::GameObject* Lightning() const { return lightning.Get(); }

    std::string lightningTemplate; // template of the lightning marker
    std::vector<engine::Ref<Totem>> totemSequence;
    bool initializeOnAwake = true;
    // Kept for the content; nothing reads them and the marker harms nothing.
    float lightningDuration = 2.0f;
    float lightningHeight = 20.0f;
    engine::LayerMask enemyLayer;
    float damageRadius = 3.0f;

private:
    engine::Routine MoveMarkerTo(int index);

    static inline engine::Ref<TotemManager> instance;
    engine::Ref<engine::GameObject> lightning;
    std::map<int, engine::Ref<Totem>> totems;
    int currentActiveIndex = -1;
    bool isInitialized = false;
};
