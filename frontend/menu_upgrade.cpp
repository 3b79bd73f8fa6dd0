// CMenuUpgrade (ObjectType 28): the upgrade shop after a won level. Coins buy, and sell back at
// the price paid, the levels 0 to 3 of the eight bonus balls and extra lives, at the prices of
// "Gonfig\costUpg.txt". One row a bonus (icon ball, next level's price, three level lights,
// minus and plus), a row for lives (heart, price, count, minus and plus), the coins, and while
// the pointer is over a row the picture that describes it. MENU and CONTINUE are the level
// mode's.
#include <array>
#include <string>

#include "engine/drawed_object.h"
#include "engine/font.h"
#include "engine/frame_input.h"
#include "engine/object_factory.h"
#include "engine/object_type.h"
#include "engine/scene.h"
#include "engine/streams.h"
#include "frontend/window_rules.h"
#include "frontend/windows.h"
#include "game/ball.h"
#include "particles/particle_system.h"
#include "player/ball_kind.h"
#include "player/player_profile.h"
#include "widgets/base_menu_big.h"
#include "widgets/button_id.h"
#include "widgets/item_menu.h"

namespace {

/// The description pictures' keys, in shop-row order; the ninth is the lives row.
const std::array<std::string, 9> UpgradeKeys = {
    "back", "stop", "destroy", "fireball", "freez", "LIGHTNG", "pricel", "PAINTBALL", "life"};

// Indexed by shop row, in step with kRowTypes and UpgradeKeys. Moving a bonus means moving it in
// all three, or a row shows one ball and sells another.
constexpr std::uint32_t kRowKinds[kShopRows] = {
    BallKind::BACK,   BallKind::STOP,     BallKind::DESTROY, BallKind::FIREBALL,
    BallKind::FREEZE, BallKind::LIGHTING, BallKind::PRICEL,  BallKind::RECOLOR};
// Used when a trade stores a level. RowLevel reads through a ShopRow cast instead, so entry r must
// name the same bonus as ShopRow value r.
constexpr UpgradeType kRowTypes[kShopRows] = {
    UpgradeType::BACK,   UpgradeType::STOP,     UpgradeType::DESTROY, UpgradeType::FIREBALL,
    UpgradeType::FREEZE, UpgradeType::LIGHTING, UpgradeType::PRICEL,  UpgradeType::RECOLOR};

// Reads the profile afresh on each call. The window keeps no level of its own, so a trade in
// OnClick shows at the next Update.
int RowLevel(int row) {
    return GetPlayerProfile().GetUpgradeLevel(static_cast<ShopRow>(row));
}

// The widgets of one bonus row. The handles are weak and stay empty when a child could not be
// created, so every later use tests Get() first.
struct UpgradeRow {
    CWeakHandle<CFont> priceLabel;
    CWeakHandle<CItemMenu> minusButton;
    std::array<CWeakHandle<CDrawedObject>, 3> lights;
    CWeakHandle<CItemMenu> plusButton;
    CWeakHandle<CBall> icon;
    // Brightness of the three lights, kept apart from the widgets. Light i is lit when i < level,
    // so level 2 gives 1, 1, 0.
    std::array<CSmoothValue, 3> lightAlpha;
};

// Build must run once after construction, since the constructor makes no widgets. After that
// Update redraws from the profile, and OnClick changes the profile only, never the labels.
class CMenuUpgrade final : public CBaseMenuBig {
public:
    explicit CMenuUpgrade(CScene* scene) : CBaseMenuBig(scene) {}
    ~CMenuUpgrade() override = default;

