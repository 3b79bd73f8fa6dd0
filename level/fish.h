// Fish schools: one scene object that draws a whole school of small animated creatures
// swimming along the lines of a shape file, each with an optional particle trail.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/drawed_object.h"
#include "engine/random.h"
#include "engine/vec2.h"
#include "engine/weak_handle.h"
#include "level/bezier_path.h"

class CParticleEffect;

/// A school as a level-element file describes it.
struct FishSchoolDesc {
    std::string aseFile;       ///< shape file with the swimming lines
    std::string texture;       ///< picture: a vertical sheet of frames
    std::string particleFile;  ///< trail of each fish; "Levels\0" means none
    FloatRange count;
    FloatRange frequence;  ///< kept; no effect
    FloatRange speed;
    FloatRange scale;    ///< percent
    float width = 0.0f;  ///< frame size
    float height = 0.0f;
    int type = 0;  ///< 0 turn along the path, 1 never turn, other: turn, never mirror
    int randomStart = 0;
};

/// The particle file name that means "no trail".
inline constexpr const char* kNoFishTrail = "Levels\\0";

struct FishState {
    Vec2 position;
    int frame = 0;
    float speed = 0.0f;     ///< screen units per object second
    float scale = 0.0f;     ///< percent
    float distance = 0.0f;  ///< along the path
    CBezierPath* path = nullptr;
    CWeakHandle<CParticleEffect> trail;  ///< the trail may end itself: held weakly
    int segment = 0;                     ///< highest segment whose pause has been taken
    float pause = 0.0f;                  ///< object seconds still to wait
    int type = 0;
};

class CFish : public CDrawedObject {
public:
    explicit CFish(CScene* scene) : CDrawedObject(scene) {}

    /// 1 when the shape file was read; 0 when it cannot be opened (no fish are drawn). Lines
    /// without a segment give no path; the number of fish is limited to the paths.
    virtual int Init(const FishSchoolDesc& desc);
    /// Init's work after the shape file has been read into lines (one list per line).
    int InitWithLines(const FishSchoolDesc& desc, std::vector<std::vector<PathSegment>> lines);
    ObjectMessage* Update(FrameInput* input) override;
    int Draw() override;

    /// Frames of the picture sheet: image height / frame height; 0 when not even one fits.
    int FrameCount() const;

    FishSchoolDesc desc;
    std::vector<std::unique_ptr<CBezierPath>> paths;
    std::vector<FishState> fish;
    int count = 0;

private:
    void NewRun(FishState* f);
};
