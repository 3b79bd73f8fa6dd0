// CStoryMenu (ObjectType 37): the story on a parchment that scrolls up inside its frame, a wheel
// turning beside it and a picture that changes as the text moves on. The intro comes before a
// new game, the victory story after the last world; SKIP ends both.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/drawed_object.h"
#include "engine/frame_input.h"
#include "engine/object_factory.h"
#include "engine/object_type.h"
#include "engine/scene.h"
#include "engine/streams.h"
#include "frontend/window_rules.h"
#include "frontend/windows.h"
#include "widgets/base_menu_big.h"
#include "widgets/button_id.h"
#include "widgets/item_menu.h"

namespace {

constexpr float kScrollSpeed = 0.05f;
constexpr float kParchmentHeight = 374.0f;  // texel rows the parchment window shows
constexpr float kWheelHeight = 89.0f;

// The victory story has its own first picture; other numbers are padded to two digits at least, so
// 3 gives "Graphics\Story_pict_03.jpg".
std::string StoryPictureName(int k, bool victory) {
    if (victory && k == 1) return "Graphics\\Story_pict_02_02.jpg";
    char number[16];
    std::snprintf(number, sizeof number, "%.2i", k);
    return std::string("Graphics\\Story_pict_") + number + ".jpg";
}

class CStoryMenu final : public CBaseMenuBig {
public:
    explicit CStoryMenu(CScene* scene) : CBaseMenuBig(scene) {}
    ~CStoryMenu() override = default;

    // Runs once, right after the scene has made the object. The thresholds have to be parsed
    // before the pictures are made, because their number decides how many pictures there are.
    int Build(int isVictory) {
        victory = isVictory ? 1 : 0;
        CDrawedObject::Create("Graphics\\Story_menu.jpg", 788.0f, 574.0f, 0);
        SetPosition(400.0f, 300.0f);
        Open();
        effectName = "Particles\\Menu_story.prs";

        CStrStream file("Gonfig\\story.txt");
        thresholds = ParseStoryThresholds(file.str());

        if (auto* skip = CreateChildAs<CItemMenu>(layer + 1, TypeItemMenu, ButtonSkip)) {
            ItemDesc desc;
            desc.textureFile = "Graphics\\bn_normal.tga";
            desc.width = 113.0f;
            desc.height = 29.0f;
            desc.left = 560.0f;
            desc.top = 524.0f;
            desc.caption = L"SKIP";
            desc.captionDx = -1.0f;
            desc.captionDy = 6.0f;
            skip->Setup(desc);
            skipButton = skip;
        }
        parchment = Picture(
            layer + 2, victory ? "Graphics\\Story_pobeda.jpg" : "Graphics\\Story_pergament_01.jpg",
            362.0f, kParchmentHeight, 266.0f, 285.0f);
        frameOverlay =
            Picture(layer + 3, "Graphics\\Story_pergament.gif", 788.0f, 574.0f, 400.0f, 300.0f);
        // The list starts with an extra 0, so {0, 100, 250} makes two pictures, 01 and 02, kept at
        // indices 0 and 1.
        for (size_t k = 1; k < thresholds.size(); ++k) {
            CDrawedObject* picture =
                Picture(layer + 3, StoryPictureName(static_cast<int>(k), victory != 0), 186.0f,
                        180.0f, 620.0f, 295.0f);
            if (picture) picture->SetAlpha(0.0f);
            // A picture that could not be made still takes its place as an empty handle; otherwise
            // the later ones would slip out of step with the index from StoryPictureAt.
            pictures.emplace_back(picture);
        }
        wheel =
            Picture(layer + 3, "Graphics\\Story_koleso.jpg", 44.0f, kWheelHeight, 508.0f, 478.0f);
        ApplyFade();
        scrollPos = 0.0f;
        scrollSpeed = kScrollSpeed;
        return 1;
    }

