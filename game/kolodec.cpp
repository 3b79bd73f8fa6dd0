/*
 * Shows a 42-pixel sprite whose picture row follows its state.
 */
#include "game/kolodec.h"

#include "engine/object_type.h"

CKolodec::CKolodec(CScene* owner) : CDrawedObject(owner) {
    type = TypeKolodec;
}

void CKolodec::Init(float px, float py, int kind) {
    Create("Kolodec.tga", 42.0f, 42.0f, 0);
    state = 0;
    sourceX = sourceY = 0.0f;
    if (kind == 2) angle = 3.1415927f;
    // Half of 42 moves the position from the cell's corner to its centre.
    SetPosition(px + 21.0f, py + 21.0f);
}

ObjectMessage* CKolodec::Update(FrameInput*) {
    sourceY = static_cast<float>(state) * 42.0f;
    return &message;
}
