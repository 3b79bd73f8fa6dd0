// The particle effects' scene objects, made known to the scene's factory.
#pragma once

/// Registers CParticleSystem.
void RegisterParticleObjects();
