// CMapSign (ObjectType 18), the marker of one reached level on the world map: a small sign in
// the colour of the level's kind, or, on the current level, the spinning coin of that kind.
// Pictures: "Graphics\map_points.tga" (one 25 x 20 frame per kind, one below the other) and
// "Graphics\map_moneta" (35 x 32 frames, a column per kind, 30 frames down each column).
#pragma once

#include <cstdint>

#include "engine/drawed_object.h"

class CMapSign : public CDrawedObject {
public:
    explicit CMapSign(CScene* scene);
    /// Gives the coin sheet back (the base gives back the sign's own picture).
    ~CMapSign() override;

    /// The drawable's update, then the look: the sign of its kind, or the coin's frame
    /// (60 frames a second, a loop of half a second) when it marks the current level.
    ObjectMessage* Update(FrameInput* input) override;
    /// The sign's picture at 22 x 22 and the coin sheet; placed at (x, y).
    virtual void Init(float x, float y, uint32_t kind, int isCurrent);

    uint32_t kind = 0;  ///< LevelKind of the level
    int isCurrent = 0;
    TextureRecord coinLook;
};

/// The factory registration (called by RegisterFrontendObjects).
void RegisterMapSign();
