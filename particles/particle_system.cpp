#include "particles/particle_system.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/streams.h"
#include "engine/texture_manager.h"
#include "engine/xml_reader.h"
#include "particles/particle_manager.h"
#include "particles/particle_trig.h"
#include "particles/particle_xml.h"
#include "platform/graphics_device.h"

namespace {

constexpr float kParked = -1000.0f;

}  // namespace

// ---------------------------------------------------------------------------------------------

ParticleSystemDesc ParticleSystemDesc::Clone() const {
    ParticleSystemDesc d;
    for (const auto& e : emitters) d.emitters.push_back(e->Clone());
    for (const auto& a : affectors) d.affectors.push_back(a->Clone());
    d.texture = texture;
    d.blendMode = blendMode;
    return d;
}

// ---------------------------------------------------------------------------------------------

CParticleSystem::CParticleSystem(CScene* owner) : CParticleEffect(owner) {
    GetParticleManager()->Register(this);
}

CParticleSystem::~CParticleSystem() {
    ReleaseBuffers();
    emitters.clear();
    affectors.clear();
    GetParticleManager()->Unregister(this);
}

void CParticleSystem::Kill(int) {
    state = -1;
    killed = 1;
}

void CParticleSystem::SetOrigin(float px, float py) {
    origin = Vec2{px, py};
    PlaceEmitters();
}

void CParticleSystem::PlaceEmitters() {
    for (auto& e : emitters) e->position = origin;
}

void CParticleSystem::Start(int die) {
    dieWhenFinished = die;
    for (auto& e : emitters) {
        e->cycle = 0;
        e->cycleTime = 0.0f;
    }
    emitting = 1;
}

void CParticleSystem::CreateBuffers() {
    ReleaseBuffers();
    CGraphicsDevice* d = GetGraphicsDevice();
    if (!d) return;
    vertexBuffer = d->CreateVertexBuffer(kParticleVertexBytes, kVertexColorTexFormat);
    indexBuffer = d->CreateIndexBuffer(kParticleIndexBytes);
    bufferDevice_ = d;
    if (!vertexBuffer || !indexBuffer) {
        ReleaseBuffers();
        return;
    }
    if (auto* v = static_cast<VertexColorTex*>(vertexBuffer->Lock(true))) {
        for (int i = 0; i < 4 * kMaxParticles; ++i)
            v[i] = VertexColorTex{kParked, kParked, 0.0f, 0u, 0.0f, 0.0f};
        vertexBuffer->Unlock();
    }
    if (auto* ix = static_cast<uint16_t*>(indexBuffer->Lock(true))) {
        std::memset(ix, 0, kParticleIndexBytes);
        for (int q = 0; q < kMaxParticles; ++q) {
            const uint16_t b = static_cast<uint16_t>(4 * q);
            uint16_t* o = ix + 6 * q;
            o[0] = static_cast<uint16_t>(b + 2);
            o[1] = static_cast<uint16_t>(b + 1);
            o[2] = static_cast<uint16_t>(b + 3);
            o[3] = b;
            o[4] = static_cast<uint16_t>(b + 3);
            o[5] = static_cast<uint16_t>(b + 1);
        }
        indexBuffer->Unlock();
    }
}

void CParticleSystem::ReleaseBuffers() {
    // Buffers belong to the device that made them; when that device has been replaced (a
    // test's device, a device made anew) they went with it.
    if (bufferDevice_ && bufferDevice_ == GetGraphicsDevice()) {
        if (vertexBuffer) bufferDevice_->ReleaseVertexBuffer(vertexBuffer);
        if (indexBuffer) bufferDevice_->ReleaseIndexBuffer(indexBuffer);
    }
    vertexBuffer = nullptr;
    indexBuffer = nullptr;
    bufferDevice_ = nullptr;
}

