// The scene's update and draw passes: placement of new and moved objects, deletion of the dead,
// modal passes, chains, messages, the factory's limits and screen shake.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "engine/drawed_object.h"
#include "engine/frame_input.h"
#include "engine/object_type.h"
#include "engine/scene.h"

namespace {

// Drives a scene pass by pass with probe objects that count their updates, renders and deletions
// in a shared ProbeLog, and compares those counts with the scene's layer lists, pending count and
// messages. Add leaves a probe pending, the next Pass places it in its layer, and the pass after
// that is the first to update it. Pass moves the shared FrameInput on by 0.02 s, so game time and
// the resumed flag carry over between passes. Logs are declared before their scene, since probe
// destructors still write to them while the scene deletes its objects. The preset tests at the end
// build their own scenes from shake text.
struct ProbeLog {
    int updates = 0;
    int renders = 0;
    int deletes = 0;
    std::vector<int> updateOrder;  // ids in the order updated
};

// The log is borrowed and has to outlive the probe, whose destructor still counts in it. The hook
// runs inside the scene's pass and before the base Update, so a Kill or a new object in it hits
// the scene in the middle of its work.
class CProbe : public CGameObject {
public:
    CProbe(CScene* s, ProbeLog* log, int id = 0) : CGameObject(s), log_(log), id_(id) {}
    ~CProbe() override { ++log_->deletes; }
    ObjectMessage* Update(FrameInput* in) override {
        ++log_->updates;
        log_->updateOrder.push_back(id_);
        if (onUpdate) onUpdate(this);
        return CGameObject::Update(in);
    }
    int Render() override {
        ++log_->renders;
        return renderResult;
    }
    // Optional: Update tests it first, because calling an empty std::function throws.
    std::function<void(CProbe*)> onUpdate;
    int renderResult = 1;

private:
    ProbeLog* log_;
    int id_;
};

// Drops the result of the base Update and returns its own message on every pass, posted or not.
// Whether that message is collected is therefore up to the scene, which the message test relies
// on.
class CProbeChain : public CSceneChain {
public:
    CProbeChain(CScene* s, int* deletes) : CSceneChain(s), deletes_(deletes) {}
    ~CProbeChain() override { ++*deletes_; }
    ObjectMessage* Update(FrameInput* in) override {
        ++updates;
        CGameObject::Update(in);
        return &message;
    }
    void StartRush(float r) override { rush = r; }
    int updates = 0;
    float rush = 0.0f;

private:
    int* deletes_;
};

class SceneTest : public ::testing::Test {
protected:
    // Hands the new probe to the scene, which owns and deletes it from then on. The downcast holds
    // because the object passed in is a CProbe.
    CProbe* Add(int layer, int id = 0) {
        return static_cast<CProbe*>(
            scene.AddObject(new CProbe(&scene, &log, id), layer, TypeDrawedObject, 0));
    }
    std::vector<ObjectMessage*>* Pass(int modal = 0) {
        // The time moves before the update, so each pass sees a frame of 0.02 s.
        input.time += 0.02f;
        return scene.Update(&input, modal);
    }
    static int CountIn(const std::vector<CGameObject*>& list, const CGameObject* o) {
        return static_cast<int>(std::count(list.begin(), list.end(), o));
    }

