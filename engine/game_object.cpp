/*
 * Turns the frame's time into each object's own step and age, until Kill makes state negative.
 */
#include "engine/game_object.h"

#include "engine/frame_input.h"

CGameObject::CGameObject(CScene* owner) : scene(owner) {
    timeScale.value = 1.0f;
    timeScale.target = 1.0f;
    timeScale.speed = 0.5f;
}

CGameObject::~CGameObject() = default;

ObjectMessage* CGameObject::Update(FrameInput* in) {
    if (state < 0) return &message;
    timeScale.target = 1.0f;
    timeScale.Start();
    input = in;
    const float now = in ? in->time : 0.0f;
    if (lastTime < 0.0f || (in && in->resumed == 1)) lastTime = now;
    step = now - lastTime;
    if (step > 1.0f) step = 0.0f;
    // Scaling follows the cutoff, so the limit applies to unscaled time: 0.5 s at scale 0.5 adds
    // 0.25 to age.
    step *= timeScale.value;
    age += step;
    lastTime = now;
    message.enabled = enabled;
    message.sender = this;
    return &message;
}

void CGameObject::Kill(int) {
    state = -1;
}
