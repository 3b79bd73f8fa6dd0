// The application object and its frame.
#include "engine/application.h"

#include <ctime>

#include "engine/random.h"
#include "engine/scene.h"
#include "engine/smooth_value.h"
#include "platform/system.h"

namespace {
CApplication* g_application = nullptr;
}

CApplication* GetApplication() {
    if (!g_application) new CApplication;  // registers itself; lives until the process ends
    return g_application;
}

float GameTimeStep(double realSeconds) {
    float dt = static_cast<float>(realSeconds);
    if (dt < 0.0f || dt > 1.0f) dt = 0.0f;
    return static_cast<float>(static_cast<double>(dt) * 3.0 * 0.25);
}

CApplication::CApplication() {
    if (!g_application) g_application = this;
    renderDevice = std::make_unique<CRenderDevice>();
    ownedScene_ = std::make_unique<CScene>();
    scene = ownedScene_.get();
    paused = 0;
    counter_ = [] { return GetPerformanceCounter(); };
    frequency_ = GetPerformanceFrequency();
    sleeper_ = [](int ms) { SleepMilliseconds(ms); };
}

CApplication::~CApplication() {
    // The game's own application lives until the process ends; test applications go here.
    if (scene) scene->Clear();
    for (auto& m : modes) m.reset();
    currentMode = nullptr;
    ownedScene_.reset();
    scene = nullptr;
    renderDevice.reset();
    if (g_application == this) g_application = nullptr;
}

void CApplication::SetCounter(std::function<int64_t()> now, int64_t frequency) {
    counter_ = std::move(now);
    frequency_ = frequency > 0 ? frequency : 1;
}

int CApplication::Init(CWindow* window_, CInput* input, const ModeFactory& createModes,
                       std::unique_ptr<CGraphicsDevice> device) {
    frameInput.time = 0.0f;
    gameTime_ = 0.0;
    frameInput.frameCount = 0;
    frameInput.paused = 0;
    frameInput.rightClick = 0;
    window = window_;
    // The last player's display option decides the first mode; without a player, full screen.
    appliedFullScreen = 1;
    if (storedFullScreenReader_) appliedFullScreen = storedFullScreenReader_() ? 1 : 0;
    const int ok = device ? renderDevice->Init(std::move(device), window, input, appliedFullScreen)
                          : renderDevice->Init(window, input, appliedFullScreen);
    if (!ok) return 0;
    if (renderDevice->IsFullScreen() != appliedFullScreen) {
        // Full screen could not be had: the game starts in a window, and the options say so.
        appliedFullScreen = renderDevice->IsFullScreen();
        if (fullScreenRefused_) fullScreenRefused_(appliedFullScreen);
    }
    RandomSeed(static_cast<uint32_t>(std::time(nullptr)));
    if (createModes) createModes(scene, Device(), modes);
    for (const auto& m : modes)
        if (!m) return 0;
    currentIndex = ModeSplash;
    currentMode = modes[ModeSplash].get();
    currentMode->Enter();
    frameInput.leftDown = 0;
    frameInput.leftClick = 0;
    previousCounter = counter_();
    deviceLost = 0;
    return 1;
}

int CApplication::Frame() {
    const int64_t now = counter_();
    const double real =
        static_cast<double>(now - previousCounter) / static_cast<double>(frequency_);
    frameInput.frameCount += 1;
    previousCounter = now;
    gameTime_ += GameTimeStep(real);
    frameInput.time = static_cast<float>(gameTime_);
    // The previous frame's picture is presented here, at the start of the next frame.
    renderDevice->EndFrame();
    // While the device is lost the rest of the frame waits.
    if (!ApplyDisplayMode(fullScreenSource_ ? fullScreenSource_() : appliedFullScreen)) return 1;
    TickSmoothValues(frameInput.time);
    if (paused && sleeper_) sleeper_(20);
    renderDevice->PollKeyboard();
    mouseState = renderDevice->GetMouseState(mouseState);
    frameInput.rightClick = mouseState.right;
    frameInput.keys = renderDevice->KeyState();
    if (timerUpdater_) timerUpdater_(frameInput);
    // A mode index from Update switches modes within this frame.
    const int next = currentMode ? currentMode->Update(&frameInput) : -1;
    if (next >= 0 && next < ModeCount && modes[next]) {
        currentMode->Leave();
        currentIndex = next;
        currentMode = modes[next].get();
        currentMode->Enter();
    }
    // A click lasts one Update.
    {
        std::lock_guard<std::mutex> lock(mouseLock);
        frameInput.leftClick = 0;
    }
    renderDevice->BeginFrame();
    if (scene) scene->Draw();
    return 1;
}

int CApplication::ResetDevice(int fullScreen) {
    if (releaseHook_) releaseHook_();
    const int result = renderDevice->SetDisplayMode(fullScreen);
    // A switch that failed leaves the device as it was: its buffers come back as after a
    // successful one. Only a lost device waits for the reset that recovers it.
    if (result != 0 && restoreHook_) restoreHook_();
    return result;
}

int CApplication::ApplyDisplayMode(int fullScreen) {
    fullScreen = fullScreen ? 1 : 0;
    CGraphicsDevice* device = Device();
    const DeviceStatus status = device ? device->TestCooperativeLevel() : DeviceStatus::Ok;
    if (status == DeviceStatus::Lost) {
        deviceLost = 1;
        return 0;
    }
    if (deviceLost) {
        deviceLost = 0;
        return ResetDevice(fullScreen) == 1 ? 1 : 0;
    }
    if (status == DeviceStatus::NotReset) {
        if (ResetDevice(fullScreen) != 1) return 0;
    }
    if (appliedFullScreen == fullScreen) {
        failedFullScreen_ = -1;
        return 1;
    }
    // A switch that failed is not tried again every frame; the game goes on in the mode it
    // has until the option changes.
    if (fullScreen == failedFullScreen_) return 1;
    const int result = ResetDevice(fullScreen);
    if (result != 1) {
        if (result < 0) {
            failedFullScreen_ = fullScreen;
            if (fullScreenRefused_) fullScreenRefused_(appliedFullScreen);
        }
        return 0;
    }
    appliedFullScreen = fullScreen;
    failedFullScreen_ = -1;
    return 1;
}

void CApplication::SetPaused(int value) {
    paused = value;
    if (currentIndex == ModeLevel && currentMode && !currentMode->InGameHelpUp())
        currentMode->pauseRequest = value;
}

int CApplication::RequestClose() {
    if (currentMode) currentMode->OnCloseRequest();
    return 1;
}

void CApplication::SetMousePosition(int x, int y) {
    std::lock_guard<std::mutex> lock(mouseLock);
    frameInput.mouseX = x;
    frameInput.mouseY = y;
}

void CApplication::SetLeftButton(int down) {
    std::lock_guard<std::mutex> lock(mouseLock);
    frameInput.leftClick = 0;
    if (frameInput.leftDown == 1 && down == 0) frameInput.leftClick = 1;
    frameInput.leftDown = down;
}

void CApplication::ReleaseLeftButtonOutside() {
    std::lock_guard<std::mutex> lock(mouseLock);
    frameInput.leftDown = 0;
}

void CApplication::ForwardCopyData(const std::string& text) {
    if (currentIndex != ModeEditorParticle || !currentMode) return;
    currentMode->OnCopyData(text);
}
