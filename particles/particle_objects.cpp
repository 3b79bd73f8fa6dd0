/*
 * Ties TypeParticleSystem to CParticleSystem, the class CParticleManager expects back from
 * CreateObject.
 */
#include "particles/particle_objects.h"

#include "engine/object_factory.h"
#include "engine/object_type.h"
#include "particles/particle_system.h"

void RegisterParticleObjects() {
    (void)RegisterObjectClass<CParticleSystem>(TypeParticleSystem);
}
