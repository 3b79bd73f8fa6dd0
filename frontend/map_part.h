// CMapPart (ObjectType 41), one 800-pixel part of the world map's picture: a full-screen
// picture drawn with its texture wrapped, which does not age or animate.
#pragma once

#include <string>

#include "engine/drawed_object.h"

class CMapPart : public CDrawedObject {
public:
    explicit CMapPart(CScene* scene);
    ~CMapPart() override;

    /// Nothing moves: the message only.
    ObjectMessage* Update(FrameInput* input) override;
    /// Stage 0 wraps in u and v, then the quad as every drawable draws it.
    int Draw() override;
    /// The picture at 800 x 600 centred on the screen, frame 0.
    void SetImage(const std::string& picture);
};

/// The factory registration (called by RegisterFrontendObjects).
void RegisterMapPart();
