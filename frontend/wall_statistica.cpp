// CWallStatistica (ObjectType 26): the board of a won level. It fades in, names the level and
// counts the level's results up one after another from where they stood when the level began
// (time, chains, best combo, crystals, shots, then the score); then a sound and a burst mark
// the score and the world's wallpaper thumbnail opens this level's share. On a boss level the
// wall then asks for the full wallpaper once (WallpaperReward). It keeps its own children and
// fade; the level mode hides it with StartWallHiding.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/font.h"
#include "engine/frame_input.h"
#include "engine/object_factory.h"
#include "engine/object_type.h"
#include "engine/scene.h"
#include "frontend/small_wall.h"
#include "frontend/window_rules.h"
#include "frontend/windows.h"
#include "level/level_table.h"
#include "particles/particle_manager.h"
#include "player/player_profile.h"
#include "widgets/button_id.h"
#include "widgets/item_menu.h"
#include "widgets/widget_support.h"

namespace {

constexpr float kCounterSpeed = 1.3f;
constexpr float kTimeSpeed = 3.0f;

// Within one unit counts as reached, so a smoothed value that only creeps towards its target does
// not hold up the next counter: 99.5 of 100 passes, 98 does not.
bool Reached(const CSmoothValue& v) {
    return std::fabs(v.value - v.target) < 1.0f;
}

// Moves only the target and leaves the value, so it can be repeated every update while the count
// is under way.
void CountTo(CSmoothValue& v, float target) {
    v.target = target;
    v.Start();
}

// Runs in phases driven by Update: fade rises to 1, then settle rises to 1, then Count works
// through the counters, the score mark and the thumbnail. StartHiding turns this round: fade falls
// to 0 and the wall kills itself and its children.
class CWallStatistica final : public CDrawedObject {
public:
    explicit CWallStatistica(CScene* scene) : CDrawedObject(scene) {}
    ~CWallStatistica() override = default;

    // The snapshot supplies the values the counters start from, while the live profile supplies
    // the level's name and, later, the targets.
    int Build(const CPlayerProfile& snapshot) {
        const CPlayerProfile& p = GetPlayerProfile();
        fade = 0.0f;
        settle = 0.0f;
        CDrawedObject::Create("Graphics\\wall_statistika.jpg", 739.0f, 431.0f, 0);
        SetPosition(400.5f, 300.5f);

        levelLabel =
            Centred(127.0f, TextEntryOrEmpty(L"LEVEL ") + std::to_wstring(p.currentLevel.world) +
                                L"-" + std::to_wstring(p.currentLevel.level));
        completeLabel = Centred(147.0f, LookupText(L"COMPLETE"));

        scoreCaption = Label(483.0f, 257.0f, L"SCORE", 0);
        scoreValue = Label(566.0f, 257.0f, L"", 1);
        Counter(scoreCounter, snapshot.score.value, p.score.speed);
        shotsValue = Label(610.0f, 294.0f, L"", 0);
        Counter(shotsCounter, static_cast<float>(snapshot.shotsFired), kCounterSpeed);
        crystalsValue = Label(610.0f, 317.0f, L"", 0);
        Counter(crystalsCounter, static_cast<float>(snapshot.crystals), kCounterSpeed);
        comboValue = Label(610.0f, 340.0f, L"", 0);
        Counter(comboCounter, static_cast<float>(snapshot.maxCombo), kCounterSpeed);
        chainsValue = Label(610.0f, 365.0f, L"", 0);
        Counter(chainsCounter, static_cast<float>(snapshot.chainsSent), kCounterSpeed);
        timeValue = Label(610.0f, 390.0f, L"", 0);
        shotsCaption = Label(460.0f, 294.0f, L"SHOTS ", 0);
        crystalsCaption = Label(460.0f, 317.0f, L"CRYSTALS ", 0);
        comboCaption = Label(460.0f, 340.0f, L"MAX COMBO ", 0);
        chainsCaption = Label(460.0f, 365.0f, L"CHAINS ", 0);
        timeCaption = Label(460.0f, 390.0f, L"TIME ", 0);
        Counter(timeCounter, 0.0f, kTimeSpeed);
        // The play time is copied once, so the target stays put even if the profile's time
        // changes; the other targets are read from the profile at each update.
        playTimeTarget = p.playTime;
        ShowValues();

        // 0.01 times 25 truncates to 0, so this level's share starts fully covered. Value and
        // target are equal, which holds the counter there until Count raises the target.
        revealCounter.value = revealCounter.target = 0.01f;
        revealCounter.speed = 0.05f;
        revealCounter.Start();

        if (auto* wall = dynamic_cast<CSmallWall*>(Child(TypeSmallWall, 0))) {
            wall->Create("Graphics\\wallpaper_" + std::to_string(snapshot.currentLevel.world),
                         kWallThumbCenterX, kWallThumbCenterY, snapshot.currentLevel.world);
            smallWall = wall;
        }
        if (auto* ok = dynamic_cast<CItemMenu*>(Child(TypeItemMenu, ButtonFileItem))) {
            ItemDesc desc;
            desc.textureFile = "Graphics\\bn_normal.tga";
            desc.width = 113.0f;
            desc.height = 29.0f;
            desc.left = 345.0f;
            desc.top = 460.0f;
            desc.caption = L"OK";
            desc.captionDx = 42.0f;
            desc.captionDy = 7.0f;
            ok->Setup(desc);
            okButton = ok;
        }
        // Fade is still 0 here, so the new children start out invisible together with the wall.
        ApplyFade();
        showing = 1;
        scoreDone = 0;
        revealDone = 0;
        return 1;
    }

