// Entry point: the game has no command-line options.
#include "engine/application_window.h"
#include "frontend/game_modes.h"
#include "particles/particle_manager.h"

int main() {
    RegisterGameObjectTypes();
    return RunGame(
        [](CScene* scene, CGraphicsDevice* device, std::array<CBaseMode*, ModeCount>& modes) {
            CreateGameModes(scene, device, modes);
            // The particle effects give up their device buffers around a display reset.
            GetApplication()->SetResetHooks([] { GetParticleManager()->ReleaseBuffers(); },
                                            [] { GetParticleManager()->RestoreBuffers(); });
        });
}
