/*
 * Draws one textured quad per object. Create fetches a texture record, Update turns a running
 * frame animation into a source row, and Render prepares the device and then calls the virtual
 * Draw. Draw emits corners around the origin only, so position, rotation, scale and the correction
 * for the texture's real size come from the matrices PrepareDevice has set just before. Device
 * state outlives each object, which is why PrepareDevice asks for its whole set every time but
 * sends only what differs.
 */
#include "engine/drawed_object.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics_device.h"

CDrawedObject::CDrawedObject(CScene* owner) : CGameObject(owner) {}

CDrawedObject::~CDrawedObject() {
    // The reference belongs to managedRecord. drawRecord and texture are copies for drawing, so
    // changing them does not alter what is given back here.
    if (managedRecord.texture) GetTextureManager()->ReleaseTexture(managedRecord);
}

ObjectMessage* CDrawedObject::Update(FrameInput* in) {
    ObjectMessage* m = CGameObject::Update(in);
    if (frameAnimation) {
        // The row is taken before the done check, so the last value still selects its picture. A
        // frame value of 2.7 with height 64 gives row 2 and sourceY 128.
        sourceY = static_cast<float>(static_cast<int>(frame.value)) * height;
        if (frame.IsDone()) frameAnimation = 0;
    }
    return m;
}

int CDrawedObject::Create(const std::string& name, float w, float h, int sizeFromPicture) {
    // A second Create gives the earlier picture back first, so no reference is lost.
    if (managedRecord.texture) GetTextureManager()->ReleaseTexture(managedRecord);
    // Without this reset an empty or unknown name would keep the record just released, and the
    // destructor would release it a second time.
    managedRecord = TextureRecord{};
    if (!name.empty()) {
        // mipFlag and scaleFlag are read here, so they must be set before Create to have an effect
        // on the picture.
        if (TextureRecord* r = GetTextureManager()->GetTexture(name, mipFlag, scaleFlag))
            managedRecord = *r;
    }
    pictureName = name;
    texture = managedRecord.texture;
    drawRecord = managedRecord;
    device = GetGraphicsDevice();
    if (sizeFromPicture) {
        width = static_cast<float>(managedRecord.imageWidth);
        height = static_cast<float>(managedRecord.imageHeight);
    } else {
        width = w;
        height = h;
    }
    halfWidth = w * 0.5f;
    halfHeight = h * 0.5f;
    // Scale, colour, angle and visibility start afresh, so a caller sets its own values after
    // Create. Position, source offset and a running frame animation stay as they were.
    scaleX = scaleY = 1.0f;
    color = 0xFFFFFFFFu;
    angle = 0.0f;
    visible = 1;
    return 1;
}

int CDrawedObject::SetVisible(int v) {
    visible = enabled ? v : 0;
    return visible;
}

void CDrawedObject::SetColor(uint32_t argb) {
    color = argb;
}

void CDrawedObject::SetPosition(float px, float py) {
    x = px;
    y = py;
}

void CDrawedObject::SetAlpha(float alpha) {
    // Without the clamp, 1.5 would become 382 and lose its upper bit in the shift, and a negative
    // value could not be converted to unsigned. As an example, 0.5 gives 127, so white becomes
    // 0x7FFFFFFF.
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    const uint32_t a = static_cast<uint32_t>(alpha * 255.0f);
    color = (color & 0x00FFFFFFu) | (a << 24);
}

int CDrawedObject::HitTest(float px, float py) const {
    // With x 400, width 100 and scaleX 0.5 the hit range is 375 to 425, both ends excluded. A zero
    // or negative scale leaves an empty range, so nothing hits.
    const float hw = width * scaleX / 2.0f;
    const float hh = height * scaleY / 2.0f;
    return (px > x - hw && px < x + hw && py > y - hh && py < y + hh) ? 1 : 0;
}

void CDrawedObject::PlayFrames(int n, int d) {
    frame.value = frame.target = 0.0f;
    frame.target = static_cast<float>(n);
    frameAnimation = 1;
    // For n = 8 and d = 120 the speed is 0.2. A zero d gives speed 0 instead of a division by
    // zero.
    frame.speed = d != 0 ? 3.0f * static_cast<float>(n) / static_cast<float>(d) : 0.0f;
    frame.Start();
}

