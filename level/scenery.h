// Scenery objects: the still and lightly animated pictures behind and over the play. Full-screen
// pictures and fades, the level background, the level's mask (the parts of the background that
// cover the balls, so that chains can run through tunnels), the level's shadow overlay, and the
// parts, water surfaces and blinking flashes that level-element files place.
#pragma once

#include <string>

#include "engine/drawed_object.h"

/// A picture part or water surface of a level-element file.
struct BackgroundPartDesc {
    std::string image;  ///< picture path
    float x = 0.0f;     ///< top-left corner
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float alpha = 0.0f;
};

/// A blinking picture of a level-element file.
struct FlashDesc {
    std::string image;
    float x = 0.0f;  ///< top-left corner
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float onTime = 0.0f;
    float offTime = 0.0f;
};

/// A full-screen picture (800 x 600 at the centre) drawn with wrapping; does not age.
class CBackGround : public CDrawedObject {
public:
    explicit CBackGround(CScene* scene) : CDrawedObject(scene) {}
    ObjectMessage* Update(FrameInput* input) override;
    int Draw() override;
    void SetImage(const std::string& picture);
};

/// The level picture: 820 x 620 at the centre (room for the screen shake); does not age.
class CBackGroundBig : public CDrawedObject {
public:
    explicit CBackGroundBig(CScene* scene) : CDrawedObject(scene) {}
    ObjectMessage* Update(FrameInput* input) override;
    void SetImage(const std::string& picture);
};

/// The mask picture "<level picture without extension>_mask.gif" for a level picture name:
/// everything from the last point is replaced (a name without a point gets the suffix).
std::string MaskPictureName(const std::string& levelPicture);

/// The parts of the level picture that cover the balls: the mask's dot product with the
/// vertex colour gives the alpha (2 (r + g + b) - 3, limited to [0, 1]) with which the level
/// picture of the second stage is drawn over the lower ball layer. Draws nothing when the mask
/// or the level picture is missing.
class CBackGroundMask : public CDrawedObject {
public:
    explicit CBackGroundMask(CScene* scene) : CDrawedObject(scene) {}
    /// Gives the level picture's reference back.
    ~CBackGroundMask() override;
    ObjectMessage* Update(FrameInput* input) override;
    int Draw() override;
    void SetImage(const std::string& levelPicture);

    TextureRecord levelRecord;  ///< the level picture for stage 1
};

/// The shadow overlay: the screen is multiplied by (1 - shadow colour). Draws nothing without
/// its picture (an untextured quad would blacken the screen).
class CCommonShadow : public CBackGroundBig {
public:
    explicit CCommonShadow(CScene* scene) : CBackGroundBig(scene) {}
    int Draw() override;
};

/// A picture part of a level-element file at its own size and place; does not age.
class CBackGroundPart : public CDrawedObject {
public:
    explicit CBackGroundPart(CScene* scene) : CDrawedObject(scene) {}
    ObjectMessage* Update(FrameInput* input) override;
    int Draw() override;
    virtual int Init(const BackgroundPartDesc& desc);

    BackgroundPartDesc desc;
};

/// A water surface: the picture slides steadily (u by age / -20) and is seen turned by 45
/// radians; keeps its description's alpha.
class CWater : public CDrawedObject {
public:
    explicit CWater(CScene* scene) : CDrawedObject(scene) {}
    ObjectMessage* Update(FrameInput* input) override;
    int Draw() override;
    virtual int Init(const BackgroundPartDesc& desc);

    BackgroundPartDesc desc;
};

/// The alpha of a flash at an age: over each period of onTime + offTime it falls from 1 to 0
/// during onTime and rises back to 1 during offTime. Times of 0 or less give 1 (no blink)
/// instead of a division by zero.
float FlashAlpha(float age, float onTime, float offTime);

/// A blinking picture.
class CFlash : public CDrawedObject {
public:
    explicit CFlash(CScene* scene) : CDrawedObject(scene) {}
    int Draw() override;
    virtual int Init(const FlashDesc& desc);

    FlashDesc desc;
};
