// CBaseMenu (ObjectType 13): a plain drawable panel. No window of the game creates one; the type
// is kept so that the factory knows every class of the object table.
#pragma once

#include "engine/drawed_object.h"

class CBaseMenu : public CDrawedObject {
public:
    explicit CBaseMenu(CScene* scene) : CDrawedObject(scene) {}
    ~CBaseMenu() override;
};
