// The game library linked into the core, as the run driver's module.
#pragma once

#include "module/session.h"

const LinkedGame& TheLinkedGame();
