// What a level gives and what follows its end: the rewards of destroyed chains (crystals on
// normal levels, coins on special levels, a score pop-up per chain), the statistics wall with the
// wallpaper view, the upgrade shop, the final window and the choice of the next level.
#include <cmath>

#include "engine/frame_input.h"
#include "engine/object_type.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/sound_manager.h"
#include "frontend/windows.h"
#include "game/cool_chain.h"
#include "game/pickup.h"
#include "game/score_popup.h"
#include "level/level_table.h"
#include "modes/level_mode.h"
#include "particles/particle_manager.h"
#include "player/profile_manager.h"
#include "widgets/base_menu_big.h"
#include "widgets/button_id.h"

namespace {

constexpr int kEffectLayer = 13;
constexpr int kWallLayer = 20;
constexpr int kWallpaperLayer = 22;
constexpr int kShopLayer = 23;
constexpr float kPi = 3.14159265f;
/// The world whose wallpaper view leads to the story.
constexpr int kLastWorld = 12;

/// An upward direction of the fan in which coins and crystals fly out.
float FanAngle() {
    // The remainder runs up to 99, so the angle stays just short of pi: 0 points right and 50
    // gives pi / 2, straight up.
    return static_cast<float>(RandomNext() % 100) * kPi / 100.0f;
}

}  // namespace

// Rewards the chains path by path at the place where the rear was recorded; a path without a chain
// uses 0, 0. Callers run it before they send a new run, while chainsSent and the cleared state
// still describe the old one.
void CLevelMode::RewardChains() {
    if (!profile) return;
    const LevelKind kind = static_cast<LevelKind>(Kind());
    for (int i = 0; i < PathCount(); ++i) {
        CCoolChain* chain = GetCoolChain(scene, i);
        const float x = chain ? chain->rearX : 0.0f;
        const float y = chain ? chain->rearY : 0.0f;
        switch (kind) {
            case LevelKind::Snake:
                // The number of coins grows with the runs sent: 1 gives one coin and 3 gives five.
                // With none sent the count is -1, and BossExplosion throws nothing.
                BossExplosion(x, y, 2 * profile->chainsSent - 1, 1);
                break;
            case LevelKind::Combo:
            case LevelKind::Destroy: {
                const auto& bosses = GetLevelTable().bossChains;
                const auto it = levelRecord ? bosses.find(levelRecord->key) : bosses.end();
                // A level without an entry in the table still gets the explosion, but no coins.
                BossExplosion(x, y, it == bosses.end() ? 0 : it->second.moneta, 1);
                break;
            }
            default:
                if (chain && chain->IsCleared()) ChainExplosion(x, y, 4);
                break;
        }
        // With three chains sent the pop-up shows 3 * 1000 + 2000 = 5000.
        ShowScorePopup(scene, x, y, profile->chainsSent * 1000 + 2000);
    }
}

void CLevelMode::ChainExplosion(float x, float y, int n) {
    GetParticleManager()->CreateParticleSystem("Particles\\ChainExploid.prs", kEffectLayer, x, y);
    for (int i = 0; i < n; ++i) {
        const float a = FanAngle();
        // Screen y grows downwards, so the sine is negated to send the crystal up: at pi / 2 the
        // speed is 0 across and -150 down. The last argument picks one of three values at random.
        ThrowPickup(scene, TypeCrystal, x, y, 150.0f * std::cos(a), -150.0f * std::sin(a),
                    RandomNext() % 3);
    }
    scene->Shake("CHAINEXPLOID");
}

// Throws n coins, faster than ChainExplosion throws its crystals. With effects at 0 there are just
// the coins, which is how RunEndBonusRun scatters them along the path.
void CLevelMode::BossExplosion(float x, float y, int n, int effects) {
    if (effects) {
        scene->Shake("BOSSEXPLOID");
        GetParticleManager()->CreateParticleSystem("Particles\\BossExploid.prs", kEffectLayer, x,
                                                   y);
    }
    for (int i = 0; i < n; ++i) {
        const float a = FanAngle();
        ThrowPickup(scene, TypeCoin, x, y, 350.0f * std::cos(a), -350.0f * std::sin(a), 1);
    }
}

// --- the front end's windows ---------------------------------------------------------------------

CDrawedObject* CLevelMode::OpenStatisticsWall() {
    // The wall is given a profile built from profileSnapshot, not the live one.
    return OpenWallStatistica(scene, kWallLayer, CPlayerProfile(profileSnapshot));
}

// The leading colons in the body pick the free function; the bare name would find this member
// instead.
void CLevelMode::StartWallHiding() {
    ::StartWallHiding(statsWall.Get());
}

CGameObject* CLevelMode::OpenWallpaperView(int index) {
    return OpenSetWallpaper(scene, kWallpaperLayer, index, kWallThumbCenterX, kWallThumbCenterY,
                            kWallThumbWidth, kWallThumbHeight);
}

void CLevelMode::ForwardToWallpaperView(const ObjectMessage* event) {
    SetDesktopWallpaper(dynamic_cast<CDrawedObject*>(wallpaperView.Get()), event);
}

void CLevelMode::CloseWallpaperView() {
    CDrawedObject* view = dynamic_cast<CDrawedObject*>(wallpaperView.Get());
    // The buttons go first, while the view they are looked up by still exists.
    KillWallpaperButtons(view);
    if (view) view->Kill();
    wallpaperView.Reset();
}

CBaseMenuBig* CLevelMode::OpenShopWindow() {
    return OpenMenuUpgrade(scene, kShopLayer);
}

