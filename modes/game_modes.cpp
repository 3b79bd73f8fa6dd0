/*
 * Ties the engine to the player and particle code by handing it callbacks and finished mode
 * objects. The callbacks look up the profile or particle manager each time they run and capture
 * nothing, so they follow a change of the current player. RegisterGameObjectTypes has to run
 * before a mode asks the scene for an object by its type.
 */
#include "modes/game_modes.h"

#include "engine/sound_manager.h"
#include "frontend/frontend_objects.h"
#include "game/game_objects.h"
#include "level/level_objects.h"
#include "modes/editor_particle_mode.h"
#include "modes/level_mode.h"
#include "modes/map_mode.h"
#include "modes/menu_mode.h"
#include "modes/splash_mode.h"
#include "particles/particle_manager.h"
#include "particles/particle_objects.h"
#include "player/player_profile.h"
#include "player/profile_manager.h"
#include "widgets/widget_objects.h"

void RegisterGameObjectTypes() {
    RegisterLevelObjects();
    RegisterParticleObjects();
    RegisterWidgetObjects();
    RegisterGameObjects();
    RegisterFrontendObjects();
}

void ConnectApplication(CApplication& app) {
    app.SetStoredFullScreenReader([] { return ReadLastPlayerFullScreen(); });
    app.SetFullScreenSource([] { return GetPlayerProfile().fullScreen; });
    // The mode really applied is written back to the profile. Without this the source above would
    // go on reporting the refused choice.
    app.SetFullScreenRefusedHandler([](int applied) { GetPlayerProfile().fullScreen = applied; });
    app.SetTimerUpdater([](const FrameInput& in) { GetPlayerProfile().UpdateTimers(in); });
    app.SetResetHooks([] { GetParticleManager()->ReleaseBuffers(); },
                      [] { GetParticleManager()->RestoreBuffers(); });
}

void CreateGameModes(CScene* scene, CGraphicsDevice* device, ModeTable& modes) {
    // Each mode is stored by its index, so the order of these lines does not decide which slot it
    // gets.
    modes[ModeSplash] = std::make_unique<CSplashMode>(scene, device);
    modes[ModeMenu] = std::make_unique<CMenuMode>(scene, device);
    modes[ModeMap] = std::make_unique<CMapMode>(scene, device);
    modes[ModeLevel] = std::make_unique<CLevelMode>(scene, device);
    modes[ModeEditorParticle] = std::make_unique<CEditorParticleMode>(scene, device);

    // The sound volumes follow the current player's options; the engine itself knows no player.
    GetSoundManager()->SetOptionsSource([] {
        // The profile is fetched inside the callback, so changed volumes count from the next
        // query.
        const CPlayerProfile& profile = GetPlayerProfile();
        SoundOptions options;
        options.soundOff = profile.soundOff;
        options.musicVolume = profile.musicVolume;
        options.soundVolume = profile.soundVolume;
        return options;
    });
}
