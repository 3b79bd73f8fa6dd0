#include "particles/particle_system.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "engine/streams.h"
#include "engine/texture_manager.h"
#include "engine/xml_reader.h"
#include "particles/particle_manager.h"
#include "particles/particle_trig.h"
#include "particles/particle_xml.h"
#include "platform/graphics_device.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace {

/// ParticleColorWord, the four channels at once.
inline uint32_t ColorWord(const ColorRGBA& c) {
#if defined(__SSE2__)
    const __m128 rgba = _mm_loadu_ps(&c.r);
    const __m128 bgra = _mm_shuffle_ps(rgba, rgba, _MM_SHUFFLE(3, 0, 1, 2));
    const __m128 scaled =
        _mm_add_ps(_mm_mul_ps(_mm_set1_ps(255.0f), Clamp4(bgra)), _mm_set1_ps(0.5f));
    const __m128i v = _mm_cvttps_epi32(scaled);  // 0 to 255, truncated as the cast does
    const __m128i words = _mm_packs_epi32(v, v);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
#else
    return ParticleColorWord(c);
#endif
}

/// Slots ahead whose bytes are asked for while the pass works on one (the first turn misses
/// the cache on most slots: 30 effects do not fit in it).
constexpr int kPrefetchAhead = 8;

/// Asks for the cache lines of bytes [p, p + n).
inline void Prefetch(const void* p, size_t n) {
    const char* c = static_cast<const char*>(p);
    for (size_t i = 0; i < n; i += 64) __builtin_prefetch(c + i);
    __builtin_prefetch(c + n - 1);
}

/// The four vertices of a parked quad.
inline void WriteParked(VertexColorTex* v) {
    for (int i = 0; i < 4; ++i) v[i] = VertexColorTex{kParked, kParked, -100.0f, 0u, 0.0f, 0.0f};
}

}  // namespace

inline bool CParticleSystem::TakeCell(QuadCoords* coords, const Particle& p) {
    // The picture cell of the particle before is mostly this one's too (same emitter).
    QuadCoords& q = *coords;
    if (q.valid && q.texOffset == p.texOffset && q.width == p.width && q.height == p.height &&
        q.phase == p.phase)
        return false;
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
    return true;
}

void CParticleSystem::WriteQuad(VertexColorTex* v, const Particle& p, QuadCoords* coords,
                                const std::array<float, 2>& turn) const {
    if (!p.alive) {
        WriteParked(v);
        return;
    }
    const float a = p.scale * p.width / 2.0f;
    const float b = p.scale * p.height / 2.0f;
    const uint32_t color = ColorWord(p.colour);
    TakeCell(coords, p);
    const QuadCoords& q = *coords;
    // The corners (-a, -b), (a, -b), (a, b), (-a, b) turned as RotateVector turns them, with
    // the cosine and sine taken once.
    const float sn = turn[0], cs = turn[1];
#if defined(__SSE2__)
    const __m128 x = _mm_setr_ps(-a, a, a, -a), y = _mm_setr_ps(-b, -b, b, b);
    const __m128 vsn = _mm_set1_ps(sn), vcs = _mm_set1_ps(cs);
    const __m128 rx = _mm_add_ps(_mm_mul_ps(x, vcs), _mm_mul_ps(y, vsn));
    const __m128 ry = _mm_sub_ps(_mm_mul_ps(y, vcs), _mm_mul_ps(x, vsn));
    const __m128 vx = _mm_add_ps(rx, _mm_set1_ps(p.position.x));
    const __m128 vy = _mm_sub_ps(ry, _mm_set1_ps(p.position.y));
    const __m128 us = _mm_setr_ps(q.uLeft, q.uRight, q.uRight, q.uLeft);
    const __m128 vs = _mm_setr_ps(q.vBottom, q.vBottom, q.vTop, q.vTop);
    // z and the colour word side by side (moved as bits, never computed with).
    const __m128 zc = _mm_castsi128_ps(_mm_setr_epi32(
        static_cast<int32_t>(std::bit_cast<uint32_t>(-100.0f)), static_cast<int32_t>(color),
        static_cast<int32_t>(std::bit_cast<uint32_t>(-100.0f)), static_cast<int32_t>(color)));
    const __m128 xy01 = _mm_unpacklo_ps(vx, vy), xy23 = _mm_unpackhi_ps(vx, vy);
    const __m128 uv01 = _mm_unpacklo_ps(us, vs), uv23 = _mm_unpackhi_ps(us, vs);
    // Four 24-byte vertices are six 16-byte stores.
    float* o = &v[0].x;
    _mm_storeu_ps(o + 0, _mm_movelh_ps(xy01, zc));
    _mm_storeu_ps(o + 4, _mm_shuffle_ps(uv01, xy01, _MM_SHUFFLE(3, 2, 1, 0)));
    _mm_storeu_ps(o + 8, _mm_movehl_ps(uv01, zc));
    _mm_storeu_ps(o + 12, _mm_movelh_ps(xy23, zc));
    _mm_storeu_ps(o + 16, _mm_shuffle_ps(uv23, xy23, _MM_SHUFFLE(3, 2, 1, 0)));
    _mm_storeu_ps(o + 20, _mm_movehl_ps(uv23, zc));
#else
    const Vec2 corner[4] = {{-a, -b}, {a, -b}, {a, b}, {-a, b}};
    const float us[4] = {q.uLeft, q.uRight, q.uRight, q.uLeft};
    const float vs[4] = {q.vBottom, q.vBottom, q.vTop, q.vTop};
    for (int i = 0; i < 4; ++i) {
        const Vec2 r{corner[i].x * cs + corner[i].y * sn, corner[i].y * cs - corner[i].x * sn};
        v[i] = VertexColorTex{r.x + p.position.x, r.y - p.position.y, -100.0f, color, us[i], vs[i]};
    }
#endif
}

