// EXIT of the exit dialog in a level: the chains in play are kept in the player's record for
// the next start, unless no life is left, when the game starts anew.
#include <gtest/gtest.h>

#include "engine/application_window.h"
#include "game/chain_fixture.h"
#include "modes/dialog_fixture.h"
#include "modes/dialog_mode.h"
#include "platform/window.h"
#include "player/player_profile.h"

namespace {

class CChainsDialogMode : public CDialogMode {
public:
    using CDialogMode::CDialogMode;
};

class ExitWithChainsTest : public ChainTest {};

TEST_F(ExitWithChainsTest, ExitKeepsTheChainsUnlessNoLifeIsLeft) {
    struct Case {
        const char* name;
        int lives;
        std::size_t kept0, kept1;
    };
    const Case cases[] = {
        {"lives left: both chains kept", 3, 4, 2},
        {"no life left: the game starts anew", 0, 0, 0},
    };
    CWindow window;
    SetMainWindow(&window);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseLevel();
        MakeChain({{"RGBY", 300.0f}}, 0);
        MakeChain({{"PC", 200.0f}}, 1);
        Frame();
        CPlayerProfile& p = GetPlayerProfile();
        p.savedChains[0].clear();
        p.savedChains[1].clear();
        p.lives = c.lives;
        CChainsDialogMode mode(&scene, &device);
        mode.state = StateExitDialog;
        CMenuFromFile* exit = OpenMenuFromFile(&scene, 26, "Gonfig\\exit.txt");
        mode.exitWindow = exit;
        ObjectMessage click = MenuClick(exit, "EXIT");
        mode.HandleExitDialog({&click});
        EXPECT_EQ(p.savedChains[0].size(), c.kept0);
        EXPECT_EQ(p.savedChains[1].size(), c.kept1);
        WindowMessage m{};
        EXPECT_TRUE(window.TakeMessage(&m));
        EXPECT_EQ(m.type, WindowMessage::Destroy);
        scene.Clear();
    }
    SetMainWindow(nullptr);
}

}  // namespace
