// The root of every scene object: type, param, owning scene, state (negative = dead), its own
// clock scaled by a smoothed time scale, its layer and the message it reports to the scene.
#pragma once

#include <cstdint>

#include "engine/smooth_value.h"
#include "engine/weak_handle.h"

class CScene;
class CGameObject;
struct FrameInput;

/// What an object reports to the scene in an update pass. Only messages whose posted word is
/// nonzero are collected; the current mode reads them after the pass.
struct ObjectMessage {
    int enabled = 0;  // the sender's enabled flag, copied by every CGameObject::Update
    int posted = 0;   // nonzero when the object reports something; the sender sets and clears it
    int senderParam = 0;   // the sender's param (a button's ButtonId)
    int senderState = 0;   // the sender's state
    int messageClass = 0;  // MessageClass
    int value = 0;         // class-specific (widgets: mouse y x 65536 + x; chains: ChainEvent)
    int code = 0;          // class-specific (widgets: ItemEvent; chains: chain index)
    int extra = 0;         // class-specific
    CGameObject* sender = nullptr;  // written by CGameObject::Update; pointer-sized here
};

enum MessageClass : int {
    WidgetEvent = 1,
    ChainStatus = 2,
    GalleryPick = 3,
    WallpaperReward = 4,
    BossShotHit =
        static_cast<int>(0xFEFF33F4u),  // the original's bit pattern, kept for the modes' tests
};

class CGameObject : public CWeakTarget {
public:
    explicit CGameObject(CScene* scene);
    virtual ~CGameObject();
    CGameObject(const CGameObject&) = delete;
    CGameObject& operator=(const CGameObject&) = delete;

    /// Advances the object's clock: on the first Update and in a resumed pass the step is 0; a
    /// step above 1 s counts as 0; the step is scaled by the time scale and added to age.
    /// A dead object returns its message at once.
    virtual ObjectMessage* Update(FrameInput* input);
    virtual int Render() = 0;
    /// Ends the object: state := -1; the scene deletes it at the end of the current pass.
    virtual void Kill(int mode = 0);

    /// A weak handle to this object, for holders that keep it across frames.
    CWeakHandle<CGameObject> Handle() { return CWeakHandle<CGameObject>(this); }
    bool IsDead() const { return state < 0; }

    float viewOffsetX = 0.0f;  // set by the scene's draw pass just before Render
    float viewOffsetY = 0.0f;
    int enabled = 1;
    CSmoothValue timeScale;  // value 1, target 1, speed 0.5 at construction
    int type = 0;            // ObjectType
    int param = 0;
    CScene* scene = nullptr;
    int state = 0;
    float age = 0.0f;
    float lastTime = -1.0f;
    float step = 0.0f;
    int layer = 0;
    FrameInput* input = nullptr;
    ObjectMessage message;

    // Scene bookkeeping (owned by CScene): the layer whose list holds the object (-1: none),
    // whether it waits in the pending list, and whether the factory discarded it.
    int placedLayer = -1;
    bool pending = false;
    bool discarded = false;
};
