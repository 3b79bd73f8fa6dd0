#include "level/level_objects.h"

#include "engine/object_factory.h"
#include "engine/object_type.h"
#include "level/fish.h"
#include "level/scenery.h"

void RegisterLevelObjects() {
    (void)RegisterObjectClass<CBackGround>(TypeBackGround);
    (void)RegisterObjectClass<CBackGroundBig>(TypeBackGroundBig);
    (void)RegisterObjectClass<CBackGroundPart>(TypeBackGroundPart);
    (void)RegisterObjectClass<CCommonShadow>(TypeCommonShadow);
    (void)RegisterObjectClass<CWater>(TypeWater);
    (void)RegisterObjectClass<CBackGroundMask>(TypeBackGroundMask);
    (void)RegisterObjectClass<CFish>(TypeFish);
    (void)RegisterObjectClass<CFlash>(TypeFlash);
}
