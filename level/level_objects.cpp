/*
 * Registers the scenery classes with the object factory and installs the callbacks through which
 * lower layers reach the level data; it has to run before those layers need either.
 */
#include "level/level_objects.h"

#include "engine/base_mode.h"
#include "engine/object_factory.h"
#include "engine/object_type.h"
#include "level/fish.h"
#include "level/level_elements.h"
#include "level/level_table.h"
#include "level/scenery.h"
#include "player/level_services.h"

void RegisterLevelObjects() {
    (void)RegisterObjectClass<CBackGround>(TypeBackGround);
    (void)RegisterObjectClass<CBackGroundBig>(TypeBackGroundBig);
    (void)RegisterObjectClass<CBackGroundPart>(TypeBackGroundPart);
    (void)RegisterObjectClass<CCommonShadow>(TypeCommonShadow);
    (void)RegisterObjectClass<CWater>(TypeWater);
    (void)RegisterObjectClass<CBackGroundMask>(TypeBackGroundMask);
    (void)RegisterObjectClass<CFish>(TypeFish);
    (void)RegisterObjectClass<CFlash>(TypeFlash);

    SetLevelElementLoader(LoadLevelElements);
    LevelServices services;
    // Looks the level up at each call, so the flask values follow the current level and
    // difficulty.
    services.flaskParams = [] {
        const DifficultyParams& params = GetCurrentLevel().GetDifficultyParams();
        return FlaskParams{params.INC_KOLBA, params.SCORE_LEVEL};
    };
    services.profileRead = [](CPlayerProfile& profile) {
        ApplyStartLevel(profile, GetLevelTable());
    };
    SetLevelServices(std::move(services));
}