    int Build() {
        CStrStream file("Gonfig\\costUpg.txt");
        effectName = "Particles\\Menu_upgrade.prs";
        // Parsed before any label is made, because the row prices and the life price below are
        // taken from it.
        prices = ParseUpgradePrices(file.str());

        CDrawedObject::Create("Graphics\\menu_upgrade.jpg", 788.0f, 572.0f, 0);
        SetPosition(400.0f, 300.0f);
        Open();

        const CPlayerProfile& p = GetPlayerProfile();
        for (int r = 0; r < kShopRows; ++r) {
            UpgradeRow& row = rows[static_cast<size_t>(r)];
            // Rows are 41 pixels apart: y places the icon and lights, t the price text and b the
            // buttons' top edge. Row 0 has 142, 135 and 130; row 7 has 429, 422 and 417.
            const float y = 142.0f + 41.0f * static_cast<float>(r);
            const float t = 135.0f + 41.0f * static_cast<float>(r);
            const float b = 130.0f + 41.0f * static_cast<float>(r);
            const int level = RowLevel(r);
            if (auto* icon = CreateChildAs<CBall>(layer + 1, TypeBall, r)) {
                icon->Init(126.0f, y, BallKind::Colour1, nullptr);
                icon->tangent = Vec2{1.0f, 0.0f};
                icon->paintColour = 1;
                icon->SetKind(kRowKinds[r]);
                // The kind's particle effect has an origin of its own, so it is placed at the icon
                // separately. A kind without an effect leaves the handle empty.
                if (CParticleSystem* effect = icon->kindEffect.Get()) effect->SetOrigin(125.0f, y);
                row.icon = icon;
            }
            // Only a starting place: Update centres the price on x 364 once its width is known.
            row.priceLabel = Label(353.0f, t, ShownPrice(prices, r, level), 0);
            for (int i = 0; i < 3; ++i) {
                auto* light = CreateChildAs<CDrawedObject>(layer + 1, TypeDrawedObject, r);
                if (light) {
                    // Each light has its own picture, numbered from 1, and stands 15 pixels right
                    // of the one before: 440, 455, 470.
                    light->Create("Graphics\\Menu_upgrade_parts" + std::to_string(i + 1) + ".tga",
                                  15.0f, 26.0f, 0);
                    light->SetPosition(440.0f + 15.0f * static_cast<float>(i), y);
                }
                row.lights[static_cast<size_t>(i)] = light;
            }
            // Ids run in pairs, so row 3 gets 6 and 7. They are not unique in the window (the
            // lives row's minus is 0 too), which is why OnClick compares senders and not ids.
            row.minusButton = SmallButton(2 * r, 400.0f, b, L"-");
            row.plusButton = SmallButton(2 * r + 1, 480.0f, b, L"+");
            for (int i = 0; i < 3; ++i) {
                CSmoothValue& a = row.lightAlpha[static_cast<size_t>(i)];
                // Value and target start equal, so levels already owned are lit at once. Only a
                // later change fades, at 0.1 a step, about ten steps from dark to lit.
                a.value = a.target = i < level ? 1.0f : 0.0f;
                a.speed = 0.1f;
            }
        }
        if (auto* h = CreateChildAs<CDrawedObject>(layer + 1, TypeDrawedObject, 0)) {
            h->Create("Graphics\\menu_upgrade_serdce.tga", 29.0f, 29.0f, 0);
            h->SetPosition(125.0f, 482.0f);
            heart = h;
        }
        if (CFont* title = TextLabel(400.0f, 37.0f, L"BONUS UPGRADES", 0)) {
            // The width can be measured only after the text is set, so the label is made first and
            // then moved left by half its width.
            title->SetPosition(400.0f - title->GetTextWidth() / 2.0f, 37.0f);
            titleLabel = title;
        }
        if (CFont* coins = Label(608.0f, 164.0f, p.coins, 1)) {
            coins->SetPosition(608.0f - coins->GetTextWidth() / 2.0f, 164.0f);
            coinsValue = coins;
        }
        if (CFont* caption = TextLabel(608.0f, 144.0f, L"COINS:", 0)) {
            caption->SetPosition(608.0f - caption->GetTextWidth() / 2.0f, 144.0f);
            coinsCaption = caption;
        }
        livesValue = Label(452.0f, 473.0f, p.lives, 0);
        // Unlike the bonus prices this one does not depend on a level, so Update never rewrites
        // it.
        lifePriceLabel = Label(352.0f, 472.0f, prices.life, 0);
        menuButton = WideButton(ButtonShopMenu, 112.0f, L"MENU");
        continueButton = WideButton(ButtonShopContinue, 533.0f, L"CONTINUE");
        lifeMinusButton = SmallButton(0, 400.0f, 468.0f, L"-");
        lifePlusButton = SmallButton(101, 480.0f, 468.0f, L"+");
        // All nine pictures lie on the same spot and start hidden; Update shows at most one. Index
        // 8 belongs to the lives row.
        for (size_t i = 0; i < descriptionPictures.size(); ++i) {
            auto* d =
                CreateChildAs<CDrawedObject>(layer + 1, TypeDrawedObject, static_cast<int>(i));
            if (d) {
                d->Create("Graphics\\menu_upgrade_text_" + UpgradeKeys[i] + ".jpg", 173.0f, 236.0f,
                          0);
                d->SetPosition(607.0f, 331.0f);
                d->SetVisible(0);
            }
            descriptionPictures[i] = d;
        }
        ApplyFade();
        return 1;
    }

