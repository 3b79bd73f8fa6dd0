#include "modes/splash_mode.h"

#include <string>

#include "engine/drawed_object.h"
#include "engine/frame_input.h"
#include "engine/object_type.h"
#include "engine/scene.h"
#include "engine/texture_manager.h"

namespace {

constexpr int kPictureLayer = 3;

std::string SplashName(int n) {
    return "NativeFileSystem\\fsdata\\splash" + std::to_string(n);
}

void RestartTimer(CSmoothValue& timer) {
    timer.value = timer.target = 0.0f;
    timer.speed = 0.01f;
    timer.target = 4.0f;
    timer.Start();
}

}  // namespace

CSplashMode::CSplashMode(CScene* scene, CGraphicsDevice* device) : CBaseMode(scene, device) {}

CSplashMode::~CSplashMode() = default;

int CSplashMode::Enter() {
    CBaseMode::Enter();
    pictures.clear();
    currentPicture = 0;
    bool present[2] = {false, false};
    for (int n = 1; n <= 2; ++n) {
        // The probe keeps its picture loaded for the run; an earlier Enter's is given back.
        if (probes[n - 1]) GetTextureManager()->ReleaseTexture(*probes[n - 1]);
        probes[n - 1] = GetTextureManager()->GetTexture(SplashName(n), 0, 0);
        present[n - 1] = probes[n - 1] != nullptr;
    }
    const int splashCount = (present[0] ? 1 : 0) + (present[1] ? 1 : 0);
    pictures.resize(static_cast<std::size_t>(splashCount) + 2);
    // The splashes are shown against the order of their numbers: splash 2 before splash 1.
    int j = 0;
    for (int n = 1; n <= 2; ++n) {
        if (!present[n - 1]) continue;
        auto* picture =
            dynamic_cast<CDrawedObject*>(scene->CreateObject(kPictureLayer, TypeDrawedObject, 0));
        if (picture) {
            picture->Create(SplashName(n), 0.0f, 0.0f, 1);
            picture->SetPosition(400.0f, 300.0f);
            const TextureRecord* r = probes[n - 1];
            picture->scaleX = r->imageWidth > 0 ? 800.0f / static_cast<float>(r->imageWidth) : 1;
            picture->scaleY = r->imageHeight > 0 ? 600.0f / static_cast<float>(r->imageHeight) : 1;
            // The quad is the picture's own size; the scale stretches it over the screen.
            picture->halfWidth = picture->width * 0.5f;
            picture->halfHeight = picture->height * 0.5f;
            picture->SetVisible(0);
        }
        pictures[static_cast<std::size_t>(splashCount - 1 - j)] = picture;
        ++j;
    }
    pictureCount = splashCount;
    for (int n = 1; n <= 2; ++n) {
        auto* logo =
            dynamic_cast<CDrawedObject*>(scene->CreateObject(kPictureLayer, TypeDrawedObject, 0));
        if (logo) {
            logo->Create("Graphics\\logo" + std::to_string(n), 800.0f, 600.0f, 0);
            logo->SetPosition(400.0f, 300.0f);
            logo->SetVisible(0);
        }
        pictures[static_cast<std::size_t>(pictureCount + n - 1)] = logo;
    }
    pictureCount += 2;
    RestartTimer(timer);
    return 1;
}

int CSplashMode::Update(FrameInput* in) {
    CBaseMode::Update(in);
    nextMode = -1;
    scene->Update(in, 0);
    if (currentPicture >= pictureCount) return nextMode;
    CDrawedObject* picture = pictures[static_cast<std::size_t>(currentPicture)].Get();
    const float t = timer.value;
    float alpha = t < 0.99f ? t : (t <= 2.99f ? 0.99f : 4.0f - t);
    if (picture) {
        // A picture that could not be loaded keeps its time but shows nothing (an untextured
        // quad would flash a white screen).
        picture->SetVisible(picture->texture ? 1 : 0);
        picture->SetAlpha(alpha);
    }
    if (in->leftClick) {
        // A click ends the picture in this frame, without its fade-out.
        timer.value = timer.target = 3.99f;
    }
    if (timer.IsDone()) {
        if (picture) picture->SetVisible(0);
        ++currentPicture;
        if (currentPicture >= pictureCount) nextMode = ModeMenu;
        RestartTimer(timer);
    }
    return nextMode;
}
