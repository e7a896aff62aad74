#pragma once
// The player's three balances. The values are fixed: content stores them as integers.
#include "engine/core/EnumValues.h"

#include <cstdint>

enum class CurrencyType : int32_t {
    Coin = 0,
    Power = 1, // stamina
    Diamond = 2,
};
ENGINE_ENUM_VALUES(CurrencyType, Coin, Power, Diamond);