void CDrawedObject::PlayFramesBack(int n, int d) {
    frame.value = frame.target = static_cast<float>(n);
    frame.target = 0.0f;
    frameAnimation = 1;
    // The speed is the same positive number as in PlayFrames; only the start value n and the
    // target 0 express the direction.
    frame.speed = d != 0 ? 3.0f * static_cast<float>(n) / static_cast<float>(d) : 0.0f;
    frame.Start();
}

float CDrawedObject::TexCoord(float pixel, float size) {
    if (size <= 0.0f) return 0.0f;
    // Coordinates are fractions of the picture, not of the texture that holds it; PrepareDevice's
    // texture matrix does the rest. For pixel 50 of a picture 100 wide in a texture 128 wide, 50.5
    // / 100 = 0.505, times 100 / 128 gives 50.5 / 128.
    return pixel / size + 0.5f / size;
}

void CDrawedObject::ModulateTextureByVertexColor(CGraphicsDevice* d) {
    d->SetStageState(0, StageState::ColorOp, OpModulate);
    d->SetStageState(0, StageState::ColorArg1, ArgTexture);
    d->SetStageState(0, StageState::ColorArg2, ArgDiffuse);
    d->SetStageState(0, StageState::AlphaOp, OpModulate);
    d->SetStageState(0, StageState::AlphaArg1, ArgTexture);
    d->SetStageState(0, StageState::AlphaArg2, ArgDiffuse);
}

namespace {

// The device keeps what it is given and ignores a value it already holds; most drawables of a
// frame ask for the same states, so only the values that differ from the device's are handed
// over (no call for the rest).
class CStateSetter {
public:
    // state_ refers to the device's own record, not to a snapshot, so a state set twice in one
    // pass is compared with the newer value.
    explicit CStateSetter(CGraphicsDevice* d) : d_(d), state_(d->State()) {}
    void Render(RenderState s, uint32_t value) {
        if (state_.Render(s) != value) d_->SetRenderState(s, value);
    }
    void Stage(int stage, StageState s, uint32_t value) {
        if (state_.Stage(stage, s) != value) d_->SetStageState(stage, s, value);
    }
    void Transform(TransformKind k, const Matrix4& m) {
        // The comparison is by bytes, so 0.0 and -0.0 count as different; that costs one extra
        // call and changes nothing on screen.
        if (std::memcmp(&state_.Transform(k), &m, sizeof(Matrix4)) != 0) d_->SetTransform(k, m);
    }
    void Texture(int stage, CDeviceTexture* t) {
        if (state_.texture[stage] != t) d_->SetTexture(stage, t);
    }
    void VertexFormat(uint32_t format) {
        if (state_.vertexFormat != format) d_->SetVertexFormat(format);
    }

private:
    CGraphicsDevice* d_;
    const DeviceState& state_;
};

}  // namespace

