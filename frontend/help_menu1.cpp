// CHelpMenu1 (ObjectTypes 38 and 39): "HOW TO PLAY" in two pages over one background. The game
// page shows a looping demonstration of the mouse (the left button shoots a ball that rises and
// fades, the right button swaps the loaded ball's colour); the bonus page shows the eight bonus
// balls alive and three animated super-bonus icons. The page button flips between them.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/drawed_object.h"
#include "engine/font.h"
#include "engine/object_factory.h"
#include "engine/object_type.h"
#include "engine/scene.h"
#include "frontend/windows.h"
#include "game/ball.h"
#include "particles/particle_manager.h"
#include "particles/particle_system.h"
#include "player/ball_kind.h"
#include "widgets/base_menu_big.h"
#include "widgets/button_id.h"
#include "widgets/item_menu.h"

namespace {

// The index sets the place on the page: 0 to 3 run down the left column, 4 to 7 down the right
// one.
constexpr std::uint32_t kBonusKinds[8] = {BallKind::FREEZE,  BallKind::FIREBALL, BallKind::PRICEL,
                                          BallKind::RECOLOR, BallKind::LIGHTING, BallKind::BACK,
                                          BallKind::STOP,    BallKind::DESTROY};

/// The demonstration by step: the demo ball's kind and the next ball's row.
struct DemoStep {
    std::uint32_t kind;
    // Row in the next ball's picture; SetRow multiplies it by the picture's height.
    int nextRow;
};
// Steps 0 to 3 are shots and steps 4 to 7 are swaps, a split that Update repeats as demoStep < 4.
// The swap half alternates (Colour1, row 1) with (Colour2, row 0), so the two balls seem to change
// places.
constexpr DemoStep kSteps[8] = {
    {BallKind::Colour1, 1}, {BallKind::Colour2, 2}, {BallKind::Colour3, 3}, {BallKind::Colour4, 4},
    {BallKind::Colour1, 1}, {BallKind::Colour2, 0}, {BallKind::Colour1, 1}, {BallKind::Colour2, 0}};

// Resting place of the demo ball: shots start here and swaps stay here.
constexpr float kDemoBallX = 173.0f;
constexpr float kDemoBallY = 144.0f;

// Build creates the objects of both pages once and sorts them into two lists; after that, changing
// page only changes visibility. Update plays the demonstration from demoStep and demoTime, and it
// runs on whichever page is showing. Children are held by weak handles, so a deleted one reads as
// null and is skipped.
class CHelpMenu1 final : public CBaseMenuBig {
public:
    explicit CHelpMenu1(CScene* scene) : CBaseMenuBig(scene) {}
    ~CHelpMenu1() override = default;

