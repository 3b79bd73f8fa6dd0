/*
 * Starts a small crystal through CCrystal's Start with its own picture and size 18.
 */
#include "game/small_crystal.h"

#include "engine/object_type.h"

CSmallCrystal::CSmallCrystal(CScene* owner) : CCrystal(owner) {
    type = TypeSmallCrystal;
}

void CSmallCrystal::Init(float px, float py, float vx, float vy, int c) {
    Start("Graphics\\Small_Kristals.tga", 18.0f, px, py, vx, vy, c);
}
