// The bar along the bottom of the level screen: level number, score, lives and coins, the MENU
// button, the buttons of the three super-bonuses (by click or the keys 1 to 3) and the coin
// that spins when the coin count changes. It lives on an interface layer, so it stands still
// while a window of the level is modal.
#pragma once

#include <string>

#include "engine/drawed_object.h"
#include "engine/smooth_value.h"
#include "engine/weak_handle.h"

class CFont;
class CItemMenu;
class CParticleSystem;

constexpr int kDownMenuLayer = 17;
constexpr float kDownMenuX = 400.0f;
constexpr float kDownMenuY = 582.0f;
constexpr float kDownMenuWidth = 800.0f;
constexpr float kDownMenuHeight = 36.0f;
/// The picture the level mode builds the bar with.
extern const char* const kDownMenuPicture;  ///< "Graphics\Down_Menu_InGame.jpg"

/// The three super-bonus buttons, in the order the bar handles them.
enum class BarBonus : int { Recolor = 0, Lava = 1, Gold = 2 };

class CDownMenu : public CDrawedObject {
public:
    explicit CDownMenu(CScene* scene);
    ~CDownMenu() override;

    /// Builds the bar with its picture at (400, 582): the texts, the MENU button, the coin and
    /// the super-bonus buttons, on the bar's layer + 1. Returns 1.
    int Setup(const std::string& picture);
    /// Texts, super-bonus buttons and their effects, activation, the coin spin.
    ObjectMessage* Update(FrameInput* input) override;

    CWeakHandle<CFont> levelLabel;
    CWeakHandle<CFont> scoreLabel;
    CWeakHandle<CFont> coinsLabel;
    CWeakHandle<CFont> livesLabel;
    CWeakHandle<CDrawedObject> coinIcon;
    float coinSpin = 0.0f;  ///< frame counter of the coin's spin, 0 when still
    int shownCoins = 0;     ///< the coin count the bar last saw
    CWeakHandle<CDrawedObject> recolorButton;
    CWeakHandle<CDrawedObject> lavaButton;
    CWeakHandle<CDrawedObject> goldButton;
    int recolorShown = 0;  ///< the pending flags seen in the previous frame
    int lavaShown = 0;
    int goldShown = 0;
    CSmoothValue recolorPulse;  ///< buttons' animation speed, frames per second
    CSmoothValue lavaPulse;
    CSmoothValue goldPulse;
    CWeakHandle<CItemMenu> menuButton;
    CWeakHandle<CParticleSystem> recolorTimeEffect;  ///< runs while the super-bonus waits
    CWeakHandle<CParticleSystem> lavaTimeEffect;
    CWeakHandle<CParticleSystem> goldTimeEffect;
    float recolorTurn = 0.0f;  ///< animation counters of the three buttons
    float lavaTurn = 0.0f;
    float goldTurn = 0.0f;

private:
    void UpdateTexts();
    void UpdateBonus(BarBonus which, FrameInput* input);
    void Activate(BarBonus which);
    void UpdateCoin();
};