namespace {

// One affector's turn over a run of slots: its rule inline in a loop of its own.
template <class Affector>
void ApplyRule(const Affector* a, Particle* slots, int count, float dt, const uint8_t* skip) {
    const int mask = a->mask;
    for (int j = 0; j < count; ++j) {
        if (skip && skip[j]) continue;
        if ((slots[j].mask & mask) == 0) continue;
        a->Rule(&slots[j], dt);
    }
}

#if defined(__SSE2__)

/// Where four arguments fall in the sine table, as ParticleSinCos finds it: the entry and
/// the fraction towards the next. False when an argument lies beyond the table's range or is
/// no number (ParticleSinCos then goes to the C library: the caller takes such a group one
/// by one).
struct TableSpots {
    alignas(16) int32_t entry[4];
    __m128 fraction;
};

inline bool FindTableSpots(__m128 x, TableSpots* out) {
    using namespace particle_trig;
    const __m128d perRadian = _mm_set1_pd(kSteps / kTwoPi);
    const __m128d lo = _mm_mul_pd(_mm_cvtps_pd(x), perRadian);
    const __m128d hi = _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(x, x)), perRadian);
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    const __m128d limit = _mm_set1_pd(1.0e6 * (kSteps / kTwoPi));
    const int inside = _mm_movemask_pd(_mm_cmplt_pd(_mm_and_pd(lo, magnitude), limit)) &
                       _mm_movemask_pd(_mm_cmplt_pd(_mm_and_pd(hi, magnitude), limit));
    if (inside != 3) return false;
    // Inside the range every step count fits 32 bits: truncated, then rounded down.
    const __m128d one = _mm_set1_pd(1.0);
    __m128d wholeLo = _mm_cvtepi32_pd(_mm_cvttpd_epi32(lo));
    __m128d wholeHi = _mm_cvtepi32_pd(_mm_cvttpd_epi32(hi));
    wholeLo = _mm_sub_pd(wholeLo, _mm_and_pd(_mm_cmplt_pd(lo, wholeLo), one));
    wholeHi = _mm_sub_pd(wholeHi, _mm_and_pd(_mm_cmplt_pd(hi, wholeHi), one));
    out->fraction =
        _mm_movelh_ps(_mm_cvtpd_ps(_mm_sub_pd(lo, wholeLo)), _mm_cvtpd_ps(_mm_sub_pd(hi, wholeHi)));
    const __m128i whole = _mm_unpacklo_epi64(_mm_cvttpd_epi32(wholeLo), _mm_cvttpd_epi32(wholeHi));
    _mm_store_si128(reinterpret_cast<__m128i*>(out->entry),
                    _mm_and_si128(whole, _mm_set1_epi32(kSteps - 1)));
    return true;
}

