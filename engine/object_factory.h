// The object factory's class table: which class the scene builds for each ObjectType. The
// engine knows only its own classes; every subsystem above it registers its types once at
// start-up (the top of the program calls each subsystem's registration function), so the
// engine never includes the code of the layers above it.
#pragma once

#include <new>

class CGameObject;
class CScene;

/// Builds a new object of one class with the scene as its only constructor argument.
using ObjectMaker = CGameObject* (*)(CScene* scene);

/// Registers the class built for type, replacing an earlier registration. Types outside 1 to
/// 50, and 5 (chains, built by the scene itself) and 8 (no class), are refused: false.
[[nodiscard]] bool RegisterObjectType(int type, ObjectMaker make);

/// RegisterObjectType for class T, constructed as T(scene).
template <class T>
bool RegisterObjectClass(int type) {
    return RegisterObjectType(
        type, [](CScene* scene) -> CGameObject* { return new (std::nothrow) T(scene); });
}

/// A new object of the class registered for type, constructed with the scene as its only
/// argument; null for a type without a class (5, 8, outside 1 to 50, or a class that is not
/// registered). The caller (CScene::CreateObject) sets its param, type and layer.
CGameObject* MakeSceneObject(CScene* scene, int type);

/// The maker registered for type (null when none), so that a test can put a stand-in class in
/// its place and restore the real one afterwards.
ObjectMaker RegisteredObjectMaker(int type);
