/*
 * Adds up game time and destroys its own object in the first update where the total reaches
 * `seconds`.
 */
#include "gameplay/DestroyAfter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

ENGINE_REFLECT(DestroyAfter) {
    Field("seconds", &DestroyAfter::seconds);
    Field("elapsed", &DestroyAfter::elapsed);
}

void DestroyAfter::Update() {
    elapsed += engine::Time::DeltaTime();
    if (elapsed >= seconds) engine::World::Current().Destroy(GetGameObject());
}
