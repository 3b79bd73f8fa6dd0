// Outside bytes as a particle file: read through the XML reader (as a loose file, the way the
// game reads files from the disk), then run and draw the effect for a few frames on the
// recording device. Reading must end, and the effect must stay within its 500 slots.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/frame_input.h"
#include "engine/scene.h"
#include "engine/texture_manager.h"
#include "particles/particle_manager.h"
#include "particles/particle_system.h"
#include "platform/render_device_recording.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CRecordingDevice* device = [] {
        auto* d = new CRecordingDevice();
        SetGraphicsDevice(d);
        return d;
    }();
    static CScene* scene = new CScene(std::string());
    static const std::string file = "fuzz_particle_file_input.prs";
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    device->ClearLog();
    auto* system = new CParticleSystem(scene);
    system->LoadFile(400, 300, "NativeFileSystem\\" + file);
    FrameInput input;
    for (int i = 0; i < 8; ++i) {
        system->Update(&input);
        system->Render();
        input.time += 0.05f;
    }
    if (system->liveCount < 0 || system->liveCount > kMaxParticles) __builtin_trap();
    ParticleSystemDesc desc = system->GetDesc();
    ParticleSystemDesc clone = desc.Clone();
    desc.DeleteContents();
    auto* copy = new CParticleSystem(scene);
    copy->InitFromDesc(10, 10, clone);
    copy->Update(&input);
    delete copy;
    delete system;
    return 0;
}
