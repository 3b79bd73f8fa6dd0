/*
 * Runs a score pop-up: Init credits the points at once, Update raises and fades the number until
 * its time is up, and Draw builds the digits from one strip of glyphs. The score therefore does
 * not depend on the pop-up living to its end.
 */
#include "game/hint.h"

#include <cstdio>

#include "engine/object_type.h"
#include "platform/graphics_device.h"
#include "player/player_profile.h"

const char* const kHintFont = "Graphics\\small_number_font.tga";

namespace {

/// The strip holds the digits 1 to 9, then 0, each glyph followed by a 2-pixel gap.
constexpr float kGlyphWidths[10] = {8, 9, 8, 9, 8, 9, 8, 8, 9, 8};
constexpr float kGlyphGap = 2.0f;
constexpr float kGlyphHeight = 14.0f;
constexpr float kBlankAdvance = 5.0f;
/// How long a pop-up lives and how fast it rises.
constexpr float kLifetime = 0.5f;
constexpr float kRiseSpeed = 100.0f;

}  // namespace

// The left edge is the sum of the glyphs and gaps before it: '3' has index 2, so 8 + 2 + 9 + 2 =
// 21, with width 8. Either pointer may be null.
bool HintGlyph(wchar_t c, float* left, float* width) {
    if (c < L'0' || c > L'9') return false;
    const int index = c == L'0' ? 9 : static_cast<int>(c - L'1');
    float l = 0.0f;
    for (int i = 0; i < index; ++i) l += kGlyphWidths[i] + kGlyphGap;
    if (left) *left = l;
    if (width) *width = kGlyphWidths[index];
    return true;
}

CHint::CHint(CScene* s) : CScorePopup(s) {
    type = TypeHint;
}

CHint::~CHint() = default;

int CHint::Init(float px, float py, int value, CDrawedObject* owner) {
    Create(kHintFont, 0.0f, 0.0f, 0);
    SetPosition(px, py);
    parent = owner;
    // Whole-number division drops the remainder: 125 shows and adds 12, and 9 shows 0.
    shownValue = value / 10;
    CPlayerProfile& profile = GetPlayerProfile();
    // Adding to the target, not replacing it, lets the points of several pop-ups add up.
    profile.score.target += static_cast<float>(shownValue);
    profile.score.Start();
    return 1;
}

ObjectMessage* CHint::Update(FrameInput* in) {
    if (state < 0) return CGameObject::Update(in);
    CDrawedObject::Update(in);
    // Alpha is 0.5 at 0.25 s and reaches 0 at 0.5 s, so the factor 2 must change along with
    // kLifetime.
    SetAlpha(1.0f - 2.0f * age);
    if (age > kLifetime) {
        Kill();
        return &message;
    }
    y -= (step > 0.0f ? step : 0.0f) * kRiseSpeed;
    return &message;
}

int CHint::Draw() {
    CGraphicsDevice* d = device ? device : GetGraphicsDevice();
    if (!d) return 1;
    d->SetStageState(0, StageState::AddressU, AddressWrap);
    d->SetStageState(0, StageState::AddressV, AddressWrap);
    char text[16];
    std::snprintf(text, sizeof text, "%i", shownValue);
    const float iw = static_cast<float>(drawRecord.imageWidth);
    const float ih = static_cast<float>(drawRecord.imageHeight);
    float pen = 0.0f;
    for (const char* p = text; *p; ++p) {
        float left = 0.0f, w = 0.0f;
        if (!HintGlyph(static_cast<wchar_t>(*p), &left, &w)) {
            pen += kBlankAdvance;
            continue;
        }
        // The quad takes one pixel more than the glyph; y up in the pop-up's own frame.
        const float x0 = pen, x1 = pen + w + 1.0f, y0 = -12.0f, y1 = 2.0f;
        // The extra pixel falls in the 2-pixel gap of the strip, so the next glyph does not show.
        const float u0 = TexCoord(left, iw), u1 = TexCoord(left + w + 1.0f, iw);
        const float v0 = TexCoord(0.0f, ih), v1 = TexCoord(kGlyphHeight, ih);
        const VertexColorTex v[6] = {
            {x0, y0, -50.0f, color, u0, v1}, {x1, y0, -50.0f, color, u1, v1},
            {x1, y1, -50.0f, color, u1, v0}, {x0, y0, -50.0f, color, u0, v1},
            {x1, y1, -50.0f, color, u1, v0}, {x0, y1, -50.0f, color, u0, v0},
        };
        d->DrawTriangles(v, 2, sizeof(VertexColorTex));
        pen += w;
    }
    return 1;
}
