// The map mode (mode 1): the world map, 2400 pixels wide, scrolling sideways behind a fixed
// menu bar when the pointer rests at an edge; a sign for every level reached, the spinning coin
// on the current one (gliding there from the previous level after a won level), the building
// of every world reached, PLAY (the level mode) and MENU (the escape menu with help, options,
// credits and the leave dialog back to the main menu).
#pragma once

#include <memory>

#include "engine/smooth_value.h"
#include "engine/texture_manager.h"
#include "engine/vec2.h"
#include "engine/weak_handle.h"
#include "modes/dialog_mode.h"

class CBackGround;
class CBackGroundPart;
class CBezierPath;
class CDrawedObject;
class CItemMenu;
class CMapPart;
class CMapSign;
class CParticleSystem;

/// The values of the state word on the map (the dialogs share their numbers with the other
/// modes).
enum MapState : int {
    MapExitDialog = 0,
    MapEscMenu = 1,
    MapOptions = 2,
    MapCredits = 3,
    MapHelp = 4,
    MapOptionsAfterCredits = 13,
    MapLeaveDialog = 15,
    MapView = 16,
};

/// The map's width in pixels (three parts of 800).
constexpr int kMapWidth = 2400;

/// Where the building of a world stands: its picture number and top-left corner and size.
struct WorldBuilding {
    int world = 0;
    float left = 0, top = 0, width = 0, height = 0;
};
/// The building of world 2 to 12; null for any other world.
const WorldBuilding* BuildingOfWorld(int world);

class CMapMode : public CDialogMode {
public:
    CMapMode(CScene* scene, CGraphicsDevice* device);
    ~CMapMode() override;
    int Update(FrameInput* input) override;
    int Enter() override;
    int Leave() override;

    /// The scroll offset of the map's layers.
    float ScrollX() const;

    CWeakHandle<CBackGround> cover;
    CWeakHandle<CMapPart> mapParts[3];
    CWeakHandle<CBackGround> skies[3];
    TextureRecord levelBackground;  ///< the current level's background, loaded ahead of it
    CWeakHandle<CDrawedObject> menuBar;
    CWeakHandle<CDrawedObject> building;
    CWeakHandle<CMapSign> currentSign;
    CWeakHandle<CParticleSystem> coinEffect;
    int escLatch = 0;
    CWeakHandle<CItemMenu> playButton, menuButton;
    CSmoothValue markerMove;
    std::unique_ptr<CBezierPath> mapPath;
    CWeakHandle<CItemMenu> leftArrow, rightArrow;
    CSmoothValue scrollSpeed;
    CWeakHandle<CBackGroundPart> seaBeds[2];
    CWeakHandle<SoundInstance> mapMusic;
    CSmoothValue buildingFade;
    CSmoothValue coverFade;
    int modal = 0;
    int mapWidth = kMapWidth;

private:
    void BuildMap();
    void RunStateMachine(const MessageList& events);
    void SetScroll(float x);
};
