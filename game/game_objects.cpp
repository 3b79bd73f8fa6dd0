#include "game/game_objects.h"

#include "engine/object_factory.h"
#include "engine/object_type.h"
#include "game/ball.h"
#include "game/down_menu.h"
#include "game/hint.h"
#include "game/scale.h"
#include "game/traveler.h"

void RegisterGameObjects() {
    (void)RegisterObjectClass<CBall>(TypeBall);
    (void)RegisterObjectClass<CTraveler>(TypeTraveler);
    (void)RegisterObjectClass<CDownMenu>(TypeDownMenu);
    (void)RegisterObjectClass<CScale>(TypeScale);
    (void)RegisterObjectClass<CHint>(TypeHint);
}
