// The behaviour step.
#include "client/client.h"
#include "opponents/opponents.h"

void StepActor(Actor&) {}
