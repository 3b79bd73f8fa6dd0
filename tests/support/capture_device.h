// A recording device that also keeps the pixels of every texture it makes, and a picture store
// in memory that a texture manager reads instead of the archive.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/texture_manager.h"
#include "platform/render_device_recording.h"

class CCaptureDevice : public CRecordingDevice {
public:
    CDeviceTexture* CreateTexture(int width, int height, const uint8_t* rgba,
                                  int mipLevels = 1) override {
        CDeviceTexture* t = CRecordingDevice::CreateTexture(width, height, rgba, mipLevels);
        if (t && rgba) pixels[t].assign(rgba, rgba + static_cast<std::size_t>(width) * height * 4);
        return t;
    }
    void ReleaseTexture(CDeviceTexture* t) override {
        pixels.erase(t);
        CRecordingDevice::ReleaseTexture(t);
    }
    std::map<CDeviceTexture*, std::vector<uint8_t>> pixels;
};

/// Files by archive name; every read is logged.
struct PictureStore {
    std::map<std::string, std::vector<uint8_t>> files;
    std::vector<std::string> reads;

    PictureReader Reader() {
        return [this](const std::string& name, std::vector<uint8_t>* bytes) {
            reads.push_back(name);
            auto it = files.find(name);
            if (it == files.end()) return false;
            *bytes = it->second;
            return true;
        };
    }
};
