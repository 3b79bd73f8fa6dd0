// Outside bytes as a particle file: read through the XML reader (as a loose file in a scratch
// folder, the way the game reads files from the disk), then run and draw the effect for a few
// frames on the recording device. Reading must end, and the effect must stay within its 500
// slots.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/frame_input.h"
#include "engine/scene.h"
#include "engine/texture_manager.h"
#include "fuzz/scratch_folder.h"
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
    CScratchFolderScope scratch;
    const std::string file = scratch.WriteInput("input.prs", data, size);
    device->ClearLog();
    auto* system = new CParticleSystem(scene);
    system->LoadFile(400, 300, file);
    FrameInput input;
    for (int i = 0; i < 8; ++i) {
        system->Update(&input);
        system->Render();
        input.time += 0.05f;
    }
    if (system->liveCount < 0 || system->liveCount > kMaxParticles) __builtin_trap();
    const ParticleSystemDesc desc = system->GetDesc();
    auto* copy = new CParticleSystem(scene);
    copy->InitFromDesc(10, 10, desc.Clone());
    copy->Update(&input);
    delete copy;
    delete system;
    return 0;
}
