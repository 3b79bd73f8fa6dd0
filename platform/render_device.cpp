// Matrix helpers, the default state model and the application's render device.
#include "platform/render_device.h"

#include <cmath>
#include <cstring>

#include "platform/input.h"
#include "platform/input_keys.h"
#include "platform/render_device_gl.h"
#include "platform/window.h"

// ---------------------------------------------------------------------------------------------
// Matrices

Matrix4 MatrixIdentity() {
    Matrix4 r{};
    for (int i = 0; i < 4; ++i) r.m[i][i] = 1.0f;
    return r;
}

Matrix4 MatrixMultiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

Matrix4 MatrixScaling(float sx, float sy, float sz) {
    Matrix4 r = MatrixIdentity();
    r.m[0][0] = sx;
    r.m[1][1] = sy;
    r.m[2][2] = sz;
    return r;
}

Matrix4 MatrixTranslation(float x, float y, float z) {
    Matrix4 r = MatrixIdentity();
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

Matrix4 MatrixRotationZ(float angle) {
    Matrix4 r = MatrixIdentity();
    const float c = std::cos(angle), s = std::sin(angle);
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

Matrix4 MatrixRotationYawPitchRoll(float yaw, float pitch, float roll) {
    // Roll about z first, then pitch about x, then yaw about y (row vectors).
    Matrix4 rz = MatrixRotationZ(roll);
    Matrix4 rx = MatrixIdentity();
    const float cp = std::cos(pitch), sp = std::sin(pitch);
    rx.m[1][1] = cp;
    rx.m[1][2] = sp;
    rx.m[2][1] = -sp;
    rx.m[2][2] = cp;
    Matrix4 ry = MatrixIdentity();
    const float cy = std::cos(yaw), sy = std::sin(yaw);
    ry.m[0][0] = cy;
    ry.m[0][2] = -sy;
    ry.m[2][0] = sy;
    ry.m[2][2] = cy;
    return MatrixMultiply(MatrixMultiply(rz, rx), ry);
}

Matrix4 MatrixOrthoRH(float w, float h, float zNear, float zFar) {
    Matrix4 r = MatrixIdentity();
    r.m[0][0] = 2.0f / w;
    r.m[1][1] = 2.0f / h;
    r.m[2][2] = 1.0f / (zNear - zFar);
    r.m[3][2] = zNear / (zNear - zFar);
    return r;
}

std::array<float, 4> MatrixTransform(const Matrix4& m, float x, float y, float z, float w) {
    std::array<float, 4> r{};
    for (int j = 0; j < 4; ++j)
        r[j] = x * m.m[0][j] + y * m.m[1][j] + z * m.m[2][j] + w * m.m[3][j];
    return r;
}

// ---------------------------------------------------------------------------------------------
// Vertices

uint32_t VertexStride(uint32_t format) {
    uint32_t stride = 0;
    if (format & VertexXyzRhw)
        stride = 16;
    else if (format & VertexXyz)
        stride = 12;
    else
        return 0;
    if (format & VertexDiffuse) stride += 4;
    stride += 8 * static_cast<uint32_t>(VertexTexCoordCount(format));
    return stride;
}

int VertexTexCoordCount(uint32_t format) {
    if (format & VertexTex2) return 2;
    if (format & VertexTex1) return 1;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Default state: what a freshly made device of the original's kind starts with.

DeviceState::DeviceState() {
    auto setRender = [this](RenderState s, uint32_t v) { render[static_cast<int>(s)] = v; };
    setRender(RenderState::Lighting, 1);
    setRender(RenderState::CullMode, CullCounterClockwise);
    setRender(RenderState::BlendEnable, 0);
    setRender(RenderState::BlendOp, BlendOpAdd);
    setRender(RenderState::SrcBlend, BlendOne);
    setRender(RenderState::DestBlend, BlendZero);
    setRender(RenderState::AlphaTestEnable, 0);
    setRender(RenderState::AlphaFunc, CompareAlways);
    setRender(RenderState::AlphaRef, 0);
    setRender(RenderState::DiffuseFromVertex, 1);
    for (int i = 0; i < 2; ++i) {
        uint32_t* s = stage[i];
        s[static_cast<int>(StageState::ColorOp)] = i == 0 ? OpModulate : OpDisable;
        s[static_cast<int>(StageState::ColorArg1)] = ArgTexture;
        s[static_cast<int>(StageState::ColorArg2)] = ArgCurrent;
        s[static_cast<int>(StageState::AlphaOp)] = i == 0 ? OpSelectArg1 : OpDisable;
        s[static_cast<int>(StageState::AlphaArg1)] = ArgTexture;
        s[static_cast<int>(StageState::AlphaArg2)] = ArgCurrent;
        s[static_cast<int>(StageState::AddressU)] = AddressWrap;
        s[static_cast<int>(StageState::AddressV)] = AddressWrap;
        s[static_cast<int>(StageState::BorderColor)] = 0;
        s[static_cast<int>(StageState::MagFilter)] = FilterPoint;
        s[static_cast<int>(StageState::MinFilter)] = FilterPoint;
        s[static_cast<int>(StageState::MipFilter)] = FilterNone;
        s[static_cast<int>(StageState::MaxMipLevel)] = 0;
        s[static_cast<int>(StageState::TexCoordIndex)] = static_cast<uint32_t>(i);
        s[static_cast<int>(StageState::TransformFlags)] = TransformDisable;
    }
    for (auto& t : transform) t = MatrixIdentity();
}

// ---------------------------------------------------------------------------------------------

namespace {
CGraphicsDevice* g_device = nullptr;
}

CGraphicsDevice* GetGraphicsDevice() {
    return g_device;
}
void SetGraphicsDevice(CGraphicsDevice* device) {
    g_device = device;
}

// ---------------------------------------------------------------------------------------------
// CRenderDevice

CRenderDevice::CRenderDevice() = default;

CRenderDevice::~CRenderDevice() {
    if (g_device == device_.get()) g_device = nullptr;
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
