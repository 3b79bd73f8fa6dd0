// The progress flask of the in-level bar: the player's progress list drawn as coloured
// segments between two caps, a full flask 210 pixels long.
#pragma once

#include <vector>

#include "engine/drawed_object.h"
#include "player/player_profile.h"

constexpr int kScaleLayer = 18;
constexpr int kScaleParam = 1;
constexpr float kScaleX = 389.0f;
constexpr float kScaleY = 581.0f;
/// Body length of a full flask, pixels.
constexpr float kScaleLength = 210.0f;
extern const char* const kScalePicture;  ///< "Graphics\narezka.tga"

/// One quad of the flask in its local frame (origin at the flask's centre) and its source
/// rectangle in picture pixels (without the half-texel shift).
struct ScaleQuad {
    float x0 = 0.0f, x1 = 0.0f;
    float u0 = 0.0f, u1 = 0.0f;
    float v0 = 0.0f;  ///< top row of the colour; the quad is 15 pixels tall
};

class CScale : public CDrawedObject {
public:
    explicit CScale(CScene* scene);
    ~CScale() override;

    /// The picture at (389, 581). Returns 1.
    virtual int Init();
    /// The segments of the profile's progress list. Returns 1.
    int Draw() override;
};

/// The quads of a progress list (left cap, a body per entry, right cap) for a flask whose
/// target is incKolba; an empty list or a target of 0 or less gives none.
std::vector<ScaleQuad> BuildScaleQuads(const std::vector<ProgressEntry>& list, float incKolba);
