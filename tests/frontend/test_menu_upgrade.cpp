// The upgrade shop: its price file, buying and selling at the edges of the levels and coins,
// lives, the hover rows, the clicks through the window and the shop's end.
#include <gtest/gtest.h>

#include "engine/font.h"
#include "engine/object_type.h"
#include "frontend/window_rules.h"
#include "frontend/windows.h"
#include "frontend_fixture.h"
#include "game/ball.h"
#include "support/data_file.h"
#include "widgets/button_id.h"

namespace {

const char* const kFullFile =
    "ROLLBACK 1 2 3\r\nSTOP 4 5 6\r\nDESTRUCTION 7 8 9\r\nFIREBALL 10 20 30\r\n"
    "FREEZEBALL 11 12 13\r\nLIGHTING 14 15 16\r\nCROSSHAIR 17 18 19\r\nPAINTBALL 21 22 23\r\n"
    "LIFE 100\r\n"
    "Pushes the chain | back. | []\r\nStops it []\r\n";

TEST(UpgradePriceFile, FullShortAndBroken) {
    const UpgradePrices full = ParseUpgradePrices(kFullFile);
    EXPECT_EQ(full.levels[0], (std::array<int, 3>{1, 2, 3}));
    EXPECT_EQ(full.levels[3], (std::array<int, 3>{10, 20, 30}));
    EXPECT_EQ(full.levels[7], (std::array<int, 3>{21, 22, 23}));
    EXPECT_EQ(full.life, 100);
    EXPECT_EQ(full.descriptions[0][0], "Pushes the chain ");
    EXPECT_EQ(full.descriptions[0][1], "back. ");
    EXPECT_EQ(full.descriptions[0][2], " ");
    EXPECT_EQ(full.descriptions[1][0], " ");  // "[]" on the row's first line
    EXPECT_EQ(full.descriptions[2][0], "");

    const UpgradePrices shortFile = ParseUpgradePrices("ROLLBACK 1 2 3\nSTOP 4");
    EXPECT_EQ(shortFile.levels[0], (std::array<int, 3>{1, 2, 3}));
    EXPECT_EQ(shortFile.levels[1], (std::array<int, 3>{4, 0, 0}));
    EXPECT_EQ(shortFile.levels[5], (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(shortFile.life, 0);

    // A word where a price belongs ends the price block: what was read stands, the rest is 0,
    // and nothing after it is read as prices or descriptions.
    const UpgradePrices broken = ParseUpgradePrices("ROLLBACK 1 2 3\nSTOP 4 five 6 X 7 8 9");
    EXPECT_EQ(broken.levels[1], (std::array<int, 3>{4, 0, 0}));
    EXPECT_EQ(broken.levels[2], (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(broken.descriptions[0][0], "");
    EXPECT_EQ(ParseUpgradePrices("").life, 0);
    EXPECT_EQ(ParseUpgradePrices("A 99999999999 1 1").levels[0][0], 0);  // out of range

    // Description rows past nine and lines past eight are dropped; a row without "[]" keeps
    // what it gives.
    std::string many = "A 1 1 1 B 1 1 1 C 1 1 1 D 1 1 1 E 1 1 1 F 1 1 1 G 1 1 1 H 1 1 1 L 5 ";
    for (int line = 0; line < 12; ++line) {
        many += 'w';
        many += std::to_string(line);
        many += " | ";
    }
    many += "[] ";
    for (int row = 1; row < 12; ++row) {
        many += 'r';
        many += std::to_string(row);
        many += " [] ";
    }
    many += "tail";
    const UpgradePrices long_ = ParseUpgradePrices(many);
    EXPECT_EQ(long_.life, 5);
    EXPECT_EQ(long_.descriptions[0][0], "w0 ");
    EXPECT_EQ(long_.descriptions[0][7], "w7 ");
    EXPECT_EQ(long_.descriptions[8][0], " ");  // "r8 " then "[]" on line 0 makes it a blank
    const UpgradePrices open = ParseUpgradePrices(std::string(kFullFile) + "No end here");
    EXPECT_EQ(open.descriptions[2][0], "No end here ");
}

TEST(UpgradePriceFile, TheDemoFileGivesEveryPrice) {
    const std::vector<uint8_t> bytes = ReadDataFile("Gonfig\\costUpg.txt");
    ASSERT_FALSE(bytes.empty());
    const UpgradePrices p = ParseUpgradePrices(std::string(bytes.begin(), bytes.end()));
    for (int r = 0; r < kShopRows; ++r)
        for (int l = 0; l < 3; ++l) EXPECT_GT(p.levels[r][l], 0) << r << " " << l;
    EXPECT_GT(p.life, 0);
    EXPECT_NE(p.descriptions[8][0], "");
}

TEST(UpgradeTrade, BuyAndSellAtTheEdges) {
    const UpgradePrices p = ParseUpgradePrices(kFullFile);
    const struct {
        bool buy;
        int level, coins;
        bool changed;
        int levelAfter, coinsAfter;
    } cases[] = {
        {true, 0, 10, true, 1, 0},        // coins equal to the price
        {true, 0, 9, false, 0, 9},        // one less
        {true, 2, 30, true, 3, 0},        // the top level's price
        {true, 3, 1000, false, 3, 1000},  // nothing above 3
        {true, 4, 1000, false, 4, 1000},  // an override's level: no price past the table
        {false, 0, 5, false, 0, 5},       // nothing to sell
        {false, 1, 0, true, 0, 10},       // the price paid for level 1
        {false, 3, 0, true, 2, 30},       // level 3's price back
        {false, 4, 0, true, 3, 30},       // an override's level refunds the top price
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level * 10000 + c.coins);
        int level = c.level;
        int coins = c.coins;
        const bool changed =
            c.buy ? BuyUpgrade(p, 3, &level, &coins) : SellUpgrade(p, 3, &level, &coins);
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(level, c.levelAfter);
        EXPECT_EQ(coins, c.coinsAfter);
    }
    // The label's price: the next level's, the top one's from 2 up.
    EXPECT_EQ(ShownPrice(p, 3, 0), 10);
    EXPECT_EQ(ShownPrice(p, 3, 2), 30);
    EXPECT_EQ(ShownPrice(p, 3, 3), 30);
    EXPECT_EQ(ShownPrice(p, 3, 7), 30);
    EXPECT_EQ(ShownPrice(p, 8, 0), 0);
}

TEST(UpgradeTrade, HoverRowsAtTheirEdges) {
    const struct {
        float x, y;
        int row;
    } cases[] = {{200, 121, 0},  {200, 159, 0}, {200, 160, 1}, {200, 120, -1},
                 {200, 439, 7},  {200, 440, 8}, {200, 469, 8}, {200, 470, -1},
                 {200, 480, -1}, {200, 481, 8}, {200, 518, 8}, {200, 519, -1},
                 {107, 300, -1}, {108, 300, 4}, {511, 300, 4}, {512, 300, -1}};
    for (const auto& c : cases) EXPECT_EQ(ShopHoveredRow(c.x, c.y), c.row) << c.x << "," << c.y;
}

class ShopTest : public CFrontendFixture {
protected:
    /// The row's minus (column 0) or plus (column 1) button, or the lives row's (row 8).
    CItemMenu* RowButton(CBaseMenuBig* w, int row, bool plus) {
        const float top = row == 8 ? 468.0f : 130.0f + 41.0f * row;
        const float left = plus ? 480.0f : 400.0f;
        for (CItemMenu* b : ChildrenOf<CItemMenu>(w))
            if (b->x == left + 14.5f && b->y == top + 11.0f) return b;
        return nullptr;
    }
    /// Clicks a row's button and hands the click to the shop; true when the shop consumed it.
    bool ClickRow(CBaseMenuBig* w, int row, bool plus) {
        CItemMenu* b = RowButton(w, row, plus);
        EXPECT_NE(b, nullptr);
        if (!b) return false;
        std::vector<ObjectMessage*> events = ClickButton(b);
        EXPECT_EQ(ClicksOf(events, b), 1);
        bool consumed = false;
        for (ObjectMessage* e : events) {
            if (!(e->posted && e->enabled && e->code == ItemClick)) continue;
            ShopClick(w, e);
            consumed = consumed || e->enabled == 0;
        }
        Frame();
        return consumed;
    }
    std::wstring TextAtY(CBaseMenuBig* w, float y, float minX, float maxX) {
        for (CFont* f : ChildrenOf<CFont>(w))
            if (f->y == y && f->x >= minX && f->x <= maxX) return f->GetText();
        return L"?";
    }
};

TEST_F(ShopTest, BuysSellsAndShowsTheRows) {
    const std::vector<uint8_t> bytes = ReadDataFile("Gonfig\\costUpg.txt");
    const UpgradePrices p = ParseUpgradePrices(std::string(bytes.begin(), bytes.end()));
    CPlayerProfile& player = GetPlayerProfile();
    player.coins = p.levels[3][0];  // exactly the first fireball level
    player.fireballLevel = 0;
    player.recolorLevel = 3;
    player.lives = 0;
    CBaseMenuBig* w = OpenMenuUpgrade(&scene, 23);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->effectName, "Particles\\Menu_upgrade.prs");
    Settle();

    // The icons: one still ball of each row's bonus.
    const std::uint32_t kinds[8] = {BallKind::BACK,     BallKind::STOP,   BallKind::DESTROY,
                                    BallKind::FIREBALL, BallKind::FREEZE, BallKind::LIGHTING,
                                    BallKind::PRICEL,   BallKind::RECOLOR};
    for (CBall* b : ChildrenOf<CBall>(w)) {
        const int r = static_cast<int>((b->y - 142.0f) / 41.0f);
        ASSERT_GE(r, 0);
        EXPECT_EQ(b->kind, kinds[r]);
        EXPECT_FLOAT_EQ(b->x, 126.0f);
    }
    EXPECT_EQ(TextAtY(w, 135 + 41 * 3, 300, 400), std::to_wstring(p.levels[3][0]));
    EXPECT_EQ(TextAtY(w, 135 + 41 * 7, 300, 400), std::to_wstring(p.levels[7][2]));

    // Fireball plus with coins equal to the price: bought, the click consumed.
    EXPECT_TRUE(ClickRow(w, 3, true));
    EXPECT_EQ(player.fireballLevel, 1);
    EXPECT_EQ(player.coins, 0);
    EXPECT_EQ(TextAtY(w, 135 + 41 * 3, 300, 400), std::to_wstring(p.levels[3][1]));
    // Again with no coins: nothing.
    EXPECT_FALSE(ClickRow(w, 3, true));
    EXPECT_EQ(player.fireballLevel, 1);
    // Paintball at 3: plus does nothing, minus refunds level 3's price.
    player.coins = 100000;
    ClickRow(w, 7, true);
    EXPECT_EQ(player.recolorLevel, 3);
    EXPECT_EQ(player.coins, 100000);
    ClickRow(w, 7, false);
    EXPECT_EQ(player.recolorLevel, 2);
    EXPECT_EQ(player.coins, 100000 + p.levels[7][2]);
    // Row 0's minus shares id 0 with the lives minus: told apart by object.
    player.backLevel = 0;
    ClickRow(w, 0, false);
    EXPECT_EQ(player.backLevel, 0);
    EXPECT_EQ(player.lives, 0);

    // Lives: minus at 0 changes nothing; plus needs the price.
    const int coins = player.coins;
    ClickRow(w, 8, false);
    EXPECT_EQ(player.lives, 0);
    EXPECT_EQ(player.coins, coins);
    ClickRow(w, 8, true);
    EXPECT_EQ(player.lives, 1);
    EXPECT_EQ(player.coins, coins - p.life);
    Frames(3);
    EXPECT_EQ(TextAtY(w, 473, 430, 470), L"1");
    player.coins = p.life - 1;
    ClickRow(w, 8, true);
    EXPECT_EQ(player.lives, 1);
    ClickRow(w, 8, false);
    EXPECT_EQ(player.lives, 0);
    EXPECT_EQ(player.coins, 2 * p.life - 1);

    // Hover: the row's description picture and no other.
    std::vector<CDrawedObject*> pictures;
    for (CDrawedObject* d : ChildrenOf<CDrawedObject>(w))
        if (d->pictureName.rfind("Graphics\\menu_upgrade_text_", 0) == 0) pictures.push_back(d);
    ASSERT_EQ(pictures.size(), 9u);
    const struct {
        int x, y;
        int shown;
    } hovers[] = {{200, 130, 0}, {300, 450, 8}, {300, 490, 8}, {300, 475, -1}, {600, 300, -1}};
    for (const auto& h : hovers) {
        Frame({h.x, h.y, false, false});
        for (int i = 0; i < 9; ++i) EXPECT_EQ(pictures[i]->visible, i == h.shown ? 1 : 0) << i;
    }
    EXPECT_EQ(pictures[8]->pictureName, "Graphics\\menu_upgrade_text_life.jpg");
}

TEST_F(ShopTest, EndingTheShopAtOnceTakesItsPartsAlong) {
    CBaseMenuBig* w = OpenMenuUpgrade(&scene, 23);
    ASSERT_NE(w, nullptr);
    Settle();
    std::vector<CWeakHandle<CGameObject>> parts;
    for (CGameObject* o : w->Children()) parts.emplace_back(o);
    ASSERT_GT(parts.size(), 40u);
    CItemMenu* cont = ButtonWithCaption(w, L"CONTINUE");
    ASSERT_NE(cont, nullptr);
    EXPECT_EQ(cont->param, ButtonShopContinue);
    EXPECT_EQ(ButtonWithCaption(w, L"MENU")->param, ButtonShopMenu);
    EXPECT_EQ(ClicksOf(ClickButton(cont), cont), 1);
    w->Kill();  // what the level mode does on CONTINUE
    Frame();
    for (const auto& part : parts) EXPECT_FALSE(part);
}

}  // namespace
