/*
 * Moves and draws a school of fish along Bezier paths built from the lines of a shape file. Init
 * reads the lines, and InitWithLines turns them into paths before it creates the fish, because
 * each fish keeps a raw pointer to one of the owned paths. Update then advances the fish and gives
 * one that has passed the end of its path a new random run. Draw shows them one after another
 * through the same base object, changing its source row and the world matrix for each fish.
 */
#include "level/fish.h"

#include <algorithm>
#include <cmath>

#include "engine/object_type.h"
#include "engine/scene.h"
#include "level/particle_effect.h"
#include "level/shape_converter.h"
#include "platform/graphics_device.h"

int CFish::Init(const FishSchoolDesc& d) {
    std::vector<std::vector<PathSegment>> lines;
    if (!ReadShapeFile(d.aseFile, &lines)) {
        desc = d;
        Create(desc.texture, desc.width, desc.height, 0);
        return 0;
    }
    return InitWithLines(d, std::move(lines));
}

int CFish::InitWithLines(const FishSchoolDesc& d, std::vector<std::vector<PathSegment>> lines) {
    desc = d;
    Create(desc.texture, desc.width, desc.height, 0);
    for (auto& line : lines) {
        if (line.empty()) continue;  // a line of one knot has nowhere to swim
        auto path = std::make_unique<CBezierPath>();
        path->Build(std::move(line));
        paths.push_back(std::move(path));
    }
    const float wanted = RandomInRange(desc.count);
    // The comparison is false for NaN and the cap comes before the cast, so the conversion stays
    // in range; 3.7 gives 3 fish.
    count = wanted > 0.0f ? static_cast<int>(std::min(wanted, 1.0e6f)) : 0;
    // With no paths the count becomes 0, so the modulo by paths.size() in the loop is never
    // reached with zero.
    if (count > static_cast<int>(paths.size())) count = static_cast<int>(paths.size());
    fish.resize(static_cast<size_t>(count));
    for (FishState& f : fish) {
        f.path = paths[static_cast<size_t>(RandomNext()) % paths.size()].get();
        f.distance = desc.randomStart
                         ? static_cast<float>(RandomNext()) / 32767.0f * f.path->TotalLength()
                         : 0.0f;
        f.speed = RandomInRange(desc.speed);
        f.scale = RandomInRange(desc.scale);
        f.type = desc.type;
        f.frame = 0;
        f.pause = 0.0f;
        // Starting on the segment already reached keeps a fish placed in mid-path from taking that
        // segment's pause at once.
        f.segment = static_cast<int>(f.path->ParamAt(f.distance));
        f.position = Vec2{};
        if (desc.particleFile != kNoFishTrail && scene) {
            auto* trail =
                dynamic_cast<CParticleEffect*>(scene->CreateObject(layer, TypeParticleSystem, 0));
            if (trail) {
                trail->LoadFile(0.0f, 0.0f, desc.particleFile);
                trail->Start(1);
                f.trail = trail;
            }
        }
    }
    sourceX = sourceY = 0.0f;
    return 1;
}

int CFish::FrameCount() const {
    // A frame taller than any picture shows none; NaN and infinite sizes from a file too.
    if (!(desc.height >= 1.0f && desc.height <= 1.0e6f)) return 0;
    const int frameHeight = static_cast<int>(desc.height);
    return drawRecord.imageHeight / frameHeight;
}

void CFish::NewRun(FishState* f) {
    f->path = paths[static_cast<size_t>(RandomNext()) % paths.size()].get();
    f->distance = 0.0f;
    f->speed = RandomInRange(desc.speed);
    f->scale = RandomInRange(desc.scale);
    f->frame = 0;
    f->segment = 0;
    f->pause = 0.0f;
}

ObjectMessage* CFish::Update(FrameInput* in) {
    ObjectMessage* m = CDrawedObject::Update(in);
    const float dt = step;
    const int frames = FrameCount();
    for (FishState& f : fish) {
        if (f.pause < 0.1f) {
            const int k = static_cast<int>(f.path->ParamAt(f.distance));
            if (k > f.segment) {
                f.segment = k;
                // A negative segment value is a wait: -20 gives 2 seconds. Zero or a positive
                // value gives no wait, and the fish still moves in this step.
                f.pause = -f.path->SegmentValueAt(f.distance) / 10.0f;
            }
            f.distance += dt * f.speed;
        } else {
            f.pause -= dt;
        }
        // A sheet shorter than one frame shows frame 0.
        f.frame = frames > 0 ? static_cast<int>(age * 30.0f) % frames : 0;
        f.position = f.path->PointAt(f.distance);
        if (CParticleEffect* t = f.trail.Get()) t->SetOrigin(f.position.x, f.position.y);
        if (f.distance > f.path->TotalLength()) NewRun(&f);
    }
    return m;
}

int CFish::Draw() {
    CGraphicsDevice* d = device ? device : GetGraphicsDevice();
    if (!d) return 1;
    const Matrix4 own = d->State().Transform(TransformKind::World);
    d->SetTexture(1, nullptr);
    for (const FishState& f : fish) {
        sourceY = static_cast<float>(f.frame) * height;
        const Vec2 t = f.path->TangentAt(f.distance);
        // Heading left, the tangent (-1, 0) gives no turn, so the picture is used as it is.
        // Heading right gives half a turn, which type 0 combines with a negative y scale so that
        // the fish is not upside down.
        const float turn = f.type == 1 ? 0.0f : std::atan2(t.y, -t.x);
        const float a = (t.x > 0.0f && f.type == 0) ? -f.scale : f.scale;
        const float b = (t.x > 0.0f && f.type == 1) ? -f.scale : f.scale;
        Matrix4 world =
            MatrixMultiply(own, MatrixScaling(b / 100.0f, a / 100.0f, f.scale / 100.0f));
        world = MatrixMultiply(world, MatrixRotationZ(turn));
        // Path y runs opposite to world y, hence the sign.
        world = MatrixMultiply(world, MatrixTranslation(f.position.x, -f.position.y, 0.0f));
        d->SetTransform(TransformKind::World, world);
        SetAlpha(1.0f);
        CDrawedObject::Draw();
    }
    // Whatever is drawn next must not inherit the last fish's matrix.
    d->SetTransform(TransformKind::World, own);
    return 1;
}
