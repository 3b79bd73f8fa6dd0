/*
 * Advances a pick-up by one frame and reports whether it still flies, was lost or was caught,
 * calling FadeOutTrail in the last two cases.
 */
#include "game/pickup_flight.h"

#include "engine/drawed_object.h"
#include "engine/frame_input.h"
#include "game/pickup.h"
#include "particles/particle_system.h"

PickupStep StepPickup(CDrawedObject* o, CParticleSystem* trail, Vec2* velocity, Vec2 acceleration,
                      const FrameInput* input) {
    if (trail) trail->SetPosition(o->x, o->y);
    int n = static_cast<int>(o->age * 60.0f);
    // A negative state marks a killed object, so the frame must not go below 0. At age 0.5 n is
    // 30, which gives frame 10.
    if (n < 0) n = 0;
    n %= 20;
    o->state = n;

    const float dt = o->step > 0.0f ? o->step : 0.0f;
    velocity->x += acceleration.x * 6.0f * dt;
    velocity->y += acceleration.y * 6.0f * dt;
    float px = o->x + velocity->x * dt;
    const float py = o->y + velocity->y * dt;
    if (px < 0.0f) {
        px = -px;
        velocity->x = -velocity->x;
    } else if (px > 800.0f) {
        // Mirrors the overshoot: 803 becomes 797.
        px = 1600.0f - px;
        velocity->x = -velocity->x;
    }
    o->SetPosition(px, py);

    if (py > 600.0f) {
        FadeOutTrail(trail);
        return PickupStep::Lost;
    }
    if (input && InCatchBox(px, py, input->launcherX, input->launcherY)) {
        FadeOutTrail(trail);
        return PickupStep::Caught;
    }
    return PickupStep::Flying;
}
