/*
 * Maps type numbers to maker functions: registration fills a slot, and creation looks it up and
 * calls it. Both share one table, which starts with the engine's own classes.
 */
#include "engine/object_factory.h"

#include "engine/drawed_object.h"
#include "engine/font.h"
#include "engine/object_type.h"
#include "engine/pointer.h"

namespace {

template <class T>
CGameObject* Make(CScene* scene) {
    // A failed allocation gives null instead of throwing, so a null result need not mean an
    // unregistered type.
    return new (std::nothrow) T(scene);
}

/// The table, indexed by type number; the engine's own classes are there from the start.
struct ClassTable {
    ObjectMaker makers[kLastObjectType + 1] = {};
    ClassTable() {
        makers[TypeFont] = Make<CFont>;
        makers[TypeDrawedObject] = Make<CDrawedObject>;
        makers[TypeCursor] = Make<CCursor>;
    }
};

// Built on first use, so a registration made during static initialisation still finds a
// constructed table.
ClassTable& Table() {
    static ClassTable table;
    return table;
}

ObjectMaker Lookup(int type) {
    if (type < kFirstObjectType || type > kLastObjectType) return nullptr;
    return Table().makers[type];
}

}  // namespace

bool RegisterObjectType(int type, ObjectMaker make) {
    if (type < kFirstObjectType || type > kLastObjectType) return false;
    if (type == TypeCoolChain || type == TypeUnused8) return false;
    Table().makers[type] = make;
    return true;
}

CGameObject* MakeSceneObject(CScene* scene, int type) {
    ObjectMaker make = Lookup(type);
    return make ? make(scene) : nullptr;
}

ObjectMaker RegisteredObjectMaker(int type) {
    return Lookup(type);
}
