// Every particle file of the demo data set reads into an effect that runs and draws.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "particle_fixture.h"

namespace {

std::vector<std::string> ArchiveNames(const std::string& folder, const std::string& extension) {
    std::vector<std::string> names;
    const char* source = std::getenv("VL_SOURCE_DIR");
    const std::filesystem::path dir =
        std::filesystem::path(source ? source : "..") / "data" / folder;
    if (!std::filesystem::exists(dir)) return names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == extension)
            names.push_back(folder + "\\" + entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

class DemoEffects : public ParticleFixture {};

TEST_F(DemoEffects, EveryParticleFileRunsAndDraws) {
    CTextureManager archive(&device);
    SetTextureManager(&archive);
    std::vector<std::string> names = ArchiveNames("Particles", ".prs");
    const std::vector<std::string> scenery = ArchiveNames("Levels", ".prs");
    names.insert(names.end(), scenery.begin(), scenery.end());
    ASSERT_GT(names.size(), 20u);
    for (const std::string& name : names) {
        CParticleSystem* s = Bare();
        s->LoadFile(400, 300, name);
        EXPECT_FALSE(s->emitters.empty()) << name;
        EXPECT_FALSE(s->affectors.empty()) << name;
        ASSERT_NE(s->particleTexture, nullptr) << name;
        Clock c;
        s->Update(c.Next(0));
        for (int i = 0; i < 6; ++i) s->Update(c.Next(0.05f));
        EXPECT_GT(s->liveCount, 0) << name;
        device.draws.clear();
        s->Render();
        EXPECT_EQ(device.draws.size(), 1u) << name;
    }
    for (CParticleSystem* s : owned) delete s;
    owned.clear();
    SetTextureManager(&manager);
}
