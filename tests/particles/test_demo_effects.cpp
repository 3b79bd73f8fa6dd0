// Every particle file of the demo data set reads into an effect that runs and draws.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "particle_fixture.h"
#include "particles/affectors.h"
#include "particles/emiters.h"

namespace {

// Returns the matching files that lie directly in the data folder, without descending into
// subfolders, each spelled as folder, backslash, file name: "Levels" gives names such as
// "Levels\x.prs". The extension must match exactly, case included.
std::vector<std::string> ArchiveNames(const std::string& folder, const std::string& extension) {
    std::vector<std::string> names;
    // Without the variable the path starts at "..", so the result then depends on the working
    // directory of the test run.
    const char* source = std::getenv("VL_SOURCE_DIR");
    const std::filesystem::path dir =
        std::filesystem::path(source ? source : "..") / "data" / folder;
    // directory_iterator throws on a folder that does not exist; an empty list lets the caller's
    // own check on the number of names report it.
    if (!std::filesystem::exists(dir)) return names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == extension)
            names.push_back(folder + "\\" + entry.path().filename().string());
    // Directory iteration has no fixed order; sorting makes each run load the effects in the same
    // sequence.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

class DemoEffects : public ParticleFixture {};

TEST_F(DemoEffects, EveryParticleFileRunsAndDraws) {
    CTextureManager archive(&device);
    // The local archive manager replaces the fixture's one, so it has to be swapped back before
    // this function returns and destroys it.
    SetTextureManager(&archive);
    std::vector<std::string> names = ArchiveNames("Particles", ".prs");
    const std::vector<std::string> scenery = ArchiveNames("Levels", ".prs");
    names.insert(names.end(), scenery.begin(), scenery.end());
    // With no names the loop below would check nothing and still pass.
    ASSERT_GT(names.size(), 20u);
    for (const std::string& name : names) {
        CParticleSystem* s = Bare(false);  // the picture is the file's own
        s->LoadFile(400, 300, name);
        EXPECT_FALSE(s->emitters.empty()) << name;
        EXPECT_FALSE(s->affectors.empty()) << name;
        ASSERT_NE(s->particleTexture, nullptr) << name;
        Clock c;
        s->Update(c.Next(0));
        // Six steps of 0.05 give each effect 0.3 of running time in which a particle must appear.
        for (int i = 0; i < 6; ++i) s->Update(c.Next(0.05f));
        EXPECT_GT(s->liveCount, 0) << name;
        // Drops earlier records, so the count below belongs to this one Render call.
        device.draws.clear();
        s->Render();
        EXPECT_EQ(device.draws.size(), 1u) << name;
    }
    // The systems go first, while the archive manager they loaded their textures through still
    // exists.
    for (CParticleSystem* s : owned) delete s;
    owned.clear();
    SetTextureManager(&manager);
}

// Between them the demo effects use every emitter and affector the files can name, and every
// setting of the particle template, so the game shows each of them somewhere.
TEST_F(DemoEffects, TheFilesUseEveryKindAndSetting) {
    CTextureManager archive(&device);
    SetTextureManager(&archive);
    std::vector<std::string> names = ArchiveNames("Particles", ".prs");
    const std::vector<std::string> scenery = ArchiveNames("Levels", ".prs");
    names.insert(names.end(), scenery.begin(), scenery.end());
    std::set<EmiterKind> emitters;
    std::set<AffectorKind> affectors;
    // Each flag gathers over all emitters of all files: one emitter with the setting is enough to
    // raise it.
    bool unrotated = false, phased = false, offset = false, periodic = false, delayed = false;
    for (const std::string& name : names) {
        CParticleSystem* s = Bare(false);
        s->LoadFile(400, 300, name);
        for (const auto& e : s->emitters) {
            emitters.insert(e->Kind());
            unrotated |= e->params.rotate == 0;
            phased |= e->params.phase != 0.0f;
            offset |= e->params.texOffset != 0;
            // A repeat count alone does not qualify; the cycle must also be shorter than 10, the
            // length that EndlessEmitterNeverFinishes shows running on.
            periodic |= e->periodic > 0 && e->duaration < 10.0f;
            delayed |= e->starttime > 0.0f;
            // The cast gives null for the other kinds, so only polylines are asked for knots.
            if (auto* poly = dynamic_cast<CPolyLineEmiter*>(e.get())) {
                EXPECT_FALSE(poly->knots.empty()) << name << ": its shape file gives the points";
            }
        }
        for (const auto& a : s->affectors) affectors.insert(a->Kind());
    }
    for (EmiterKind k : {EmiterKind::Point, EmiterKind::Line, EmiterKind::Circle,
                         EmiterKind::FillCircle, EmiterKind::PolyLine})
        EXPECT_EQ(emitters.count(k), 1u) << "emitter kind " << int(k);
    for (AffectorKind k : {AffectorKind::Gravitator, AffectorKind::Wind, AffectorKind::Flasher,
                           AffectorKind::ChangePhaser, AffectorKind::Accelerator,
                           AffectorKind::WeightLoser, AffectorKind::Scaler})
        EXPECT_EQ(affectors.count(k), 1u) << "affector kind " << int(k);
    EXPECT_TRUE(unrotated);
    EXPECT_TRUE(phased);
    EXPECT_TRUE(offset);
    EXPECT_TRUE(periodic);
    EXPECT_TRUE(delayed);
    for (CParticleSystem* s : owned) delete s;
    owned.clear();
    SetTextureManager(&manager);
}

// An emitter switched off in its file (enable="0") is left out: the combo bursts carry one.
TEST_F(DemoEffects, SwitchedOffEmittersAreLeftOut) {
    CTextureManager archive(&device);
    SetTextureManager(&archive);
    CParticleSystem* s = Bare(false);
    s->LoadFile(400, 300, "Particles\\combo_3x.prs");
    // Both remaining emitters are enabled ones; a third would mean that the enable attribute was
    // ignored.
    EXPECT_EQ(s->emitters.size(), 2u);
    for (CParticleSystem* o : owned) delete o;
    owned.clear();
    SetTextureManager(&manager);
}
