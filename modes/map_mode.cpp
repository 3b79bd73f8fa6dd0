/*
 * Puts the world map on screen and runs it frame by frame. Enter reads the path on which the level
 * signs stand, and BuildMap then fills the scene's layers from the player's profile and the level
 * table. Update moves the sky, the coin and the scroll offset, hands the input to the scene and
 * passes the resulting messages to RunStateMachine, which opens the dialogs by the value of state.
 * The modal flag it leaves behind decides in the next frame whether the map may scroll, and
 * nextMode carries the switch to the level out of Update.
 */
#include "modes/map_mode.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/drawed_object.h"
#include "engine/frame_input.h"
#include "engine/object_type.h"
#include "engine/pointer.h"
#include "engine/scene.h"
#include "engine/sound_manager.h"
#include "frontend/map_part.h"
#include "frontend/map_sign.h"
#include "frontend/windows.h"
#include "level/bezier_path.h"
#include "level/level_table.h"
#include "level/scenery.h"
#include "level/shape_converter.h"
#include "particles/particle_manager.h"
#include "particles/particle_system.h"
#include "player/player_profile.h"
#include "player/profile_manager.h"
#include "widgets/base_menu_big.h"
#include "widgets/button_id.h"
#include "widgets/item_menu.h"
#include "widgets/menu_from_file.h"

// The dialogs the map shares with the menu and the level keep their numbers in every mode.
static_assert(int{MapExitDialog} == int{StateExitDialog} && int{MapEscMenu} == int{StateEscMenu} &&
              int{MapOptions} == int{StateOptions} && int{MapCredits} == int{StateCredits} &&
              int{MapHelp} == int{StateHelp} &&
              int{MapOptionsAfterCredits} == int{StateOptionsAfterCredits} &&
              int{MapLeaveDialog} == int{StateLeaveDialog});

namespace {

// The cast turns both a null object and an object of another class into null, so callers test the
// result before they use it.
template <class T>
T* Make(CScene* scene, int layer, int type) {
    return dynamic_cast<T*>(scene->CreateObject(layer, type, 0));
}

// Each row is world, left, top, width and height in map pixels, counted over the whole map and not
// over the visible 800. World 1 has no row and so gets no building.
constexpr WorldBuilding kBuildings[] = {
    {2, 124, 284, 72, 75},   {3, 190, 21, 68, 86},    {4, 429, 217, 101, 107},
    {5, 677, 37, 58, 55},    {6, 902, 38, 73, 62},    {7, 803, 229, 68, 71},
    {8, 991, 362, 107, 58},  {9, 1201, 107, 50, 56},  {10, 1490, 257, 84, 70},
    {11, 1850, 282, 78, 81}, {12, 1792, 115, 42, 23},
};

// Value, speed and target are all in place before Start is called. Passing the same number as
// value and target gives a value that has nowhere to move.
void StartSmooth(CSmoothValue& v, float value, float target, float speed) {
    v.value = value;
    v.target = value;
    v.speed = speed;
    v.target = target;
    v.Start();
}

// Writes only the target, so a fade that is under way turns round from its present value instead
// of jumping.
void Aim(CSmoothValue& v, float target) {
    v.target = target;
    v.Start();
}

// The high bit of entry 1 marks the key as held down. A null input or a null key table reads as
// not pressed.
bool Escape(const FrameInput* in) {
    return in && in->keys && (in->keys[1] & 0x80) != 0;
}

}  // namespace

// The pointer leads into the static table, so it stays valid and must not be freed.
const WorldBuilding* BuildingOfWorld(int world) {
    for (const WorldBuilding& b : kBuildings)
        if (b.world == world) return &b;
    return nullptr;
}

CMapMode::CMapMode(CScene* scene, CGraphicsDevice* device) : CDialogMode(scene, device) {}

CMapMode::~CMapMode() = default;

float CMapMode::ScrollX() const {
    return scene ? scene->groupOffset[GroupWorld].x : 0.0f;
}

// Both layer groups get the same x so that they move together, while each keeps its own y. Unlike
// ScrollX, this needs a scene.
void CMapMode::SetScroll(float x) {
    scene->groupOffset[GroupWorld] = Vec2{x, scene->groupOffset[GroupWorld].y};
    scene->groupOffset[GroupForeground] = Vec2{x, scene->groupOffset[GroupForeground].y};
}

