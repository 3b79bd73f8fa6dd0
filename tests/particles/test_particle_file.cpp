// Particle files read through the XML reader under the "first end tag" rule, the description
// that the manager keeps of them, and the manager's cache.
#include <cmath>
#include <filesystem>
#include <type_traits>

#include "particle_fixture.h"
#include "support/loose_file.h"

namespace {

// Mixes usable and unusable entries on purpose. Of the five emitters, three are made: the disabled
// LINE and the unknown BOGUS drop out, while FILLCIRCLE stays in spite of enable="0". Of the five
// affectors, only NOTHING drops out. There is no middlecolor, and just the first emitter has a
// full PEP, so the tests can see what a later emitter inherits. Changing an entry shifts the
// counts and indexes expected below.
const char* kFull = R"(<?xml version="1.0"?>
<ParticleSystem>
  <Parameter texture="spark.png" render="BLEND"/>
  <Emiters>
    <Emiter type="POINT" starttime="0.5" duaration="2" periodic="1" particlePerSecond="20" spread="30">
      <coord x="3" y="4"/>
      <direction x="0" y="-1"/>
      <PEP rotate="0" mask="5" phase="1.5" texOffset="8">
        <begincolor><min r="1" g="0" b="0" a="1"/><max r="1" g="0" b="0" a="1"/></begincolor>
        <endcolor><min r="0" g="0" b="1" a="0"/><max r="0" g="0" b="1" a="0"/></endcolor>
        <size x="12" y="6"/>
        <velocity min="1" max="2"/>
        <weight min="0.5" max="0.5"/>
        <lifetime min="3" max="4"/>
        <degsec min="-10" max="10"/>
      </PEP>
    </Emiter>
    <Emiter type="LINE" enable="0" angle="90" length="50">
      <coord x="100" y="100"/>
      <PEP><size x="99" y="99"/></PEP>
    </Emiter>
    <Emiter type="FILLCIRCLE" enable="0" radius="7" particlePerSecond="3">
      <direction x="2" y="0"/>
    </Emiter>
    <Emiter type="BOGUS">
      <coord x="1" y="1"/>
    </Emiter>
    <Emiter type="CIRCLE" radius="9" particlePerSecond="1"></Emiter>
  </Emiters>
  <Affectors>
    <Affector type="WIND" force="10" mask="1">
      <direction x="0" y="-1"/>
    </Affector>
    <Affector type="SCALER" min="100" max="0" mask="2"/>
    <Affector type="FLASHER" frequence="2" amplitude="0.5" mask="4"/>
    <Affector type="NOTHING" mask="4"/>
    <Affector type="GRAVITATOR" force="3" mask="8">
      <direction x="1" y="0"/>
    </Affector>
  </Affectors>
</ParticleSystem>
)";

}  // namespace

class ParticleFile : public ParticleFixture {
protected:
    // Writes the text to a loose file and loads it by the name that WriteLooseFile returns, so the
    // test goes through the same LoadFile call as a real effect. x and y become the origin of the
    // system.
    CParticleSystem* Load(const std::string& fileName, const std::string& text, float x = 0,
                          float y = 0) {
        const std::string name = WriteLooseFile(fileName, text);
        CParticleSystem* s = Bare();
        s->LoadFile(x, y, name);
        return s;
    }
};

