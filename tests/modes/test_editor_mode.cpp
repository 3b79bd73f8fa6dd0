// The particle editor mode: the file shown on entry, a new file handed over by another program
// through the game's instance socket, and SPACE reloading the shown file.
#include <gtest/gtest.h>

#include <unistd.h>

#include "engine/application.h"
#include "engine/application_window.h"
#include "modes/editor_particle_mode.h"
#include "modes/game_modes.h"
#include "modes/mode_fixture.h"
#include "particles/particle_system.h"
#include "platform/system.h"
#include "support/headless.h"

namespace {

// Runs the particle editor frame by frame and follows the particle system it shows through weak
// handles, which tell a system built anew from one that was kept. A file name set on the editor
// takes effect in a later update, so the tests run a frame between setting and checking. The last
// test does without the fixture: it sends texts to a named instance and lets the main loop of a
// whole application carry them to the editor.
class EditorTest : public ModeFixture {
protected:
    void SetUp() override {
        ModeFixture::SetUp();
        // Frame updates the mode set here and the base TearDown leaves it; entering is left to
        // each test.
        mode = &editor;
    }
    std::vector<CParticleSystem*> Systems() { return Objects<CParticleSystem>(); }

    // Declared in the derived class, so it is built after the base's scene and device and
    // destroyed before them.
    CEditorParticleMode editor{&scene, &device};
};

TEST_F(EditorTest, EntryShowsTheEditFileOverItsBackdrop) {
    editor.Enter();
    EXPECT_EQ(editor.fileName, "edit.prs");
    Frame();
    ASSERT_TRUE(editor.system);
    EXPECT_EQ(editor.system->name, "edit.prs");
    EXPECT_FLOAT_EQ(editor.system->origin.x, 400.0f);
    EXPECT_FLOAT_EQ(editor.system->origin.y, 300.0f);
    EXPECT_FALSE(editor.system->emitters.empty()) << "the demo's edit.prs has emitters";
    bool backdrop = false;
    // A matching name is not enough: the picture must also have its texture.
    for (CDrawedObject* d : Objects<CDrawedObject>())
        if (d->pictureName == "temp.jpg" && d->texture) backdrop = true;
    EXPECT_TRUE(backdrop);
    EXPECT_EQ(Frame(), -1);
}

TEST_F(EditorTest, ANewFileNameTakesEffectInTheNextUpdate) {
    editor.Enter();
    Frame();
    // The weak handle goes empty when its system is deleted, so it shows a real replacement and
    // not the old system under a new name.
    CWeakHandle<CParticleSystem> first = editor.system;
    editor.SetParticleFile("Particles\\menu_button_over.prs");
    Frame();
    ASSERT_TRUE(editor.system);
    EXPECT_FALSE(first) << "the old system is deleted";
    EXPECT_EQ(editor.system->name, "Particles\\menu_button_over.prs");
    EXPECT_EQ(editor.system->dieWhenFinished, 1);
    EXPECT_EQ(Systems().size(), 1u) << "the old system is gone";
    // The request is used up, so the next frame does not load the file again.
    EXPECT_EQ(editor.reload, 0);
}

TEST_F(EditorTest, HoldingSpaceReloadsEveryFrame) {
    editor.Enter();
    Frame();
    // Sets the high bit of the key's byte, which marks it as held. The frame input points at this
    // array, so the next Frame sees it.
    keys[0x39] = 0x80;
    CWeakHandle<CParticleSystem> last = editor.system;
    for (int i = 0; i < 3; ++i) {
        Frame();
        EXPECT_FALSE(last) << "reloaded";
        EXPECT_TRUE(editor.system);
        // Follows the newest system, so each pass proves one more reload while the key stays down.
        last = editor.system;
    }
    keys[0x39] = 0;
    Frame();
    EXPECT_TRUE(last) << "kept once SPACE is up";
}

TEST_F(EditorTest, AFileThatCannotBeReadShowsNothingAndDoesNotCrash) {
    editor.Enter();
    editor.SetParticleFile("Particles\\not_there.prs");
    Frames(10);
    // Frames stops early once a mode change is asked for; this direct call shows that the editor
    // still wants none.
    EXPECT_EQ(editor.Update(&in), -1);
}

// Another program's text reaches the editor through the instance socket, the main loop and
// the application; in another mode it is dropped.
TEST(CopyData, ATextHandedOverReachesTheParticleEditor) {
    UseTemporaryUserFolder();
    // The process id keeps test runs at the same time from sharing one instance name.
    const std::string name = "VlCopyTest" + std::to_string(getpid());
    CSingleInstance first;
    ASSERT_TRUE(first.Acquire(name));
    EXPECT_TRUE(CSingleInstance::SendCopyData(name, "Particles\\explode1.prs"));
    EXPECT_TRUE(CSingleInstance::SendCopyData(name, "edit.prs"));
    // An overlong text and a name that nobody holds are both refused.
    EXPECT_FALSE(CSingleInstance::SendCopyData(name, std::string(2000, 'x')));
    EXPECT_FALSE(CSingleInstance::SendCopyData(name + "Nobody", "edit.prs"));

    CApplication app;
    CInput input;
    app.SetCounter([] { return int64_t{0}; }, 1000);
    ASSERT_EQ(app.Init(nullptr, &input, CreateGameModes, std::make_unique<CRecordingDevice>()), 1);
    auto* editor = dynamic_cast<CEditorParticleMode*>(app.modes[ModeEditorParticle].get());
    ASSERT_NE(editor, nullptr);
    // Switches the mode by hand. Index and pointer have to change together, since the application
    // keeps both.
    app.currentMode->Leave();
    app.currentIndex = ModeEditorParticle;
    app.currentMode = editor;
    editor->Enter();

    CMainLoop loop(&app, nullptr, &input);
    loop.copyDataReceived = [&] { return first.TakeCopyData(); };
    loop.RunPass();
    EXPECT_EQ(editor->fileName, "edit.prs");  // the last of the two
    // Still set after the pass: the name has arrived, but the file is not loaded yet.
    EXPECT_EQ(editor->reload, 1);
    EXPECT_FALSE(first.TakeRaiseRequest()) << "a handed-over text is no raise request";

    // A raise request still raises, and a text in another mode changes nothing there.
    CSingleInstance second;
    EXPECT_FALSE(second.Acquire(name));
    EXPECT_TRUE(second.AskFirstToRaise());
    EXPECT_TRUE(CSingleInstance::SendCopyData(name, "Particles\\explode2.prs"));
    EXPECT_EQ(first.TakeCopyData(), std::vector<std::string>{"Particles\\explode2.prs"});
    EXPECT_TRUE(first.TakeRaiseRequest());
    // Changes the index alone; currentMode still points at the editor, so the text is dropped
    // because of the index.
    app.currentIndex = ModeMenu;
    app.ForwardCopyData("Particles\\explode3.prs");
    EXPECT_EQ(editor->fileName, "edit.prs");
    editor->Leave();
}

}  // namespace