// Returns 1 on each way out. When the path is missing or empty BuildMap is skipped, mapPath stays
// null and the handles cleared here stay empty, which is why Update tests each of them.
int CMapMode::Enter() {
    // Nothing of an earlier visit is kept.
    cover = nullptr;
    for (auto& p : mapParts) p = nullptr;
    for (auto& s : skies) s = nullptr;
    for (auto& s : seaBeds) s = nullptr;
    menuBar = building = nullptr;
    currentSign = nullptr;
    coinEffect = nullptr;
    playButton = menuButton = leftArrow = rightArrow = nullptr;
    mapPath.reset();

    LoadLevelElements("Gonfig//map.lef");
    StartSmooth(scrollSpeed, 0.0f, 0.0f, 0.01f);
    CDialogMode::Enter();
    if (soundManager) {
        mapMusic = soundManager->PlayLoop("MAP", 1);
        // RunStateMachine pauses and resumes the music through modeMusic, so it has to name the
        // same loop as mapMusic.
        modeMusic = mapMusic;
    }
    modal = 0;
    state = MapView;
    // No state has the number -1, so the first state of the visit differs from the previous one
    // and counts as new.
    previousState = -1;
    // Set before the early returns below, and needed by BuildMap, which reads it without a test.
    profile = &GetPlayerProfile();

    // The map path: every shape line of the file, one after the other; lines too short to
    // make a segment are skipped. Without a path the map shows only its scenery.
    std::vector<std::vector<PathSegment>> lines;
    if (!ReadShapeFile("Gonfig\\map_path.ase", &lines)) return 1;
    std::vector<PathSegment> segments;
    for (const auto& line : lines) segments.insert(segments.end(), line.begin(), line.end());
    if (segments.empty()) return 1;
    mapPath = std::make_unique<CBezierPath>();
    mapPath->Build(std::move(segments));

    BuildMap();
    return 1;
}

