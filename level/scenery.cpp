/*
 * Sets up and draws the still, sliding and blinking scenery pictures on top of CDrawedObject. An
 * object gets its picture through SetImage or Init, which create the quad, centre it and reset the
 * source corner. The Draw overrides then set the blend, stage or texture-transform states they
 * need and hand over to CDrawedObject::Draw, so those states have to be in place before that call.
 * CWater and CFlash animate from age, while the other classes keep theirs still by not calling the
 * base Update. The mask also holds a second texture beside its own and must release it.
 */
#include "level/scenery.h"

#include <cmath>

#include "engine/texture_manager.h"
#include "platform/graphics_device.h"

namespace {

void WrapStage0(CGraphicsDevice* d) {
    d->SetStageState(0, StageState::AddressU, AddressWrap);
    d->SetStageState(0, StageState::AddressV, AddressWrap);
}

// The object's own device wins over the global one. The result can still be null, so callers test
// it before setting a state.
CGraphicsDevice* DeviceOf(CDrawedObject* o) {
    return o->device ? o->device : GetGraphicsDevice();
}

/// Create at the description's size with its top-left corner at (x, y).
void CreatePart(CDrawedObject* o, const std::string& image, float x, float y, float w, float h) {
    // Positions are centres, so half the size is added: x = 100 with w = 64 puts the centre at
    // 132.
    o->Create(image, w, h, 0);
    o->SetPosition(x + w / 2.0f, y + h / 2.0f);
    o->state = 0;
    o->sourceX = 0.0f;
    o->sourceY = 0.0f;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

ObjectMessage* CBackGround::Update(FrameInput*) {
    // CDrawedObject::Update is skipped on purpose: it would advance the age, and this picture has
    // to stay still.
    return &message;
}

int CBackGround::Draw() {
    if (CGraphicsDevice* d = DeviceOf(this)) WrapStage0(d);
    return CDrawedObject::Draw();
}

void CBackGround::SetImage(const std::string& picture) {
    Create(picture, 800.0f, 600.0f, 0);
    SetPosition(400.0f, 300.0f);
    sourceX = sourceY = 0.0f;
}

ObjectMessage* CBackGroundBig::Update(FrameInput*) {
    return &message;
}

void CBackGroundBig::SetImage(const std::string& picture) {
    // Centred at (400, 300), the quad spans -10..810 by -10..610, which leaves 10 units spare on
    // each side of the 800 x 600 screen.
    Create(picture, 820.0f, 620.0f, 0);
    SetPosition(400.0f, 300.0f);
    sourceX = sourceY = 0.0f;
}

// ---------------------------------------------------------------------------------------------

std::string MaskPictureName(const std::string& levelPicture) {
    // "Graphics\Fon_01.jpg" becomes "Graphics\Fon_01_mask.gif".
    const size_t dot = levelPicture.rfind('.');
    return (dot == std::string::npos ? levelPicture : levelPicture.substr(0, dot)) + "_mask.gif";
}

CBackGroundMask::~CBackGroundMask() {
    if (levelRecord.texture) GetTextureManager()->ReleaseTexture(levelRecord);
}

ObjectMessage* CBackGroundMask::Update(FrameInput*) {
    return &message;
}

void CBackGroundMask::SetImage(const std::string& levelPicture) {
    Create(MaskPictureName(levelPicture), 820.0f, 620.0f, 0);
    SetPosition(400.0f, 300.0f);
    sourceX = sourceY = 0.0f;
    // The old level picture is released before the record is overwritten, or its reference would
    // be lost. The record is then cleared, so a failed GetTexture leaves no texture and Draw shows
    // nothing.
    if (levelRecord.texture) GetTextureManager()->ReleaseTexture(levelRecord);
    levelRecord = TextureRecord{};
    if (TextureRecord* r = GetTextureManager()->GetTexture(levelPicture, mipFlag, scaleFlag))
        levelRecord = *r;
}

int CBackGroundMask::Draw() {
    // Without either picture the mask would cover the play with a wrong picture or with
    // white: it draws nothing.
    if (!texture || !levelRecord.texture) return 1;
    CGraphicsDevice* d = DeviceOf(this);
    if (!d) return 1;
    d->SetRenderState(RenderState::BlendEnable, 1);
    // Stage 0 yields only the coverage. With a white vertex colour, a mask texel of 0.6 in each
    // channel gives 2 * 1.8 - 3 = 0.6, and mid grey (0.5) or darker gives 0, so the balls stay
    // visible there.
    d->SetStageState(0, StageState::ColorOp, OpDotProduct3);
    d->SetStageState(0, StageState::ColorArg1, ArgTexture);
    d->SetStageState(0, StageState::ColorArg2, ArgDiffuse);
    d->SetStageState(1, StageState::ColorOp, OpSelectArg1);
    d->SetStageState(1, StageState::ColorArg1, ArgTexture);
    d->SetStageState(1, StageState::ColorArg2, ArgCurrent);
    // Stage 1 reads the same coordinates as stage 0, so the level picture lines up with its mask
    // texel for texel.
    d->SetStageState(1, StageState::TexCoordIndex, 0);
    d->SetTexture(1, levelRecord.texture);
    CDrawedObject::Draw();
    // The next drawable's render step sets stage 1 off again; the texture goes too.
    d->SetStageState(1, StageState::ColorOp, OpDisable);
    d->SetTexture(1, nullptr);
    return 1;
}

int CCommonShadow::Draw() {
    if (!texture) return 1;
    CGraphicsDevice* d = DeviceOf(this);
    if (!d) return 1;
    d->SetRenderState(RenderState::BlendEnable, 1);
    // The source adds nothing and the screen is scaled by 1 - shadow: a screen value of 0.8 under
    // a shadow of 0.25 becomes 0.6. Black shadow texels leave the screen as it is.
    d->SetRenderState(RenderState::SrcBlend, BlendZero);
    d->SetRenderState(RenderState::DestBlend, BlendInvSrcColor);
    d->SetRenderState(RenderState::BlendOp, BlendOpAdd);
    return CDrawedObject::Draw();
}

// ---------------------------------------------------------------------------------------------

ObjectMessage* CBackGroundPart::Update(FrameInput*) {
    return &message;
}

int CBackGroundPart::Draw() {
    if (CGraphicsDevice* d = DeviceOf(this)) WrapStage0(d);
    return CDrawedObject::Draw();
}

int CBackGroundPart::Init(const BackgroundPartDesc& d) {
    CreatePart(this, d.image, d.x, d.y, d.width, d.height);
    desc = d;
    return 1;
}

ObjectMessage* CWater::Update(FrameInput* in) {
    // The alpha is set again on each update, and the base Update has to run because the slide in
    // Draw is computed from age.
    SetAlpha(desc.alpha);
    return CDrawedObject::Update(in);
}

int CWater::Draw() {
    CGraphicsDevice* d = DeviceOf(this);
    if (!d) return 1;
    WrapStage0(d);
    // An age of 10 shifts u by -0.5, and 20 units of age move the picture by one full width. The
    // shift leaves 0..1, so the wrap addressing set above is needed.
    const Matrix4 slide = MatrixTranslation(age / -20.0f, 0.0f, 0.0f);
    const Matrix4& current = d->State().Transform(TransformKind::Texture0);
    // 45 taken as radians, as the original did: the picture is seen turned.
    const Matrix4 m = MatrixMultiply(MatrixMultiply(slide, current), MatrixRotationZ(45.0f));
    d->SetTransform(TransformKind::Texture0, m);
    d->SetStageState(0, StageState::TransformFlags, TransformCount2);
    return CDrawedObject::Draw();
}

int CWater::Init(const BackgroundPartDesc& d) {
    CreatePart(this, d.image, d.x, d.y, d.width, d.height);
    desc = d;
    SetAlpha(desc.alpha);
    return 1;
}

// ---------------------------------------------------------------------------------------------

float FlashAlpha(float age, float onTime, float offTime) {
    const float c = onTime + offTime;
    // Written as negated comparisons so that NaN times also end here and give a steady picture.
    if (!(c > 0.0f) || !(onTime >= 0.0f) || !(offTime >= 0.0f)) return 1.0f;
    const float a = onTime / c;
    const float q = age / c;
    const float d = q - std::floor(q);
    // With onTime 2 and offTime 3 the period is 5 and a = 0.4. Age 6 gives d = 0.2, in the falling
    // part: 1 - 0.2 / 0.4 = 0.5. Age 4 gives d = 0.8, in the rising part: 0.4 / 0.6 = 0.67.
    if (d > a) return offTime > 0.0f ? (d - a) / (offTime / c) : 1.0f;
    return a > 0.0f ? 1.0f - d / a : 1.0f;
}

int CFlash::Draw() {
    CGraphicsDevice* d = DeviceOf(this);
    if (!d) return 1;
    WrapStage0(d);
    d->SetStageState(0, StageState::TransformFlags, TransformCount4);
    d->SetStageState(1, StageState::TransformFlags, TransformCount4);
    // The alpha follows from age alone, so no blink state is stored; it must be set before the
    // base class draws.
    SetAlpha(FlashAlpha(age, desc.onTime, desc.offTime));
    return CDrawedObject::Draw();
}

int CFlash::Init(const FlashDesc& d) {
    CreatePart(this, d.image, d.x, d.y, d.width, d.height);
    desc = d;
    return 1;
}
