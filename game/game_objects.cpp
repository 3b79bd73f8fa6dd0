#include "game/game_objects.h"

#include "engine/object_factory.h"
#include "engine/object_type.h"
#include "game/ball.h"

void RegisterGameObjects() {
    (void)RegisterObjectClass<CBall>(TypeBall);
}
