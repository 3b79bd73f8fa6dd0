#include "game/game_objects.h"

void RegisterGameObjects() {}
