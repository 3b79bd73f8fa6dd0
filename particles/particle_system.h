// A particle effect: one scene object (type 19) holding up to 500 particles in fixed slots,
// filled by its emitters and changed by its affectors, drawn with one indexed draw from a
// dynamic vertex buffer. Set up from a particle file (".prs") or from the particle manager's
// cached description of one.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/xml_reader.h"
#include "level/particle_effect.h"
#include "particles/affectors.h"
#include "particles/emiters.h"
#include "particles/particle.h"

class CVertexBuffer;
class CIndexBuffer;
class CGraphicsDevice;
struct TextureRecord;
struct VertexColorTex;

constexpr int kMaxParticles = 500;
constexpr int kNewParticleSlots = 50;
/// Particle time runs five times the object's time.
constexpr float kParticleTimeFactor = 5.0f;
constexpr uint32_t kParticleVertexBytes = 4 * kMaxParticles * 24;    // 48000
constexpr uint32_t kParticleIndexBytes = 6 * kMaxParticles * 2 * 2;  // 12000 (3000 used)

/// Blend modes of a particle file's render attribute.
enum ParticleBlend : int { ParticleBlendNormal = 1, ParticleBlendAdd = 2 };

/// What the particle manager keeps of a loaded file: the emitters and affectors it owns, the
/// texture, the name and the blend mode. A description is moved, never copied; Clone makes new
/// emitters and affectors.
struct ParticleSystemDesc {
    std::vector<std::unique_ptr<CBaseEmiter>> emitters;
    std::vector<std::unique_ptr<CBaseAffector>> affectors;
    TextureRecord* texture = nullptr;
    std::string name;
    int blendMode = ParticleBlendNormal;

    ParticleSystemDesc() = default;
    ParticleSystemDesc(ParticleSystemDesc&&) = default;
    ParticleSystemDesc& operator=(ParticleSystemDesc&&) = default;
    ParticleSystemDesc(const ParticleSystemDesc&) = delete;
    ParticleSystemDesc& operator=(const ParticleSystemDesc&) = delete;

    /// New emitters and affectors (their Clone), the same texture and blend mode, no name.
    [[nodiscard]] ParticleSystemDesc Clone() const;
};

class CParticleSystem : public CParticleEffect {
public:
    /// Empty lists, cleared particles, emitting, dies when finished; registers with the
    /// particle manager.
    explicit CParticleSystem(CScene* scene);
    /// Releases the device buffers, the emitters and affectors; unregisters.
    ~CParticleSystem() override;

    /// Emission, ageing, motion, affectors and the vertex buffer; see the .cpp.
    ObjectMessage* Update(FrameInput* input) override;
    /// state := -1 and killed := 1.
    void Kill(int mode = 0) override;
    /// One indexed draw of the live slots (499 when all 500 are in use).
    int Draw() override;

    /// Where new particles start; live particles do not move.
    void SetOrigin(float x, float y) override;
    /// Every emitter's position := origin.
    void PlaceEmitters();
    /// Stores the flag and restarts every emitter's cycles; emitting := 1.
    void Start(int dieWhenFinished) override;
    void StopEmitting() { emitting = 0; }
    /// Every emitter counts as finished from now on.
    void FinishEmitters() { finishEmitters = 1; }

    /// Makes the two device buffers (the index buffer filled for 500 quads, every vertex
    /// parked). Without a device, or when a buffer cannot be made, the system neither writes
    /// nor draws quads.
    void CreateBuffers();
    void ReleaseBuffers();

    /// Sets the system up from a particle file at origin (x, y). Returns 1 (a file that cannot
    /// be read gives a system without emitters, which finishes at once).
    int LoadFile(float x, float y, const std::string& fileName) override;
    /// Clones of the emitters and affectors, the texture, blend mode and name.
    ParticleSystemDesc GetDesc() const;
    /// Sets the system up from a description and takes over its emitters and affectors.
    int InitFromDesc(float x, float y, ParticleSystemDesc desc);

    /// The reading steps, the reader standing on the Emiters, Affectors or PEP element.
    void ReadEmitters(XmlReader* reader);
    void ReadAffectors(XmlReader* reader);
    static void ReadParticleParams(XmlReader* reader, ParticleParams* params);

    int emitting = 1;
    int finishEmitters = 0;
    int noLiveParticle = 0;
    int killed = 0;
    int dieWhenFinished = 1;
    std::string name;
    std::vector<std::unique_ptr<CBaseEmiter>> emitters;
    std::vector<std::unique_ptr<CBaseAffector>> affectors;
    TextureRecord* particleTexture = nullptr;
    std::array<Particle, kNewParticleSlots> newParticles{};
    std::array<Particle, kMaxParticles> particles{};
    CIndexBuffer* indexBuffer = nullptr;
    CVertexBuffer* vertexBuffer = nullptr;
    int blendMode = ParticleBlendNormal;
    int liveCount = 0;
    Vec2 origin;

private:
    /// The picture cell's texture coordinates of the last quad written, kept for the next.
    struct QuadCoords {
        float imageWidth = 0.0f;  // the picture's size in pixels (0 without a picture)
        float imageHeight = 0.0f;
        bool valid = false;
        int texOffset = 0;
        float width = 0.0f, height = 0.0f, phase = 0.0f;
        float uLeft = 0.0f, uRight = 0.0f, vBottom = 0.0f, vTop = 0.0f;
    };
    /// Brings coords to the particle's picture cell; true when it changed.
    static bool TakeCell(QuadCoords* coords, const Particle& p);
    /// One quad; turn holds the sine and cosine of the particle's angle.
    void WriteQuad(VertexColorTex* v, const Particle& p, QuadCoords* coords,
                   const std::array<float, 2>& turn) const;
    /// The quads of slots [begin, end) into vertices (slot j's at 4 j).
    void WriteQuadRun(VertexColorTex* vertices, int begin, int end, QuadCoords* coords);
    /// Slots the pass takes at a time (small enough to stay in the nearest cache).
    static constexpr int kPassRun = 32;
    /// The first turn over slots [begin, end): ageing, refilling from newParticles[used] on
    /// (produced made this update), motion, turning and colour. Returns the new used count.
    int AgeAndMove(int begin, int end, float dt, int produced, int used);
    /// One affector's turn over slots [begin, end) (those marked in skip, when given, passed
    /// by).
    void ApplyAffector(const CBaseAffector* affector, float dt, int begin, int end,
                       const uint8_t* skip);
    CGraphicsDevice* bufferDevice_ = nullptr;             // the device that made the buffers
    std::array<std::array<float, 2>, kPassRun> turns_{};  // sine, cosine of a run's angles
    std::array<uint8_t, kMaxParticles> passedBy_{};  // 1: the first affector passes the slot by
};

/// The vertex colour of a particle colour: 255 at 1 or more, 0 at 0 or less, else the integer
/// part of 255 c + 0.5; packed A, R, G, B.
inline uint32_t ParticleColorWord(const ColorRGBA& c) {
    // 1 or more gives 255.5 and 0 or less 0.5, so one rounding covers every case; the four
    // channels side by side, B, G, R, A from the low byte up.
    const float channels[4] = {c.b, c.g, c.r, c.a};
    uint32_t word = 0;
    for (int i = 0; i < 4; ++i) {
        const int32_t v = static_cast<int32_t>(255.0f * ClampChannel(channels[i]) + 0.5f);
        word |= static_cast<uint32_t>(v) << (8 * i);
    }
    return word;
}