    // Brings the whole window in line with the profile on every frame, so no trade has to refresh
    // a label itself.
    ObjectMessage* Update(FrameInput* in) override {
        CBaseMenuBig::Update(in);
        // With a negative state the parts are left as they are; only the base class has done its
        // work.
        if (state < 0) return &message;
        const CPlayerProfile& p = GetPlayerProfile();
        for (int r = 0; r < kShopRows; ++r) {
            UpgradeRow& row = rows[static_cast<size_t>(r)];
            const int level = RowLevel(r);
            for (int i = 0; i < 3; ++i) {
                // The light takes the brightness reached so far before the target is set again, so
                // a bought or sold level begins to show on a later frame.
                CSmoothValue& a = row.lightAlpha[static_cast<size_t>(i)];
                if (CDrawedObject* light = row.lights[static_cast<size_t>(i)].Get())
                    light->SetAlpha(a.value);
                a.target = i < level ? 1.0f : 0.0f;
                a.Start();
            }
            if (CFont* price = row.priceLabel.Get()) {
                price->SetText(std::to_wstring(ShownPrice(prices, r, level)));
                // Centred again each time, since the number of digits can change. A price 20
                // pixels wide starts at x 354.
                price->SetPosition(364.0f - price->GetTextWidth() / 2.0f,
                                   135.0f + 41.0f * static_cast<float>(r));
            }
        }
        if (CFont* coins = coinsValue.Get()) {
            coins->SetText(std::to_wstring(p.coins));
            coins->SetPosition(608.0f - coins->GetTextWidth() / 2.0f, 164.0f);
        }
        if (CFont* lives = livesValue.Get()) {
            lives->SetText(std::to_wstring(p.lives));
            lives->SetPosition(457.0f - lives->GetTextWidth() / 2.0f, 473.0f);
        }
        // Without input the row is -1, which equals no index, so every picture is hidden.
        const int hovered =
            in ? ShopHoveredRow(static_cast<float>(in->mouseX), static_cast<float>(in->mouseY))
               : -1;
        for (size_t i = 0; i < descriptionPictures.size(); ++i)
            if (CDrawedObject* d = descriptionPictures[i].Get())
                d->SetVisible(static_cast<int>(i) == hovered ? 1 : 0);
        return &message;
    }

    // Carries out the trade of one clicked button. The sender is not null, so an empty handle can
    // never match it, and a click on MENU or CONTINUE falls through without effect.
    void OnClick(ObjectMessage* event) {
        if (!event || event->code != ItemClick || !event->sender) return;
        CPlayerProfile& p = GetPlayerProfile();
        const CGameObject* sender = event->sender;
        for (int r = 0; r < kShopRows; ++r) {
            UpgradeRow& row = rows[static_cast<size_t>(r)];
            int level = RowLevel(r);
            // Level and coins go in by pointer. The coins are the profile's own field, but the
            // level is a local copy and has to be stored after a successful sale.
            if (sender == row.minusButton.Get() && SellUpgrade(prices, r, &level, &p.coins))
                p.SetUpgradeLevel(kRowTypes[r], level);
            // Read again so that the purchase starts from the level the profile holds, not from a
            // copy the sale was free to change.
            level = RowLevel(r);
            if (sender == row.plusButton.Get() && BuyUpgrade(prices, r, &level, &p.coins)) {
                p.SetUpgradeLevel(kRowTypes[r], level);
                // Only a bonus purchase clears this flag; sales and both life trades leave it as
                // it came.
                event->enabled = 0;
            }
        }
        // Exactly enough coins will do: 50 coins at a price of 50 buy a life and leave 0.
        if (sender == lifePlusButton.Get() && p.coins >= prices.life) {
            p.coins -= prices.life;
            p.lives += 1;
            if (CDrawedObject* h = heart.Get()) h->PlayFrames(20, 30);
        }
        // The last life can be sold, giving 0, but the count never goes below that. The refund
        // equals the price, so buying and selling again changes nothing.
        if (sender == lifeMinusButton.Get() && p.lives >= 1) {
            p.coins += prices.life;
            p.lives -= 1;
            if (CDrawedObject* h = heart.Get()) h->PlayFramesBack(20, 30);
        }
    }

