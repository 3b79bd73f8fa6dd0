// An application for frame tests: the recording device (or a headless OpenGL device), a
// counter the test moves, and five modes that log their calls.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/base_mode.h"
#include "platform/input.h"
#include "platform/render_device_recording.h"

/// A mode that logs "Update <name>", "Enter <name>", "Leave <name>", runs the scene's update
/// pass like a real mode, remembers each Update's click flag and switches when told to.
class CLogMode : public CBaseMode {
public:
    CLogMode(CScene* scene, CGraphicsDevice* device, std::string name,
             std::vector<std::string>* log);
    int Update(FrameInput* in) override;
    int Enter() override;
    int Leave() override;
    int InGameHelpUp() const override { return helpUp; }

    int switchTo = -1;  ///< returned by the next Update, then reset
    int helpUp = 0;
    std::vector<int> sawClick;

private:
    std::string name_;
    std::vector<std::string>* log_;
};

/// The application with logging modes; every seam set so that nothing outside is read.
struct CTestApp {
    /// With device null, the recording device is used.
    explicit CTestApp(std::unique_ptr<CGraphicsDevice> device = nullptr, CWindow* window = nullptr);
    ~CTestApp();
    /// Moves the counter by ms milliseconds and runs one frame.
    void Frame(int64_t ms = 16);

    std::vector<std::string> log;
    std::array<CLogMode*, ModeCount> modes{};
    CInput input;
    std::unique_ptr<CApplication> app;
    CRecordingDevice* recording = nullptr;  ///< null on another device
    int64_t now = 1000;                     ///< counter in milliseconds
    int fullScreen = 0;                     ///< the player's option
    int slept = 0;                          ///< ms the frames slept
    int timerUpdates = 0;
    bool initialised = false;
};
