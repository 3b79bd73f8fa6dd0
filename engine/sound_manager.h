// The sound manager: sounds named in "Gonfig\sounds.lst" are loaded one list entry per frame by
// the menu's loading screen, played by name, and started, mixed, faded and removed by the
// per-frame Update that every mode runs. Volumes follow the current player's options.
#pragma once

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/weak_handle.h"
#include "platform/audio.h"

/// One loaded sound of the list.
struct SoundEntry {
    std::string name;
    float fadeIn = 0.0f;  // seconds
    float extra1 = 0.0f;  // the list's fourth and fifth numbers: read and carried along only
    float extra2 = 0.0f;
    float volume = 0.0f;  // 0 to 100
    int loop = 0;         // the list gives no loop flag
    int music = 0;        // 1 in the {MUSICS} section: follows the music volume
    AudioSampleHandle sample = 0;
    AudioMusicHandle module = 0;  // tracker modules only
};

/// One playing sound. Holders that keep it across frames use a CWeakHandle<SoundInstance>:
/// the manager deletes the instance in the update that finds its channel inactive.
struct SoundInstance : public CWeakTarget {
    int dirty = 0;
    float fadeIn = 0.0f;
    float extra1 = 0.0f;
    float extra2 = 0.0f;
    float volume = 0.0f;
    int loop = 0;
    AudioChannelHandle channel = 0;
    float elapsed = 0.0f;
    int started = 0;
    int stopRequested = 0;
    float fadeLeft = -1.0f;
    float fadeDuration = 0.0f;
    int paused = 0;
    int music = 0;
    std::string name;
};

/// The player's sound options that the volumes follow.
struct SoundOptions {
    int soundOff = 0;
    float musicVolume = 1.0f;  // 0 to 1
    float soundVolume = 1.0f;  // 0 to 1
};

/// Where the manager reads its files: the list as text (archive only) and sound files as
/// bytes (archive or loose file). The default reads data.dat.
struct SoundFileSource {
    std::function<std::string(const std::string& name)> readText;
    std::function<bool(const std::string& name, std::vector<uint8_t>* bytes)> readBytes;
};

class CSoundManager {
public:
    CSoundManager();
    /// A manager on the given backend (tests give a fake); Init then uses it.
    explicit CSoundManager(std::unique_ptr<IAudioBackend> backend);
    ~CSoundManager();

    /// Stores the window; the first call opens audio (silent when no device exists) and
    /// opens the sound list. Returns 1.
    int Init(void* window);
    /// Handles the next token or entry of the list; the number of sounds loaded so far, or
    /// -1 once the list is exhausted (also when its last entry is cut short).
    int LoadSoundList();
    /// A new instance of the named sample, started by the next Update; null when no sample
    /// of that name is loaded.
    SoundInstance* PlaySound(const std::string& name);
    /// As PlaySound, with the loop flag and the name stored in the instance.
    SoundInstance* PlayLoop(const std::string& name, int loop);
    SoundInstance* Pause(SoundInstance* instance);
    SoundInstance* Resume(SoundInstance* instance);
    /// Requests the stop (applied by the next Update, which also deletes the instance);
    /// returns null for the holder to store. Null is ignored.
    SoundInstance* Stop(SoundInstance* instance);
    /// Fades the instance out over seconds (its volume jumps to 100 and falls to 0), then
    /// stops it.
    void FadeOut(SoundInstance* instance, float seconds);
    /// Starts, mixes and removes instances. Returns 1.
    int Update(float dt);

    /// Pauses and restarts all output (the main loop on focus changes).
    void PauseOutput();
    void StartOutput();

    void SetOptionsSource(std::function<SoundOptions()> source) {
        optionsSource_ = std::move(source);
    }
    void SetFileSource(SoundFileSource source) { files_ = std::move(source); }

    int IsInitialised() const { return initialised; }
    const std::map<std::string, SoundEntry>& Samples() const { return samples_; }
    const std::map<std::string, SoundEntry>& MusicModules() const { return musicModules_; }
    int InstanceCount() const { return static_cast<int>(instances_.size()); }
    IAudioBackend* Backend() const { return backend_.get(); }

    int loaded = 0;
    int section = 1;  // 1 {MUSICS}, 0 {SOUNDS}
    void* window = nullptr;
    int initialised = 0;

private:
    void ApplyVolume(SoundInstance* instance);
    SoundInstance* NewInstance(const SoundEntry& entry);

    std::unique_ptr<IAudioBackend> backend_;
    SoundFileSource files_;
    std::function<SoundOptions()> optionsSource_;
    std::vector<std::string> listTokens_;
    std::size_t listPos_ = 0;
    bool listOpen_ = false;
    std::map<std::string, SoundEntry> samples_;
    std::map<std::string, SoundEntry> musicModules_;
    std::list<SoundInstance*> instances_;
};

/// The one sound manager, created on first use and never destroyed.
CSoundManager* GetSoundManager();
/// Puts another manager in place of the one GetSoundManager returns (tests); null restores the
/// process-wide one.
void SetSoundManager(CSoundManager* manager);
