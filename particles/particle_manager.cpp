/*
 * Starts effects by file name and tracks the living ones. A name's first request loads the file
 * and caches clones of its emitters and affectors; later requests clone that cached description
 * again. Systems enter and leave the live list through their own constructor and destructor.
 */
#include "particles/particle_manager.h"

#include <algorithm>

#include "engine/application.h"
#include "engine/object_type.h"
#include "engine/scene.h"

CParticleSystem* CParticleManager::CreateParticleSystem(const std::string& fileName, int layer,
                                                        float x, float y) {
    if (!scene) scene = GetApplication()->scene;
    if (!scene) return nullptr;
    CGameObject* object = scene->CreateObject(layer, TypeParticleSystem, 0);
    auto* system = dynamic_cast<CParticleSystem*>(object);
    if (!system) return nullptr;
    auto found = cache.find(fileName);
    if (found == cache.end()) {
        system->LoadFile(x, y, fileName);
        ++filesRead;
        // GetDesc clones, so the cache shares no emitter or affector with the running system. A
        // file that yields no reader is cached too, as an empty description, and not read again.
        cache.emplace(fileName, system->GetDesc());
    } else {
        system->InitFromDesc(x, y, found->second.Clone());
    }
    return system;
}

void CParticleManager::Register(CParticleSystem* system) {
    // The original also wrote the live count into another program's window title as a
    // developer's counter; that is left out (nothing of the game depends on it).
    liveSystems.push_back(system);
}

void CParticleManager::Unregister(CParticleSystem* system) {
    auto it = std::find(liveSystems.begin(), liveSystems.end(), system);
    if (it != liveSystems.end()) liveSystems.erase(it);
}

void CParticleManager::ReleaseBuffers() {
    for (CParticleSystem* s : liveSystems) s->ReleaseBuffers();
}

void CParticleManager::RestoreBuffers() {
    for (CParticleSystem* s : liveSystems) s->CreateBuffers();
}

CParticleManager* GetParticleManager() {
    // Never deleted, so systems destroyed during exit can still unregister.
    static CParticleManager* manager = new CParticleManager();
    return manager;
}