    // Declared before the scene: the scene's destructor deletes objects that write to them.
    ProbeLog log;
    int chainDeletes = 0;
    FrameInput input;
    CScene scene{std::string()};
};

// The first Draw finds the layer still empty, and the first Pass only places the object. That
// gives one render before the first update.
TEST_F(SceneTest, NewObjectIsPlacedAtPassEndDrawnNextAndUpdatedFromTheFollowingPass) {
    CProbe* p = Add(3);
    EXPECT_TRUE(scene.Layer(3).empty());
    scene.Draw();
    EXPECT_EQ(log.renders, 0);
    Pass();
    EXPECT_EQ(log.updates, 0);
    EXPECT_EQ(CountIn(scene.Layer(3), p), 1);
    scene.Draw();
    EXPECT_EQ(log.renders, 1);
    Pass();
    EXPECT_EQ(log.updates, 1);
}

TEST_F(SceneTest, ObjectCreatedAndKilledInOnePassIsNeverUpdatedOrDrawnAndDeletedOnce) {
    CProbe* parent = Add(2, 1);
    Pass();
    CWeakHandle<CGameObject> child;
    parent->onUpdate = [&](CProbe*) {
        // Lets the hook create a single child. While the child lives the handle stops a second
        // one, and once it is deleted the handle is empty but the delete count is 1, which stops
        // the later passes.
        if (child.Get() || log.deletes) return;
        CProbe* c = new CProbe(&scene, &log, 2);
        scene.AddObject(c, 5, TypeDrawedObject, 0);
        child = c;
        c->Kill();
    };
    Pass();
    // The weak handle empties when its object is deleted, so the child was removed in the same
    // pass that created it.
    EXPECT_EQ(child.Get(), nullptr);
    EXPECT_EQ(log.deletes, 1);
    EXPECT_TRUE(scene.Layer(5).empty());
    scene.Draw();
    Pass();
    EXPECT_EQ(log.renders, 1);  // only the parent was drawn
    for (int id : log.updateOrder) EXPECT_EQ(id, 1);
    EXPECT_EQ(log.deletes, 1);
}

TEST_F(SceneTest, ObjectKilledBetweenPassesBeforePlacementIsDeletedWithoutUpdate) {
    CProbe* p = Add(4);
    p->Kill();
    Pass();
    EXPECT_EQ(log.updates, 0);
    EXPECT_EQ(log.deletes, 1);
    EXPECT_TRUE(scene.Layer(4).empty());
}

// Each case places an object on layer 3 in one pass, queues one or more moves, and lets a second
// pass apply them. The last move wins, and out-of-range targets are clamped to 0 or 34.
TEST_F(SceneTest, LayerMoves) {
    struct Case {
        const char* name;
        std::vector<int> moves;
        int expectedLayer;
    };
    const Case cases[] = {
        {"there and back before a pass", {7, 3}, 3},
        {"moved twice", {7, 9}, 9},
        {"moved to its own layer", {3}, 3},
        {"negative layer", {-5}, 0},
        {"layer above 34", {99}, 34},
        {"away, back and away again", {7, 3, 12}, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log comes before the scene here too, as the scene is destroyed first and may still
        // delete probes.
        ProbeLog l;
        CScene s{std::string()};
        auto* p = static_cast<CProbe*>(s.AddObject(new CProbe(&s, &l), 3, TypeDrawedObject, 0));
        s.Update(&input, 0);
        for (int layer : c.moves) s.SetLayer(p, layer);
        s.Update(&input, 0);
        int total = 0;
        // Counting over all layers finds an object left in its old layer or inserted twice, which
        // a look at the expected layer alone would miss.
        for (int layer = 0; layer < kLayerCount; ++layer) total += CountIn(s.Layer(layer), p);
        EXPECT_EQ(total, 1);
        EXPECT_EQ(CountIn(s.Layer(c.expectedLayer), p), 1);
        // Counting afresh shows that the moved object is updated once per pass. With entries in
        // two layers it would be updated twice.
        l.updates = 0;
        s.Update(&input, 0);
        EXPECT_EQ(l.updates, 1);
        s.Clear();
        EXPECT_EQ(l.deletes, 1);
    }
}

TEST_F(SceneTest, NewObjectsOnOutOfRangeLayersAreClamped) {
    CProbe* low = Add(-3);
    CProbe* high = Add(40);
    Pass();
    EXPECT_EQ(CountIn(scene.Layer(0), low), 1);
    // Placement also rewrites the object's own layer field, so it agrees with the list that holds
    // it.
    EXPECT_EQ(low->layer, 0);
    EXPECT_EQ(CountIn(scene.Layer(34), high), 1);
}

TEST_F(SceneTest, ObjectsCreatedTogetherKeepCreationOrderInTheirLayer) {
    // The order must follow creation, not the objects' addresses.
    std::vector<CProbe*> made;
    for (int i = 0; i < 40; ++i) made.push_back(Add(6, i));
    Pass();
    const auto& list = scene.Layer(6);
    ASSERT_EQ(list.size(), made.size());
    for (std::size_t i = 0; i < made.size(); ++i) EXPECT_EQ(list[i], made[i]);
    Pass();
    // The placing pass updates nothing, so the first 40 entries of the log all come from the
    // second pass and must read 0 to 39.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(log.updateOrder[static_cast<std::size_t>(i)], i);
}

// A modal pass updates objects from layer modalLayerBase + 11 upwards and leaves the chains alone.
// With the base of 8 that limit is 19, so the probe on layer 18 stands still while the dialog is
// open.
TEST_F(SceneTest, ModalPassesUpdateOnlyTheTopLayersAndFlagTheResume) {
    CProbe* below = Add(18, 1);  // below base 8 + 11
    CProbe* dialog = Add(19, 2);
    auto* chain = new CProbeChain(&scene, &chainDeletes);
    scene.SetChain(0, chain);

    struct Step {
        int modal;
        int resumed;
        int belowUpdated;
        int chainUpdated;
    };
    // The very first pass counts as resumed; so does the first non-modal pass after a modal one.
    const Step steps[] = {{0, 1, 0, 1}, {0, 0, 1, 1}, {1, 0, 0, 0},
                          {1, 0, 0, 0}, {0, 1, 1, 1}, {0, 0, 1, 1}};
    int belowBefore = 0;
    for (const Step& st : steps) {
        log.updateOrder.clear();
        const int chainBefore = chain->updates;
        Pass(st.modal);
        EXPECT_EQ(input.resumed, st.resumed);
        const int belowNow =
            static_cast<int>(std::count(log.updateOrder.begin(), log.updateOrder.end(), 1));
        EXPECT_EQ(belowNow, st.belowUpdated);
        EXPECT_EQ(chain->updates - chainBefore, st.chainUpdated);
        belowBefore += belowNow;
    }
    (void)below;
    (void)dialog;
    // The limit is now 20 + 11 = 31, so the dialog probe on layer 19 falls below it as well and
    // nothing is updated.
    scene.modalLayerBase = 20;  // a dialog on layer 31
    log.updateOrder.clear();
    Pass(1);
    EXPECT_TRUE(log.updateOrder.empty());
}

TEST_F(SceneTest, ResumedPassGivesObjectsAZeroStep) {
    CProbe* p = Add(1);
    Pass();
    Pass();
    Pass();
    EXPECT_GT(p->step, 0.0f);
    // The probe on layer 1 is not updated by the modal pass. When it next runs, 0.02 + 5 + 0.02 =
    // 5.04 s have gone by since its last update, and the resumed pass must not hand it that time
    // as a step.
    Pass(1);
    input.time += 5.0f;  // time spent in a dialog
    Pass(0);
    EXPECT_EQ(p->step, 0.0f);
}

TEST_F(SceneTest, ClearDeletesLayersChainsAndPendingObjects) {
    CProbe* talker = Add(2);
    Pass();
    talker->message.posted = 1;
    // The returned pointer is to the scene's own list, so it can be looked at again after Clear to
    // see that it was emptied.
    std::vector<ObjectMessage*>* messages = Pass();
    ASSERT_EQ(messages->size(), 1u);
    Add(3);  // pending: created after the pass
    CProbe* moved = Add(4);
    scene.SetChain(1, new CProbeChain(&scene, &chainDeletes));
    scene.Clear();
    // One placed probe and the two still pending make three. The chain counts in its own counter.
    EXPECT_EQ(log.deletes, 3);
    EXPECT_EQ(chainDeletes, 1);
    EXPECT_EQ(scene.GetChain(1), nullptr);
    EXPECT_EQ(scene.PendingCount(), 0);
    EXPECT_TRUE(messages->empty());  // no message of a deleted object stays behind
    (void)moved;
    // A further pass would place or update freed objects if Clear had left them in the pending set
    // or in a layer.
    Pass();
    for (int l = 0; l < kLayerCount; ++l) EXPECT_TRUE(scene.Layer(l).empty());
    EXPECT_EQ(log.deletes, 3);
}

TEST_F(SceneTest, ClearDeletesAMovedObjectOnce) {
    CProbe* p = Add(2);
    Pass();
    scene.SetLayer(p, 9);  // pending and in layer 2
    // The object can be reached both through its layer and through the pending set, so Clear has
    // to delete it once and not once per place.
    scene.Clear();
    EXPECT_EQ(log.deletes, 1);
    Pass();
    EXPECT_EQ(log.deletes, 1);
}

TEST_F(SceneTest, ChainSlots) {
    int& deletes = chainDeletes;
    auto* first = new CProbeChain(&scene, &deletes);
    EXPECT_EQ(scene.SetChain(0, first), first);
    auto* second = new CProbeChain(&scene, &deletes);
    EXPECT_EQ(scene.SetChain(0, second), second);
    EXPECT_EQ(deletes, 1);  // the replaced chain is deleted
    // SetChain takes ownership even when it refuses the slot: the chain is deleted and null
    // returned. With the one replaced before, the two refused here bring the count to 3.
    EXPECT_EQ(scene.SetChain(2, new CProbeChain(&scene, &deletes)), nullptr);
    EXPECT_EQ(scene.SetChain(-1, new CProbeChain(&scene, &deletes)), nullptr);
    EXPECT_EQ(deletes, 3);
    EXPECT_EQ(scene.GetChain(0), second);
    EXPECT_EQ(scene.GetChain(1), nullptr);
    EXPECT_EQ(scene.GetChain(2), nullptr);
    EXPECT_EQ(scene.GetChain(-1), nullptr);
    scene.PushChainsBack(1600.0f);
    EXPECT_EQ(second->rush, 1600.0f);
    scene.DeleteChains();
    EXPECT_EQ(deletes, 4);
    scene.PushChainsBack(1.0f);  // no chains: nothing
}

// InitChain is constructed from the scene alone, so the counter that its base class needs cannot
// be passed in and lives here. It is not reset between tests.
int g_initChainDeletes = 0;

struct InitChain : public CProbeChain {
    explicit InitChain(CScene* s) : CProbeChain(s, &g_initChainDeletes) {}
    void Init(int count, float offset) {
        initCount = count;
        initOffset = offset;
    }
    int initCount = 0;
    float initOffset = 0.0f;
};

TEST_F(SceneTest, CreateChainRunsInitAndStoresTheChain) {
    // The arguments after the slot go to Init. Here they are 12 and 12 * -32 = -384.
    InitChain* c = scene.CreateChain<InitChain>(1, 12, 12 * -32.0f);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->initCount, 12);
    EXPECT_EQ(c->initOffset, -384.0f);
    EXPECT_EQ(c->type, TypeCoolChain);
    EXPECT_EQ(scene.GetChain(1), c);
    EXPECT_EQ(scene.CreateChain<InitChain>(5, 1, 0.0f), nullptr);
}

// Messages of layer objects come before those of chains, and one from an object that died in its
// own update is dropped.
TEST_F(SceneTest, MessagesCollectedDroppedAndFiltered) {
    CProbe* talker = Add(2, 1);
    CProbe* dying = Add(3, 2);
    auto* chain = new CProbeChain(&scene, &chainDeletes);
    scene.SetChain(0, chain);
    Pass();
    talker->message.posted = 1;
    dying->message.posted = 1;
    dying->onUpdate = [](CProbe* self) { self->Kill(); };
    chain->message.posted = 1;
    chain->message.messageClass = WidgetEvent;  // not a chain status: never collected
    auto* messages = Pass();
    ASSERT_EQ(messages->size(), 1u);
    EXPECT_EQ((*messages)[0]->sender, talker);
    chain->message.messageClass = ChainStatus;
    // Nobody sets posted again before this pass, yet the talker's message is collected a second
    // time. The chain's is now let through because its class is ChainStatus.
    messages = Pass();
    ASSERT_EQ(messages->size(), 2u);
    EXPECT_EQ((*messages)[1]->sender, chain);
    scene.RemoveMessagesFrom(talker);
    EXPECT_EQ(messages->size(), 1u);
}

// World and foreground layers get the shake added to their group offset, for example 3 + 10 = 13
// and 3 - 1 = 2. The interface group gets its own offset alone, so it stays still in a shake.
TEST_F(SceneTest, DrawGivesLayerGroupsTheirOffsetsAndAndsTheResults) {
    CProbe* world = Add(11);
    CProbe* fore = Add(12);
    CProbe* ui = Add(16);
    Pass();
    scene.shakeOffset = Vec2{3.0f, 4.0f};
    scene.groupOffset[GroupWorld] = Vec2{10.0f, 20.0f};
    scene.groupOffset[GroupForeground] = Vec2{-1.0f, -2.0f};
    scene.groupOffset[GroupInterface] = Vec2{100.0f, 200.0f};
    EXPECT_EQ(scene.Draw(), 1);
    EXPECT_EQ(world->viewOffsetX, 13.0f);
    EXPECT_EQ(world->viewOffsetY, 24.0f);
    EXPECT_EQ(fore->viewOffsetX, 2.0f);
    EXPECT_EQ(fore->viewOffsetY, 2.0f);
    EXPECT_EQ(ui->viewOffsetX, 100.0f);
    EXPECT_EQ(ui->viewOffsetY, 200.0f);
    // A single object that returns 0 turns the result of the whole Draw to 0.
    fore->renderResult = 0;
    EXPECT_EQ(scene.Draw(), 0);
    scene.ResetLayerOffsets();
    for (const Vec2& v : scene.groupOffset) {
        EXPECT_EQ(v.x, 0.0f);
        EXPECT_EQ(v.y, 0.0f);
    }
}

// A refused type leaves nothing behind: no object, no entry in the caller's list and nothing
// pending.
TEST_F(SceneTest, FactoryRejectsTypesWithoutAClass) {
    std::vector<CGameObject*> list;
    for (int type : {0, -1, 5, 8, 51, 1000}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(scene.CreateObject(3, type, 0, &list), nullptr);
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(scene.PendingCount(), 0);
    }
}

TEST_F(SceneTest, FactoryStoresTypeParamLayerAndList) {
    std::vector<CGameObject*> list;
    CGameObject* o = scene.CreateObject(-4, TypeDrawedObject, 77, &list);
    ASSERT_NE(o, nullptr);
    EXPECT_NE(dynamic_cast<CDrawedObject*>(o), nullptr);
    EXPECT_EQ(o->type, TypeDrawedObject);
    EXPECT_EQ(o->param, 77);
    // The factory stores the layer as given. It is clamped to 0 only when the next pass places the
    // object.
    EXPECT_EQ(o->layer, -4);
    EXPECT_EQ(o->scene, &scene);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], o);
    Pass();
    EXPECT_EQ(CountIn(scene.Layer(0), o), 1);
}

