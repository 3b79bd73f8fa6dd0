// Level-element files: the four sections, their defaults, skipped items, layers and order.
#include <set>

#include "level/fish.h"
#include "level/level_elements.h"
#include "level/scenery.h"
#include "particles/particle_system.h"
#include "scenery_fixture.h"
#include "support/loose_file.h"

// Feeds small hand-written level-element files to LoadLevelElements and checks the scene objects
// that come out. Load writes the text to a loose file, reads it into the scene and runs one pass
// of zero time, since objects are placed in their layers by a pass. All then collects the objects
// of one class, and the tests compare their fields by index. The list receives weak handles to the
// particle effects, not to other scenery. The last test takes the same path over the demo files,
// with another texture manager set for its duration.
class LevelElements : public SceneryFixture {
protected:
    int Load(const std::string& file, const std::string& text) {
        created = LoadLevelElements(&scene, WriteLooseFile(file, text), &list);
        Pass(0.0f);
        return created;
    }
    /// Objects of a class by layer, then in creation order within a layer (tests give items
    /// ascending layers where their order matters).
    template <class T>
    std::vector<T*> All() {
        // Layers are walked from 0 up, so index 0 is the object on the lowest layer, which need
        // not be the first item of the file. The pointers are plain ones and go stale once the
        // scene drops the object.
        std::vector<T*> out;
        for (int l = 0; l < kLayerCount; ++l)
            for (CGameObject* o : scene.Layer(l))
                if (auto* t = dynamic_cast<T*>(o)) out.push_back(t);
        return out;
    }
    std::vector<CWeakHandle<CGameObject>> list;
    int created = 0;
};

TEST_F(LevelElements, BackPartsAndWater) {
    Load("back.lef", R"(<Level><Back>
        <item backFileName="part.png" waterFileName="0" layer="1"><size x="50" y="40"/><coord x="100" y="200"/><dir x="1" y="1"/></item>
        <item backFileName="part.png" waterFileName="water.png" layer="2"><size x="64" y="32"/><coord x="0" y="0"/></item>
        <item backFileName="part.png" waterFileName="water.png" opacity="" layer="3"></item>
        <item backFileName="part.png" waterFileName="water.png" opacity="0.25" layer="4"></item>
    </Back></Level>)");
    // Four parts and three waters make 7, since a waterFileName of "0" asks for no water.
    EXPECT_EQ(created, 7);
    const auto parts = All<CBackGroundPart>();
    ASSERT_EQ(parts.size(), 4u);
    // File layers are counted from scene layer 11, so layer 1 becomes 12; the next item's part
    // goes to 13 and its water to 14.
    EXPECT_EQ(parts[0]->layer, 12);
    // The file gives a corner and the object keeps its centre: 100 + 50 / 2 = 125 and 200 + 40 / 2
    // = 220.
    EXPECT_EQ(parts[0]->x, 125);
    EXPECT_EQ(parts[0]->y, 220);
    EXPECT_EQ(parts[0]->desc.image, "Graphics\\part.png");
    EXPECT_EQ(parts[0]->scaleFlag, 1);
    const auto water = All<CWater>();
    ASSERT_EQ(water.size(), 3u);
    EXPECT_EQ(water[0]->layer, 14);  // one above its part
    EXPECT_EQ(water[0]->desc.alpha, 0.5f);
    EXPECT_EQ(water[1]->desc.alpha, 0.5f);  // an empty opacity keeps the default
    EXPECT_EQ(water[2]->desc.alpha, 0.25f);
    EXPECT_EQ(water[0]->width, 64);
}

TEST_F(LevelElements, FlashPlacedByItsCoordMinusTen) {
    Load("flash.lef", R"(<Level><Flash>
        <item flashFileName="flash.png" layer="0" onTime="1" offTime="3"><coord x="110" y="60"/><size x="40" y="40"/></item>
        <item flashFileName="flash.png" onTime="2"><size x="10" y="10"/></item>
    </Flash></Level>)");
    const auto flashes = All<CFlash>();
    ASSERT_EQ(flashes.size(), 2u);
    // The 10 comes off before the centring: 110 - 10 = 100, then 100 + 40 / 2 = 120 for x, and 60
    // - 10 + 20 = 70 for y.
    EXPECT_EQ(flashes[0]->desc.x, 100);
    EXPECT_EQ(flashes[0]->desc.y, 50);
    EXPECT_EQ(flashes[0]->x, 120);
    EXPECT_EQ(flashes[0]->y, 70);
    EXPECT_EQ(flashes[0]->desc.onTime, 1);
    EXPECT_EQ(flashes[0]->desc.offTime, 3);
    EXPECT_EQ(flashes[1]->desc.x, 0);  // no coord: (0, 0)
    EXPECT_EQ(flashes[1]->desc.offTime, 0);
}