TEST_F(ParticleFile, ParsedFileMatchesItsDescription) {
    CParticleSystem* s = Load("full.prs", kFull, 40, 50);
    EXPECT_EQ(s->blendMode, ParticleBlendNormal);
    // The texture is checked before its width is read; a failed ASSERT leaves the test here
    // instead of following a null pointer.
    ASSERT_NE(s->particleTexture, nullptr);
    EXPECT_EQ(s->particleTexture->imageWidth, 64);
    EXPECT_EQ(s->origin.x, 40);
    ASSERT_EQ(s->emitters.size(), 3u);  // POINT, FILLCIRCLE (always made), CIRCLE

    auto* point = dynamic_cast<CPointEmiter*>(s->emitters[0].get());
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->starttime, 0.5f);
    EXPECT_EQ(point->duaration, 2.0f);
    EXPECT_EQ(point->periodic, 1);
    EXPECT_EQ(point->particlePerSecond, 20.0f);
    EXPECT_EQ(point->spread, 30.0f);
    EXPECT_EQ(point->coord.x, 3);
    EXPECT_EQ(point->coord.y, 4);
    EXPECT_EQ(point->direction.x, 0);  // stored negated
    EXPECT_EQ(point->direction.y, 1);
    // The load position goes into position and the file's coord stays separate; CreateParticle
    // adds the two when a particle starts.
    EXPECT_EQ(point->position.x, 40);
    EXPECT_EQ(point->position.y, 50);
    const ParticleParams& p = point->params;
    EXPECT_EQ(p.rotate, 0);
    EXPECT_EQ(p.mask, 5);
    EXPECT_EQ(p.phase, 1.5f);
    EXPECT_EQ(p.texOffset, 8);
    EXPECT_EQ(p.size.x, 12);
    EXPECT_EQ(p.velocity.max, 2);
    EXPECT_EQ(p.weight.min, 0.5f);
    EXPECT_EQ(p.lifetime.min, 3);
    EXPECT_EQ(p.degsec.min, -10);
    // Without a middle colour the middle range is the mean of the other two.
    EXPECT_EQ(p.middlecolor.first, ColorRGBA(0.5f, 0, 0.5f, 0.5f));
    // Worked per channel from begin (1, 0, 0, 1) and end (0, 0, 1, 0): red is (1 + 0) / 2 = 0.5,
    // green 0, blue 0.5 and alpha 0.5. Both ends of the range agree because each colour's min and
    // max agree.
    EXPECT_EQ(p.middlecolor.second, ColorRGBA(0.5f, 0, 0.5f, 0.5f));

    auto* fill = dynamic_cast<CFillCircleEmiter*>(s->emitters[1].get());
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->radius, 7);
    EXPECT_EQ(fill->direction.x, -2);
    // The disabled LINE's PEP was consumed; the template kept only what SetDefaults keeps.
    EXPECT_EQ(fill->params.size.x, 0);
    // FILLCIRCLE has no PEP of its own: the 3 is the lifetime from POINT's PEP, while the size of
    // 99 from LINE's PEP is gone. The order of the emitters in a file therefore matters.
    EXPECT_EQ(fill->params.lifetime.min, 3);
    EXPECT_NE(dynamic_cast<CCircleEmiter*>(s->emitters[2].get()), nullptr);

    ASSERT_EQ(s->affectors.size(), 4u);
    auto* wind = dynamic_cast<CWind*>(s->affectors[0].get());
    ASSERT_NE(wind, nullptr);
    EXPECT_EQ(wind->direction.y, -1);  // affector directions are taken unchanged
    EXPECT_EQ(wind->force, 10);
    auto* scaler = dynamic_cast<CScaler*>(s->affectors[1].get());
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->min, 100);
    EXPECT_EQ(scaler->mask, 2);
    auto* flasher = dynamic_cast<CFlasher*>(s->affectors[2].get());
    ASSERT_NE(flasher, nullptr);
    EXPECT_EQ(flasher->frequence, 2);
    EXPECT_EQ(flasher->amplitude, 0.5f);
    // GRAVITATOR is the fifth entry in the file but sits at index 3, since the unknown kind before
    // it leaves no gap.
    auto* gravity = dynamic_cast<CGravitator*>(s->affectors[3].get());
    ASSERT_NE(gravity, nullptr);
    EXPECT_EQ(gravity->direction.x, 1);
    EXPECT_EQ(gravity->force, 3);
}

