/*
 * Runs the application on a clock that moves only when the test calls Frame, with modes that
 * append their calls to one shared log. The constructor installs its hooks before Init, and these
 * capture this, so they read and change the fields of the test object directly.
 */
#include "support/headless_app.h"

#include "engine/frame_input.h"
#include "engine/scene.h"
#include "support/headless.h"

CLogMode::CLogMode(CScene* scene, CGraphicsDevice* device, std::string name,
                   std::vector<std::string>* log)
    : CBaseMode(scene, device), name_(std::move(name)), log_(log) {}

int CLogMode::Update(FrameInput* in) {
    CBaseMode::Update(in);
    // Cleared on each call so that a switch is reported once: with switchTo = 2 this Update
    // returns 2 and the next returns -1.
    nextMode = -1;
    if (scene) scene->Update(in, 0);
    log_->push_back("Update " + name_);
    sawClick.push_back(in->leftClick);
    if (switchTo >= 0) {
        nextMode = switchTo;
        switchTo = -1;
    }
    return nextMode;
}

int CLogMode::Enter() {
    CBaseMode::Enter();
    log_->push_back("Enter " + name_);
    return 1;
}

int CLogMode::Leave() {
    log_->push_back("Leave " + name_);
    return CBaseMode::Leave();
}

CTestApp::CTestApp(std::unique_ptr<CGraphicsDevice> device, CWindow* window) {
    UseTemporaryUserFolder();
    UseHeadlessDrivers();
    app = std::make_unique<CApplication>();
    app->SetStoredFullScreenReader([] { return 0; });
    app->SetFullScreenSource([this] { return fullScreen; });
    app->SetTimerUpdater([this](const FrameInput&) { ++timerUpdates; });
    app->SetSleeper([this](int ms) { slept += ms; });
    app->SetCounter([this] { return now; }, 1000);
    if (!device) {
        // The plain pointer is taken before ownership moves on to Init; afterwards rec is null.
        auto rec = std::make_unique<CRecordingDevice>();
        recording = rec.get();
        device = std::move(rec);
    }
    initialised = app->Init(
        window, &input,
        [this](CScene* scene, CGraphicsDevice* dev, ModeTable& out) {
            const char* names[] = {"menu", "map", "level", "editor", "splash"};
            // The list holds five names, so ModeCount must not exceed five.
            for (int i = 0; i < ModeCount; ++i) {
                out[i] = std::make_unique<CLogMode>(scene, dev, names[i], &log);
                // The table owns the modes; this array only borrows them for the tests.
                modes[i] = static_cast<CLogMode*>(out[i].get());
            }
        },
        std::move(device));
}

CTestApp::~CTestApp() = default;

void CTestApp::Frame(int64_t ms) {
    // The clock moves first, so this frame already sees the elapsed time.
    now += ms;
    app->Frame();
}