// Needs profile and mapPath to be set. Pictures are placed by their centre, while arrows, buttons
// and the building table give the left and top edge.
void CMapMode::BuildMap() {
    CTextureManager* textures = GetTextureManager();
    // The level's picture is held until the next visit, which gives it back first.
    if (levelBackground.texture) textures->ReleaseTexture(levelBackground);
    // Cleared before the new request: if GetTexture returns null, the next visit finds an empty
    // record and does not release the old texture a second time.
    levelBackground = TextureRecord{};
    if (TextureRecord* r = textures->GetTexture(GetCurrentLevel().backgroundImage, 0, 0))
        levelBackground = *r;
    escMenuWindow = nullptr;

    if (auto* c = Make<CBackGround>(scene, 19, TypeBackGround)) {
        c->SetImage("");
        c->SetColor(0);
        c->SetAlpha(0.99f);
        cover = c;
    }
    // The cover starts nearly opaque and thins out over the new map. MapView aims the same value
    // at 0 and the escape menu at 0.75.
    StartSmooth(coverFade, 0.99f, 0.01f, 0.01f);

    for (int i = 0; i < 3; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "Graphics\\map_area_0%d.jpg", i + 1);
        // The centres of the three 800 pixel parts lie at 400, 1200 and 2000, which fills the map
        // from 0 to 2400.
        const float x = 400.0f + 800.0f * static_cast<float>(i);
        if (auto* part = Make<CMapPart>(scene, 10, TypeMapPart)) {
            part->SetImage(name);
            part->SetPosition(x, 300);
            mapParts[i] = part;
        }
        if (auto* sky = Make<CBackGround>(scene, 7, TypeBackGround)) {
            sky->scaleFlag = 1;
            sky->SetImage("Graphics\\map_sky.jpg");
            sky->SetPosition(x, 300);
            skies[i] = sky;
        }
    }
    if (auto* bar = Make<CDrawedObject>(scene, 17, TypeDrawedObject)) {
        bar->Create("Graphics\\map_menu.jpg", 614, 145, 0);
        bar->SetPosition(400, 500);
        menuBar = bar;
    }
    for (int i = 0; i < 2; ++i) {
        if (auto* arrow = Make<CItemMenu>(scene, 17, TypeItemMenu)) {
            ItemDesc d;
            d.textureFile = "Graphics\\map_menu_strelka.tga";
            d.width = 57;
            d.height = 97;
            d.left = i == 0 ? 30.0f : 723.0f;
            d.top = 460;
            d.captionDx = 29;
            d.captionDy = 7.8f;
            arrow->Setup(d);
            // Both arrows use one picture; half a turn makes the second one point the other way.
            if (i == 1) arrow->angle = 3.14159265f;
            (i == 0 ? leftArrow : rightArrow) = arrow;
        }
    }
    const struct {
        const char* bed;
        float x, y, w, h;
    } waters[2] = {{"Graphics\\map_dno_01.jpg", 495, 267, 219, 209},
                   {"Graphics\\map_dno_02.jpg", 1634, 199, 465, 286}};
    for (int i = 0; i < 2; ++i) {
        BackgroundPartDesc d;
        d.image = waters[i].bed;
        d.x = waters[i].x;
        d.y = waters[i].y;
        d.width = waters[i].w;
        d.height = waters[i].h;
        if (auto* bed = Make<CBackGroundPart>(scene, 8, TypeBackGroundPart)) {
            bed->Init(d);
            seaBeds[i] = bed;
        }
        // The description of the bed is used again with only image and alpha changed, so the half
        // transparent water covers exactly the bed one layer below it.
        d.image = "Graphics\\map_water.jpg";
        d.alpha = 0.5f;
        if (auto* water = Make<CWater>(scene, 9, TypeWater)) {
            water->Init(d);
            water->SetColor(0x70FFFFFFu);
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (auto* button = Make<CItemMenu>(scene, 18, TypeItemMenu)) {
            ItemDesc d;
            d.textureFile = "Graphics\\bn_normal.tga";
            d.width = 116;
            d.height = 28;
            d.left = i == 0 ? 136.0f : 549.0f;
            d.top = 495;
            d.caption = i == 0 ? L"MENU" : L"PLAY";
            d.captionDx = -1;
            d.captionDy = 6;
            button->Setup(d);
            (i == 0 ? menuButton : playButton) = button;
        }
    }

    CLevelTable& table = GetLevelTable();
    table.LoadLevelShapes(profile->currentLevel);
    building = nullptr;
    Vec2 remembered{0.0f, 0.0f};
    const std::int64_t reached = profile->currentLevel.OrderValue();
    for (const auto& [key, record] : table.levels) {
        // Levels beyond the player's current one get no sign, no coin and no building.
        if (key.OrderValue() > reached) continue;
        const int isCurrent = key == profile->currentLevel ? 1 : 0;
        auto* sign = Make<CMapSign>(scene, 12, TypeMapSign);
        if (!sign) continue;
        // Overwritten by each sign, so after the loop the handle names the last one made. Update
        // moves that sign along with the coin.
        currentSign = sign;
        // The level at order 4 stands at parameter 5 of the path, and the level before it at
        // parameter 4. Update relies on this offset of one.
        const float t = static_cast<float>(table.LevelOrder(key) + 1);
        const Vec2 p = mapPath->PointAtParam(t);
        const auto kind = static_cast<uint32_t>(record.key.kind);
        // Path points are shifted by half a screen to become map positions: a path x of 500 is 100
        // on the map. Update must subtract the same 400 and 300, or the coin would miss the signs.
        sign->Init(p.x - 400.0f, p.y - 300.0f, kind, isCurrent);
        if (isCurrent) {
            char file[48];
            std::snprintf(file, sizeof file, "Particles\\Map_Moneta_%u.prs", kind);
            coinEffect = GetParticleManager()->CreateParticleSystem(file, 11, 0.0f, 0.0f);
            remembered = Vec2{p.x - 400.0f, p.y - 300.0f};
        }
        // A world's building appears as soon as its first level is reached.
        if (key.level == 1) {
            if (const WorldBuilding* b = BuildingOfWorld(key.world)) {
                if (auto* house = Make<CDrawedObject>(scene, 11, TypeDrawedObject)) {
                    // Picture numbers run one behind the worlds: world 2 uses map_bild_1.tga. Its
                    // left edge 124 and width 72 give a centre x of 160.
                    house->Create("Graphics\\map_bild_" + std::to_string(key.world - 1) + ".tga",
                                  b->width, b->height, 0);
                    house->SetPosition(b->left + b->width / 2.0f, b->top + b->height / 2.0f);
                    building = house;
                }
            }
        }
    }
    mapWidth = kMapWidth;
    // On the first level of a world the newest building fades in from nothing; on later levels it
    // starts almost opaque and settles at 0.9.
    StartSmooth(buildingFade, profile->currentLevel.level == 1 ? 0.0f : 0.99f, 0.9f, 0.01f);
    if (profile->levelAdvanced == 1) {
        StartSmooth(markerMove, 0.0f, 0.99f, 0.02f);
        // Consumed here, so that the glide from the previous level plays on one visit and not
        // again on the next.
        profile->levelAdvanced = 0;
    } else {
        StartSmooth(markerMove, 0.99f, 0.99f, 0.02f);
    }
    // Puts the current level in the middle of the 800 pixel view as far as the map's ends allow: a
    // level at 1000 gives 600, one at 300 gives 0, one at 2300 gives 1600.
    SetScroll(std::clamp(remembered.x - 400.0f, 0.0f, static_cast<float>(mapWidth - 800)));
    if (CCursor* c = cursor.Get()) c->plain = 1;
}

