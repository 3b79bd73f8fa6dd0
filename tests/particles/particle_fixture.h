// A scene, a recording device and a texture manager over pictures in memory, for particle
// systems driven frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/scene.h"
#include "engine/texture_manager.h"
#include "particle_test_util.h"
#include "particles/particle_manager.h"
#include "particles/particle_system.h"
#include "support/capture_device.h"
#include "support/pictures.h"

class ParticleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        previousDevice = GetGraphicsDevice();
        SetGraphicsDevice(&device);
        store.files["Graphics\\spark.png"] = EncodePngBytes(SolidPicture(64, 32, 255, 255, 255));
        manager = std::make_unique<CTextureManager>(&device, store.Reader());
        SetTextureManager(manager.get());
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
        SetTextureManager(nullptr);
        SetGraphicsDevice(previousDevice);
    }

    /// A system outside the scene's layers (deleted by the fixture) with buffers and the
    /// given affectors; no emitters.
    CParticleSystem* Bare() {
        auto* s = new CParticleSystem(&scene);
        owned.push_back(s);
        s->Create("", 1.0f, 1.0f, 0);
        s->CreateBuffers();
        return s;
    }

    /// The four vertices of slot j as last written.
    std::vector<VertexColorTex> Quad(CParticleSystem* s, int j) {
        auto* v = static_cast<VertexColorTex*>(s->vertexBuffer->Lock(false));
        std::vector<VertexColorTex> out(v + 4 * j, v + 4 * j + 4);
        s->vertexBuffer->Unlock();
        return out;
    }

    CGraphicsDevice* previousDevice = nullptr;
    CCaptureDevice device;
    PictureStore store;
    std::unique_ptr<CTextureManager> manager;
    CScene scene{std::string()};
    Clock clock;
    std::vector<CParticleSystem*> owned;
};
