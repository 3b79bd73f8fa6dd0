// The score pop-up: a small number that rises from where points were made and fades out in
// half a second. Starting it adds a tenth of the value given to the player's score.
#pragma once

#include <string>

#include "engine/weak_handle.h"
#include "game/score_popup.h"

extern const char* const kHintFont;  ///< "Graphics\small_number_font.tga"

class CHint : public CScorePopup {
public:
    explicit CHint(CScene* scene);
    ~CHint() override;

    /// Shows value / 10 at (x, y) and adds it to the score target. Returns 1.
    int Init(float x, float y, int value, CDrawedObject* parent) override;
    /// Fades and rises for 0.5 s, then ends.
    ObjectMessage* Update(FrameInput* input) override;
    /// The digits of the shown value from the small number font. Returns 1.
    int Draw() override;

    int shownValue = 0;
    CWeakHandle<CDrawedObject> parent;  ///< stored, not read
};

/// Glyph of a digit character in the small number font: left edge in the strip and width;
/// false for a character that is not a digit.
bool HintGlyph(wchar_t c, float* left, float* width);