void CParticleSystem::WriteQuad(VertexColorTex* v, const Particle& p, QuadCoords* coords,
                                const std::array<float, 2>& turn) const {
    if (!p.alive) {
        for (int i = 0; i < 4; ++i)
            v[i] = VertexColorTex{kParked, kParked, -100.0f, 0u, 0.0f, 0.0f};
        return;
    }
    const float a = p.scale * p.width / 2.0f;
    const float b = p.scale * p.height / 2.0f;
    const Vec2 corner[4] = {{-a, -b}, {a, -b}, {a, b}, {-a, b}};
    const uint32_t color = ParticleColorWord(p.colour);
    // The picture cell of the particle before is mostly this one's too (same emitter).
    QuadCoords& q = *coords;
    if (!q.valid || q.texOffset != p.texOffset || q.width != p.width || q.height != p.height ||
        q.phase != p.phase) {
        const float W = q.imageWidth, H = q.imageHeight;
        const float f =
            std::isfinite(p.phase) && std::fabs(p.phase) < 1.0e7f ? std::trunc(p.phase) : 0.0f;
        q.texOffset = p.texOffset;
        q.width = p.width;
        q.height = p.height;
        q.phase = p.phase;
        q.uLeft = W > 0.0f ? static_cast<float>(p.texOffset) / W : 0.0f;
        q.uRight = W > 0.0f ? (p.width + static_cast<float>(p.texOffset)) / W : 0.0f;
        q.vBottom = H > 0.0f ? (f + 1.0f) * p.height / H : 0.0f;
        q.vTop = H > 0.0f ? f * p.height / H : 0.0f;
        q.valid = true;
    }
    const float us[4] = {q.uLeft, q.uRight, q.uRight, q.uLeft};
    const float vs[4] = {q.vBottom, q.vBottom, q.vTop, q.vTop};
    // The corners turned as RotateVector turns them, with the cosine and sine taken once.
    const float sn = turn[0], cs = turn[1];
    for (int i = 0; i < 4; ++i) {
        const Vec2 r{corner[i].x * cs + corner[i].y * sn, corner[i].y * cs - corner[i].x * sn};
        v[i] = VertexColorTex{r.x + p.position.x, r.y - p.position.y, -100.0f, color, us[i], vs[i]};
    }
}

namespace {

// One affector's turn over the slots: its rule inline in a loop of its own.
template <class Affector>
void ApplyRule(const Affector* a, Particle* slots, int count, float dt, const uint8_t* skip) {
    const int mask = a->mask;
    for (int j = 0; j < count; ++j) {
        if (skip && skip[j]) continue;
        if ((slots[j].mask & mask) == 0) continue;
        a->Rule(&slots[j], dt);
    }
}

}  // namespace

void CParticleSystem::ApplyAffector(const CBaseAffector* a, float dt, const uint8_t* skip) {
    Particle* slots = particles.data();
    // The kind names the class.
    switch (a->Kind()) {
        case AffectorKind::Gravitator:
            ApplyRule(static_cast<const CGravitator*>(a), slots, liveCount, dt, skip);
            break;
        case AffectorKind::Wind:
            ApplyRule(static_cast<const CWind*>(a), slots, liveCount, dt, skip);
            break;
        case AffectorKind::Flasher:
            ApplyRule(static_cast<const CFlasher*>(a), slots, liveCount, dt, skip);
            break;
        case AffectorKind::ChangePhaser:
            ApplyRule(static_cast<const CChangerPhase*>(a), slots, liveCount, dt, skip);
            break;
        case AffectorKind::Accelerator:
            ApplyRule(static_cast<const CAccelerator*>(a), slots, liveCount, dt, skip);
            break;
        case AffectorKind::WeightLoser:
            ApplyRule(static_cast<const CWeightLoser*>(a), slots, liveCount, dt, skip);
            break;
        case AffectorKind::Scaler:
            ApplyRule(static_cast<const CScaler*>(a), slots, liveCount, dt, skip);
            break;
    }
}