TEST_F(SceneTest, The1001stPendingObjectDiscardsThePendingSet) {
    CProbe* placed = Add(2);
    Pass();
    scene.SetLayer(placed, 5);  // a move waiting in the same set
    std::vector<CGameObject*> made;
    // The waiting move already takes one place in the set, so the last of these additions is the
    // one too many, and it empties the whole set.
    for (int i = 0; i < kMaxPendingObjects; ++i) made.push_back(Add(1));
    EXPECT_EQ(scene.PendingCount(), 0);
    Pass();
    EXPECT_TRUE(scene.Layer(1).empty());
    EXPECT_EQ(log.updates, 1);  // only the object placed before
    // The discarded objects are deleted by the scene, not leaked (ASan watches this).
    EXPECT_EQ(log.deletes, kMaxPendingObjects);
    // The moved object keeps its old layer.
    EXPECT_EQ(CountIn(scene.Layer(2), placed), 1);
    EXPECT_EQ(placed->layer, 2);
    // The set has to be usable again after the overflow.
    Add(1);
    Pass();
    EXPECT_EQ(scene.Layer(1).size(), 1u);
}

TEST(ScenePresets, ShakePresetFile) {
    struct Case {
        const char* text;
        std::map<std::string, float> amplitudes;
    };
    const Case cases[] = {
        {"", {}},
        {"BOOM 40 1.5\nsmall 2.5 3", {{"BOOM", 40.0f}, {"small", 2.5f}}},
        {"A 1 1 A 7 1", {{"A", 7.0f}}},        // a later triple replaces
        {"A 1 1 B x 2 C 3 3", {{"A", 1.0f}}},  // a non-number stops the reading
        {"A 1 1 B 2", {{"A", 1.0f}}},          // a cut triple adds nothing
        {"  \n\t A 0.5 1  \n", {{"A", 0.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CScene s{std::string(c.text)};
        // Only the names and amplitudes of the presets are compared. The third number of a triple
        // is not looked at.
        ASSERT_EQ(s.ShakePresets().size(), c.amplitudes.size());
        for (const auto& [name, amp] : c.amplitudes)
            EXPECT_EQ(s.ShakePresets().at(name).amplitude, amp);
    }
}

TEST(ScenePresets, ShakeStaysWithinItsAmplitudeAndDiesOut) {
    // The clock is shared by all smoothed values, so time left over from another test would change
    // the first steps.
    ResetSmoothValueClock();
    CScene s{std::string("BOOM 40 1")};  // amplitude 40 / 20 = 2: up to +-20 pixels
    FrameInput in;
    s.Shake("NOPE");
    EXPECT_EQ(s.shakeAmplitude.value, 0.0f);
    s.Shake("BOOM");
    EXPECT_EQ(s.shakeAmplitude.value, 2.0f);
    float largest = 0.0f;
    for (int frame = 0; frame < 400; ++frame) {
        in.time += 0.02f;
        // The amplitude falls only through this tick, which comes before the scene's update so
        // that the shake uses the current value.
        TickSmoothValues(in.time);
        s.Update(&in, 0);
        EXPECT_LE(std::fabs(s.shakeOffset.x), 20.0f);
        EXPECT_LE(std::fabs(s.shakeOffset.y), 20.0f);
        largest = std::max({largest, std::fabs(s.shakeOffset.x), std::fabs(s.shakeOffset.y)});
        // The first tick carries no step, so 200 ticks make 199 steps of 0.5 * 0.02 = 0.01. That
        // leaves 2 - 1.99 = 0.01, within the tolerance.
        if (frame == 199) {
            // 2 x amplitude = 4 seconds at 0.5 per second; at 4 s (200 frames) it has ended.
            EXPECT_NEAR(s.shakeAmplitude.value, 0.0f, 0.02f);
        }
    }
    // Without this, a shake that never moves would pass all the upper bounds.
    EXPECT_GT(largest, 5.0f);
    EXPECT_EQ(s.shakeAmplitude.value, 0.0f);
    EXPECT_EQ(s.shakeOffset.x, 0.0f);
}

}  // namespace
