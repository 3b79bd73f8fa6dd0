#include "engine/object_factory.h"

#include "engine/drawed_object.h"
#include "engine/font.h"
#include "engine/object_type.h"
#include "engine/pointer.h"
#include "level/fish.h"
#include "level/scenery.h"
#include "particles/particle_system.h"

#include <new>

// Classes of the scene objects. A class joins the factory with one line in the table below
// (and its header in this list).

namespace {

using Maker = CGameObject* (*)(CScene*);

template <class T>
CGameObject* Make(CScene* scene) {
    return new (std::nothrow) T(scene);
}

struct Registration {
    int type;
    Maker make;
};

// One line per class: { type number, Make<class> }.
constexpr Registration kClasses[] = {
    {TypeFont, Make<CFont>},
    {TypeDrawedObject, Make<CDrawedObject>},
    {TypeCursor, Make<CCursor>},
    {TypeBackGround, Make<CBackGround>},
    {TypeBackGroundBig, Make<CBackGroundBig>},
    {TypeBackGroundPart, Make<CBackGroundPart>},
    {TypeParticleSystem, Make<CParticleSystem>},
    {TypeCommonShadow, Make<CCommonShadow>},
    {TypeWater, Make<CWater>},
    {TypeBackGroundMask, Make<CBackGroundMask>},
    {TypeFish, Make<CFish>},
    {TypeFlash, Make<CFlash>},
};

Maker Lookup(int type) {
    if (type < kFirstObjectType || type > kLastObjectType) return nullptr;
    for (const Registration& r : kClasses)
        if (r.type == type) return r.make;
    return nullptr;
}

}  // namespace

CGameObject* MakeSceneObject(CScene* scene, int type) {
    Maker make = Lookup(type);
    return make ? make(scene) : nullptr;
}

bool IsKnownObjectType(int type) {
    return Lookup(type) != nullptr;
}
