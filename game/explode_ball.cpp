#include "game/explode_ball.h"

#include "engine/frame_input.h"
#include "engine/object_type.h"

namespace {
constexpr int kFrames = 20;
constexpr float kFramesPerSecond = 19.0f;
}  // namespace

CExplodeBall::CExplodeBall(CScene* owner) : CEffect(owner) {
    type = TypeExplodeBall;
}

ObjectMessage* CExplodeBall::Update(FrameInput* in) {
    if (state < 0) return CGameObject::Update(in);
    CGameObject::Update(in);
    if (startTime < 0.0f) startTime = in ? in->time : 0.0f;
    const int f = static_cast<int>(age * kFramesPerSecond);
    // The explosion ends once it has shown its last frame, however long the frames were: a
    // frame step that jumps past frame 20 ends it as well.
    if (f >= kFrames) {
        Kill();
        return &message;
    }
    state = f;
    sourceY = width * static_cast<float>(f);
    return &message;
}
