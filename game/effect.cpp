/*
 * Puts a picture object into the common start state that effect classes build on.
 */
#include "game/effect.h"

void CEffect::Init(const std::string& picture, float px, float py, float w, float h) {
    Create(picture, w, h, 0);
    SetPosition(px, py);
    state = 0;
    SetColor(0xFFFFFFFFu);
    sourceX = sourceY = 0.0f;
}
