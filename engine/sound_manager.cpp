/*
 * Loads the sounds named in a text list and plays them through an audio backend. Init splits the
 * list into tokens, LoadSoundList consumes them one mark or entry per call, and the play methods
 * look up loaded samples by name. Playing obtains a channel and a SoundInstance, while pausing,
 * stopping and fading only change that instance's fields. Update carries the changes out on the
 * channel, sets the volume and deletes instances whose channel has stopped, so nothing is heard
 * until it runs.
 */
#include "engine/sound_manager.h"

#include <algorithm>

#include "engine/streams.h"
#include "platform/text_codec.h"

namespace {

constexpr int kMaxPlaybacksPerSample = 100;

// A text that cannot be opened becomes an empty string, so a missing sound list simply has no
// tokens and LoadSoundList returns -1 on its first call.
SoundFileSource ArchiveFiles() {
    SoundFileSource files;
    files.readText = [](const std::string& name) {
        CStrStream text;
        if (!text.Open(name.c_str())) return std::string();
        return text.str();
    };
    files.readBytes = [](const std::string& name, std::vector<uint8_t>* bytes) {
        CStorageStream stream(name.c_str());
        if (!stream.IsOpen()) return false;
        *bytes = stream.ReadAll();
        return true;
    };
    return files;
}

}  // namespace

CSoundManager::CSoundManager() : files_(ArchiveFiles()) {}

CSoundManager::CSoundManager(std::unique_ptr<IAudioBackend> backend)
    : backend_(std::move(backend)), files_(ArchiveFiles()) {}

CSoundManager::~CSoundManager() {
    for (SoundInstance* i : instances_) delete i;
}

int CSoundManager::Init(void* win) {
    // The window is replaced on every call, but the steps after the check run once, so a repeated
    // Init does not restart the list.
    window = win;
    if (initialised) return 1;
    initialised = 1;
    // A backend passed to the constructor is kept; one is created only when there is none.
    if (!backend_) backend_ = CreateAudioBackend();
    listTokens_ =
        SplitAtWhiteSpace(files_.readText ? files_.readText("Gonfig\\sounds.lst") : std::string());
    listPos_ = 0;
    listOpen_ = true;
    section = 1;
    loaded = 0;
    return 1;
}

// Call repeatedly after Init, which supplies the tokens and the backend: each call handles one
// section mark or one entry and returns the running count, then -1 at the end. A loading screen
// can therefore redraw between entries.
int CSoundManager::LoadSoundList() {
    if (!listOpen_ || listPos_ >= listTokens_.size()) {
        listOpen_ = false;
        return -1;
    }
    const std::string token = listTokens_[listPos_++];
    if (token == "{MUSICS}") {
        section = 1;
        return loaded;
    }
    if (token == "{SOUNDS}") {
        section = 0;
        return loaded;
    }
    // An entry cut short by the end of the list ends the loading (the original kept
    // returning the count, so its loading screen never finished).
    if (listPos_ + 5 > listTokens_.size()) {
        listPos_ = listTokens_.size();
        listOpen_ = false;
        return -1;
    }
    SoundEntry entry;
    entry.name = token;
    const std::string file = listTokens_[listPos_++];
    entry.fadeIn = ParseFloatPrefix(listTokens_[listPos_++]);
    entry.extra1 = ParseFloatPrefix(listTokens_[listPos_++]);
    entry.extra2 = ParseFloatPrefix(listTokens_[listPos_++]);
    entry.volume = ParseFloatPrefix(listTokens_[listPos_++]);
    entry.music = section;

    const std::string path = "Sounds\\" + file;
    std::vector<uint8_t> bytes;
    // The entry's tokens are consumed by now, so a file that cannot be read is skipped and the
    // next call starts at the following entry.
    if (!files_.readBytes || !files_.readBytes(path, &bytes)) return loaded;
    if (path.find("mo3") != std::string::npos) {
        // Tracker modules are loaded where the mixer can read them, and never played.
        entry.module = backend_->LoadMusic(bytes.data(), bytes.size());
        if (!entry.module) return loaded;
        musicModules_[entry.name] = entry;
    } else {
        entry.sample = backend_->LoadSample(bytes.data(), bytes.size(), kMaxPlaybacksPerSample);
        if (!entry.sample) return loaded;
        samples_[entry.name] = entry;
    }
    ++loaded;
    return loaded;
}

// Only prepares the instance. Playback starts in the next Update, which is why PlayLoop can still
// set loop after this returns.
SoundInstance* CSoundManager::NewInstance(const SoundEntry& entry) {
    auto* inst = new SoundInstance;
    inst->channel = backend_ ? backend_->GetChannel(entry.sample) : 0;
    inst->fadeIn = entry.fadeIn;
    inst->extra1 = entry.extra1;
    inst->extra2 = entry.extra2;
    inst->volume = entry.volume;
    inst->loop = entry.loop;
    inst->music = entry.music;
    instances_.push_back(inst);
    return inst;
}