TEST_F(ParticleFile, ParameterAndRotateAttributes) {
    struct Case {
        const char* what;
        std::string body;
        int blend;
        int rotate;
    };
    // Wraps the attributes in the smallest emitter that carries a PEP. The element is called "e",
    // which works because the kind comes from the type attribute and not from the element name.
    auto pep = [](const std::string& attrs) {
        return "<Emiters><e type=\"POINT\"><PEP " + attrs + "></PEP></e></Emiters>";
    };
    // The render word is matched with its case: "BLEND" gives 1 but "blend" gives 2. When
    // Parameter occurs twice, the later one wins, so ADD gives way to BLEND. For rotate, "1", an
    // empty value and a missing attribute all mean 1, while "0" and "2" both mean 0.
    const Case cases[] = {
        {"lower-case blend",
         "<Parameter texture=\"spark.png\" render=\"blend\"/>" + pep("rotate=\"1\""), 2, 1},
        {"the second Parameter counts",
         "<Parameter texture=\"x\" render=\"ADD\"/><Parameter texture=\"spark.png\" "
         "render=\"BLEND\"/>" +
             pep(""),
         1, 1},
        {"rotate 0", "<Parameter texture=\"spark.png\" render=\"BLEND\"/>" + pep("rotate=\"0\""), 1,
         0},
        {"rotate 2", "<Parameter texture=\"spark.png\" render=\"BLEND\"/>" + pep("rotate=\"2\""), 1,
         0},
        {"empty rotate", "<Parameter texture=\"spark.png\" render=\"BLEND\"/>" + pep("rotate=\"\""),
         1, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A fresh file name per case keeps the inputs apart.
        CParticleSystem* s = Load("param" + std::to_string(n++) + ".prs", "<r>" + c.body + "</r>");
        EXPECT_EQ(s->blendMode, c.blend) << c.what;
        ASSERT_EQ(s->emitters.size(), 1u) << c.what;
        EXPECT_EQ(s->emitters[0]->params.rotate, c.rotate) << c.what;
    }
}

TEST_F(ParticleFile, EmptyElementsAndMissingAttributesAreSkipped) {
    struct Case {
        const char* what;
        const char* text;
        // How many emitters and affectors must be left after loading.
        size_t emitters, affectors;
    };
    // A self-closed element has no end tag of its own, so a reader that waits for one would run on
    // into whatever follows: in the first case the SCALER would be lost, and in "empty PEP" the
    // second emitter. An entry without type, or a POLYLINE without fileName, is dropped while the
    // rest of the file counts. A type alone is enough for a POINT, LINE or CIRCLE. Text that is
    // not XML and an empty file both give an empty system.
    const Case cases[] = {
        {"empty Emiters list does not swallow the Affectors",
         "<r><Emiters/><Affectors><a type=\"SCALER\"/></Affectors></r>", 0, 1},
        {"empty emitter element",
         "<r><Emiters><e type=\"POINT\"/><e type=\"LINE\"></e></Emiters><Affectors><a "
         "type=\"WIND\"/></Affectors></r>",
         2, 1},
        {"emitter without type",
         "<r><Emiters><e particlePerSecond=\"3\"><coord x=\"1\" y=\"1\"/></e></Emiters></r>", 0, 0},
        {"affector without type", "<r><Affectors><a force=\"1\"/></Affectors></r>", 0, 0},
        {"polyline without file name", "<r><Emiters><e type=\"POLYLINE\"></e></Emiters></r>", 0, 0},
        {"empty PEP",
         "<r><Emiters><e type=\"POINT\"><PEP/></e><e type=\"POINT\"></e></Emiters></r>", 2, 0},
        {"no Parameter", "<r><Emiters><e type=\"CIRCLE\"></e></Emiters></r>", 1, 0},
        {"not XML at all", "particles? no", 0, 0},
        {"empty file", "", 0, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        CParticleSystem* s = Load("empty" + std::to_string(n++) + ".prs", c.text);
        EXPECT_EQ(s->emitters.size(), c.emitters) << c.what;
        EXPECT_EQ(s->affectors.size(), c.affectors) << c.what;
    }
}

TEST_F(ParticleFile, TruncatedFilesEndCleanly) {
    const std::string full = kFull;
    // Each round overwrites the same file with a prefix 7 characters longer, starting from
    // nothing, so the cuts fall inside tags, names and values as well as between elements.
    for (size_t cut = 0; cut < full.size(); cut += 7) {
        CParticleSystem* s = Load("cut.prs", full.substr(0, cut));
        // A prefix may give fewer emitters than the whole file but not more than its 3.
        EXPECT_LE(s->emitters.size(), 3u) << cut;
        // Whatever was read before the cut must also survive running, with a zero step and then a
        // real one.
        s->Update(clock.Next(0));
        s->Update(clock.Next(0.05f));
    }
}

TEST_F(ParticleFile, MissingFileFinishesAtOnce) {
    // Bare(false) matters here: without a picture set beforehand, the null texture below shows
    // that the failed load supplied none.
    CParticleSystem* s = Bare(false);
    s->LoadFile(0, 0, "Particles\\no_such_effect.prs");
    EXPECT_TRUE(s->emitters.empty());
    EXPECT_EQ(s->particleTexture, nullptr);
    s->Update(clock.Next(0));
    // "At once" means by the second update: the first, with its zero step, still leaves the state
    // at 0 or above, and the next one turns it negative.
    EXPECT_GE(s->state, 0);
    s->Update(clock.Next(0.05f));
    EXPECT_LT(s->state, 0);
}

TEST_F(ParticleFile, PolyLineReadsItsKnotsFromTheArchive) {
    CParticleSystem* s =
        Load("poly.prs",
             "<r><Emiters><e type=\"POLYLINE\" fileName=\"Fon_01.ase\" particlePerSecond=\"4\">"
             "<direction x=\"5\" y=\"5\"/></e></Emiters></r>");
    ASSERT_EQ(s->emitters.size(), 1u);
    auto* poly = dynamic_cast<CPolyLineEmiter*>(s->emitters[0].get());
    ASSERT_NE(poly, nullptr);
    EXPECT_FALSE(poly->knots.empty());
    // Negating the file's (5, 5) as for the other kinds would give -5, so the value 1 shows that
    // the attribute played no part.
    EXPECT_EQ(poly->direction.x, 1.0f);  // fixed; the file's direction is not read
    auto clone = poly->Clone();
    // The clone must bring its own knots along, as a polyline without knots emits nothing.
    EXPECT_EQ(dynamic_cast<CPolyLineEmiter*>(clone.get())->knots.size(), poly->knots.size());
}

TEST_F(ParticleFile, DescriptionClonesBehaveLikeTheFirstSystem) {
    CParticleSystem* first = Load("desc.prs", kFull, 10, 20);
    ParticleSystemDesc desc = first->GetDesc();
    EXPECT_EQ(desc.name, first->name);
    ASSERT_FALSE(desc.emitters.empty());
    EXPECT_NE(desc.emitters[0].get(), first->emitters[0].get());  // clones, not the system's own
    // A description owns its emitters and affectors: it is moved or cloned, never copied.
    static_assert(!std::is_copy_constructible_v<ParticleSystemDesc>);
    ParticleSystemDesc clone = desc.Clone();
    // Clone leaves the name behind, unlike GetDesc, which fills it in.
    EXPECT_TRUE(clone.name.empty());
    ASSERT_EQ(clone.emitters.size(), desc.emitters.size());
    EXPECT_NE(clone.emitters[0], desc.emitters[0]);
    // The texture is the same pointer in the system, the description and the clone; only emitters
    // and affectors are duplicated.
    EXPECT_EQ(clone.texture, first->particleTexture);

    CParticleSystem* second = Bare();
    // Noted before the move, because afterwards the clone no longer holds its emitters. Finding
    // the same address in the second system proves a handover rather than another round of
    // cloning.
    const CBaseEmiter* taken = clone.emitters[0].get();
    second->InitFromDesc(300, 200, std::move(clone));  // takes the clone's emitters over
    EXPECT_EQ(second->emitters[0].get(), taken);
    EXPECT_EQ(second->noLiveParticle, 0);
    ASSERT_EQ(second->emitters.size(), first->emitters.size());
    ASSERT_EQ(second->affectors.size(), first->affectors.size());
    EXPECT_EQ(second->emitters[0]->position.x, 300);
    EXPECT_EQ(second->blendMode, first->blendMode);
    for (size_t i = 0; i < first->emitters.size(); ++i)
        EXPECT_EQ(second->emitters[i]->Kind(), first->emitters[i]->Kind());

    // Same random sequence, same particles, each at its own origin.
    RandomSeed(5);
    first->Update(clock.Next(0));
    // Eight steps of 0.1 reach 0.8, past the 0.5 at which the POINT emitter starts, so the delayed
    // emitter takes part in the comparison too.
    for (int i = 0; i < 8; ++i) first->Update(clock.Next(0.1f));
    Clock other;
    // Both systems draw from one shared random sequence. The first must be finished before the
    // seed is set again; updates taken in turns would split the numbers between them and the
    // particles would differ. The second clock likewise starts afresh instead of going on from the
    // first one's time.
    RandomSeed(5);
    second->Update(other.Next(0));
    for (int i = 0; i < 8; ++i) second->Update(other.Next(0.1f));
    ASSERT_EQ(first->liveCount, second->liveCount);
    // Guards the particles[0] reads below.
    ASSERT_GT(first->liveCount, 0);
    // Only the origins differ: 300 - 10 = 290 across and 200 - 20 = 180 down.
    EXPECT_NEAR(second->particles[0].position.x - first->particles[0].position.x, 290.0f, 1e-3f);
    EXPECT_NEAR(second->particles[0].position.y - first->particles[0].position.y, 180.0f, 1e-3f);
}

TEST_F(ParticleFile, ManagerReadsEachFileOnce) {
    const std::string name = WriteLooseFile("cached.prs", kFull);
    CParticleManager* m = GetParticleManager();
    CParticleSystem* a = m->CreateParticleSystem(name, 12, 10, 10);
    // Gone from the disk after the first read: the second system can only come from what the
    // manager kept of it.
    std::filesystem::remove("fixtures_loose/cached.prs");
    CParticleSystem* b = m->CreateParticleSystem(name, 12, 50, 60);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    ASSERT_FALSE(a->emitters.empty());
    // One read and one cache entry serve both systems, yet each has its own emitters, placed at
    // its own origin. Sharing them would move the first effect whenever a second one was created.
    EXPECT_EQ(m->filesRead, 1);
    EXPECT_EQ(m->cache.size(), 1u);
    EXPECT_EQ(a->name, name);
    ASSERT_EQ(b->emitters.size(), a->emitters.size());
    EXPECT_NE(b->emitters[0].get(), a->emitters[0].get());
    EXPECT_EQ(b->emitters[0]->position.x, 50);
    EXPECT_EQ(a->emitters[0]->position.x, 10);
    EXPECT_EQ(a->layer, 12);
    EXPECT_EQ(a->dieWhenFinished, 1);
    EXPECT_EQ(a->emitting, 1);
    // The name is the cache key unchanged: the "//" spelling is a second entry for the
    // same file.
    WriteLooseFile("cached.prs", kFull);
    std::string slashes = name;
    // Each replacement puts two characters in the place of one, so the search resumes at + 2, just
    // behind the inserted pair.
    for (size_t at = slashes.find('\\'); at != std::string::npos; at = slashes.find('\\', at + 2))
        slashes.replace(at, 1, "//");
    CParticleSystem* c = m->CreateParticleSystem(slashes, 12, 0, 0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(m->cache.size(), 2u);
    EXPECT_EQ(m->filesRead, 2);
    EXPECT_EQ(c->emitters.size(), a->emitters.size());
}

TEST_F(ParticleFile, ManagerKnowsLiveSystemsAndTheirBuffers) {
    const std::string name = WriteLooseFile("live.prs", kFull);
    CParticleManager* m = GetParticleManager();
    // Other systems may be registered already, so the test compares against this count and not
    // against fixed numbers.
    const size_t before = m->liveSystems.size();
    CParticleSystem* a = m->CreateParticleSystem(name, 3, 0, 0);
    CParticleSystem* b = m->CreateParticleSystem(name, 3, 0, 0);
    EXPECT_EQ(m->liveSystems.size(), before + 2);
    // One call on the manager drops the buffers of its live systems, and RestoreBuffers makes them
    // again. The pointers are null in between, so drawing has to wait for the restore.
    m->ReleaseBuffers();
    EXPECT_EQ(a->vertexBuffer, nullptr);
    EXPECT_EQ(b->indexBuffer, nullptr);
    m->RestoreBuffers();
    ASSERT_NE(a->vertexBuffer, nullptr);
    a->Update(clock.Next(0));
    a->Update(clock.Next(0.2f));
    // Empties the record first, so the single draw below shows that the restored buffers are in
    // use.
    device.draws.clear();
    a->Render();
    EXPECT_EQ(device.draws.size(), 1u);
    // Clearing the scene also takes both systems off the manager's live list. Otherwise a later
    // ReleaseBuffers would reach systems that are gone; a and b must not be used after this line.
    scene.Clear();
    EXPECT_EQ(m->liveSystems.size(), before);
}

TEST_F(ParticleFile, ManagerPutsSystemsIntoItsScene) {
    // The file does not exist, and a system is still created and returned, so a missing effect
    // file does not leave the caller with null.
    CParticleSystem* s = GetParticleManager()->CreateParticleSystem("Particles\\none.prs", 7, 1, 2);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->scene, &scene);
    EXPECT_EQ(s->type, TypeParticleSystem);
    // A new system first waits in the pending list; the next scene update moves it to layer 7, the
    // number passed on creation. Code that looks for it in the layer before that update will not
    // find it.
    EXPECT_EQ(scene.PendingCount(), 1);
    FrameInput input;
    scene.Update(&input, 0);
    ASSERT_EQ(scene.Layer(7).size(), 1u);
    EXPECT_EQ(scene.Layer(7)[0], s);
}
