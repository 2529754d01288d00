/*
 * Registers TaskHandler under the name that scene files use.
 */
#include "game/core/register.h"

#include "engine/core/reflect.h"
#include "game/core/task_handler.h"

void RegisterGameCoreComponents(cw::Registry& r) { r.Add<TaskHandler>("TaskHandler"); }