SoundInstance* CSoundManager::PlaySound(const std::string& name) {
    auto it = samples_.find(name);
    if (it == samples_.end()) return nullptr;
    return NewInstance(it->second);
}

SoundInstance* CSoundManager::PlayLoop(const std::string& name, int loop) {
    auto it = samples_.find(name);
    if (it == samples_.end()) return nullptr;
    SoundInstance* inst = NewInstance(it->second);
    inst->loop = loop;
    inst->name = name;
    return inst;
}

SoundInstance* CSoundManager::Pause(SoundInstance* instance) {
    if (!instance) return nullptr;
    instance->paused = 1;
    instance->dirty = 1;
    return instance;
}

SoundInstance* CSoundManager::Resume(SoundInstance* instance) {
    if (!instance) return nullptr;
    instance->paused = 0;
    instance->dirty = 1;
    return instance;
}

// Returns null so a caller can clear its pointer in the same statement; the instance itself lives
// until Update finds its channel stopped.
SoundInstance* CSoundManager::Stop(SoundInstance* instance) {
    if (!instance) return nullptr;
    instance->stopRequested = 1;
    instance->dirty = 1;
    return nullptr;
}

void CSoundManager::FadeOut(SoundInstance* instance, float seconds) {
    if (!instance) return;
    instance->fadeLeft = seconds;
    instance->fadeDuration = seconds;
}

void CSoundManager::ApplyVolume(SoundInstance* instance) {
    const SoundOptions options = optionsSource_ ? optionsSource_() : SoundOptions{};
    float v = 0.0f;
    if (!options.soundOff) {
        v = instance->volume;
        // With volume 80 and fadeIn 2, an elapsed time of 0.5 gives 80 x 0.5 / 2 = 20. A fadeIn of
        // 0 never reaches the division, as elapsed is then not below it.
        if (instance->elapsed < instance->fadeIn) v *= instance->elapsed / instance->fadeIn;
        v *= instance->music ? options.musicVolume : options.soundVolume;
        v = std::clamp(v, 0.0f, 100.0f);
    }
    backend_->SetVolume(instance->channel, static_cast<int>(v * 10.0f));
}

int CSoundManager::Update(float dt) {
    if (!backend_) return 1;
    for (auto it = instances_.begin(); it != instances_.end();) {
        SoundInstance* inst = *it;
        // Starting comes before the dirty check, so an instance paused or stopped before its first
        // pass is started and then paused or stopped within the same pass.
        if (!inst->started) {
            backend_->SetLoop(inst->channel, inst->loop != 0);
            ApplyVolume(inst);
            backend_->Play(inst->channel);
            inst->started = 1;
        }
        if (inst->dirty) {
            inst->dirty = 0;
            if (inst->paused)
                backend_->Pause(inst->channel);
            else
                backend_->Play(inst->channel);
            if (inst->stopRequested) backend_->Stop(inst->channel);
        }
        if (inst->started) {
            inst->elapsed += dt;
            if (inst->fadeLeft > 0.0f) {
                inst->fadeLeft -= dt;
                // For a fade of 2 seconds with 1.5 left, the volume is 1.5 / 2 x 100 = 75.
                inst->volume = inst->fadeLeft / inst->fadeDuration * 100.0f;
                // A fade that lands exactly on 0 stops too (the original waited for a value
                // below 0 that never came, leaving the sound playing silently for ever).
                if (inst->fadeLeft <= 0.0f) Stop(inst);
            }
        }
        ApplyVolume(inst);
        if (backend_->IsActive(inst->channel) == AudioStopped) {
            // Pointers handed out by PlaySound and PlayLoop end here, so holders must not use them
            // once the sound has finished.
            delete inst;
            it = instances_.erase(it);
        } else {
            ++it;
        }
    }
    backend_->Update();
    return 1;
}

void CSoundManager::PauseOutput() {
    if (backend_) backend_->PauseAll();
}

void CSoundManager::StartOutput() {
    if (backend_) backend_->StartAll();
}

namespace {
CSoundManager* g_soundOverride = nullptr;
}

CSoundManager* GetSoundManager() {
    if (g_soundOverride) return g_soundOverride;
    // Created on first use and never deleted, so it stays usable during static destruction. An
    // override is checked first, which keeps this one from being built while the override is set.
    static CSoundManager* manager = new CSoundManager();
    return manager;
}

// Does not take ownership: the caller keeps the manager alive while it is set, and null brings
// back the default one.
void SetSoundManager(CSoundManager* manager) {
    g_soundOverride = manager;
}
