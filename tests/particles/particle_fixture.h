// A scene, a recording device and a texture manager over pictures in memory, for particle
// systems driven frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene.h"
#include "engine/texture_manager.h"
#include "particle_test_util.h"
#include "particles/particle_manager.h"
#include "particles/particle_system.h"
#include "support/capture_device.h"
#include "support/drawing_fixture.h"
#include "support/pictures.h"

class ParticleFixture : public CDrawingFixture {
protected:
    void SetUp() override {
        CDrawingFixture::SetUp();
        store.files["Graphics\\spark.png"] = EncodePngBytes(SolidPicture(64, 32, 255, 255, 255));
        GetParticleManager()->SetScene(&scene);
        GetParticleManager()->ClearCache();
        GetParticleManager()->filesRead = 0;
    }
    void TearDown() override {
        for (CParticleSystem* s : owned) delete s;
        owned.clear();
        scene.Clear();
        GetParticleManager()->ClearCache();
        GetParticleManager()->SetScene(nullptr);
        CDrawingFixture::TearDown();
    }

    /// A system outside the scene's layers (deleted by the fixture) with buffers and the
    /// spark picture (unless asked for none); no emitters or affectors.
    CParticleSystem* Bare(bool withPicture = true) {
        auto* s = new CParticleSystem(&scene);
        owned.push_back(s);
        s->Create("", 1.0f, 1.0f, 0);
        s->CreateBuffers();
        if (withPicture)
            s->particleTexture = GetTextureManager()->GetTexture("Graphics\\spark.png", 0, 1);
        return s;
    }

    /// The four vertices of slot j as last written.
    std::vector<VertexColorTex> Quad(CParticleSystem* s, int j) {
        auto* v = static_cast<VertexColorTex*>(s->vertexBuffer->Lock(false));
        std::vector<VertexColorTex> out(v + 4 * j, v + 4 * j + 4);
        s->vertexBuffer->Unlock();
        return out;
    }

    Clock clock;
    std::vector<CParticleSystem*> owned;
};
