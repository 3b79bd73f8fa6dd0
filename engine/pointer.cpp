/*
 * Creates the pointer sprite on its layer and, on each update, picks the arrow's frame in the
 * picture strip and moves the sprite with the mouse.
 */
#include "engine/pointer.h"

#include "engine/frame_input.h"
#include "engine/object_type.h"
#include "engine/scene.h"

CCursor::CCursor(CScene* owner) : CDrawedObject(owner) {
    type = TypeCursor;
}

CCursor::~CCursor() = default;

int CCursor::Init() {
    const int result = Create(kPointerPicture, kPointerWidth, kPointerHeight, 0);
    state = 0;
    sourceX = sourceY = 0.0f;
    plain = 1;
    SetPosition(121.0f, 121.0f);
    return result;
}

ObjectMessage* CCursor::Update(FrameInput* in) {
    if (!in) return &message;
    // With height 36, ballColor 2 gives (2 + 1) x 36 = 108, the top of the strip's fourth frame.
    sourceY = plain == 1 ? 0.0f : static_cast<float>(in->ballColor + 1) * height;
    SetPosition(static_cast<float>(in->mouseX) + 9.0f, static_cast<float>(in->mouseY) + 15.0f);
    return &message;
}

CCursor* CreatePointer(CScene* scene) {
    if (!scene) return nullptr;
    auto* cursor = static_cast<CCursor*>(scene->CreateObject(kPointerLayer, TypeCursor, 0));
    if (cursor) cursor->Init();
    return cursor;
}
