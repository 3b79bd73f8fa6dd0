#include "engine/scene.h"

#include <algorithm>

#include "engine/frame_input.h"
#include "engine/object_factory.h"
#include "engine/random.h"
#include "engine/streams.h"
#include "platform/text_codec.h"

namespace {

bool ParseNumberToken(const std::string& token, float* out) {
    std::size_t used = 0;
    const float v = ParseFloatPrefix(token, &used);
    if (used == 0) return false;
    *out = v;
    return true;
}

}  // namespace

CScene::CScene() {
    CStrStream presets;
    presets.Open("Gonfig\\drozh.txt");
    ReadShakePresets(presets.str());
}

CScene::CScene(const std::string& shakePresetText) {
    ReadShakePresets(shakePresetText);
}

CScene::~CScene() {
    Clear();
    DeleteDiscarded();
}

void CScene::ReadShakePresets(const std::string& text) {
    const std::vector<std::string> tokens = SplitAtWhiteSpace(text);
    // A triple that is not name, number, number ends the reading; the presets read so far stay.
    for (std::size_t i = 0; i + 2 < tokens.size(); i += 3) {
        ShakePreset preset;
        if (!ParseNumberToken(tokens[i + 1], &preset.amplitude)) break;
        if (!ParseNumberToken(tokens[i + 2], &preset.speed)) break;
        shakePresets_[tokens[i]] = preset;
    }
}

int CScene::ClampLayer(int layer) {
    if (layer < 0) return 0;
    if (layer >= kLayerCount) return kLayerCount - 1;
    return layer;
}

const std::vector<CGameObject*>& CScene::Layer(int index) const {
    return layers_[ClampLayer(index)];
}

void CScene::Queue(CGameObject* object) {
    if (object->pending) return;
    object->pending = true;
    pending_.push_back(object);
}

CGameObject* CScene::CreateObject(int layer, int type, int param, std::vector<CGameObject*>* list) {
    return AddObject(MakeSceneObject(this, type), layer, type, param, list);
}

CGameObject* CScene::AddObject(CGameObject* object, int layer, int type, int param,
                               std::vector<CGameObject*>* list) {
    if (!object) return nullptr;
    object->param = param;
    object->type = type;
    if (list) list->push_back(object);
    Queue(object);
    object->layer = layer;
    if (static_cast<int>(pending_.size()) > kMaxPendingObjects) {
        // The original drops the whole pending set here. Objects that never joined a layer
        // stay invisible and still; they are deleted at the end of the next update pass (after
        // their creators have finished with them) instead of leaking. Objects that were only
        // moved keep their old layer.
        for (CGameObject* o : pending_) {
            o->pending = false;
            if (o->placedLayer < 0) {
                o->discarded = true;
                discarded_.push_back(o);
            } else {
                o->layer = o->placedLayer;
            }
        }
        pending_.clear();
    }
    return object;
}

void CScene::SetLayer(CGameObject* object, int layer) {
    if (!object || object->discarded || layer == object->layer) return;
    object->layer = layer;
    Queue(object);
}

void CScene::Collect(CGameObject* owner, ObjectMessage* m) {
    messages_.push_back(m);
    messageOwners_.push_back(owner);
}

std::vector<ObjectMessage*>* CScene::Update(FrameInput* input, int modal) {
    messages_.clear();
    messageOwners_.clear();

    if (input) input->resumed = (modalToken != 0 && modal == 0) ? 1 : 0;
    modalToken = modal;

    // Shake offset within +-10 x amplitude pixels, then the amplitude eases back to 0.
    const int r1 = RandomNext();
    const int r2 = RandomNext();
    const float amplitude = shakeAmplitude.value;
    shakeOffset.x = (static_cast<float>(r1) * 20.0f / 32767.0f - 10.0f) * amplitude;
    shakeOffset.y = (static_cast<float>(r2) * 20.0f / 32767.0f - 10.0f) * amplitude;
    shakeAmplitude.target = 0.0f;
    shakeAmplitude.Start();

    // Objects may create, kill and move objects while they run: those changes wait in the
    // pending list, so the layer lists are not changed while being walked. Index loops keep
    // that safe even so.
    const int first = modal ? std::clamp(modalLayerBase + 11, 0, kLayerCount) : 0;
    for (int l = first; l < kLayerCount; ++l) {
        std::vector<CGameObject*>& list = layers_[l];
        for (std::size_t i = 0; i < list.size(); ++i) {
            ObjectMessage* m = list[i]->Update(input);
            if (m && m->posted) Collect(list[i], m);
        }
    }

    if (modal == 0) {
        for (CSceneChain* chain : chains_) {
            if (!chain) continue;
            ObjectMessage* m = chain->Update(input);
            if (m && m->posted && m->messageClass == ChainStatus) Collect(chain, m);
        }
    }

    // Objects the factory discarded in an earlier pass go now.
    DeleteDiscarded();

    // Place the pending objects in the order they were queued, so objects created together
    // keep their creation order. An object moved away and back is placed once.
    std::vector<CGameObject*> placing;
    placing.swap(pending_);
    bool moved = false;
    for (CGameObject* o : placing) {
        o->pending = false;
        o->layer = ClampLayer(o->layer);
        if (o->placedLayer == o->layer) continue;
        if (o->placedLayer >= 0) moved = true;
        o->placedLayer = o->layer;
        layers_[o->layer].push_back(o);
    }
    if (moved) {
        for (int l = 0; l < kLayerCount; ++l) {
            std::vector<CGameObject*>& list = layers_[l];
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [l](CGameObject* o) { return o->placedLayer != l; }),
                       list.end());
        }
    }

    // Delete the dead. A destructor may kill further objects; those in later layers go in
    // this same pass.
    for (int l = 0; l < kLayerCount; ++l) {
        std::vector<CGameObject*>& list = layers_[l];
        for (std::size_t i = 0; i < list.size();) {
            CGameObject* o = list[i];
            if (o->state < 0) {
                RemoveMessagesFrom(o);
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                delete o;
            } else {
                ++i;
            }
        }
    }
    return &messages_;
}

