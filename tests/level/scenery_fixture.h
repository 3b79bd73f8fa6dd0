// A scene with a recording device and pictures in memory, for the scenery objects, fish and
// level-element files.
#pragma once

#include <gtest/gtest.h>

#include "engine/frame_input.h"
#include "engine/scene.h"
#include "engine/texture_manager.h"
#include "particles/particle_manager.h"
#include "support/capture_device.h"
#include "support/drawing_fixture.h"
#include "support/pictures.h"

class SceneryFixture : public CDrawingFixture {
protected:
    void SetUp() override {
        CDrawingFixture::SetUp();
        for (const char* name : {"Graphics\\part.png", "Graphics\\water.png", "Graphics\\flash.png",
                                 "Graphics\\shadow.png", "Graphics\\Lvl.jpg",
                                 "Graphics\\Lvl_mask.gif", "Graphics\\spark.png"})
            store.files[name] = EncodePngBytes(SolidPicture(32, 32, 255, 255, 255));
        store.files["Graphics\\fishes.png"] = EncodePngBytes(SolidPicture(64, 256, 255, 255, 255));
        GetParticleManager()->SetScene(&scene);
    }
    void TearDown() override {
        scene.Clear();
        GetParticleManager()->SetScene(nullptr);
        CDrawingFixture::TearDown();
    }
    /// Runs one update pass so that new objects join their layers.
    void Pass(float seconds = 0.0f) {
        input.time += seconds;
        scene.Update(&input, 0);
    }
    template <class T>
    T* Make(int type, int layer = 11) {
        return dynamic_cast<T*>(scene.CreateObject(layer, type, 0));
    }

    FrameInput input;
};