ObjectMessage* CParticleSystem::Update(FrameInput* in) {
    CDrawedObject::Update(in);
    const float dt = step * kParticleTimeFactor;

    // Emission.
    int produced = 0;
    if (emitting == 1) {
        bool allFinished = true;
        for (auto& e : emitters) {
            const int answer = finishEmitters == 1 ? -1
                                                   : e->Emit(dt, newParticles.data() + produced,
                                                             kNewParticleSlots - produced);
            if (answer >= 0) {
                allFinished = false;
                produced += answer;
            }
        }
        if (allFinished && noLiveParticle == 1 && dieWhenFinished == 1) Kill();
    }

    // The particle pass. The first affector's turn ages, moves and refills the slots, then
    // each affector acts on every slot in list order, then the last turn writes the quads. A
    // slot that was refilled or parked in the first turn is passed by the first affector only.
    // Each affector's turn is one tight loop with its rule inline.
    VertexColorTex* vertices = nullptr;
    if (vertexBuffer && !affectors.empty())
        vertices = static_cast<VertexColorTex*>(vertexBuffer->Lock(true));
    int used = 0;
    noLiveParticle = 1;
    const size_t affectorCount = affectors.size();
    if (affectorCount > 0) {
        for (int j = 0; j < liveCount; ++j) {
            Particle& p = particles[static_cast<size_t>(j)];
            passedBy_[static_cast<size_t>(j)] = 0;
            p.age += dt;
            if (p.age > p.lifetime) {
                // Spent: a new particle takes the slot, or it is parked.
                passedBy_[static_cast<size_t>(j)] = 1;
                if (used < produced) {
                    p = newParticles[static_cast<size_t>(used)];
                    used += 1;
                } else {
                    p.alive = 0;
                }
                continue;
            }
            noLiveParticle = 0;
            p.position.x += p.velocity.x * dt;
            p.position.y += p.velocity.y * dt;
            if (p.rotate == 1)
                p.angle = p.angle + p.degsec * kParticleTwoPi * dt / 360.0f;
            else if (p.flip == 1)
                p.angle = std::atan2(-p.velocity.x, p.velocity.y);
            else
                p.angle = std::atan2(p.velocity.x, -p.velocity.y);
            // The half of the life picks the range and the point on it; one lerp, no branch.
            const float t = LifeFraction(p);
            const bool late = t > 0.5f;
            const ColorRange& range = late ? p.middleToEnd : p.beginToMiddle;
            p.colour = range.Lerp(late ? 2.0f * t - 1.0f : 2.0f * t);
        }
        for (size_t ai = 0; ai < affectorCount; ++ai)
            ApplyAffector(affectors[ai].get(), dt, ai == 0 ? passedBy_.data() : nullptr);
        if (vertices) {
            QuadCoords coords;
            if (particleTexture) {
                coords.imageWidth = static_cast<float>(particleTexture->imageWidth);
                coords.imageHeight = static_cast<float>(particleTexture->imageHeight);
            }
            // The turns first, in a loop of their own (short, so that many run at once).
            for (int j = 0; j < liveCount; ++j)
                ParticleSinCos(particles[static_cast<size_t>(j)].angle,
                               &turns_[static_cast<size_t>(j)][0],
                               &turns_[static_cast<size_t>(j)][1]);
            for (int j = 0; j < liveCount; ++j)
                WriteQuad(vertices + 4 * j, particles[static_cast<size_t>(j)], &coords,
                          turns_[static_cast<size_t>(j)]);
        }
    }

    // New particles that found no spent slot go to the slots above the high-water mark.
    const int before = liveCount;
    for (int k = used; k < produced && liveCount < kMaxParticles; ++k)
        particles[static_cast<size_t>(liveCount++)] = newParticles[static_cast<size_t>(k)];
    // Their quads are written from the next update on; until then they stay parked (a
    // discarded buffer keeps nothing of its old content).
    if (vertices) {
        for (int j = before; j < liveCount; ++j)
            for (int i = 0; i < 4; ++i)
                vertices[4 * j + i] = VertexColorTex{kParked, kParked, -100.0f, 0u, 0.0f, 0.0f};
        vertexBuffer->Unlock();
    }

    if (killed == 1 && liveCount == 0) state = -1;
    return &message;
}