int CScene::Draw() {
    int result = 1;
    for (int l = 0; l < kLayerCount; ++l) {
        Vec2 offset;
        if (l <= kLastWorldLayer) {
            offset = Vec2{shakeOffset.x + groupOffset[GroupWorld].x,
                          shakeOffset.y + groupOffset[GroupWorld].y};
        } else if (l <= kLastForegroundLayer) {
            offset = Vec2{shakeOffset.x + groupOffset[GroupForeground].x,
                          shakeOffset.y + groupOffset[GroupForeground].y};
        } else {
            offset = groupOffset[GroupInterface];
        }
        const std::vector<CGameObject*>& list = layers_[l];
        for (std::size_t i = 0; i < list.size(); ++i) {
            CGameObject* o = list[i];
            o->viewOffsetX = offset.x;
            o->viewOffsetY = offset.y;
            result &= o->Render() ? 1 : 0;
        }
    }
    return result;
}

void CScene::Clear() {
    DeleteChains();
    messages_.clear();
    messageOwners_.clear();
    // The original kept objects created since the last pass, so they leaked into the next
    // mode; they are deleted with the rest. Lists are taken first, so a destructor that
    // touches the scene sees it empty.
    std::vector<CGameObject*> doomed;
    for (auto& list : layers_) {
        doomed.insert(doomed.end(), list.begin(), list.end());
        list.clear();
    }
    for (CGameObject* o : pending_)
        if (o->placedLayer < 0) doomed.push_back(o);
    pending_.clear();
    for (CGameObject* o : doomed) delete o;
}

void CScene::DeleteDiscarded() {
    std::vector<CGameObject*> doomed;
    doomed.swap(discarded_);
    for (CGameObject* o : doomed) delete o;
}

void CScene::ResetLayerOffsets() {
    for (Vec2& v : groupOffset) v = Vec2{0.0f, 0.0f};
}

CSceneChain* CScene::SetChain(int index, CSceneChain* chain) {
    if (index < 0 || index > 1) {
        delete chain;
        return nullptr;
    }
    if (chains_[index] && chains_[index] != chain) delete chains_[index];
    chains_[index] = chain;
    return chain;
}

CSceneChain* CScene::GetChain(int index) const {
    if (index < 0 || index > 1) return nullptr;
    return chains_[index];
}

void CScene::DeleteChains() {
    for (CSceneChain*& chain : chains_) {
        if (chain) RemoveMessagesFrom(chain);
        delete chain;
        chain = nullptr;
    }
}

void CScene::PushChainsBack(float rate) {
    for (CSceneChain* chain : chains_)
        if (chain) chain->StartRush(rate);
}

void CScene::Shake(const std::string& name) {
    auto it = shakePresets_.find(name);
    if (it == shakePresets_.end()) return;
    shakeAmplitude.value = shakeAmplitude.target = it->second.amplitude / 20.0f;
    shakeAmplitude.Start();
}

void CScene::RemoveMessagesFrom(CGameObject* object) {
    // By the sender word, and by the object that returned the message: an object that dies in
    // its first update has not written its sender word yet.
    messageOwners_.resize(messages_.size(), nullptr);  // in case a reader edited the list
    std::size_t out = 0;
    for (std::size_t i = 0; i < messages_.size(); ++i) {
        if (!messages_[i] || messages_[i]->sender == object || messageOwners_[i] == object)
            continue;
        messages_[out] = messages_[i];
        messageOwners_[out] = messageOwners_[i];
        ++out;
    }
    messages_.resize(out);
    messageOwners_.resize(out);
}
