// A scene for the front end's windows: the widget fixture's frames, sounds and font tables, a
// recording device with in-memory pictures, and a fresh per-user folder for every test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../widgets/widget_fixture.h"
#include "engine/texture_manager.h"
#include "particles/particle_manager.h"
#include "support/capture_device.h"
#include "support/pictures.h"
#include "support/player_home.h"
#include "widgets/base_menu_big.h"
#include "widgets/item_menu.h"

class CFrontendFixture : public CWidgetFixture {
protected:
    void SetUp() override {
        CWidgetFixture::SetUp();
        home_ = std::make_unique<CTempPlayerHome>();
        previous_ = GetGraphicsDevice();
        SetGraphicsDevice(&device);
        SetTextureManager(&manager);
        GetParticleManager()->SetScene(&scene);
    }
    void TearDown() override {
        CWidgetFixture::TearDown();
        GetParticleManager()->SetScene(nullptr);
        SetTextureManager(nullptr);
        SetGraphicsDevice(previous_);
        home_.reset();
    }
    template <class T>
    static std::vector<T*> ChildrenOf(const CBaseMenuBig* w) {
        std::vector<T*> out;
        for (CGameObject* o : w->Children())
            if (auto* t = dynamic_cast<T*>(o)) out.push_back(t);
        return out;
    }
    /// The window's button with the given caption key (null when none).
    static CItemMenu* ButtonWithCaption(const CBaseMenuBig* w, const std::wstring& caption) {
        for (CItemMenu* b : ChildrenOf<CItemMenu>(w))
            if (b->Caption() && b->Caption()->GetText() == caption) return b;
        return nullptr;
    }
    /// The frame's events that are clicks of the given button.
    static int ClicksOf(const std::vector<ObjectMessage*>& events, const CGameObject* button) {
        int n = 0;
        for (const ObjectMessage* m : events)
            if (m->sender == button && m->messageClass == WidgetEvent && m->code == 3) ++n;
        return n;
    }
    /// Presses and releases over (x, y): a held frame, then the release with the click flag.
    /// Returns the events of the release frame.
    std::vector<ObjectMessage*> ClickAt(int x, int y) {
        Frame({x, y, false, false});
        Frame({x, y, false, false});
        Frame({x, y, true, false});
        Frame({x, y, true, false});
        return Frame({x, y, false, true});
    }
    /// Clicks the middle of a button.
    std::vector<ObjectMessage*> ClickButton(const CItemMenu* b) {
        return ClickAt(static_cast<int>(b->x), static_cast<int>(b->y));
    }
    /// Frames until a fading window stands open (about 0.5 s).
    void Settle() { Frames(40); }

    CCaptureDevice device;
    PictureStore store;
    CTextureManager manager{&device, store.Reader()};
    std::unique_ptr<CTempPlayerHome> home_;

private:
    CGraphicsDevice* previous_ = nullptr;
};