CGraphicsDevice* CDrawedObject::PrepareDevice() {
    CGraphicsDevice* d = device ? device : GetGraphicsDevice();
    if (!d) return nullptr;
    CStateSetter set(d);
    set.Render(RenderState::Lighting, 0);
    set.Render(RenderState::CullMode, CullNone);
    set.Render(RenderState::BlendEnable, 1);
    set.Render(RenderState::BlendOp, BlendOpAdd);
    set.Render(RenderState::SrcBlend, BlendSrcAlpha);
    set.Render(RenderState::DestBlend, BlendInvSrcAlpha);
    set.Render(RenderState::DiffuseFromVertex, 1);
    for (int s = 0; s < 2; ++s) {
        set.Stage(s, StageState::MagFilter, FilterLinear);
        set.Stage(s, StageState::MinFilter, FilterLinear);
    }
    if (drawRecord.mipFlag) {
        set.Stage(1, StageState::MipFilter, FilterPoint);
        set.Stage(1, StageState::MaxMipLevel, 0);
    }
    // One unit is one screen pixel. The quads' z of -50 lies between the near and far planes.
    static const Matrix4 kProjection = MatrixOrthoRH(800.0f, 600.0f, 0.001f, 100.0f);
    set.Transform(TransformKind::Projection, kProjection);
    // y is negated because objects count downwards and the projection upwards. An object at (400,
    // 300) goes to (400, -300), and the view's shift by (-400, 300) brings it to (0, 0), the
    // middle of the screen.
    const Matrix4 world =
        MatrixMultiply(MatrixMultiply(MatrixRotationYawPitchRoll(0.0f, 0.0f, angle),
                                      MatrixScaling(scaleX, scaleY, 1.0f)),
                       MatrixTranslation(x, -y, 0.0f));
    set.Transform(TransformKind::World, world);
    // A positive viewOffsetX moves the picture left, a positive viewOffsetY moves it down.
    set.Transform(TransformKind::View,
                  MatrixTranslation(-400.0f - viewOffsetX, 300.0f - viewOffsetY, 0.0f));
    set.VertexFormat(kVertexColorTexFormat);
    // As ModulateTextureByVertexColor.
    set.Stage(0, StageState::ColorOp, OpModulate);
    set.Stage(0, StageState::ColorArg1, ArgTexture);
    set.Stage(0, StageState::ColorArg2, ArgDiffuse);
    set.Stage(0, StageState::AlphaOp, OpModulate);
    set.Stage(0, StageState::AlphaArg1, ArgTexture);
    set.Stage(0, StageState::AlphaArg2, ArgDiffuse);
    set.Stage(1, StageState::ColorOp, OpDisable);
    set.Stage(1, StageState::AlphaOp, OpDisable);
    set.Stage(0, StageState::AddressU, AddressWrap);
    set.Stage(0, StageState::AddressV, AddressWrap);
    set.Stage(0, StageState::TexCoordIndex, 0);
    if (texture) {
        // The picture may fill only part of its texture; this share shrinks picture fractions to
        // texture fractions. An unknown texture size leaves them unscaled.
        const float sx = drawRecord.textureWidth > 0
                             ? static_cast<float>(drawRecord.imageWidth) /
                                   static_cast<float>(drawRecord.textureWidth)
                             : 1.0f;
        const float sy = drawRecord.textureHeight > 0
                             ? static_cast<float>(drawRecord.imageHeight) /
                                   static_cast<float>(drawRecord.textureHeight)
                             : 1.0f;
        const Matrix4 scale = MatrixScaling(sx, sy, 1.0f);
        set.Transform(TransformKind::Texture0, scale);
        set.Transform(TransformKind::Texture1, scale);
        set.Stage(0, StageState::TransformFlags, TransformCount2);
        set.Stage(1, StageState::TransformFlags, TransformCount2);
        set.Texture(0, texture);
    } else {
        // Untextured: the vertex colour alone (the stage's texture is left as it was).
        set.Stage(0, StageState::ColorArg1, ArgCurrent);
        set.Stage(0, StageState::AlphaArg1, ArgCurrent);
    }
    return d;
}

int CDrawedObject::Render() {
    if (!visible) return 1;
    if (!PrepareDevice()) return 1;
    Draw();
    return 1;
}

int CDrawedObject::Draw() {
    CGraphicsDevice* d = device ? device : GetGraphicsDevice();
    if (!d) return 1;
    const float iw = static_cast<float>(drawRecord.imageWidth);
    const float ih = static_cast<float>(drawRecord.imageHeight);
    // Taken from the current width and height, so a size changed after Create counts at once.
    // Scale is left out because the world matrix already applies it.
    const float hw = width / 2.0f;
    const float hh = height / 2.0f;
    // Corners in the object's own space (y up): 0 and 1 lie at the bottom of the screen image.
    const float cx[4] = {-hw, hw, hw, -hw};
    const float cy[4] = {-hh, -hh, hh, hh};
    // The source rectangle is as large as the unscaled quad, so one picture pixel covers one unit
    // before scaling.
    const float cu[4] = {sourceX, sourceX + width, sourceX + width, sourceX};
    // Picture rows count downwards, so the bottom corners take the larger v: sourceY 128 with
    // height 64 samples 192 at the bottom and 128 at the top.
    const float cv[4] = {sourceY + height, sourceY + height, sourceY, sourceY};
    // Both triangles share the diagonal from corner 0 to corner 2.
    static const int kOrder[6] = {0, 1, 2, 0, 2, 3};
    VertexColorTex v[6];
    for (int i = 0; i < 6; ++i) {
        const int c = kOrder[i];
        v[i] =
            VertexColorTex{cx[c], cy[c], -50.0f, color, TexCoord(cu[c], iw), TexCoord(cv[c], ih)};
    }
    d->DrawTriangles(v, 2, sizeof(VertexColorTex));
    return 1;
}
