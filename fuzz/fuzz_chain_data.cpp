// Feeds outside data to the chains: the bytes as a ball-code string and as the bonus override
// file, and as the balls of a saved chain (the five words the profile storage keeps: kind,
// segment start, distance, pending bonus, paint colour) that a chain restores and then runs for
// a few frames, shots joining it. The list must keep its links whatever the balls say.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/frame_input.h"
#include "engine/object_type.h"
#include "engine/scene.h"
#include "engine/smooth_value.h"
#include "engine/texture_manager.h"
#include "game/ball.h"
#include "game/bonus_overrides.h"
#include "game/cool_chain.h"
#include "game/game_objects.h"
#include "level/bezier_path.h"
#include "particles/particle_manager.h"
#include "particles/particle_objects.h"
#include "player/player_profile.h"

namespace {

void CheckLinks(const CCoolChain* chain) {
    if ((chain->rear == nullptr) != (chain->lead == nullptr)) __builtin_trap();
    const CBall* before = nullptr;
    int n = 0;
    for (const CBall* b = chain->rear; b; b = b->next) {
        if (b->prev != before || b->chain != chain || ++n > 10000) __builtin_trap();
        before = b;
    }
    if (before != chain->lead || (chain->rear && !chain->rear->segmentStart)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool registered = false;
    if (!registered) {
        // A pending code outside the table shows the "Bonus" box; without a display it goes to
        // the error stream instead of starting a dialog program for every input.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // No pictures: without a device each lookup would decode the archive's pictures again.
        static CTextureManager noPictures(
            nullptr, [](const std::string&, std::vector<uint8_t>*) { return false; });
        SetTextureManager(&noPictures);
        RegisterParticleObjects();
        RegisterGameObjects();
        registered = true;
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (ParseBallCodes(text).size() != size) __builtin_trap();
    BonusOverrides overrides;
    CPlayerProfile& profile = GetPlayerProfile();
    ReadBonusOverrides(text, overrides, profile);

    std::vector<SavedBall>& saved = profile.savedChains[0];
    saved.clear();
    for (std::size_t at = 0; at + 20 <= size && saved.size() < 64; at += 20) {
        SavedBall b;
        std::memcpy(&b.kind, data + at, 4);
        std::memcpy(&b.segmentStart, data + at + 4, 4);
        std::memcpy(&b.distance, data + at + 8, 4);
        std::memcpy(&b.pendingBonus, data + at + 12, 4);
        std::memcpy(&b.paintColour, data + at + 16, 4);
        saved.push_back(b);
    }
    CScene scene{std::string()};
    GetParticleManager()->SetScene(&scene);
    CBezierPath path;
    PathSegment s;
    s.P0 = Vec2{0, 300};
    s.P1 = Vec2{300, 200};
    s.P2 = Vec2{500, 400};
    s.P3 = Vec2{800, 300};
    path.Build({s});
    CCoolChain* chain = scene.CreateChain<CCoolChain>(0, &path, 0, 8, 40.0f, -256.0f, 0);
    FrameInput input;
    for (int frame = 0; frame < 24; ++frame) {
        input.time += 1.0f / 30.0f;
        TickSmoothValues(input.time);
        scene.Update(&input, 0);
        CheckLinks(chain);
        if (chain->rear && frame % 4 == 1) {
            CBall* hit = chain->rear;
            for (int i = frame % 7; i > 0 && hit->next; --i) hit = hit->next;
            auto* shot = static_cast<CBall*>(scene.CreateObject(kBallLayer, TypeBall, 0));
            shot->Init(hit->x + 20.0f, hit->y - 20.0f, 1u << (frame % 4), nullptr);
            if (chain->Insert(shot, hit) != InsertResult::Inserted) shot->state = -1;
            CheckLinks(chain);
        }
        if (chain->rear && frame % 5 == 3) chain->KillBall(chain->lead);
        std::vector<SavedBall> out;
        chain->Save(out);
    }
    scene.Clear();
    GetParticleManager()->SetScene(nullptr);
    profile = CPlayerProfile();
    return 0;
}
