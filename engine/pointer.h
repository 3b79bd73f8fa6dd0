// The pointer sprite: the window's own cursor is fully transparent, and every mode shows this
// sprite on the top layer instead. In a level it shows the colour of the launcher's ball.
#pragma once

#include "engine/drawed_object.h"

/// Picture of the pointer: a vertical strip of 26 x 36 frames; frame 0 is the plain arrow and
/// frame c + 1 the arrow for ball colour index c.
inline constexpr const char* kPointerPicture = "Graphics\\Kursor.tga";
inline constexpr float kPointerWidth = 26.0f;
inline constexpr float kPointerHeight = 36.0f;
/// The layer every mode creates the pointer on.
inline constexpr int kPointerLayer = 34;

class CCursor : public CDrawedObject {
public:
    explicit CCursor(CScene* scene);
    ~CCursor() override;

    /// Frame from plain / FrameInput::ballColor, centre at the mouse + (9, 15), so the arrow's
    /// tip lies on the pointer position. The clock and message are left alone.
    ObjectMessage* Update(FrameInput* input) override;
    /// The pointer picture at 26 x 36, plain arrow, at (121, 121).
    virtual int Init();

    /// 1 shows the plain arrow, 0 the arrow in the launcher's ball colour.
    int plain = 1;
};

/// Creates the pointer sprite on layer 34 of the scene and initialises it (what every mode's
/// Enter does). Null when the scene cannot make it.
CCursor* CreatePointer(CScene* scene);
