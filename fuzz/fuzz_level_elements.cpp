// Outside bytes as a level-element file: read through the XML reader (as a loose file in a
// scratch folder), the scenery created in a scene, a few update and draw passes, then the scene
// cleared. Reading must end; layers taken from the file must stay within the scene's.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/frame_input.h"
#include "engine/scene.h"
#include "fuzz/scratch_folder.h"
#include "level/level_elements.h"
#include "level/level_objects.h"
#include "particles/particle_manager.h"
#include "particles/particle_objects.h"
#include "platform/render_device_recording.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CRecordingDevice* device = [] {
        auto* d = new CRecordingDevice();
        SetGraphicsDevice(d);
        return d;
    }();
    static CScene* scene = [] {
        RegisterLevelObjects();
        RegisterParticleObjects();
        auto* s = new CScene(std::string());
        GetParticleManager()->SetScene(s);
        return s;
    }();
    CScratchFolderScope scratch;
    const std::string file = scratch.WriteInput("input.lef", data, size);
    device->ClearLog();
    std::vector<CWeakHandle<CGameObject>> list;
    LoadLevelElements(scene, file, &list);
    FrameInput input;
    for (int i = 0; i < 4; ++i) {
        scene->Update(&input, 0);
        scene->Draw();
        input.time += 0.1f;
    }
    for (int l = 0; l < kLayerCount; ++l)
        for (CGameObject* o : scene->Layer(l))
            if (o->layer < 0 || o->layer >= kLayerCount) __builtin_trap();
    scene->Clear();
    for (const auto& h : list)
        if (h.Get()) __builtin_trap();  // the scene is empty: every entry must read as null
    return 0;
}