    /// The level mode ends the shop at once on CONTINUE: its parts go with it.
    void Kill(int mode) override {
        CBaseMenuBig::Kill(mode);
        KillChildren();
    }

    std::array<UpgradeRow, kShopRows> rows;
    // Filled once in Build and used for both the labels and the trades, so the price shown is the
    // price charged.
    UpgradePrices prices;
    CWeakHandle<CFont> titleLabel, livesValue, lifePriceLabel, coinsCaption, coinsValue;
    CWeakHandle<CItemMenu> menuButton, continueButton, lifeMinusButton, lifePlusButton;
    CWeakHandle<CDrawedObject> heart;
    // Must be as long as UpgradeKeys, because Build uses one index for both.
    std::array<CWeakHandle<CDrawedObject>, 9> descriptionPictures;

private:
    // Returns null when the child cannot be created. Callers either test for it or store it as an
    // empty handle.
    CFont* TextLabel(float px, float py, const std::wstring& key, int digits) {
        auto* f = CreateChildAs<CFont>(layer + 1, TypeFont, 0);
        if (!f) return nullptr;
        f->Init(px, py, digits, 0);
        f->SetText(key);
        f->SetAltRow(0);
        return f;
    }
    CFont* Label(float px, float py, int number, int digits) {
        return TextLabel(px, py, std::to_wstring(number), digits);
    }

    // Minus and plus share one texture and differ only in caption and place.
    CItemMenu* SmallButton(int id, float left, float top, const std::wstring& caption) {
        auto* b = CreateChildAs<CItemMenu>(layer + 1, TypeItemMenu, id);
        if (!b) return nullptr;
        ItemDesc desc;
        desc.textureFile = "Graphics\\Menu_upgrade+-.tga";
        desc.width = 29.0f;
        desc.height = 22.0f;
        desc.left = left;
        desc.top = top;
        desc.caption = caption;
        desc.pressShift = 2;
        b->Setup(desc);
        return b;
    }

    CItemMenu* WideButton(int id, float left, const std::wstring& caption) {
        auto* b = CreateChildAs<CItemMenu>(layer + 1, TypeItemMenu, id);
        if (!b) return nullptr;
        ItemDesc desc;
        desc.textureFile = "Graphics\\Main_menu_base_bn.tga";
        desc.width = 154.0f;
        desc.height = 29.0f;
        desc.left = left;
        desc.top = 527.0f;
        desc.caption = caption;
        desc.captionDx = -1.0f;
        desc.captionDy = 7.0f;
        b->Setup(desc);
        return b;
    }
};

}  // namespace

// Returns null without a scene, or when the factory gives no object of this class. Build runs
// here, so callers receive a finished window.
CBaseMenuBig* OpenMenuUpgrade(CScene* scene, int layer) {
    if (!scene) return nullptr;
    auto* window = dynamic_cast<CMenuUpgrade*>(scene->CreateObject(layer, TypeMenuUpgrade, 0));
    if (window) window->Build();
    return window;
}

// A null window or one of another class is ignored, so the caller need not know which window is
// open.
void ShopClick(CBaseMenuBig* window, ObjectMessage* event) {
    if (auto* shop = dynamic_cast<CMenuUpgrade*>(window)) shop->OnClick(event);
}

// Has to run before OpenMenuUpgrade, which creates the window by its type number.
void RegisterMenuUpgrade() {
    (void)RegisterObjectClass<CMenuUpgrade>(TypeMenuUpgrade);
}
