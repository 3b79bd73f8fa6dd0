// What the balls and chains need of the pick-ups they throw (coins and crystals): each is
// created through the scene's factory and started with its position and velocity. The pick-up
// classes (CCoin, CCrystal, CSmallCrystal) derive from CPickup.
#pragma once

#include "engine/drawed_object.h"

class CParticleSystem;

/// The layer pick-ups fly on.
constexpr int kPickupLayer = 12;

class CPickup : public CDrawedObject {
public:
    using CDrawedObject::CDrawedObject;
    /// Starts the flight at (x, y) with velocity (vx, vy) in units per second. arg is the
    /// pick-up's own argument: whether a coin plays its sound, a crystal's colour index.
    virtual void Init(float x, float y, float vx, float vy, int arg) = 0;
};

/// Creates a pick-up of the object type on layer 12 and starts it. Null, and no object left
/// behind, when the factory has no pick-up class for the type.
CPickup* ThrowPickup(CScene* scene, int type, float x, float y, float vx, float vy, int arg);

/// The launcher's catch box: |x - launcherX| < 78 and |y - launcherY| < 33, both strict.
/// Coins, crystals and the boss's projectiles are caught by it.
bool InCatchBox(float x, float y, float launcherX, float launcherY);

/// A trail that should go: it emits no more, lets its live particles fade and then removes
/// itself. Null does nothing.
void FadeOutTrail(CParticleSystem* trail);
