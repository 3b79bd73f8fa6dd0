// The drawable object: a CGameObject drawn as one textured quad in the 800 x 600 screen space,
// positioned by its centre (y grows downwards), with size, scale, rotation, colour, alpha,
// visibility and a sprite-sheet source rectangle with an optional frame animation. The base of
// nearly every visible object.
#pragma once

#include <cstdint>
#include <string>

#include "engine/game_object.h"
#include "engine/smooth_value.h"
#include "engine/texture_manager.h"

class CDeviceTexture;
class CGraphicsDevice;

class CDrawedObject : public CGameObject {
public:
    explicit CDrawedObject(CScene* scene);
    /// Hands the texture reference back to the texture manager.
    ~CDrawedObject() override;

    /// CGameObject::Update, then the frame animation: source y := truncated frame x height,
    /// stopping once the frame value is done.
    ObjectMessage* Update(FrameInput* input) override;
    /// Sets the device state for a screen-space quad and calls Draw. Hidden objects draw nothing.
    int Render() override;

    /// Takes the picture from the texture manager (an empty or unknown name leaves the object
    /// untextured), sets the size (from the picture when sizeFromPicture is nonzero), half size
    /// from w and h, scale 1, colour white, angle 0, visible. Returns 1.
    virtual int Create(const std::string& pictureName, float w, float h, int sizeFromPicture);
    /// visible := v while enabled, else 0; returns the new value.
    virtual int SetVisible(int v);
    virtual void SetColor(uint32_t argb);
    virtual void SetPosition(float px, float py);
    /// The colour's top byte := alpha x 255 truncated; alpha is clamped to 0..1.
    virtual void SetAlpha(float alpha);
    /// One quad of two triangles from memory. Returns 1.
    virtual int Draw();

    /// 1 when (px, py) lies strictly inside the scaled rectangle (angle and view offset play no
    /// part), else 0.
    int HitTest(float px, float py) const;
    /// Frame animation from frame 0 to frame n at speed 3 x n / d (d / 150 seconds).
    void PlayFrames(int n, int d);
    /// The same from frame n back to 0.
    void PlayFramesBack(int n, int d);

    int mipFlag = 0;
    int scaleFlag = 0;
    TextureRecord drawRecord;
    CGraphicsDevice* device = nullptr;
    CDeviceTexture* texture = nullptr;
    float width = 0.0f;
    float height = 0.0f;
    int frameAnimation = 0;
    CSmoothValue frame;
    std::string pictureName;
    TextureRecord managedRecord;
    float sourceX = 0.0f;
    float sourceY = 0.0f;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float angle = 0.0f;
    uint32_t color = 0;
    int visible = 0;

protected:
    /// The device state every drawable sets before drawing (blending, filters, transforms,
    /// stage operations, texture). Returns the device, or null when there is none.
    CGraphicsDevice* PrepareDevice();
    /// The texture coordinate of a picture pixel, shifted by half a pixel as the original's
    /// device sampled texel centres; 0 for a picture without size.
    static float TexCoord(float pixel, float size);
    /// Stage 0 takes colour and alpha as the texture's times the vertex colour's.
    static void ModulateTextureByVertexColor(CGraphicsDevice* d);
};