void CLevelMode::ShopClick(ObjectMessage* event) {
    ::ShopClick(shop.Get(), event);
}

// --- the statistics wall -----------------------------------------------------------------------

void CLevelMode::RunStatistics(const MessageList& events) {
    nextMode = -1;
    dialogOpen = 1;
    SetPlainCursor(1);
    dim.target = 0.75f;
    dim.Start();
    // The wall is opened on the state's first frame only, and not when one is still there, as
    // after coming back from another state.
    if (stateChanged && !statsWall) {
        statsWall = OpenStatisticsWall();
        if (!statsWall) {
            // No wall to show: on to the shop.
            state = LevelState::UpgradeShop;
            return;
        }
    }
    HandleStatisticsEvents(events);
}

// Leads from the wall to the shop or the story. On a snake level the wall's own button does
// nothing until noWallpaper is set, because there the way on is through closing the wallpaper
// view.
void CLevelMode::HandleStatisticsEvents(const MessageList& events) {
    for (ObjectMessage* m : events) {
        if (!m) continue;
        // An open view gets each message first, including those the filter below drops.
        if (wallpaperView) ForwardToWallpaperView(m);
        if (!m->posted || !m->enabled) continue;
        if (m->messageClass == WallpaperReward) {
            // Views count from 0 and worlds from 1, so world 3 opens view 2.
            const int world = profile ? profile->currentLevel.world : 0;
            // Wallpapers exist for worlds 1 to 12 only.
            if (world >= 1 && world <= kLastWorld) wallpaperView = OpenWallpaperView(world - 1);
            if (wallpaperView) {
                if (CDrawedObject* wall = statsWall.Get()) wall->enabled = 0;
            } else {
                noWallpaper = 1;  // no view to close: the wall's OK leads on instead
            }
            continue;
        }
        if (m->messageClass != WidgetEvent || m->code != ItemClick) continue;
        if (m->senderParam == ButtonFileItem && (!IsSnakeLevel() || noWallpaper)) {
            StartWallHiding();
            state = LevelState::UpgradeShop;
            return;
        }
        if (m->senderParam == ButtonCloseWallpaper && wallpaperView) {
            CloseWallpaperView();
            StartWallHiding();
            const int world = profile ? profile->currentLevel.world : 0;
            state = world == kLastWorld ? LevelState::Story : LevelState::UpgradeShop;
            return;
        }
    }
}

// --- the shop and what follows it ---------------------------------------------------------------

void CLevelMode::RunUpgradeShop(const MessageList& events) {
    SetPlainCursor(1);
    // The shop's first visit shows help page 5 instead. The bit is set beforehand, and
    // RunInGameHelp returns to this state, which then opens the shop.
    if (profile && !(profile->hintFlags & 0x40)) {
        profile->hintFlags |= 0x40;
        returnState = LevelState::UpgradeShop;
        ShowInGameHelp(5, 400.0f, 300.0f);
        return;
    }
    dialogOpen = 1;
    dim.target = 0.75f;
    dim.Start();
    if (!shop) {
        shop = OpenShopWindow();
        if (!shop) {
            // No shop to show: the road goes on as after its CONTINUE.
            ContinueAfterShop();
            return;
        }
    }
    // Repeated each frame because RunInGameHelp switches these buttons off while its picture is
    // up.
    SetShopButtons(true);
    HandleShopEvents(events);
}

void CLevelMode::HandleShopEvents(const MessageList& events) {
    for (ObjectMessage* m : events) {
        // Fetched again for each message, since handling the one before may have closed the
        // window.
        CBaseMenuBig* window = shop.Get();
        if (!m || !window) return;
        window->OnButtonHover(m);
        if (!m->posted || !m->enabled || m->messageClass != WidgetEvent || m->code != ItemClick)
            continue;
        ShopClick(m);
        if (m->senderParam == ButtonShopContinue) {
            window->DisableButtons();
            window->Kill();
            shop.Reset();
            ContinueAfterShop();
            return;
        }
        // The shop is left open behind the menu, and resumeState leads back to it.
        if (m->senderParam == ButtonShopMenu) {
            resumeState = state;
            state = LevelState::EscMenu;
            return;
        }
    }
}

void CLevelMode::ContinueAfterShop() {
    CLevelTable& table = GetLevelTable();
    const std::vector<LevelKey>& list = table.levelList;
    // The list's size stands for "not found". In a list of 60 the last level has index 59 and a
    // missing one gets 60; both fail the test below, as does an empty list.
    std::size_t at = list.size();
    if (profile)
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == profile->currentLevel) {
                at = i;
                break;
            }
    // The last level of the order, and a level the order does not hold, end the game's road.
    if (!profile || at + 1 >= list.size()) {
        state = LevelState::Story;
        return;
    }
    // Table and profile must name the same next level, so they are changed together before the map
    // is asked for.
    table.startLevel = list[at + 1];
    profile->currentLevel = list[at + 1];
    profile->levelAdvanced = 1;
    nextMode = ModeMap;
}

void CLevelMode::HandleFinalEvents(const MessageList& events) {
    for (ObjectMessage* m : events) {
        if (!m || !m->posted || !m->enabled || m->messageClass != WidgetEvent ||
            m->code != ItemClick)
            continue;
        if (profile) {
            // The score is saved while the profile still holds the finished game. The reset
            // follows, and the profile is written last, so the reset state is what gets stored.
            profile->SaveHighScore();
            profile->ResetAfterCompletion();
        }
        GetProfileManager().SaveProfile();
        nextMode = ModeMenu;
        return;
    }
}