    // Runs once after the scene has created the window, as the children are placed on layers
    // counted from the window's own. A child that cannot be made leaves an empty handle and the
    // rest of the page is still built.
    int Build() {
        CDrawedObject::Create("Graphics\\help_page_01.jpg", 788.0f, 572.0f, 0);
        SetPosition(400.0f, 300.0f);
        Open();
        effectName = "Particles\\Menu_help.prs";

        pageButton = Button(1, 76.0f, L"BONUSES");
        continueButton = Button(ButtonHelpContinue, 572.0f, L"CONTINUE");

        // This effect comes from the particle manager and not from CreateChildAs, so CloseHelp
        // ends it explicitly.
        if (CParticleSystem* g = GetParticleManager()->CreateParticleSystem(
                "Levels\\bonuses.prs", layer + 1, 0.0f, 0.0f)) {
            g->SetOrigin(600.0f, 210.0f);
            g->Start(1);
            glitter = g;
        }

        CBall* sample = Ball(0, 517.0f, 442.0f, BallKind::FIREBALL);
        if (sample) sample->ApplyKindLook();
        sampleBall = sample;
        // The kind given here is only a starting value: Update sets the current step's kind on
        // every live frame.
        demoBall = Ball(1, kDemoBallX, kDemoBallY, BallKind::FIREBALL);

        demoMouse = Picture(layer + 3, "Graphics\\help_mouse.tga", 23.0f, 32.0f, 315.0f, 154.0f);
        demoNextBall = Picture(layer + 3, "Graphics\\begun_shar.tga", 16.0f, 16.0f, 172.0f, 176.0f);
        demoCoin = Coin();

        // Both captions start empty because Update writes their text to suit the current step.
        mouseCaption = Text(331.0f, 145.0f, L"", 1);
        actionCaption = Text(331.0f, 170.0f, L"", 1);
        if (CFont* title = Text(400.0f, 38.0f, L"HOW TO PLAY", 0)) {
            // The width can be asked for only once the text is set, so the title is made at x =
            // 400 and then moved left by half its width: a width of 200 puts it at x = 300.
            title->SetPosition(400.0f - title->GetTextWidth() / 2.0f, 38.0f);
            titleText = title;
        }

        bonusPicture =
            Picture(layer + 2, "Graphics\\help_page_02.jpg", 741.0f, 432.0f, 400.0f, 306.0f);
        for (int i = 0; i < 8; ++i) {
            // Integer division picks the column and the remainder picks the row: i = 5 gives
            // column 1, row 1, so the ball stands at (495, 203).
            const float bx = 75.0f + 420.0f * static_cast<float>(i / 4);
            const float by = 162.0f + 41.0f * static_cast<float>(i % 4);
            auto* ball = CreateChildAs<CBall>(layer + 3, TypeBall, i);
            if (ball) {
                ball->Init(bx, by, BallKind::Colour1, nullptr);
                ball->tangent = Vec2{1.0f, 0.0f};
                ball->paintColour = 1;
                ball->SetKind(kBonusKinds[i]);
                // The effect is looked up after SetKind has given the ball its bonus kind, and is
                // moved to the ball's own spot; a ball without an effect is passed over.
                if (CParticleSystem* effect = ball->kindEffect.Get()) effect->SetOrigin(bx, by);
            }
            bonusBalls[static_cast<size_t>(i)] = ball;
        }
        superIcons[0] = Picture(layer + 3, "Graphics\\sb_recolor.jpg", 32.0f, 32.0f, 87.0f, 410.0f);
        superIcons[1] =
            Picture(layer + 3, "Graphics\\sb_Skorpion.jpg", 34.0f, 34.0f, 87.0f, 445.0f);
        superIcons[2] =
            Picture(layer + 3, "Graphics\\sb_StopBall.jpg", 34.0f, 34.0f, 87.0f, 480.0f);

        // The lists copy the handles as they are now, so they must be filled after every object
        // above has been made. The title, the buttons and the glitter are in neither list and
        // therefore are not switched with the pages.
        gamePageObjects = {sampleBall.Get(),   demoBall.Get(), demoMouse.Get(),
                           demoNextBall.Get(), demoCoin.Get(), mouseCaption.Get(),
                           actionCaption.Get()};
        bonusPageObjects.clear();
        bonusPageObjects.emplace_back(bonusPicture.Get());
        for (auto& b : bonusBalls) bonusPageObjects.emplace_back(b.Get());
        for (auto& s : superIcons) bonusPageObjects.emplace_back(s.Get());

        demoStep = 0;
        showBonusPage = 0;
        demoTime = 0.0f;
        // The page is chosen before the window is first updated, so the objects of the bonus page
        // start hidden.
        ShowGamePage();
        ApplyFade();
        return 1;
    }

