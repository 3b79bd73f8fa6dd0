// The object manager shared by all modes: 35 layers of scene objects updated and drawn in
// layer order, the object factory, the two ball-chain slots of a level, the message list
// through which objects report to the current mode, screen shake by preset name and three
// scroll offsets for the world, foreground and interface groups of layers.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/object_type.h"
#include "engine/smooth_value.h"
#include "engine/vec2.h"

struct FrameInput;

constexpr int kLayerCount = 35;
constexpr int kLastWorldLayer = 11;       // layers 0 to 11: world (shaken, world offset)
constexpr int kLastForegroundLayer = 15;  // 12 to 15: foreground (shaken, foreground offset)
                                          // 16 to 34: interface (no shake)
constexpr int kDefaultModalLayerBase = 8;
/// The factory's pending list is emptied when it grows past this many objects.
constexpr int kMaxPendingObjects = 1000;

enum LayerGroup : int { GroupWorld = 0, GroupForeground = 1, GroupInterface = 2 };

struct ShakePreset {
    float amplitude = 0.0f;
    float speed = 0.0f;  // read and kept; only the amplitude has an effect
};

/// What the scene needs of a ball chain (the game's CCoolChain derives from it): a chain is a
/// scene object that draws nothing and can be pushed back.
class CSceneChain : public CGameObject {
public:
    explicit CSceneChain(CScene* scene) : CGameObject(scene) {}
    int Render() override { return 1; }
    virtual void StartRush(float rate) = 0;
};

class CScene {
public:
    /// Empty layers, modal layer base 8, modal token 1, no chains; reads "Gonfig\drozh.txt".
    CScene();
    /// Like the default, but takes the shake presets from the given text instead of the archive.
    explicit CScene(const std::string& shakePresetText);
    ~CScene();
    CScene(const CScene&) = delete;
    CScene& operator=(const CScene&) = delete;

    /// The factory: builds an object of the class registered for type and queues it for layer.
    /// Unknown types (5, 8, outside 1 to 50, or classes not built yet) give null and change
    /// nothing. When the pending list grows past 1000 objects it is discarded: those objects
    /// never join a layer (the scene deletes them at the end of the next update pass).
    CGameObject* CreateObject(int layer, int type, int param,
                              std::vector<CGameObject*>* list = nullptr);
    /// The factory's steps after construction, for an object built by the caller (tests, and
    /// classes whose constructor needs more than the scene): param, type, list, pending list,
    /// layer. The scene owns the object from then on. Null is ignored.
    CGameObject* AddObject(CGameObject* object, int layer, int type, int param,
                           std::vector<CGameObject*>* list = nullptr);

    /// The update pass; returns the messages posted in it (valid until the next pass or Clear).
    std::vector<ObjectMessage*>* Update(FrameInput* input, int modal);
    /// The draw pass: every object of layers 0 to 34 in list order; the AND of the Render results.
    int Draw();

    /// Moves object to layer at the end of the next update pass (nothing when already there).
    void SetLayer(CGameObject* object, int layer);
    /// Deletes both chains and every object of the layers and of the pending list.
    void Clear();
    void ResetLayerOffsets();

    /// Builds a chain of class Chain (constructed with the scene), runs its Init with the given
    /// arguments and stores it in slot index, deleting the chain held there before. An index
    /// other than 0 or 1 deletes the new chain and gives null.
    template <class Chain, class... Args>
    Chain* CreateChain(int index, Args&&... initArgs) {
        Chain* chain = new Chain(this);
        chain->type = TypeCoolChain;
        chain->Init(static_cast<Args&&>(initArgs)...);
        return SetChain(index, chain) ? chain : nullptr;
    }
    /// Stores chain in slot index (0 or 1), deleting the one held there; an index out of range
    /// deletes chain and gives null.
    CSceneChain* SetChain(int index, CSceneChain* chain);
    /// The chain of slot 0 or 1; null when empty or out of range.
    CSceneChain* GetChain(int index) const;
    void DeleteChains();
    /// StartRush(rate) on each chain present.
    void PushChainsBack(float rate);

    /// Starts the named shake preset: amplitude := preset amplitude / 20, easing back to 0.
    void Shake(const std::string& name);
    void RemoveMessagesFrom(CGameObject* object);

    /// Reads shake presets ("name amplitude speed" triples) from text, adding to the map.
    void ReadShakePresets(const std::string& text);

    /// Layer list access for modes and tests.
    const std::vector<CGameObject*>& Layer(int index) const;
    int PendingCount() const { return static_cast<int>(pending_.size()); }
    const std::map<std::string, ShakePreset>& ShakePresets() const { return shakePresets_; }

    int modalLayerBase = kDefaultModalLayerBase;
    CSmoothValue shakeAmplitude;
    Vec2 shakeOffset;
    Vec2 groupOffset[3];  // LayerGroup: world, foreground, interface
    int modalToken = 1;

private:
    static int ClampLayer(int layer);
    void Queue(CGameObject* object);
    void Collect(CGameObject* owner, ObjectMessage* message);
    void DeleteDiscarded();

    std::map<std::string, ShakePreset> shakePresets_;
    std::vector<CGameObject*> layers_[kLayerCount];
    std::vector<CGameObject*> pending_;    // in the order queued; an object at most once
    std::vector<CGameObject*> discarded_;  // dropped by the factory's overflow rule
    std::vector<ObjectMessage*> messages_;
    std::vector<CGameObject*> messageOwners_;  // the object that returned each message
    CSceneChain* chains_[2] = {nullptr, nullptr};
};