    ObjectMessage* Update(FrameInput* in) override {
        CDrawedObject::Update(in);
        // Clearing the message first makes a reward request last for one update only.
        message.messageClass = 0;
        message.posted = 0;
        // A disabled wall stands still entirely: neither the fade nor the counters advance.
        if (state < 0 || !enabled) return &message;
        const CPlayerProfile& p = GetPlayerProfile();
        CSmallWall* wall = smallWall.Get();

        if (showing) {
            // Settle grows only in updates where fade would pass 1. Fade is cut back to 1 each
            // time, so the test keeps succeeding and settle climbs at 2 per unit of step, which
            // delays the counting until the board is fully shown.
            fade += 3.0f * step;
            if (fade > 1.0f) {
                fade = 1.0f;
                settle = std::min(1.0f, settle + 2.0f * step);
            }
        } else {
            fade -= step;
            // With the mask alone the thumbnail can fade out with the board, as the wallpaper
            // beneath is not drawn.
            if (wall) wall->maskOnly = 1;
            if (fade < 0.0f) {
                fade = 0.0f;
                // The children are separate scene objects and have to be killed along with the
                // wall. Returning here keeps the rest of the update from working on them.
                Kill(0);
                KillChildren();
                return &message;
            }
        }

        // A click skips the counting: the targets are set as Count would set them, then each value
        // jumps to its target. Count then passes all its waits in one go once settle allows it.
        // The reveal counter is left out, so the thumbnail still opens gradually.
        if (in && in->leftClick) {
            CountTo(timeCounter, playTimeTarget);
            CountTo(chainsCounter, static_cast<float>(p.chainsSent));
            CountTo(comboCounter, static_cast<float>(p.maxCombo));
            CountTo(crystalsCounter, static_cast<float>(p.crystals));
            CountTo(shotsCounter, static_cast<float>(p.shotsFired));
            scoreCounter = p.score;
            for (CSmoothValue* c : {&timeCounter, &chainsCounter, &comboCounter, &crystalsCounter,
                                    &shotsCounter, &scoreCounter})
                c->value = c->target;
        }

        if (wall) {
            // Reveal 0.5 on level 3 gives 12 + 50 = 62: the shares of levels 1 and 2 plus half of
            // this one.
            wall->revealThreshold = WallRevealThreshold(revealCounter.value, p.currentLevel.level);
            // The wallpaper joins in only after the fade-in is complete, because settle stays 0
            // until then.
            if (showing) wall->maskOnly = settle < 0.1f ? 1 : 0;
        }
        ApplyFade();
        ShowValues();

        // Comes last so that a message posted by Count is not cleared before it is returned.
        if (settle > 0.9f) Count(p);
        return &message;
    }

    int Draw() override {
        SetAlpha(fade);
        return CDrawedObject::Draw();
    }

    // Only turns the direction; the fading and the killing happen in later updates, so the wall
    // has to go on being updated.
    void StartHiding() { showing = 0; }

    // Emptying the list makes a second call harmless; handles whose object is already gone are
    // skipped.
    void KillChildren() {
        for (CWeakHandle<CGameObject>& c : children)
            if (CGameObject* o = c.Get()) o->Kill(0);
        children.clear();
    }

