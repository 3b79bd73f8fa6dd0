// The base of the game's five modes (menu, map, level, particle editor, splash): the fields all
// modes share, the state word with its changed flag, and the switching protocol the application
// runs (Update returns a mode index; the application calls Leave on the old mode and Enter on
// the new one in the same frame).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/weak_handle.h"

class CGameObject;
class CScene;
class CGraphicsDevice;
class CPlayerProfile;
class CCursor;
class CSoundManager;
class CBaseMenuBig;
struct SoundInstance;
struct FrameInput;

/// Mode indices of the application's mode table.
enum ModeIndex : int {
    ModeMenu = 0,
    ModeMap = 1,
    ModeLevel = 2,
    ModeEditorParticle = 3,
    ModeSplash = 4,
    ModeCount = 5,
};

/// Reads a level-element file into a scene, appending the particle effects it places to the list;
/// returns the number of objects made.
using LevelElementLoader = std::function<int(CScene* scene, const std::string& fileName,
                                             std::vector<CWeakHandle<CGameObject>>* sceneryList)>;

/// The reader behind CBaseMode::LoadLevelElements. The level-element reader lives with the level
/// data, a layer above the modes' base: RegisterLevelObjects (level/level_objects.h) installs it.
void SetLevelElementLoader(LevelElementLoader loader);

class CBaseMode {
public:
    /// Stores scene and device; empty scenery lists; levelWon := 0; every window empty.
    CBaseMode(CScene* scene, CGraphicsDevice* device);
    /// Frees the two lists, not their objects (the scene owns those).
    virtual ~CBaseMode();
    CBaseMode(const CBaseMode&) = delete;
    CBaseMode& operator=(const CBaseMode&) = delete;

    /// Mode time step from input->time (a step below 0 or above 1 s counts as 0), the sound
    /// manager's update, the changed flag. Returns nextMode. Every override calls it first and
    /// then sets nextMode := -1.
    virtual int Update(FrameInput* input);
    /// levelWon := 0, the scene's layer offsets reset, the sound manager started, the pointer
    /// sprite created on layer 34, dialogMusic := none. Every override calls it first. Returns 1.
    virtual int Enter();
    /// Clears the scene. Returns 1.
    virtual int Leave();
    /// The window's close button: returnState := state, state := 0 (the exit dialog). Returns 1.
    virtual int OnCloseRequest();
    /// 1 while the level mode shows an in-game help picture (then a focus loss does not ask
    /// for the pause box). 0 in every other mode.
    virtual int InGameHelpUp() const { return 0; }
    /// Text another program sent to the game; only the particle editor takes it (as the name
    /// of the file to show).
    virtual void OnCopyData(const std::string& text) { (void)text; }

    /// Reads a level-element file and creates its scenery in the scene; its particle effects
    /// join sceneryList. The reader is the level data's (see SetLevelElementLoader); without it
    /// nothing is read.
    void LoadLevelElements(const std::string& fileName);

    /// Held weakly: an effect that ends itself must not leave a dangling entry. Emptied by Leave.
    std::vector<CWeakHandle<CGameObject>>
        sceneryList;  ///< particle systems of a level-element file
    std::vector<CWeakHandle<CGameObject>> sceneryList2;  ///< the second scenery list
    CWeakHandle<CBaseMenuBig> exitWindow;
    CGraphicsDevice* device = nullptr;
    float modeStep = 0.0f;  ///< seconds of game time since the previous Update
    float lastTime = 0.0f;  ///< FrameInput::time at the previous Update
    CScene* scene = nullptr;
    CPlayerProfile* profile = nullptr;
    int nextMode = -1;
    FrameInput* input = nullptr;
    CWeakHandle<CCursor> cursor;
    CSoundManager* soundManager = nullptr;
    CWeakHandle<CBaseMenuBig> escMenuWindow;
    CWeakHandle<CBaseMenuBig> optionsWindow;
    CWeakHandle<CBaseMenuBig> leaveWindow;
    CWeakHandle<CBaseMenuBig> creditsWindow;
    CWeakHandle<CGameObject> wallpaperView;
    CWeakHandle<CBaseMenuBig> storyWindow;
    CWeakHandle<CBaseMenuBig> helpWindow;
    CWeakHandle<CBaseMenuBig> menuOptionsWindow;
    CWeakHandle<CBaseMenuBig> hiScoreWindow;
    CWeakHandle<SoundInstance> dialogMusic;
    CWeakHandle<SoundInstance> modeMusic;
    int state = 0;
    int previousState = 0;
    int returnState = 0;
    int resumeState = 0;
    int stateChanged = 0;
    int pauseRequest = 0;  ///< level mode: the pause box is wanted
    int dialogOpen = 0;    ///< level mode: a dialog owns the screen
    int levelWon = 0;
};