TEST_F(LevelElements, FishSchoolDescriptions) {
    Load("fish.lef", R"(<Level><fish>
        <item aseFileName="Fon_01.ase" textureFileName="fishes.png" psFileName="0" type="1" rand="1" layer="0">
            <scale min="50" max="80"/><size x="64" y="64"/><count min="2" max="2"/><speed min="10" max="20"/><frequence min="1" max="2"/>
        </item>
        <item aseFileName="Fon_01.ase" textureFileName="fishes.png" psFileName="0" layer="1"></item>
        <item aseFileName="Fon_01.ase" textureFileName="fishes.png" psFileName="0" rand="12abc" layer="2"></item>
        <item aseFileName="Fon_01.ase" textureFileName="fishes.png" psFileName="0" rand="" layer="3"></item>
    </fish></Level>)");
    const auto schools = All<CFish>();
    ASSERT_EQ(schools.size(), 4u);
    const FishSchoolDesc& d = schools[0]->desc;
    EXPECT_EQ(d.aseFile, "Levels\\Fon_01.ase");
    EXPECT_EQ(d.texture, "Graphics\\fishes.png");
    EXPECT_EQ(d.particleFile, kNoFishTrail);
    EXPECT_EQ(d.type, 1);
    EXPECT_EQ(d.randomStart, 1);
    EXPECT_EQ(d.scale.max, 80);
    EXPECT_EQ(d.count.min, 2);
    EXPECT_EQ(d.speed.max, 20);
    EXPECT_EQ(d.frequence.max, 2);
    EXPECT_EQ(d.width, 64);
    EXPECT_EQ(schools[0]->layer, 11);
    EXPECT_FALSE(schools[0]->fish.empty());
    EXPECT_EQ(schools[1]->desc.randomStart, 0);
    EXPECT_EQ(schools[1]->desc.count.max, 0);  // no count: no fish
    EXPECT_TRUE(schools[1]->fish.empty());
    // The leading digits are read and the rest is ignored, so "12abc" gives 12, while an empty
    // string gives 0.
    EXPECT_EQ(schools[2]->desc.randomStart, 12);
    EXPECT_EQ(schools[3]->desc.randomStart, 0);
}

TEST_F(LevelElements, ParticleEffectsJoinTheSceneryList) {
    // The effect's file is "Levels\" + fileName, from the archive.
    Load("ps.lef", R"(<Level><ParticleSystems>
        <item fileName="bubbles.prs" layer="3"><coord x="30" y="40"/></item>
        <item fileName="missing.prs" layer="4"></item>
    </ParticleSystems></Level>)");
    const auto systems = All<CParticleSystem>();
    ASSERT_EQ(systems.size(), 2u);
    // Both effects are listed, even the one whose file is missing: it is still created at load
    // time and ends only in later passes.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Get(), systems[0]);
    EXPECT_EQ(systems[0]->layer, 14);
    EXPECT_EQ(systems[0]->origin.x, 30);
    EXPECT_EQ(systems[0]->origin.y, 40);
    EXPECT_EQ(systems[0]->name, "Levels\\bubbles.prs");
    EXPECT_EQ(systems[0]->emitters.size(), 1u);
    EXPECT_EQ(systems[0]->timeScale.value, 10.0f);
    EXPECT_EQ(systems[0]->timeScale.target, 10.0f);
    EXPECT_EQ(systems[0]->dieWhenFinished, 1);
    // The effect without a readable file ends itself; its list entry reads as null then.
    Pass(0.1f);
    // From here on systems[1] may point to a deleted object, so only the weak handles in list are
    // read.
    Pass(0.1f);
    Pass(0.1f);
    EXPECT_EQ(list[1].Get(), nullptr);
    EXPECT_NE(list[0].Get(), nullptr);
}

TEST_F(LevelElements, SkippedItemsLayersAndOrder) {
    Load("order.lef", R"(<Root>
        <Flash><a flashFileName="flash.png" layer="100"></a><b layer="1"></b></Flash>
        <Back><a waterFileName="0"></a><b backFileName="part.png" waterFileName="0" layer="-50"></b></Back>
        <Flash><c flashFileName="flash.png" layer="-3"/><d flashFileName="flash.png"></d></Flash>
        <fish><a textureFileName="fishes.png" psFileName="0"></a></fish>
        <ParticleSystems><a layer="2"></a></ParticleSystems>
        <Ignored><Flash/></Ignored>
    </Root>)");
    // Three flashes and one part. The items without a flashFileName, backFileName, aseFileName or
    // fileName are skipped and not counted.
    EXPECT_EQ(created, 4);
    const auto flashes = All<CFlash>();
    ASSERT_EQ(flashes.size(), 3u);
    // Layer -3 counted from 11 is 8. Sorted by layer the flashes come out as c, d, a, though a is
    // first in the file.
    EXPECT_EQ(flashes[0]->layer, 8);
    EXPECT_EQ(flashes[2]->layer, kLayerCount - 1);  // clamped
    // 11 - 50 = -39 lies below the first layer, so it is clamped to 0.
    EXPECT_EQ(All<CBackGroundPart>()[0]->layer, 0);
    // An empty item does not take its section's end tag: the item after it is still read.
    EXPECT_EQ(scene.Layer(8).size(), 1u);
    // This is flash d, which has no layer attribute: the default 0 lands on scene layer 11.
    EXPECT_EQ(scene.Layer(11).size(), 1u);
    EXPECT_TRUE(All<CFish>().empty());
    EXPECT_TRUE(list.empty());
}