/// The table's value at the four spots, `ahead` entries on (0: sine, a quarter: cosine).
inline __m128 TableAt(const TableSpots& at, int ahead) {
    const float* t = particle_trig::kTable.data() + ahead;
    const __m128 v0 = _mm_setr_ps(t[at.entry[0]], t[at.entry[1]], t[at.entry[2]], t[at.entry[3]]);
    const __m128 v1 =
        _mm_setr_ps(t[at.entry[0] + 1], t[at.entry[1] + 1], t[at.entry[2] + 1], t[at.entry[3] + 1]);
    return _mm_add_ps(v0, _mm_mul_ps(_mm_sub_ps(v1, v0), at.fraction));
}

/// Which of four slots from j on an affector acts on: bit l for slot j + l.
inline int ActingLanes(const Particle* slots, int j, int mask, const uint8_t* skip) {
    int lanes = 0;
    for (int l = 0; l < 4; ++l)
        if ((!skip || !skip[j + l]) && (slots[j + l].mask & mask) != 0) lanes |= 1 << l;
    return lanes;
}

/// One float field of four particles side by side.
#define VL_GATHER4(slots, j, field)                                                 \
    _mm_setr_ps((slots)[(j)].field, (slots)[(j) + 1].field, (slots)[(j) + 2].field, \
                (slots)[(j) + 3].field)

/// The flasher four slots at a time: the same sums as CFlasher::Rule, lane by lane.
template <>
void ApplyRule(const CFlasher* a, Particle* slots, int count, float dt, const uint8_t* skip) {
    const int mask = a->mask;
    int j = 0;
    if (a->frequence != 0.0f) {
        const __m128 frequence = _mm_set1_ps(a->frequence), pi = _mm_set1_ps(3.1415927f);
        const __m128 amplitude = _mm_set1_ps(a->amplitude), one = _mm_set1_ps(1.0f);
        for (; j + 4 <= count; j += 4) {
            const int lanes = ActingLanes(slots, j, mask, skip);
            if (lanes == 0) continue;
            const __m128 arg = _mm_mul_ps(_mm_div_ps(VL_GATHER4(slots, j, age), frequence), pi);
            TableSpots at;
            if (!FindTableSpots(arg, &at)) {
                for (int l = 0; l < 4; ++l)
                    if (lanes & (1 << l)) a->Rule(&slots[j + l], dt);
                continue;
            }
            const __m128 sine = TableAt(at, 0);
            const __m128 t =
                _mm_mul_ps(_mm_mul_ps(_mm_add_ps(sine, one), _mm_set1_ps(0.5f)), amplitude);
            const __m128 first =
                Clamp4(_mm_mul_ps(VL_GATHER4(slots, j, beginToMiddle.first.a), _mm_sub_ps(one, t)));
            const __m128 second =
                Clamp4(_mm_mul_ps(VL_GATHER4(slots, j, beginToMiddle.second.a), t));
            alignas(16) float alpha[4];
            _mm_store_ps(alpha, Clamp4(_mm_add_ps(first, second)));
            for (int l = 0; l < 4; ++l)
                if (lanes & (1 << l)) slots[j + l].colour.a = alpha[l];
        }
    }
    for (; j < count; ++j) {
        if (skip && skip[j]) continue;
        if ((slots[j].mask & mask) == 0) continue;
        a->Rule(&slots[j], dt);
    }
}

/// The scaler four slots at a time: the same sums as CScaler::Rule, lane by lane.
template <>
void ApplyRule(const CScaler* a, Particle* slots, int count, float dt, const uint8_t* skip) {
    const int mask = a->mask;
    const __m128 min = _mm_set1_ps(a->min), max = _mm_set1_ps(a->max);
    const __m128 one = _mm_set1_ps(1.0f), hundred = _mm_set1_ps(100.0f);
    int j = 0;
    for (; j + 4 <= count; j += 4) {
        const int lanes = ActingLanes(slots, j, mask, skip);
        if (lanes == 0) continue;
        // LifeFraction: age / lifetime, 1 where there is no lifetime.
        const __m128 lifetime = VL_GATHER4(slots, j, lifetime);
        const __m128 living = _mm_cmpgt_ps(lifetime, _mm_setzero_ps());
        const __m128 fraction = _mm_div_ps(VL_GATHER4(slots, j, age), lifetime);
        const __m128 t = _mm_or_ps(_mm_and_ps(living, fraction), _mm_andnot_ps(living, one));
        alignas(16) float scale[4];
        _mm_store_ps(scale,
                     _mm_div_ps(_mm_add_ps(_mm_mul_ps(min, _mm_sub_ps(one, t)), _mm_mul_ps(max, t)),
                                hundred));
        for (int l = 0; l < 4; ++l)
            if (lanes & (1 << l)) slots[j + l].scale = scale[l];
    }
    for (; j < count; ++j) {
        if (skip && skip[j]) continue;
        if ((slots[j].mask & mask) == 0) continue;
        a->Rule(&slots[j], dt);
    }
}

