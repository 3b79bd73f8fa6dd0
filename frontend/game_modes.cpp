/*
 * Start-up wiring: one function registers the level and particle classes, the other fills the mode
 * table and then gives the sound manager a callback for its volumes.
 */
#include "frontend/game_modes.h"

#include "engine/sound_manager.h"
#include "frontend/map_mode.h"
#include "frontend/menu_mode.h"
#include "frontend/splash_mode.h"
#include "game/level_mode.h"
#include "level/level_objects.h"
#include "particles/editor_particle_mode.h"
#include "particles/particle_objects.h"
#include "player/player_profile.h"

void RegisterGameObjectTypes() {
    RegisterLevelObjects();
    RegisterParticleObjects();
}

// The sound manager is used without a null check, so it has to exist before this call.
void CreateGameModes(CScene* scene, CGraphicsDevice* device,
                     std::array<CBaseMode*, ModeCount>& modes) {
    modes[ModeSplash] = new CSplashMode(scene, device);
    modes[ModeMenu] = new CMenuMode(scene, device);
    modes[ModeMap] = new CMapMode(scene, device);
    modes[ModeLevel] = new CLevelMode(scene, device);
    modes[ModeEditorParticle] = new CEditorParticleMode(scene, device);

    // The sound volumes follow the current player's options; the engine itself knows no player.
    GetSoundManager()->SetOptionsSource([] {
        // The profile is fetched inside the callback, so each call reports the options as they
        // stand at that moment.
        const CPlayerProfile& profile = GetPlayerProfile();
        SoundOptions options;
        options.soundOff = profile.soundOff;
        options.musicVolume = profile.musicVolume;
        options.soundVolume = profile.soundVolume;
        return options;
    });
}