    // The base update goes first, and a negative state ends the frame there: the demonstration
    // stops and the pages are no longer touched.
    ObjectMessage* Update(FrameInput* in) override {
        CBaseMenuBig::Update(in);
        if (state < 0) return &message;
        // Visibility is applied again on every live frame, so a click only has to change
        // showBonusPage.
        if (showBonusPage == 1)
            ShowBonusPage();
        else
            ShowGamePage();

        demoTime += step;
        // Thirty rows per unit of demoTime. At 0.5, f is 15: the first icon, with 15 rows, is back
        // at row 0 while the other two, with 30 rows, are at row 15. The first icon thus loops
        // twice in each step.
        const int f = static_cast<int>(demoTime * 30.0f);
        SetRow(superIcons[0].Get(), f % 15);
        SetRow(superIcons[1].Get(), f % 30);
        SetRow(superIcons[2].Get(), f % 30);
        // A step ends on the first frame past 1.0 and the excess is dropped, so demoTime is at
        // most 1 below and the shot's alpha cannot turn negative. Step 7 is followed by step 0.
        if (demoTime > 1.0f) {
            demoStep = (demoStep + 1) % 8;
            demoTime = 0.0f;
        }

        const bool shooting = demoStep < 4;
        if (CFont* m = mouseCaption.Get())
            m->SetText(shooting ? L"Left mouse button" : L"Right mouse button");
        if (CFont* a = actionCaption.Get())
            a->SetText(shooting ? L"will shoot the ball" : L"will swap the balls");

        const DemoStep& s = kSteps[demoStep];
        if (CBall* ball = demoBall.Get()) {
            ball->SetKind(s.kind);
            if (shooting) {
                // The ball rises 100 pixels over the step: at demoTime 0.25 it is at y = 119 with
                // alpha 0.75, if the window's fade allows that much.
                ball->SetPosition(kDemoBallX, kDemoBallY - 100.0f * demoTime);
                // Never brighter than the window, so it fades out with it.
                ball->SetAlpha(std::min(1.0f - demoTime, FadeValue()));
            } else {
                ball->SetPosition(kDemoBallX, kDemoBallY);
                ball->SetAlpha(FadeValue());
            }
        }
        SetRow(demoNextBall.Get(), s.nextRow);
        // Column 0 is the idle mouse, 1 the left button and 2 the right one; the press shows only
        // for the first 0.2 of a step.
        if (CDrawedObject* mouse = demoMouse.Get())
            mouse->sourceX = (demoTime < 0.2f ? (shooting ? 1.0f : 2.0f) : 0.0f) * mouse->width;
        return &message;
    }

    // Takes only an item click sent by the page button. The test for a null sender matters: once
    // the button is gone its handle also reads as null, and the two would otherwise match.
    void OnToggleClick(const ObjectMessage* event) {
        if (!event || event->code != ItemClick || !event->sender ||
            event->sender != pageButton.Get())
            return;
        showBonusPage = showBonusPage ? 0 : 1;
        if (CItemMenu* b = pageButton.Get()) {
            b->SetCaption(showBonusPage ? L"GAME" : L"BONUSES");
            // The offsets repeat those in Button(), so the new caption sits where the first one
            // did. The objects themselves change over at the next Update.
            b->PlaceCaption(-1.0f, 7.0f);
        }
    }

    void ShowGamePage() { ShowPage(false); }
    void ShowBonusPage() { ShowPage(true); }

    // The handle is emptied after Kill, so this window does not reach for the effect again.
    void CloseHelp() {
        Close();
        if (CParticleSystem* g = glitter.Get()) g->Kill();
        glitter.Reset();
    }

    // 0 for the game page, 1 for the bonus page.
    int showBonusPage = 0;
    // Index into kSteps, kept within 0 to 7 by the modulo in Update.
    int demoStep = 0;
    CWeakHandle<CBall> demoBall;
    CWeakHandle<CDrawedObject> demoNextBall;
    CWeakHandle<CParticleSystem> glitter;
    CWeakHandle<CItemMenu> pageButton;
    CWeakHandle<CItemMenu> continueButton;
    CWeakHandle<CDrawedObject> demoCoin;
    CWeakHandle<CBall> sampleBall;
    CWeakHandle<CFont> mouseCaption, actionCaption, titleText;
    CWeakHandle<CDrawedObject> demoMouse;
    // Time spent in the current step; it also drives the frames of the super-bonus icons.
    float demoTime = 0.0f;
    std::array<CWeakHandle<CBall>, 8> bonusBalls;
    CWeakHandle<CDrawedObject> bonusPicture;
    std::array<CWeakHandle<CDrawedObject>, 3> superIcons;
    std::vector<CWeakHandle<CGameObject>> gamePageObjects, bonusPageObjects;

private:
    // The lists hold CGameObject handles, so each entry is cast to a drawable first; an empty or
    // dead handle casts to null and is skipped.
    void ShowPage(bool bonus) {
        for (auto& o : gamePageObjects)
            if (auto* d = dynamic_cast<CDrawedObject*>(o.Get())) d->SetVisible(bonus ? 0 : 1);
        for (auto& o : bonusPageObjects)
            if (auto* d = dynamic_cast<CDrawedObject*>(o.Get())) d->SetVisible(bonus ? 1 : 0);
        if (CItemMenu* b = pageButton.Get()) b->SetCaption(bonus ? L"GAME" : L"BONUSES");
    }