/// turns[k] := sine and cosine of the angle of slots[k], k < count, as ParticleSinCos gives
/// them.
inline void TurnsOf(const Particle* slots, int count, std::array<float, 2>* turns) {
    int j = 0;
    for (; j + 4 <= count; j += 4) {
        TableSpots at;
        if (!FindTableSpots(VL_GATHER4(slots, j, angle), &at)) {
            for (int l = 0; l < 4; ++l)
                ParticleSinCos(slots[j + l].angle, &turns[j + l][0], &turns[j + l][1]);
            continue;
        }
        const __m128 sine = TableAt(at, 0), cosine = TableAt(at, particle_trig::kSteps / 4);
        // Four (sine, cosine) pairs side by side, as turns holds them.
        _mm_storeu_ps(&turns[j][0], _mm_unpacklo_ps(sine, cosine));
        _mm_storeu_ps(&turns[j + 2][0], _mm_unpackhi_ps(sine, cosine));
    }
    for (; j < count; ++j) ParticleSinCos(slots[j].angle, &turns[j][0], &turns[j][1]);
}

#else

inline void TurnsOf(const Particle* slots, int count, std::array<float, 2>* turns) {
    for (int j = 0; j < count; ++j) ParticleSinCos(slots[j].angle, &turns[j][0], &turns[j][1]);
}

#endif

}  // namespace

void CParticleSystem::ApplyAffector(const CBaseAffector* a, float dt, int begin, int end,
                                    const uint8_t* skip) {
    Particle* slots = particles.data() + begin;
    const int n = end - begin;
    if (skip) skip += begin;
    // The kind names the class.
    switch (a->Kind()) {
        case AffectorKind::Gravitator:
            ApplyRule(static_cast<const CGravitator*>(a), slots, n, dt, skip);
            break;
        case AffectorKind::Wind:
            ApplyRule(static_cast<const CWind*>(a), slots, n, dt, skip);
            break;
        case AffectorKind::Flasher:
            ApplyRule(static_cast<const CFlasher*>(a), slots, n, dt, skip);
            break;
        case AffectorKind::ChangePhaser:
            ApplyRule(static_cast<const CChangerPhase*>(a), slots, n, dt, skip);
            break;
        case AffectorKind::Accelerator:
            ApplyRule(static_cast<const CAccelerator*>(a), slots, n, dt, skip);
            break;
        case AffectorKind::WeightLoser:
            ApplyRule(static_cast<const CWeightLoser*>(a), slots, n, dt, skip);
            break;
        case AffectorKind::Scaler:
            ApplyRule(static_cast<const CScaler*>(a), slots, n, dt, skip);
            break;
    }
}

#if defined(__SSE2__)

namespace {

static_assert(offsetof(Particle, height) == offsetof(Particle, width) + 4 &&
              offsetof(Particle, scale) == offsetof(Particle, width) + 8 &&
              offsetof(Particle, angle) == offsetof(Particle, width) + 12);

/// Two floats side by side into the low lanes (the high ones 0).
inline __m128 LoadPair(const float* f) {
    return _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(f));
}

/// The colour words of four particles, as ColorWord gives them, side by side.
inline __m128i ColorWords4(const Particle* p) {
    __m128i v[4];
    for (int l = 0; l < 4; ++l) {
        const __m128 rgba = _mm_loadu_ps(&p[l].colour.r);
        const __m128 bgra = _mm_shuffle_ps(rgba, rgba, _MM_SHUFFLE(3, 0, 1, 2));
        v[l] = _mm_cvttps_epi32(
            _mm_add_ps(_mm_mul_ps(_mm_set1_ps(255.0f), Clamp4(bgra)), _mm_set1_ps(0.5f)));
    }
    return _mm_packus_epi16(_mm_packs_epi32(v[0], v[1]), _mm_packs_epi32(v[2], v[3]));
}

}  // namespace