int CMapMode::Leave() {
    if (soundManager) {
        soundManager->Stop(mapMusic.Get());
        dialogMusic = soundManager->Stop(dialogMusic.Get());
    }
    mapMusic = nullptr;
    modeMusic = nullptr;
    // The profile is saved on each way out of the map, including the one into the level.
    GetProfileManager().SaveProfile();
    return CDialogMode::Leave();
}

int CMapMode::Update(FrameInput* in) {
    CDialogMode::Update(in);
    for (auto& s : skies)
        if (CBackGround* sky = s.Get()) sky->sourceX += 6.0f * modeStep;
    if (CDrawedObject* b = building.Get()) b->SetAlpha(buildingFade.value);
    if (mapPath && profile) {
        // While markerMove runs from 0 to 0.99, the parameter for order 4 goes from 4, the
        // previous sign, to 4.99, just short of its own sign at 5.
        const float t = static_cast<float>(GetLevelTable().LevelOrder(profile->currentLevel)) +
                        markerMove.value;
        const Vec2 p = mapPath->PointAtParam(t);
        if (CMapSign* sign = currentSign.Get()) sign->SetPosition(p.x - 400.0f, p.y - 300.0f);
        if (CParticleSystem* coin = coinEffect.Get()) coin->SetOrigin(p.x - 400.0f, p.y - 300.0f);
    }
    // Reset before RunStateMachine runs, so that a switch chosen in an earlier frame is not
    // returned again.
    nextMode = -1;
    if (CBackGround* c = cover.Get()) c->SetAlpha(coverFade.value);

    float x = ScrollX();
    CItemMenu* left = leftArrow.Get();
    CItemMenu* right = rightArrow.Get();
    if (left) {
        const int on = x > 1.0f ? 1 : 0;
        left->enabled = on;
        left->SetVisible(on);
        // The arrow is drawn unpressed unless the scrolling below finds the pointer at its edge in
        // this frame.
        left->state = 0;
    }
    if (right) {
        const int on = x < static_cast<float>(mapWidth - 800) ? 1 : 0;
        right->enabled = on;
        right->SetVisible(on);
        right->state = 0;
    }
    // modal still holds what RunStateMachine set in the frame before; under the escape menu or the
    // exit dialog the map stands still.
    if (modal == 0) {
        if (in->mouseX > 750 && right && right->enabled) {
            Aim(scrollSpeed, 2.0f);
            right->state = CItemMenu::kPressedCounter;
            // With a step of 0.02 and the full speed of 2 the map moves 16 pixels. The limit of
            // 1600 keeps the right edge of the view on the map.
            x = std::min(x + modeStep * 400.0f * scrollSpeed.value,
                         static_cast<float>(mapWidth - 800));
        } else if (in->mouseX < 50 && left && left->enabled) {
            Aim(scrollSpeed, 2.0f);
            left->state = CItemMenu::kPressedCounter;
            x = std::max(x - modeStep * 400.0f * scrollSpeed.value, 0.0f);
        } else {
            // The map stops at once because x is left alone; lowering the speed makes the next
            // scroll start gently.
            Aim(scrollSpeed, 0.0f);
        }
        SetScroll(x);
    }

    std::vector<ObjectMessage*>* list = scene->Update(in, modal);
    // A null list from the scene counts as a frame without messages.
    const MessageList events = list ? *list : MessageList();
    // The latch is set when Escape closes the menu and is released only when the key is up, so
    // holding the key does not count as a second press.
    if (!Escape(in)) escLatch = 0;
    RunStateMachine(events);
    return nextMode;
}

