// CSmallWall (ObjectType 27): the statistics wall's thumbnail of a world's wallpaper, covered by
// a mask picture that opens piece by piece. The mask's alpha (from its "_alpha" companion)
// says when each texel opens: the mask covers the wallpaper wherever its alpha exceeds the
// reveal threshold, so raising the threshold by 25 a won level uncovers that level's pieces.
#pragma once

#include <string>

#include "engine/drawed_object.h"
#include "engine/texture_manager.h"

class CSmallWall : public CDrawedObject {
public:
    explicit CSmallWall(CScene* scene);
    /// Gives the mask's texture back.
    ~CSmallWall() override;

    /// The drawable's Create, taken over: the wallpaper `picture` drawn 266 x 200 centred on
    /// (px, py); the mask "Graphics\wall_stat_NN.jpg" of the wall number (two digits at
    /// least); threshold 0 and mask-only. Returns the drawable's result.
    int Create(const std::string& picture, float px, float py, int wallNumber) override;

    /// The wallpaper scaled into the quad (unless mask-only), then the mask alpha-tested
    /// against the threshold: opaque over the wallpaper, or alone and faded with the object
    /// while mask-only. Returns 1.
    int Draw() override;

    int revealThreshold = 0;  ///< 0 to 255
    int maskOnly = 1;
    TextureRecord mask;
};

/// The name of a wall number's mask picture.
std::string SmallWallMaskName(int wallNumber);
