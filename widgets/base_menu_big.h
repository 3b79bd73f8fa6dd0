// CBaseMenuBig, the base of every window that opens over a mode's scene: a sound and a fade-in
// when it opens, a half-transparent black quad that dims the scene below it, a fade-out and a
// sound when it closes, after which the window and everything it created remove themselves.
// Its children (buttons, texts, pictures) fade with it and die with it; its buttons can be
// enabled and disabled at once; a particle effect may play whenever the pointer enters one of
// its buttons. The window itself is a drawable, usually its background picture.
//
// Layers around a window on layer L: the dimming quad L - 1, the children usually L + 1 (menu
// files also use L and L + 2), the hover effect L + 3.
//
// How a mode drives a window: create it through the scene's factory on a layer of its choice
// and call its builder (which ends by opening it); after each scene update pass hand every
// event of the frame to OnButtonHover, then compare the clicked button (by ButtonId, by object,
// or by EVENT text for a file-built window); call Close when its job is done and forget it at
// once. Modes keep windows only through CWeakHandle.
#pragma once

#include <string>
#include <vector>

#include "engine/drawed_object.h"
#include "engine/smooth_value.h"
#include "engine/weak_handle.h"

class CBackGround;

class CBaseMenuBig : public CDrawedObject {
public:
    /// Closed, fade 0, no dimming quad yet, no effect, no children.
    explicit CBaseMenuBig(CScene* scene);
    /// Touches no child: the scene owns and deletes them.
    ~CBaseMenuBig() override;

    /// Plays "DIALOG_INTRO", creates the dimming quad on the layer below and starts the
    /// fade-in (about 0.2 s of game time to 0.99). Every builder calls it once, after setting up
    /// the window's own picture and before creating the children. Returns 1.
    int Open();
    /// Plays "DIALOG_EXTRO" and starts the fade-out from wherever the fade stands; below 0.05
    /// the window removes itself and its children. From now on its buttons ignore the mouse.
    void Close();

    /// Removes the window once closed and faded out; fades its children and the dimming quad.
    /// Posts nothing of its own.
    ObjectMessage* Update(FrameInput* input) override;
    /// Kills the dimming quad and every child; the list is emptied.
    virtual void KillChildren();
    /// SetAlpha(fade) on the window and every child, the dimming quad at half of it (none
    /// while dimOn is 0).
    virtual void ApplyFade();

    /// inputEnabled := 1 / 0 on every child that is a button; other children are left alone.
    void EnableButtons();
    void DisableButtons();
    /// For every event of the frame: when its sender is a child of this window and its code
    /// is ItemMouseEnter, the hover effect starts.
    void OnButtonHover(const ObjectMessage* event);
    /// The effect named by effectName at (400, 300) on the window's layer + 3 (nothing when the
    /// name is empty). A new one starts on every call.
    void StartEffect();

    /// A new object of type through the scene's factory on layer, recorded as a child. Null
    /// when the factory makes none.
    CGameObject* CreateChild(int layer, int type, int param);
    /// CreateChild, as class T (null when the factory made another class).
    template <class T>
    T* CreateChildAs(int layer, int type, int param) {
        return dynamic_cast<T*>(CreateChild(layer, type, param));
    }
    /// Records an object made elsewhere as a child.
    void AddChild(CGameObject* child);
    /// The children still alive, in creation order.
    std::vector<CGameObject*> Children() const;
    /// The dimming quad; null before Open and once the children were killed.
    CBackGround* Dim() const { return dim_.Get(); }

    int IsOpen() const { return isOpen; }
    float FadeValue() const { return fade.value; }

    int dimOn = 1;           ///< 0 leaves the scene undimmed (the main menu)
    std::string effectName;  ///< particle file of the hover effect; empty: none
    int isOpen = 0;
    CSmoothValue fade;  ///< the window's alpha, 0 to 0.99

private:
    CWeakHandle<CBackGround> dim_;
    std::vector<CWeakHandle<CGameObject>> children_;
};
