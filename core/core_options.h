// The core options: their keys, the values the frontend offers, and the
// settings a set of values chooses.
#pragma once

#include <functional>
#include <string>

#include "core/core_game.h"
#include "core/frontend_api.h"

// The options as the frontend's SET_VARIABLES wants them, ending with a
// pair of nulls; the array lives as long as the core.
const retro_variable* CoreOptionList();

// The settings from the values `get` reports by key (null when the frontend
// has none); unknown values keep the default.
CoreSettings ReadCoreSettings(const std::function<const char*(const char* key)>& get);
