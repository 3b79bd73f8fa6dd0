/*
 * Binds the game play's type ids to the classes the scene's factory builds for them, so that code
 * can ask a scene for an object by id alone. It has to run before the first such request:
 * StartLightning, for one, creates its object by TypeLightning and expects a CLightning back.
 */
#include "game/game_objects.h"

#include "engine/object_factory.h"
#include "engine/object_type.h"
#include "game/ball.h"
#include "game/coin.h"
#include "game/crystal.h"
#include "game/down_menu.h"
#include "game/explode_ball.h"
#include "game/fire_ball.h"
#include "game/hint.h"
#include "game/kolodec.h"
#include "game/lightning.h"
#include "game/one_lightning.h"
#include "game/scale.h"
#include "game/scorpion.h"
#include "game/small_crystal.h"
#include "game/snake_part.h"
#include "game/traveler.h"

void RegisterGameObjects() {
    (void)RegisterObjectClass<CBall>(TypeBall);
    (void)RegisterObjectClass<CTraveler>(TypeTraveler);
    (void)RegisterObjectClass<CDownMenu>(TypeDownMenu);
    (void)RegisterObjectClass<CScale>(TypeScale);
    (void)RegisterObjectClass<CHint>(TypeHint);
    (void)RegisterObjectClass<CSnakePart>(TypeSnakePart);
    (void)RegisterObjectClass<CKolodec>(TypeKolodec);
    (void)RegisterObjectClass<CExplodeBall>(TypeExplodeBall);
    (void)RegisterObjectClass<CCoin>(TypeCoin);
    (void)RegisterObjectClass<CFireBall>(TypeFireBall);
    (void)RegisterObjectClass<CScorpion>(TypeScorpion);
    (void)RegisterObjectClass<CLightning>(TypeLightning);
    (void)RegisterObjectClass<COneLightning>(TypeOneLightning);
    (void)RegisterObjectClass<CCrystal>(TypeCrystal);
    (void)RegisterObjectClass<CSmallCrystal>(TypeSmallCrystal);
    // Passing the function as a pointer lets the caller start a lightning without knowing its
    // class.
    SetLightningStarter(&StartLightning);  // the launcher's lightning shot
}