    // Selects a frame from a sheet stacked downwards: row 3 of a picture 16 high starts at sourceY
    // 48.
    static void SetRow(CDrawedObject* d, int row) {
        if (d) d->sourceY = static_cast<float>(row) * d->height;
    }

    // Both buttons share a picture, a size and a top edge; the id is what sets them apart as
    // children.
    CItemMenu* Button(int id, float left, const std::wstring& caption) {
        auto* b = CreateChildAs<CItemMenu>(layer + 1, TypeItemMenu, id);
        if (!b) return nullptr;
        ItemDesc desc;
        desc.textureFile = "Graphics\\Main_menu_base_bn.tga";
        desc.width = 154.0f;
        desc.height = 29.0f;
        desc.left = left;
        desc.top = 533.0f;
        desc.caption = caption;
        desc.captionDx = -1.0f;
        desc.captionDy = 7.0f;
        b->Setup(desc);
        return b;
    }

    CBall* Ball(int ballParam, float bx, float by, std::uint32_t kind) {
        auto* ball = CreateChildAs<CBall>(layer + 1, TypeBall, ballParam);
        if (ball) ball->Init(bx, by, kind, nullptr);
        return ball;
    }

    /// The coin of the page, standing in place: a coin ball, until the falling coins of play
    /// (whose set-up the page would need) exist as their own class.
    CDrawedObject* Coin() {
        CBall* ball = Ball(2, 77.0f, 455.0f, BallKind::Colour1);
        if (ball) ball->MarkCoin();
        return ball;
    }

    // The picture is created before it is placed, the same order the window uses for its own
    // background.
    CDrawedObject* Picture(int onLayer, const std::string& name, float w, float h, float px,
                           float py) {
        auto* picture = CreateChildAs<CDrawedObject>(onLayer, TypeDrawedObject, 0);
        if (!picture) return nullptr;
        picture->Create(name, w, h, 0);
        picture->SetPosition(px, py);
        return picture;
    }

    CFont* Text(float px, float py, const std::wstring& key, int alt) {
        auto* font = CreateChildAs<CFont>(layer + 1, TypeFont, 0);
        if (!font) return nullptr;
        font->Init(px, py, 0, 0);
        font->SetText(key);
        font->SetAltRow(alt);
        return font;
    }
};

}  // namespace

// Any type other than TypeHelpMenu1b opens as TypeHelpMenu1. The result is null when there is no
// scene or when the created object is not a help window, and Build is then not called.
CBaseMenuBig* OpenHelpMenu(CScene* scene, int layer, int type) {
    if (!scene) return nullptr;
    const int t = type == TypeHelpMenu1b ? TypeHelpMenu1b : TypeHelpMenu1;
    auto* window = dynamic_cast<CHelpMenu1*>(scene->CreateObject(layer, t, 0));
    if (window) window->Build();
    return window;
}

// Callers know the window only as a CBaseMenuBig; null or another kind of window makes the call do
// nothing.
void HelpToggleClick(CBaseMenuBig* window, const ObjectMessage* event) {
    if (auto* help = dynamic_cast<CHelpMenu1*>(window)) help->OnToggleClick(event);
}

void CloseHelp(CBaseMenuBig* window) {
    if (auto* help = dynamic_cast<CHelpMenu1*>(window)) help->CloseHelp();
}

// One class serves both type numbers, so OpenHelpMenu can ask for either.
void RegisterHelpMenu1() {
    (void)RegisterObjectClass<CHelpMenu1>(TypeHelpMenu1);
    (void)RegisterObjectClass<CHelpMenu1>(TypeHelpMenu1b);
}
