#include "game/one_lightning.h"

#include <cmath>

#include "engine/frame_input.h"
#include "engine/object_type.h"
#include "particles/particle_manager.h"

namespace {
constexpr float kLife = 0.3f;
constexpr float kHalfLength = 264.0f;
constexpr float kCone = 0.95f;
}  // namespace

bool BoltReaches(Vec2 origin, float angle, Vec2 l) {
    const Vec2 n = Vec2Normalize(Vec2{l.x - origin.x, l.y - origin.y});
    const Vec2 d = RotateVector(Vec2{0.0f, 1.0f}, angle);
    return n.x * d.x + n.y * d.y > kCone;
}

COneLightning::COneLightning(CScene* owner) : CDrawedObject(owner) {
    type = TypeOneLightning;
}

int COneLightning::Init(float px, float py, float a) {
    Create("Graphics\\Lighting_line.tga", 52.0f, 528.0f, 0);
    const Vec2 o = RotateVector(Vec2{0.0f, kHalfLength}, a);
    SetPosition(px + o.x, py + o.y);
    boltAngle = a;
    origin = Vec2{px, py};
    struck = 0;
    return 1;
}

ObjectMessage* COneLightning::Update(FrameInput* in) {
    if (state < 0) return CGameObject::Update(in);
    // The hit is reported in the one pass in which it happens: a bolt the level has not killed
    // yet does not report it again in every later pass.
    message.posted = 0;
    // Five frames side by side; the last stays up to the end rather than reading past the strip.
    int f = static_cast<int>(age * 5.0f / kLife);
    if (f > 4) f = 4;
    if (f < 0) f = 0;
    sourceX = width * static_cast<float>(f);
    CDrawedObject::Update(in);
    if (age > kLife) Kill();
    if (in && struck == 0 && BoltReaches(origin, boltAngle, Vec2{in->launcherX, in->launcherY})) {
        struck = 1;
        message.enabled = enabled;
        message.posted = 1;
        message.senderParam = param;
        message.senderState = state;
        message.messageClass = BossShotHit;
        message.value = 0;
        message.code = 0;
        message.extra = 1;
        message.sender = this;
        GetParticleManager()->CreateParticleSystem("Particles\\explodetrav_5.prs", 13,
                                                   in->launcherX, in->launcherY);
    }
    return &message;
}

int COneLightning::Render() {
    angle = boltAngle;
    return CDrawedObject::Render();
}
