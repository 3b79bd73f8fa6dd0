/*
 * Gives a new DeviceState its starting values: the render states, both texture stages and identity
 * transforms. The render and stage arrays have no initialisers in the struct, so a state added to
 * either enum holds an indeterminate value until it is set here too.
 */
#include "platform/device_state.h"

// What a freshly made device of the original's kind starts with.
DeviceState::DeviceState() {
    auto setRender = [this](RenderState s, uint32_t v) { render[static_cast<int>(s)] = v; };
    setRender(RenderState::Lighting, 1);
    setRender(RenderState::CullMode, CullCounterClockwise);
    setRender(RenderState::BlendEnable, 0);
    setRender(RenderState::BlendOp, BlendOpAdd);
    // With BlendOpAdd these factors give source x 1 + destination x 0, so switching blending on
    // alone still just replaces the pixel.
    setRender(RenderState::SrcBlend, BlendOne);
    setRender(RenderState::DestBlend, BlendZero);
    setRender(RenderState::AlphaTestEnable, 0);
    setRender(RenderState::AlphaFunc, CompareAlways);
    setRender(RenderState::AlphaRef, 0);
    setRender(RenderState::DiffuseFromVertex, 1);
    for (int i = 0; i < 2; ++i) {
        uint32_t* s = stage[i];
        // Stage 0 multiplies its texture by the vertex colour, while stage 1 starts disabled.
        s[static_cast<int>(StageState::ColorOp)] = i == 0 ? OpModulate : OpDisable;
        s[static_cast<int>(StageState::ColorArg1)] = ArgTexture;
        s[static_cast<int>(StageState::ColorArg2)] = ArgCurrent;
        // Alpha comes from the texture alone; the vertex alpha is not multiplied in.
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