void CParticleSystem::WriteQuadRun(VertexColorTex* vertices, int begin, int end,
                                   QuadCoords* coords) {
    const __m128 zero = _mm_setzero_ps(), half = _mm_set1_ps(0.5f), sign = _mm_set1_ps(-0.0f);
    const __m128i zWord = _mm_set1_epi32(static_cast<int32_t>(std::bit_cast<uint32_t>(-100.0f)));
    // The turns first, in a loop of their own (short, so that many run at once).
    TurnsOf(particles.data() + begin, end - begin, turns_.data());
    int j = begin;
    for (; j + 4 <= end; j += 4) {
        Prefetch(vertices + 4 * std::min(j + kPrefetchAhead, kMaxParticles - 4),
                 16 * sizeof(VertexColorTex));
        const Particle* p = particles.data() + j;
        VertexColorTex* v = vertices + 4 * j;
        // Width, height and scale lie side by side in a particle (the angle after them): four
        // loads and a transpose give each of them for the four particles.
        __m128 width = _mm_loadu_ps(&p[0].width), height = _mm_loadu_ps(&p[1].width);
        __m128 scale = _mm_loadu_ps(&p[2].width), angle = _mm_loadu_ps(&p[3].width);
        _MM_TRANSPOSE4_PS(width, height, scale, angle);
        const std::array<float, 2>* turn = turns_.data() + (j - begin);
        if (!(p[0].alive && p[1].alive && p[2].alive && p[3].alive)) {
            // Parked slots among them: one quad at a time.
            for (int l = 0; l < 4; ++l) WriteQuad(v + 4 * l, p[l], coords, turn[l]);
            continue;
        }
        // The four (sine, cosine) pairs apart.
        const __m128 turns01 = _mm_loadu_ps(&turn[0][0]), turns23 = _mm_loadu_ps(&turn[2][0]);
        const __m128 sn = _mm_shuffle_ps(turns01, turns23, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 cs = _mm_shuffle_ps(turns01, turns23, _MM_SHUFFLE(3, 1, 3, 1));
        // The corners of four quads, corner by corner, as WriteQuad sums them: x cos + y sin
        // and y cos - x sin with (x, y) = (-a, -b), (a, -b), (a, b), (-a, b).
        const __m128 a = _mm_mul_ps(_mm_mul_ps(scale, width), half);
        const __m128 b = _mm_mul_ps(_mm_mul_ps(scale, height), half);
        const __m128 na = _mm_xor_ps(a, sign), nb = _mm_xor_ps(b, sign);  // -a, -b
        const __m128 aCos = _mm_mul_ps(a, cs), naCos = _mm_mul_ps(na, cs);
        const __m128 bSin = _mm_mul_ps(b, sn), nbSin = _mm_mul_ps(nb, sn);
        const __m128 bCos = _mm_mul_ps(b, cs), nbCos = _mm_mul_ps(nb, cs);
        const __m128 aSin = _mm_mul_ps(a, sn), naSin = _mm_mul_ps(na, sn);
        const __m128 xy01 = _mm_unpacklo_ps(LoadPair(&p[0].position.x), LoadPair(&p[1].position.x));
        const __m128 xy23 = _mm_unpacklo_ps(LoadPair(&p[2].position.x), LoadPair(&p[3].position.x));
        const __m128 px = _mm_movelh_ps(xy01, xy23), py = _mm_movehl_ps(xy23, xy01);
        __m128 x0 = _mm_add_ps(_mm_add_ps(naCos, nbSin), px);
        __m128 x1 = _mm_add_ps(_mm_add_ps(aCos, nbSin), px);
        __m128 x2 = _mm_add_ps(_mm_add_ps(aCos, bSin), px);
        __m128 x3 = _mm_add_ps(_mm_add_ps(naCos, bSin), px);
        __m128 y0 = _mm_sub_ps(_mm_sub_ps(nbCos, naSin), py);
        __m128 y1 = _mm_sub_ps(_mm_sub_ps(nbCos, aSin), py);
        __m128 y2 = _mm_sub_ps(_mm_sub_ps(bCos, aSin), py);
        __m128 y3 = _mm_sub_ps(_mm_sub_ps(bCos, naSin), py);
        // Quad by quad: the four corners of particle l in xl, yl.
        _MM_TRANSPOSE4_PS(x0, x1, x2, x3);
        _MM_TRANSPOSE4_PS(y0, y1, y2, y3);
        const __m128 xs[4] = {x0, x1, x2, x3}, ys[4] = {y0, y1, y2, y3};
        const __m128i words = ColorWords4(p);
        const __m128i wordOf[4] = {_mm_shuffle_epi32(words, _MM_SHUFFLE(0, 0, 0, 0)),
                                   _mm_shuffle_epi32(words, _MM_SHUFFLE(1, 1, 1, 1)),
                                   _mm_shuffle_epi32(words, _MM_SHUFFLE(2, 2, 2, 2)),
                                   _mm_shuffle_epi32(words, _MM_SHUFFLE(3, 3, 3, 3))};
        __m128 uv01 = zero, uv23 = zero;
        for (int l = 0; l < 4; ++l) {
            if (TakeCell(coords, p[l]) || l == 0) {
                const QuadCoords& q = *coords;
                const __m128 us = _mm_setr_ps(q.uLeft, q.uRight, q.uRight, q.uLeft);
                const __m128 vs = _mm_setr_ps(q.vBottom, q.vBottom, q.vTop, q.vTop);
                uv01 = _mm_unpacklo_ps(us, vs);
                uv23 = _mm_unpackhi_ps(us, vs);
            }
            // z and the colour word side by side (moved as bits, never computed with).
            const __m128 zc = _mm_castsi128_ps(_mm_unpacklo_epi32(zWord, wordOf[l]));
            const __m128 xy01 = _mm_unpacklo_ps(xs[l], ys[l]), xy23 = _mm_unpackhi_ps(xs[l], ys[l]);
            float* o = &v[4 * l].x;
            _mm_storeu_ps(o + 0, _mm_movelh_ps(xy01, zc));
            _mm_storeu_ps(o + 4, _mm_shuffle_ps(uv01, xy01, _MM_SHUFFLE(3, 2, 1, 0)));
            _mm_storeu_ps(o + 8, _mm_movehl_ps(uv01, zc));
            _mm_storeu_ps(o + 12, _mm_movelh_ps(xy23, zc));
            _mm_storeu_ps(o + 16, _mm_shuffle_ps(uv23, xy23, _MM_SHUFFLE(3, 2, 1, 0)));
            _mm_storeu_ps(o + 20, _mm_movehl_ps(uv23, zc));
        }
    }
    for (; j < end; ++j)
        WriteQuad(vertices + 4 * j, particles[static_cast<size_t>(j)], coords,
                  turns_[static_cast<size_t>(j - begin)]);
}

#else

void CParticleSystem::WriteQuadRun(VertexColorTex* vertices, int begin, int end,
                                   QuadCoords* coords) {
    // The turns first, in a loop of their own (short, so that many run at once).
    TurnsOf(particles.data() + begin, end - begin, turns_.data());
    for (int j = begin; j < end; ++j) {
        Prefetch(vertices + 4 * std::min(j + kPrefetchAhead, kMaxParticles - 1),
                 4 * sizeof(VertexColorTex));
        WriteQuad(vertices + 4 * j, particles[static_cast<size_t>(j)], coords,
                  turns_[static_cast<size_t>(j - begin)]);
    }
}

#endif

int CParticleSystem::AgeAndMove(int begin, int end, float dt, int produced, int used) {
    int j = begin;
#if defined(__SSE2__)
    // Four slots at a time: the ages, the turns of spinning particles and the points of life
    // worked out side by side (the same sums), the rest slot by slot in slot order.
    const __m128 step = _mm_set1_ps(dt), twoPi = _mm_set1_ps(kParticleTwoPi);
    const __m128 fullTurn = _mm_set1_ps(360.0f), one = _mm_set1_ps(1.0f);
    const __m128 two = _mm_set1_ps(2.0f), middle = _mm_set1_ps(0.5f);
    for (; j + 4 <= end; j += 4) {
        Particle* p = particles.data() + j;
        Prefetch(particles.data() + std::min(j + kPrefetchAhead, kMaxParticles - 4),
                 4 * sizeof(Particle));
        // degsec, texOffset, age and lifetime lie side by side.
        __m128 degsec = _mm_loadu_ps(&p[0].degsec), texOffset = _mm_loadu_ps(&p[1].degsec);
        __m128 age = _mm_loadu_ps(&p[2].degsec), lifetime = _mm_loadu_ps(&p[3].degsec);
        _MM_TRANSPOSE4_PS(degsec, texOffset, age, lifetime);
        age = _mm_add_ps(age, step);
        const int spent = _mm_movemask_ps(_mm_cmpgt_ps(age, lifetime));
        const __m128 turned =
            _mm_add_ps(VL_GATHER4(p, 0, angle),
                       _mm_div_ps(_mm_mul_ps(_mm_mul_ps(degsec, twoPi), step), fullTurn));
        const __m128 living = _mm_cmpgt_ps(lifetime, _mm_setzero_ps());
        const __m128 t =
            _mm_or_ps(_mm_and_ps(living, _mm_div_ps(age, lifetime)), _mm_andnot_ps(living, one));
        const __m128 late = _mm_cmpgt_ps(t, middle);
        const __m128 twice = _mm_mul_ps(two, t);
        const __m128 u =
            _mm_or_ps(_mm_and_ps(late, _mm_sub_ps(twice, one)), _mm_andnot_ps(late, twice));
        const int lateBits = _mm_movemask_ps(late);
        alignas(16) float ages[4], angles[4], points[4];
        _mm_store_ps(ages, age);
        _mm_store_ps(angles, turned);
        _mm_store_ps(points, u);
        for (int l = 0; l < 4; ++l) {
            Particle& q = p[l];
            const size_t slot = static_cast<size_t>(j + l);
            q.age = ages[l];
            if (spent & (1 << l)) {
                passedBy_[slot] = 1;
                if (used < produced) {
                    q = newParticles[static_cast<size_t>(used)];
                    used += 1;
                } else {
                    q.alive = 0;
                }
                continue;
            }
            passedBy_[slot] = 0;
            noLiveParticle = 0;
            q.position.x += q.velocity.x * dt;
            q.position.y += q.velocity.y * dt;
            if (q.rotate == 1)
                q.angle = angles[l];
            else if (q.flip == 1)
                q.angle = std::atan2(-q.velocity.x, q.velocity.y);
            else
                q.angle = std::atan2(q.velocity.x, -q.velocity.y);
            q.colour = (lateBits & (1 << l) ? q.middleToEnd : q.beginToMiddle).Lerp(points[l]);
        }
    }
#endif
    for (; j < end; ++j) {
        Particle& p = particles[static_cast<size_t>(j)];
        Prefetch(particles.data() + std::min(j + kPrefetchAhead, kMaxParticles - 1),
                 sizeof(Particle));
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
        p.colour = (late ? p.middleToEnd : p.beginToMiddle).Lerp(late ? 2.0f * t - 1.0f : 2.0f * t);
    }
    return used;
}

#if defined(__SSE2__)
#undef VL_GATHER4
#endif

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

    // The particle pass. The first turn ages, moves and refills the slots (in slot order),
    // then each affector acts on every slot in list order, then the last turn writes the
    // quads. A slot that was refilled or parked in the first turn is passed by the first
    // affector only. Particles do not touch each other, so the turns run over a short run of
    // slots at a time, which stays in the nearest cache from the first turn to the last; each
    // affector's turn is one tight loop with its rule inline.
    VertexColorTex* vertices = nullptr;
    if (vertexBuffer && !affectors.empty())
        vertices = static_cast<VertexColorTex*>(vertexBuffer->Lock(true));
    int used = 0;
    noLiveParticle = 1;
    const size_t affectorCount = affectors.size();
    if (affectorCount > 0) {
        QuadCoords coords;
        if (particleTexture) {
            coords.imageWidth = static_cast<float>(particleTexture->imageWidth);
            coords.imageHeight = static_cast<float>(particleTexture->imageHeight);
        }
        for (int begin = 0; begin < liveCount; begin += kPassRun) {
            const int end = liveCount - begin < kPassRun ? liveCount : begin + kPassRun;
            used = AgeAndMove(begin, end, dt, produced, used);
            for (size_t ai = 0; ai < affectorCount; ++ai)
                ApplyAffector(affectors[ai].get(), dt, begin, end,
                              ai == 0 ? passedBy_.data() : nullptr);
            if (vertices) WriteQuadRun(vertices, begin, end, &coords);
        }
    }

    // New particles that found no spent slot go to the slots above the high-water mark.
    const int before = liveCount;
    for (int k = used; k < produced && liveCount < kMaxParticles; ++k)
        particles[static_cast<size_t>(liveCount++)] = newParticles[static_cast<size_t>(k)];
    // Their quads are written from the next update on; until then they stay parked (a
    // discarded buffer keeps nothing of its old content).
    if (vertices) {
        for (int j = before; j < liveCount; ++j) WriteParked(vertices + 4 * j);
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
