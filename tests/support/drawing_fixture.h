// A test that draws on a capture device through a texture manager over pictures in memory:
// both are the game's own (GetGraphicsDevice, GetTextureManager) for the test, and the device
// that was set before comes back after. Put the pictures into `store` before they are loaded.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/scene.h"
#include "engine/texture_manager.h"
#include "platform/graphics_device.h"
#include "support/capture_device.h"

class CDrawingFixture : public ::testing::Test {
protected:
    void SetUp() override {
        previousDevice = GetGraphicsDevice();
        SetGraphicsDevice(&device);
        SetTextureManager(&manager);
    }
    void TearDown() override {
        SetTextureManager(nullptr);
        SetGraphicsDevice(previousDevice);
    }

    CGraphicsDevice* previousDevice = nullptr;
    CCaptureDevice device;
    PictureStore store;
    CTextureManager manager{&device, store.Reader()};
    CScene scene{std::string()};  ///< no shake presets
};