// The water sits one layer above its background part; the largest layer a file can give
// still clamps instead of overflowing.
TEST_F(LevelElements, WaterOnTheLargestLayerClamps) {
    // 2147483647 is the largest 32-bit int, so adding 11 for the base layer, or 1 more for the
    // water, would overflow unless the value is limited first.
    Load(
        "water.lef",
        R"(<Root><Back><a backFileName="part.png" waterFileName="water.png" layer="2147483647"></a></Back></Root>)");
    ASSERT_EQ(All<CWater>().size(), 1u);
    EXPECT_EQ(All<CWater>()[0]->layer, kLayerCount - 1);
    EXPECT_EQ(All<CBackGroundPart>()[0]->layer, kLayerCount - 1);
}

TEST_F(LevelElements, BrokenFilesGiveWhatWasReadAndStop) {
    const std::string full =
        R"(<Level><Back><item backFileName="part.png" waterFileName="water.png"><size x="5" y="5"/></item></Back><Flash><item flashFileName="flash.png"></item></Flash></Level>)";
    // Cuts the text at every fifth character, starting with an empty file. Nothing is compared: a
    // cut passes when the loader returns instead of hanging or crashing.
    for (size_t cut = 0; cut <= full.size(); cut += 5) {
        LoadLevelElements(&scene, WriteLooseFile("cut.lef", full.substr(0, cut)), &list);
        scene.Clear();
    }
    EXPECT_EQ(LoadLevelElements(&scene, "Levels\\no_such_file.lef", &list), 0);
    EXPECT_EQ(LoadLevelElements(nullptr, "Levels\\Fon_01.lef", &list), 0);
}

TEST_F(LevelElements, DemoFilesPlaceTexturedScenery) {
    CTextureManager archive(&device);
    // The demo's pictures are looked up through this local manager, so the other one has to be set
    // again before the function ends, or the stored pointer would dangle.
    SetTextureManager(&archive);
    const char* files[] = {"Gonfig\\mainmenu.lef",    "Gonfig//map.lef",    "Levels\\Fon_01.lef",
                           "Levels\\Fon_02.lef",      "Levels\\Fon_03.lef", "Levels\\Fon_04.lef",
                           "Levels\\Fon_Snake_01.lef"};
    std::set<int> fishTypes;
    bool startsAtTheBeginning = false, startsAnywhere = false;
    for (const char* file : files) {
        list.clear();
        EXPECT_GT(LoadLevelElements(&scene, file, &list), 0) << file;
        Pass(0.0f);
        int drawables = 0;
        for (int l = 0; l < kLayerCount; ++l)
            for (CGameObject* o : scene.Layer(l)) {
                auto* d = dynamic_cast<CDrawedObject*>(o);
                // Effects are left out here because their picture is in particleTexture, which the
                // loop over list checks.
                if (!d || dynamic_cast<CParticleSystem*>(o)) continue;
                ++drawables;
                EXPECT_NE(d->texture, nullptr) << file << " " << d->pictureName;
                if (auto* f = dynamic_cast<CFish*>(o)) {
                    EXPECT_FALSE(f->fish.empty()) << file;
                    fishTypes.insert(f->desc.type);
                    startsAtTheBeginning |= f->desc.randomStart == 0;
                    startsAnywhere |= f->desc.randomStart != 0;
                }
            }
        // Without this the loop above would pass on a file that placed nothing to draw.
        EXPECT_GT(drawables, 0) << file;
        for (const auto& h : list) {
            auto* ps = dynamic_cast<CParticleSystem*>(h.Get());
            ASSERT_NE(ps, nullptr) << file;
            EXPECT_NE(ps->particleTexture, nullptr) << file << " " << ps->name;
        }
        scene.Clear();
    }
    // Every way a school can swim is shown somewhere: turned along its path (0), upright (1)
    // and turned without mirroring (2); spread along the paths and all from the start.
    EXPECT_EQ(fishTypes, (std::set<int>{0, 1, 2}));
    EXPECT_TRUE(startsAtTheBeginning);
    EXPECT_TRUE(startsAnywhere);
    SetTextureManager(&manager);
}