    // Runs from 0 to 1 and is the alpha of the wall and of its children.
    float fade = 0.0f;
    float settle = 0.0f;
    int showing = 0;
    int scoreDone = 0;
    // Holds what Child has made, for fading and killing. The named handles below refer to the same
    // objects.
    std::vector<CWeakHandle<CGameObject>> children;
    CWeakHandle<CItemMenu> okButton;
    CWeakHandle<CFont> levelLabel, completeLabel;
    CWeakHandle<CFont> scoreCaption, scoreValue;
    CSmoothValue scoreCounter;
    CWeakHandle<CFont> shotsValue;
    CSmoothValue shotsCounter;
    CWeakHandle<CFont> crystalsValue;
    CSmoothValue crystalsCounter;
    CWeakHandle<CFont> comboValue;
    CSmoothValue comboCounter;
    CWeakHandle<CFont> chainsValue;
    CSmoothValue chainsCounter;
    CWeakHandle<CFont> timeValue;
    CWeakHandle<CFont> shotsCaption, crystalsCaption, comboCaption, chainsCaption, timeCaption;
    CSmoothValue timeCounter;
    CSmoothValue revealCounter;
    CWeakHandle<CSmallWall> smallWall;
    float playTimeTarget = 0.0f;
    int revealDone = 0;

private:
    /// The counting sequence, bottom of the board first; each step waits for the one before.
    void Count(const CPlayerProfile& p) {
        // The whole sequence is walked from the top at each update and left at the first counter
        // still on its way, so no separate stage number is needed. A target that changes midway is
        // picked up as well.
        CountTo(timeCounter, playTimeTarget);
        if (!Reached(timeCounter)) return;
        CountTo(chainsCounter, static_cast<float>(p.chainsSent));
        if (!Reached(chainsCounter)) return;
        CountTo(comboCounter, static_cast<float>(p.maxCombo));
        if (!Reached(comboCounter)) return;
        CountTo(crystalsCounter, static_cast<float>(p.crystals));
        if (!Reached(crystalsCounter)) return;
        CountTo(shotsCounter, static_cast<float>(p.shotsFired));
        if (!Reached(shotsCounter)) return;
        // Copies the profile's smooth value whole, its current value included, so from here the
        // board shows the score exactly as the profile's own counter has it.
        scoreCounter = p.score;
        if (!Reached(scoreCounter)) return;
        // This point is reached again at each later update; the flag keeps the sound and the burst
        // to one time.
        if (!scoreDone) {
            scoreDone = 1;
            PlayWidgetSound("MENU_STAT_SCORE");
            GetParticleManager()->CreateParticleSystem("Particles//Menu_stat_wall_enter.prs",
                                                       layer + 2, 400.0f, 300.0f);
        }
        revealCounter.target = 1.0f;
        revealCounter.Start();
        // Close enough is within 0.1, for example 0.91. The flag is set on either branch, so the
        // reward is asked for, or the sound played, just once.
        if (std::fabs(revealCounter.value - 1.0f) < 0.1f && !revealDone) {
            revealDone = 1;
            if (GetCurrentLevel().isSnakeLevel) {
                message.posted = 1;
                message.senderParam = param;
                message.senderState = state;
                message.messageClass = WallpaperReward;
                message.value = 0;
                message.code = 0;
                message.extra = 1;
            } else {
                PlayWidgetSound("MENU_STAT_IMAGE");
            }
        }
    }

    // Children have to be made here, since only objects in the list fade and die with the wall.
    CGameObject* Child(int type, int childParam) {
        if (!scene) return nullptr;
        CGameObject* o = scene->CreateObject(layer + 1, type, childParam);
        if (o) children.emplace_back(o);
        return o;
    }

    CFont* Label(float px, float py, const std::wstring& key, int digits) {
        auto* f = dynamic_cast<CFont*>(Child(TypeFont, 0));
        if (!f) return nullptr;
        f->Init(px, py, digits, 0);
        f->SetText(key);
        f->SetAltRow(1);
        return f;
    }

    /// A small-font label centred on the wall's middle; the text is shown as it is.
    CFont* Centred(float py, const std::wstring& shown) {
        auto* f = dynamic_cast<CFont*>(Child(TypeFont, 0));
        if (!f) return nullptr;
        f->Init(400.5f, py, 0, 0);
        f->SetText(shown);
        // The width is known only after the text is set, hence the second positioning: a text 100
        // wide starts at 350.5.
        f->SetPosition(400.5f - f->GetTextWidth() / 2.0f, py);
        f->SetAltRow(0);
        return f;
    }

    // Start and target are equal, so the counter rests until CountTo gives it somewhere to go.
    static void Counter(CSmoothValue& c, float start, float speed) {
        c.value = c.target = start;
        c.speed = speed;
        c.Start();
    }

    // The fraction is cut off, not rounded: 12.9 shows as 12.
    static void Show(CFont* f, const CSmoothValue& c) {
        if (f) f->SetText(std::to_wstring(static_cast<long long>(c.value)));
    }

    void ShowValues() {
        Show(scoreValue.Get(), scoreCounter);
        Show(shotsValue.Get(), shotsCounter);
        Show(crystalsValue.Get(), crystalsCounter);
        Show(comboValue.Get(), comboCounter);
        Show(chainsValue.Get(), chainsCounter);
        if (CFont* t = timeValue.Get()) t->SetText(FormatMinutesSeconds(timeCounter.value));
    }

    void ApplyFade() {
        for (CWeakHandle<CGameObject>& c : children)
            if (auto* d = dynamic_cast<CDrawedObject*>(c.Get())) d->SetAlpha(fade);
    }
};

}  // namespace

// The snapshot is read only during this call and may go away afterwards. Returns null when the
// scene is missing or the object could not be made.
CDrawedObject* OpenWallStatistica(CScene* scene, int layer, const CPlayerProfile& snapshot) {
    if (!scene) return nullptr;
    auto* wall = dynamic_cast<CWallStatistica*>(scene->CreateObject(layer, TypeWallStatistica, 0));
    if (wall) wall->Build(snapshot);
    return wall;
}

void StartWallHiding(CDrawedObject* wall) {
    if (auto* w = dynamic_cast<CWallStatistica*>(wall)) w->StartHiding();
}

void RegisterWallStatistica() {
    (void)RegisterObjectClass<CWallStatistica>(TypeWallStatistica);
}

void RegisterSmallWall() {
    (void)RegisterObjectClass<CSmallWall>(TypeSmallWall);
}
