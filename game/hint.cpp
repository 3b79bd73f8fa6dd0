#include "game/hint.h"

const char* const kHintFont = "Graphics\\small_number_font.tga";

CHint::CHint(CScene* s) : CScorePopup(s) {}
CHint::~CHint() = default;
int CHint::Init(float, float, int, CDrawedObject*) {
    return 1;
}
ObjectMessage* CHint::Update(FrameInput* in) {
    return CScorePopup::Update(in);
}
int CHint::Draw() {
    return 1;
}
bool HintGlyph(wchar_t, float*, float*) {
    return false;
}
