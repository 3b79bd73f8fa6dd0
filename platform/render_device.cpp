#include "platform/render_device.h"

#include "platform/input.h"
#include "platform/input_keys.h"
#include "platform/render_device_gl.h"
#include "platform/window.h"

CRenderDevice::CRenderDevice() = default;

CRenderDevice::~CRenderDevice() {
    if (GetGraphicsDevice() == device_.get()) SetGraphicsDevice(nullptr);
}

int CRenderDevice::Init(CWindow* window, CInput* input, int fullScreen) {
    std::unique_ptr<CGraphicsDevice> device;
    if (window) device = CreateGlDevice(window, fullScreen != 0);
    if (!device) return 0;
    return Init(std::move(device), window, input, fullScreen);
}

int CRenderDevice::Init(std::unique_ptr<CGraphicsDevice> device, CWindow* window, CInput* input,
                        int fullScreen) {
    keyState_.fill(0);
    window_ = window;
    input_ = input;
    fullScreen_ = fullScreen ? 1 : 0;
    if (!device) return 0;
    // A full screen that could not be had leaves the window a window.
    if (fullScreen_ && window_ && window_->Handle() && !window_->IsFullScreen()) fullScreen_ = 0;
    device_ = std::move(device);
    SetGraphicsDevice(device_.get());
    device_->SetRenderState(RenderState::Lighting, 0);
    // The first picture is black; the scene begun here is ended by the first frame's EndFrame.
    device_->BeginScene();
    device_->Clear(0);
    device_->Present();
    inScene_ = true;
    // The keyboard reads in full screen whatever the focus; in a window only while focused.
    if (input_) input_->SetKeyboardActive(fullScreen_ || !window_ || window_->HasFocus());
    mouseEventCount_ = 0;
    initialised_ = 1;
    return 1;
}

int CRenderDevice::SetDisplayMode(int fullScreen) {
    if (!device_) return -1;
    if (input_) input_->SetKeyboardActive(fullScreen || !window_ || window_->HasFocus());
    if (device_->TestCooperativeLevel() == DeviceStatus::Lost) return 1;
    const DisplayResult result = device_->SetDisplayMode(fullScreen != 0);
    if (result == DisplayResult::Lost) return 0;
    if (result == DisplayResult::Failed) return -1;
    fullScreen_ = fullScreen ? 1 : 0;
    device_->SetRenderState(RenderState::Lighting, 0);
    return 1;
}

void CRenderDevice::RestoreDesktopMode() {
    if (window_ && window_->IsFullScreen()) window_->SetFullScreen(false);
}

int CRenderDevice::EndFrame() {
    if (!device_) return 1;
    if (device_->TestCooperativeLevel() == DeviceStatus::NotReset) SetDisplayMode(fullScreen_);
    if (inScene_) {
        device_->EndScene();
        inScene_ = false;
    }
    device_->Present();
    return 1;
}

int CRenderDevice::BeginFrame() {
    const int polled = PollKeyboard();
    uint32_t color = 0;
    if (polled) {
        if (keyState_[KeyLeft] & 0x80) color |= 0x000000FFu;
        if (keyState_[KeyRight] & 0x80) color |= 0x0000FF00u;
    }
    if (!device_) return 0;
    if (device_->TestCooperativeLevel() != DeviceStatus::Lost) {
        if (!inScene_) {
            device_->BeginScene();
            inScene_ = true;
        }
        device_->Clear(color);
    }
    return 1;
}

void CRenderDevice::SetActive(int active) {
    // In full screen the keyboard keeps reading; in a window it reads only while active. The
    // window is not raised here: raising it on a focus loss would take the focus back.
    if (fullScreen_) return;
    if (input_) input_->SetKeyboardActive(active != 0);
}

int CRenderDevice::PollKeyboard() {
    if (!input_) return 0;
    if (input_->ReadKeyboard(keyState_.data())) return 1;
    // Acquire once and read again: possible only while the window holds the focus.
    if (fullScreen_ || !window_ || window_->HasFocus()) {
        input_->SetKeyboardActive(true);
        return input_->ReadKeyboard(keyState_.data()) ? 1 : 0;
    }
    return 0;
}

int CRenderDevice::FetchMouseData() {
    if (!input_ || !input_->hasMouse) return 0;
    mouseEventCount_ = input_->ReadMouseEvents(mouseEvents_.data(), kMouseBufferSize);
    return 1;
}

MouseState CRenderDevice::GetMouseState(const MouseState& previous) {
    MouseState result = previous;
    result.dx = result.dy = result.left = result.right = result.moved = 0;
    if (mouseEventCount_ == 0) {
        // A fetched batch is applied in the following frame: frames alternate between
        // fetching and applying, as the original's reading did.
        FetchMouseData();
        return result;
    }
    result.buttons = 0;
    // Newest to oldest, so each field ends with the oldest event of its kind.
    for (int i = mouseEventCount_ - 1; i >= 0; --i) {
        const MouseEvent& e = mouseEvents_[i];
        switch (e.kind) {
            case MouseEvent::AxisX:
                result.dx = e.data;
                result.moved = 1;
                break;
            case MouseEvent::AxisY:
                result.dy = e.data;
                result.moved = 1;
                break;
            case MouseEvent::Button0:
                result.left = (e.data & 0x80) ? 1 : 0;
                result.buttons = 1;
                break;
            case MouseEvent::Button1:
                result.right = (e.data & 0x80) ? 1 : 0;
                result.buttons = 1;
                break;
            default:
                break;
        }
    }
    mouseEventCount_ = 0;
    return result;
}