// Windows are opened only in the frame in which the state is new, and the handlers run in every
// frame. Options, credits, help and the leave dialog do not write modal, so they keep the value of
// the state they were opened from.
void CMapMode::RunStateMachine(const MessageList& events) {
    const bool entered = stateChanged == 1;
    switch (state) {
        case MapExitDialog:
            modal = 1;
            if (entered) exitWindow = OpenMenuFromFile(scene, 26, "Gonfig\\exit.txt");
            HandleExitDialog(events);
            break;
        case MapEscMenu:
            modal = 1;
            // The handle is tested instead of the new state, so coming back from a dialog above
            // the menu neither opens a second menu nor restarts the dialog music.
            if (!escMenuWindow) {
                if (soundManager) {
                    soundManager->Pause(modeMusic.Get());
                    dialogMusic = soundManager->PlayLoop("DIALOG", 1);
                }
                Aim(coverFade, 0.75f);
                escMenuWindow = OpenMenuFromFile(scene, 23, "Gonfig\\menuesc.txt");
            }
            if (CBaseMenuBig* w = escMenuWindow.Get()) w->EnableButtons();
            if (Escape(input) && escLatch == 0) {
                // Escape closes the menu as its CONTINUE does.
                if (soundManager) {
                    soundManager->Resume(modeMusic.Get());
                    dialogMusic = soundManager->Stop(dialogMusic.Get());
                }
                state = resumeState;
                modal = 0;
                if (CBaseMenuBig* w = escMenuWindow.Get()) w->Close();
                // Must be emptied, or the test above would find the menu still open and not build
                // it the next time.
                escMenuWindow = nullptr;
                escLatch = 1;
            } else {
                HandleEscMenu(events);
                if (CCursor* c = cursor.Get()) c->plain = 1;
            }
            break;
        case MapOptions:
        case MapOptionsAfterCredits:
            if (entered) optionsWindow = OpenMenuFromFile(scene, 28, "Gonfig\\optionsInMenu.txt");
            HandleOptionsInMenu(events);
            break;
        case MapCredits:
            if (entered) creditsWindow = OpenMenuFromFile(scene, 30, "Gonfig\\credits.txt");
            HandleCredits(events);
            break;
        case MapHelp:
            if (entered) {
                if (soundManager) {
                    soundManager->Pause(modeMusic.Get());
                    // The escape menu may already have started this loop; a second one would play
                    // over it.
                    if (!dialogMusic) dialogMusic = soundManager->PlayLoop("DIALOG", 1);
                }
                helpWindow = OpenHelpMenu(scene, 28);
            }
            HandleHelpEvents(events);
            break;
        case MapLeaveDialog:
            if (entered) leaveWindow = OpenMenuFromFile(scene, 28, "Gonfig\\leave.txt");
            HandleLeaveDialog(events);
            break;
        case MapView:
            // Aimed in every frame of this state, which also lifts the dimming that the escape
            // menu left.
            Aim(coverFade, 0.0f);
            modal = 0;
            for (ObjectMessage* event : events) {
                if (!event || !event->posted || !event->enabled || event->code != ItemClick)
                    continue;
                // The handle is tested first so that an empty one cannot match a message with a
                // null sender.
                if (playButton && event->sender == playButton.Get()) {
                    nextMode = ModeLevel;
                } else if (menuButton && event->sender == menuButton.Get()) {
                    // Tells the escape menu which state to restore when it closes.
                    resumeState = MapView;
                    state = MapEscMenu;
                }
            }
            break;
        default:
            break;
    }
}
