// The object factory's class table: which class the scene builds for each ObjectType.
#pragma once

class CGameObject;
class CScene;

/// A new object of the class registered for type, constructed with the scene as its only
/// argument; null for a type without a class (5, 8, outside 1 to 50, or a class that is not
/// registered). The caller (CScene::CreateObject) sets its param, type and layer.
CGameObject* MakeSceneObject(CScene* scene, int type);

/// True when the factory has a class for type.
bool IsKnownObjectType(int type);
