// The particle manager: the one service that starts particle effects by file name. It reads
// each particle file once, keeps a description of it and builds later effects of the same file
// from fresh clones; it also knows every live particle system, so that their device buffers
// can be released and made again around a device reset.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "particles/particle_system.h"

class CScene;

class CParticleManager {
public:
    CParticleManager() = default;
    CParticleManager(const CParticleManager&) = delete;
    CParticleManager& operator=(const CParticleManager&) = delete;
    /// The cache owns its emitters and affectors; they live as long as the manager.
    ~CParticleManager() = default;

    /// A new system of the file at (x, y) in the layer of the manager's scene, neither started
    /// nor stopped (it emits at once and dies when finished). The first request of a name
    /// reads the file; later ones clone the cached description. Without a scene of its own the
    /// manager takes the application's. Null when the factory makes no object.
    CParticleSystem* CreateParticleSystem(const std::string& fileName, int layer, float x, float y);

    void Register(CParticleSystem* system);
    /// Removes the first entry equal to system.
    void Unregister(CParticleSystem* system);
    /// CParticleSystem::ReleaseBuffers on every live effect, before a device reset.
    void ReleaseBuffers();
    /// CParticleSystem::CreateBuffers on every live effect, after the reset.
    void RestoreBuffers();

    /// The scene new systems join (the application's scene).
    void SetScene(CScene* s) { scene = s; }
    /// Forgets the cache (deleting its emitters and affectors), for tests.
    void ClearCache() { cache.clear(); }

    /// Cache keyed by the file name exactly as asked for.
    std::map<std::string, ParticleSystemDesc> cache;
    std::vector<CParticleSystem*> liveSystems;
    CScene* scene = nullptr;
    /// Particle files read by CreateParticleSystem (each name once).
    int filesRead = 0;
};

/// The one particle manager, created on first use and never destroyed.
CParticleManager* GetParticleManager();