    ObjectMessage* Update(FrameInput* in) override {
        CBaseMenuBig::Update(in);
        if (state < 0) return &message;
        CDrawedObject* sheet = parchment.Get();
        // The last position at which the window is still filled: a sheet 1000 rows high stops at
        // 626. Without a sheet the end is 0 and the scroll stops at once.
        const float end =
            sheet ? static_cast<float>(sheet->drawRecord.imageHeight) - kParchmentHeight : 0.0f;
        // Tested on each update, so a scroll resumed at the end is halted again before it moves.
        if (scrollPos >= end && scrollSpeed > 0.0f) scrollSpeed = 0.0f;
        if (scrollPos <= 0.0f) scrollPos = 0.0f;
        // At speed 0.05 the text moves 5 rows for each whole unit of step.
        scrollPos += step * 100.0f * scrollSpeed;

        const float shown = FadeValue() * 0.99f;
        // The victory story keeps its first picture throughout. The intro picks by position and
        // gets -1, which matches no picture, until the scroll has passed the first threshold.
        const int current = victory ? 0 : StoryPictureAt(thresholds, scrollPos);
        // Each picture's alpha is written every time, so the former one goes dark in the same
        // update that lights the next.
        for (size_t k = 0; k < pictures.size(); ++k)
            if (CDrawedObject* p = pictures[k].Get())
                p->SetAlpha(static_cast<int>(k) == current ? shown : 0.0f);

        if (sheet) sheet->sourceY = scrollPos;
        // The wheel picture is a column of ten frames, and the first decimal of the position picks
        // one: 12.34 gives 123, then 3, so the source starts at row 267. One row of scrolling is
        // thus a full turn.
        if (CDrawedObject* w = wheel.Get())
            w->sourceY =
                static_cast<float>(static_cast<long long>(scrollPos * 10.0f) % 10) * kWheelHeight;
        return &message;
    }

    // Restores the speed but keeps the position, so the text goes on from where it stood.
    void ResumeScroll() {
        scrollSpeed = kScrollSpeed;
        if (CDrawedObject* sheet = parchment.Get()) sheet->sourceY = scrollPos;
    }

    int victory = 0;
    std::vector<int> thresholds;
    float scrollPos = 0.0f;
    float scrollSpeed = 0.0f;
    CWeakHandle<CItemMenu> skipButton;
    CWeakHandle<CDrawedObject> frameOverlay;
    CWeakHandle<CDrawedObject> parchment;
    std::vector<CWeakHandle<CDrawedObject>> pictures;
    CWeakHandle<CDrawedObject> wheel;

private:
    // Makes a plain picture at a fixed size. The result may be null, which the callers store as an
    // empty handle and Update skips.
    CDrawedObject* Picture(int onLayer, const std::string& name, float w, float h, float px,
                           float py) {
        auto* picture = CreateChildAs<CDrawedObject>(onLayer, TypeDrawedObject, 0);
        if (!picture) return nullptr;
        picture->Create(name, w, h, 0);
        picture->SetPosition(px, py);
        return picture;
    }
};

}  // namespace

CBaseMenuBig* OpenStoryMenu(CScene* scene, int layer, int victory) {
    if (!scene) return nullptr;
    auto* window = dynamic_cast<CStoryMenu*>(scene->CreateObject(layer, TypeStoryMenu, 0));
    if (window) window->Build(victory);
    return window;
}

// The event only has to be there; its contents are not read. A null window or one of another class
// is ignored.
void ResumeStoryScroll(CBaseMenuBig* window, const ObjectMessage* event) {
    auto* story = dynamic_cast<CStoryMenu*>(window);
    if (story && event) story->ResumeScroll();
}

bool IsVictoryStory(CBaseMenuBig* window) {
    auto* story = dynamic_cast<CStoryMenu*>(window);
    return story && story->victory;
}

void RegisterStoryMenu() {
    (void)RegisterObjectClass<CStoryMenu>(TypeStoryMenu);
}
