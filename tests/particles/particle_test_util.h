// Shared pieces of the particle tests: a particle template and a driven clock.
#pragma once

#include "engine/frame_input.h"
#include "particles/emiters.h"

inline ParticleParams SimpleParams(float lifetime = 100.0f) {
    ParticleParams p;
    p.velocity = {1.0f, 1.0f};
    p.weight = {1.0f, 1.0f};
    p.lifetime = {lifetime, lifetime};
    p.begincolor = {ColorRGBA(1, 1, 1, 1), ColorRGBA(1, 1, 1, 1)};
    p.middlecolor = p.begincolor;
    p.endcolor = p.begincolor;
    p.size = {10.0f, 10.0f};
    p.mask = 1;
    p.rotate = 1;
    return p;
}

/// Game time advanced by a fixed step per frame; an object's first update has step 0.
struct Clock {
    FrameInput input;
    FrameInput* Next(float seconds) {
        input.time += seconds;
        input.frameCount += 1;
        return &input;
    }
};