int CParticleSystem::Draw() {
    // Without affectors no quad is ever written: such a system shows nothing.
    if (!vertexBuffer || !indexBuffer || affectors.empty()) return 1;
    const int n = liveCount == kMaxParticles ? kMaxParticles - 1 : liveCount;
    if (n == 0) return 1;
    CGraphicsDevice* d = bufferDevice_;
    if (!d || d != GetGraphicsDevice()) return 1;
    // A picture that is missing (or named nowhere) shows nothing: untextured, every particle
    // would be a solid square of its colour.
    if (!particleTexture || !particleTexture->texture) return 1;
    d->SetRenderState(RenderState::BlendEnable, 1);
    d->SetRenderState(RenderState::SrcBlend, BlendSrcAlpha);
    d->SetRenderState(RenderState::BlendOp, BlendOpAdd);
    d->SetRenderState(RenderState::DestBlend,
                      blendMode == ParticleBlendNormal ? BlendInvSrcAlpha : BlendDestAlpha);
    float sx = 1.0f, sy = 1.0f;
    if (particleTexture->textureWidth > 0 && particleTexture->textureHeight > 0) {
        sx = static_cast<float>(particleTexture->imageWidth) /
             static_cast<float>(particleTexture->textureWidth);
        sy = static_cast<float>(particleTexture->imageHeight) /
             static_cast<float>(particleTexture->textureHeight);
    }
    d->SetStageState(0, StageState::TransformFlags, TransformCount2);
    d->SetTransform(TransformKind::Texture0, MatrixScaling(sx, sy, 1.0f));
    d->SetTexture(0, particleTexture->texture);
    d->SetTexture(1, nullptr);
    ModulateTextureByVertexColor(d);
    d->SetVertexFormat(kVertexColorTexFormat);
    d->DrawIndexedBufferTriangles(vertexBuffer, indexBuffer, 4 * n, 0, 2 * n);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Particle files.

namespace {

/// Walks a whole document, handing each Parameter, Emiters and Affectors element to the
/// effect, wherever it occurs; the root's name is not examined.
void ReadParticleDocument(CParticleSystem* system, XmlReader* reader, std::string* pictureName) {
    while (reader->read()) {
        if (reader->getNodeType() != irr::io::EXN_ELEMENT) continue;
        if (XmlNameIs(reader, "Parameter")) {
            *pictureName = XmlText(reader, "texture");
            system->blendMode =
                XmlText(reader, "render") == "BLEND" ? ParticleBlendNormal : ParticleBlendAdd;
        } else if (XmlNameIs(reader, "Emiters")) {
            system->ReadEmitters(reader);
        } else if (XmlNameIs(reader, "Affectors")) {
            system->ReadAffectors(reader);
        }
    }
}

}  // namespace

void CParticleSystem::ReadParticleParams(XmlReader* reader, ParticleParams* params) {
    const char* rotate = reader->getAttributeValue("rotate");
    if (!rotate || !*rotate)
        params->rotate = 1;
    else
        params->rotate = std::strtol(rotate, nullptr, 10) == 1 ? 1 : 0;
    params->mask = XmlInt(reader, "mask");
    params->phase = XmlFloat(reader, "phase");
    params->texOffset = XmlInt(reader, "texOffset");
    bool middle = false;
    ReadXmlChildren(reader, [&] {
        if (XmlNameIs(reader, "begincolor")) {
            params->begincolor = ReadXmlColorRange(reader);
        } else if (XmlNameIs(reader, "middlecolor")) {
            params->middlecolor = ReadXmlColorRange(reader);
            middle = true;
        } else if (XmlNameIs(reader, "endcolor")) {
            params->endcolor = ReadXmlColorRange(reader);
        } else if (XmlNameIs(reader, "size")) {
            params->size = ReadXmlPoint(reader);
        } else if (XmlNameIs(reader, "velocity")) {
            params->velocity = ReadXmlRange(reader);
        } else if (XmlNameIs(reader, "weight")) {
            params->weight = ReadXmlRange(reader);
        } else if (XmlNameIs(reader, "lifetime")) {
            params->lifetime = ReadXmlRange(reader);
        } else if (XmlNameIs(reader, "degsec")) {
            params->degsec = ReadXmlRange(reader);
        }
    });
    if (!middle) {
        params->middlecolor.first = (params->begincolor.first + params->endcolor.first) / 2.0f;
        params->middlecolor.second = (params->begincolor.second + params->endcolor.second) / 2.0f;
    }
}

void CParticleSystem::ReadEmitters(XmlReader* reader) {
    // One template for all emitter elements of this list: what a PEP leaves out stays as the
    // previous emitter left it.
    ParticleParams params;
    ReadXmlChildren(reader, [&] {
        const std::string type = XmlText(reader, "type");
        const std::string enable = XmlText(reader, "enable");
        const float starttime = XmlFloat(reader, "starttime");
        const float duaration = XmlFloat(reader, "duaration");
        const int periodic = XmlInt(reader, "periodic");
        const float pps = XmlFloat(reader, "particlePerSecond");
        const float spread = XmlFloat(reader, "spread");
        const float angle = XmlFloat(reader, "angle");
        const float length = XmlFloat(reader, "length");
        const float radius = XmlFloat(reader, "radius");
        const std::string fileName = XmlText(reader, "fileName");
        const bool polyline = type == "POLYLINE";
        Vec2 coord, direction;
        params.SetDefaults();
        ReadXmlChildren(reader, [&] {
            if (XmlNameIs(reader, "coord")) {
                coord = ReadXmlPoint(reader);
            } else if (XmlNameIs(reader, "direction")) {
                if (!polyline) {
                    const Vec2 d = ReadXmlPoint(reader);
                    direction = Vec2{-d.x, -d.y};
                }
            } else if (XmlNameIs(reader, "PEP")) {
                ReadParticleParams(reader, &params);
            }
        });
        const bool enabled = enable.empty() || enable == "1" || type == "FILLCIRCLE";
        if (!enabled) return;
        std::unique_ptr<CBaseEmiter> e;
        if (type == "POINT") {
            e = std::make_unique<CPointEmiter>(params, coord, direction, spread, pps, starttime,
                                               duaration, periodic);
        } else if (type == "LINE") {
            e = std::make_unique<CLineEmiter>(params, coord, angle, length, spread, direction, pps,
                                              starttime, duaration, periodic);
        } else if (type == "CIRCLE") {
            e = std::make_unique<CCircleEmiter>(params, coord, radius, direction, pps, starttime,
                                                duaration, periodic);
        } else if (type == "FILLCIRCLE") {
            e = std::make_unique<CFillCircleEmiter>(params, coord, radius, direction, pps,
                                                    starttime, duaration, periodic);
        } else if (polyline) {
            if (fileName.empty()) return;
            e = std::make_unique<CPolyLineEmiter>(params, coord, fileName, pps, starttime,
                                                  duaration, periodic);
        }
        if (!e) return;
        e->position = origin;
        emitters.push_back(std::move(e));
    });
}

void CParticleSystem::ReadAffectors(XmlReader* reader) {
    ReadXmlChildren(reader, [&] {
        const std::string type = XmlText(reader, "type");
        const int mask = XmlInt(reader, "mask");
        std::unique_ptr<CBaseAffector> a;
        if (type == "GRAVITATOR" || type == "WIND") {
            const float force = XmlFloat(reader, "force");
            Vec2 direction;
            ReadXmlChildren(reader, [&] {
                if (XmlNameIs(reader, "direction")) direction = ReadXmlPoint(reader);
            });
            if (type == "GRAVITATOR")
                a = std::make_unique<CGravitator>(mask, direction, force);
            else
                a = std::make_unique<CWind>(mask, direction, force);
        } else if (type == "FLASHER") {
            a = std::make_unique<CFlasher>(mask, XmlFloat(reader, "amplitude"),
                                           XmlFloat(reader, "frequence"));
        } else if (type == "CHANGEPHASER") {
            a = std::make_unique<CChangerPhase>(mask, XmlFloat(reader, "countchange"),
                                                XmlFloat(reader, "changepersecond"));
        } else if (type == "ACCELERATOR") {
            a = std::make_unique<CAccelerator>(mask, XmlFloat(reader, "force"));
        } else if (type == "WEIGHTLOSER") {
            a = std::make_unique<CWeightLoser>(mask, XmlFloat(reader, "procent"));
        } else if (type == "SCALER") {
            a = std::make_unique<CScaler>(mask, XmlFloat(reader, "min"), XmlFloat(reader, "max"));
        }
        if (a) affectors.push_back(std::move(a));
    });
}

int CParticleSystem::LoadFile(float px, float py, const std::string& fileName) {
    SetPosition(0.0f, 0.0f);
    origin = Vec2{px, py};
    Create("", 1.0f, 1.0f, 0);
    name = fileName;
    noLiveParticle = 0;
    std::string pictureName;
    {
        CStorageStream stream(fileName.c_str());
        if (const std::unique_ptr<XmlReader> reader = CreateXmlReader(stream))
            ReadParticleDocument(this, reader.get(), &pictureName);
    }
    if (!pictureName.empty())
        particleTexture = GetTextureManager()->GetTexture("Graphics\\" + pictureName, 0, 1);
    PlaceEmitters();
    CreateBuffers();
    return 1;
}

ParticleSystemDesc CParticleSystem::GetDesc() const {
    ParticleSystemDesc d;
    for (const auto& e : emitters) d.emitters.push_back(e->Clone());
    for (const auto& a : affectors) d.affectors.push_back(a->Clone());
    d.texture = particleTexture;
    d.blendMode = blendMode;
    d.name = name;
    return d;
}

int CParticleSystem::InitFromDesc(float px, float py, ParticleSystemDesc desc) {
    SetPosition(0.0f, 0.0f);
    origin = Vec2{px, py};
    Create("", 1.0f, 1.0f, 0);
    particleTexture = desc.texture;
    blendMode = desc.blendMode;
    name = std::move(desc.name);
    for (auto& e : desc.emitters) emitters.push_back(std::move(e));
    for (auto& a : desc.affectors) affectors.push_back(std::move(a));
    PlaceEmitters();
    CreateBuffers();
    noLiveParticle = 0;
    return 1;
}
