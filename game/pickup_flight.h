// The flight the pick-ups share: frame, gravity, the bounce off the screen's sides, the loss
// below its bottom and the catch by the launcher's box.
#pragma once

#include "engine/vec2.h"

class CDrawedObject;
class CParticleSystem;
struct FrameInput;

/// The score a caught pick-up adds.
constexpr int kPickupScore = 500;

enum class PickupStep { Flying, Lost, Caught };

/// One frame of a pick-up whose base update has run: the trail follows, the state becomes the
/// frame (0..19), velocity and position advance, the sides bounce. Lost below y = 600 (a lost
/// pick-up is never also caught), Caught inside the catch box of the frame's launcher point;
/// in both cases the trail fades out. The caller adds what the catch gives and kills the
/// pick-up.
PickupStep StepPickup(CDrawedObject* object, CParticleSystem* trail, Vec2* velocity,
                      Vec2 acceleration, const FrameInput* input);
