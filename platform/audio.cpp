/*
 * Plays samples through SDL_mixer, or swallows every call when no device can be opened. A caller
 * loads a sample, asks GetChannel for a playback slot, sets loop and volume, then calls Play,
 * which binds the slot to one of the mixer's channels. The slots live in playbacks_, while owner_
 * records which handle holds each mixer channel. Nothing reports the end of a sound: Refresh
 * compares the two tables with the mixer whenever a slot is used, so methods call it before
 * trusting the slot's state.
 */
#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The system's sound library reports a missing device on the standard error stream itself,
// line after line, while SDL opens it. A game without a sound device plays silently, so those
// reports are kept off the player's terminal while the device is opened.
class CQuietStderr {
public:
    CQuietStderr() {
        // Text buffered so far still goes to the real stream; the destructor's flush likewise
        // sends what was buffered meanwhile to /dev/null.
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Redirects only when the old descriptor was saved, since otherwise it could not be put
        // back.
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~CQuietStderr() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    CQuietStderr(const CQuietStderr&) = delete;
    CQuietStderr& operator=(const CQuietStderr&) = delete;

private:
    int saved_ = -1;
};

// Mixing channels: more than the 100 simultaneous playbacks a sample may have.
constexpr int kMixChannels = 256;

// Handles are 0 and IsActive reports stopped, so a caller waiting for a sound to end goes on at
// once.
class CSilentAudio final : public IAudioBackend {
public:
    AudioSampleHandle LoadSample(const void*, std::size_t, int) override { return 0; }
    AudioMusicHandle LoadMusic(const void*, std::size_t) override { return 0; }
    AudioChannelHandle GetChannel(AudioSampleHandle) override { return 0; }
    void SetLoop(AudioChannelHandle, bool) override {}
    bool Play(AudioChannelHandle) override { return false; }
    void Pause(AudioChannelHandle) override {}
    void Stop(AudioChannelHandle) override {}
    void SetVolume(AudioChannelHandle, int) override {}
    AudioChannelState IsActive(AudioChannelHandle) override { return AudioStopped; }
    void PauseAll() override {}
    void StartAll() override {}
    void Update() override {}
    bool IsAudible() const override { return false; }
};

class CMixerAudio final : public IAudioBackend {
public:
    bool Open() {
        CQuietStderr quiet;
        if (OpenDevice()) return true;
        // No usable device: run on SDL's dummy driver so the game's timing stays the same.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        return OpenDevice();
    }

    ~CMixerAudio() override {
        if (!opened_) return;
        // Playback stops before the chunks it reads are freed, and both chunks and music go before
        // the mixer closes. The byte copies in musics_ outlive Mix_FreeMusic, as members are
        // destroyed after this body.
        Mix_HaltChannel(-1);
        for (Sample& s : samples_)
            if (s.chunk) Mix_FreeChunk(s.chunk);
        for (Music& m : musics_)
            if (m.music) Mix_FreeMusic(m.music);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    AudioSampleHandle LoadSample(const void* data, std::size_t size, int maxPlaybacks) override {
        // SDL takes the size as an int, hence the upper limit.
        if (!data || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) return 0;
        SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
        if (!rw) return 0;
        Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
        if (!chunk) return 0;
        samples_.push_back(Sample{chunk, std::max(1, maxPlaybacks)});
        // The handle is the index plus one, which keeps 0 for failure. Samples are not removed
        // before destruction, so a handle stays good.
        return static_cast<AudioSampleHandle>(samples_.size());
    }

    AudioMusicHandle LoadMusic(const void* data, std::size_t size) override {
        if (!data || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) return 0;
        Music m;
        // The module reads its bytes while it exists, so it keeps its own copy.
        m.bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
        SDL_RWops* rw = SDL_RWFromConstMem(m.bytes.data(), static_cast<int>(m.bytes.size()));
        if (!rw) return 0;
        m.music = Mix_LoadMUS_RW(rw, 1);
        if (!m.music) return 0;
        // The move hands over the heap block of bytes, so the address the module reads from stays
        // the same, also when musics_ grows.
        musics_.push_back(std::move(m));
        return static_cast<AudioMusicHandle>(musics_.size());
    }

    AudioChannelHandle GetChannel(AudioSampleHandle sample) override {
        if (sample == 0 || sample > samples_.size()) return 0;
        int busy = 0;
        for (std::size_t i = 0; i < playbacks_.size(); ++i) {
            Playback& p = playbacks_[i];
            if (!p.inUse || p.sample != sample) continue;
            Refresh(p);
            // Finished playbacks of this sample give their slots back here; one that has not been
            // started yet counts as busy.
            if (p.st == Done)
                p.inUse = false;
            else
                ++busy;
        }
        if (busy >= samples_[sample - 1].maxPlaybacks) return 0;
        std::size_t slot = playbacks_.size();
        for (std::size_t i = 0; i < playbacks_.size(); ++i) {
            if (!playbacks_[i].inUse) {
                slot = i;
                break;
            }
        }
        if (slot == playbacks_.size()) playbacks_.push_back(Playback{});
        Playback& p = playbacks_[slot];
        // Raising the generation makes old handles to this slot fail in Find. The slot number is
        // stored plus one: index 2 with generation 1 gives (1 << 32) | 3.
        const uint32_t generation = p.generation + 1;
        p = Playback{};
        p.generation = generation;
        p.inUse = true;
        p.sample = sample;
        return (static_cast<uint64_t>(generation) << 32) | static_cast<uint64_t>(slot + 1);
    }

    void SetLoop(AudioChannelHandle channel, bool loop) override {
        // The flag is read only when Play starts the sound, so it must be set before that.
        if (Playback* p = Find(channel)) p->loop = loop;
    }

    bool Play(AudioChannelHandle channel) override {
        Playback* p = Find(channel);
        if (!p) return false;
        Refresh(*p);
        if (p->st == Fresh) {
            // The first -1 lets the mixer pick a free channel; a loop count of -1 repeats without
            // end and 0 plays once.
            const int ch = Mix_PlayChannel(-1, samples_[p->sample - 1].chunk, p->loop ? -1 : 0);
            if (ch < 0 || ch >= kMixChannels) {
                p->st = Done;
                return false;
            }
            // Overwrites any earlier owner, whose next Refresh then sees a foreign handle and ends
            // that playback.
            owner_[ch] = channel;
            p->mix = ch;
            p->st = Playing;
            Mix_Volume(ch, MixVolume(p->volume));
            // During a global pause the sound is started but held; its state stays Playing so that
            // StartAll resumes it.
            if (globalPaused_) Mix_Pause(ch);
            return true;
        }
        if (p->st == Paused) {
            p->st = Playing;
            if (!globalPaused_) Mix_Resume(p->mix);
        }
        // False for a finished or stopped playback, which cannot be restarted: the caller needs a
        // new handle from GetChannel.
        return p->st == Playing;
    }

    void Pause(AudioChannelHandle channel) override {
        Playback* p = Find(channel);
        if (!p) return;
        Refresh(*p);
        if (p->st == Playing) {
            Mix_Pause(p->mix);
            p->st = Paused;
        }
    }

    void Stop(AudioChannelHandle channel) override {
        Playback* p = Find(channel);
        if (!p) return;
        Refresh(*p);
        if ((p->st == Playing || p->st == Paused) && owner_[p->mix] == channel) {
            Mix_HaltChannel(p->mix);
            owner_[p->mix] = 0;
        }
        // Also ends a playback that was never started, so a later Play on it returns false.
        p->st = Done;
    }

    void SetVolume(AudioChannelHandle channel, int volume) override {
        Playback* p = Find(channel);
        if (!p) return;
        // Kept in the slot even before the start, when Play applies it.
        p->volume = std::clamp(volume, 0, 1000);
        Refresh(*p);
        if (p->st == Playing || p->st == Paused) Mix_Volume(p->mix, MixVolume(p->volume));
    }

    AudioChannelState IsActive(AudioChannelHandle channel) override {
        Playback* p = Find(channel);
        if (!p) return AudioStopped;
        Refresh(*p);
        switch (p->st) {
            case Playing:
                return AudioPlaying;
            case Paused:
                return AudioPaused;
            // Fresh lands here as well as Done, so asking before Play gives up the handle.
            default:
                p->inUse = false;  // the handle is spent; the slot may serve another sound
                return AudioStopped;
        }
    }

    void PauseAll() override {
        if (globalPaused_) return;
        globalPaused_ = true;
        for (Playback& p : playbacks_) {
            if (!p.inUse) continue;
            Refresh(p);
            // The state is left at Playing, which is how StartAll tells these from individually
            // paused sounds.
            if (p.st == Playing) Mix_Pause(p.mix);
        }
    }

    void StartAll() override {
        if (!globalPaused_) return;
        globalPaused_ = false;
        for (Playback& p : playbacks_) {
            if (!p.inUse) continue;
            Refresh(p);
            if (p.st == Playing) Mix_Resume(p.mix);
        }
    }

    void Update() override {}
    bool IsAudible() const override { return audible_; }

private:
    // Fresh has no mixer channel yet. Playing and Paused alternate, and Done is final until the
    // slot is given out anew.
    enum PlayState { Fresh, Playing, Paused, Done };
    struct Sample {
        Mix_Chunk* chunk = nullptr;
        int maxPlaybacks = 1;
    };
    struct Music {
        Mix_Music* music = nullptr;
        std::vector<uint8_t> bytes;
    };
    struct Playback {
        uint32_t generation = 0;
        bool inUse = false;
        AudioSampleHandle sample = 0;
        bool loop = false;
        int volume = 1000;
        PlayState st = Fresh;
        int mix = -1;
    };

    bool OpenDevice() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) return false;
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_MOD);
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) < 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_AllocateChannels(kMixChannels);
        const char* driver = SDL_GetCurrentAudioDriver();
        // The dummy and disk drivers open successfully but reach no loudspeaker.
        audible_ = driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "disk") != 0;
        opened_ = true;
        return true;
    }

    // Scales 0..1000 to the mixer's 0..128, rounding down: 500 gives 64, and 7 already gives 0.
    static int MixVolume(int volume) { return std::clamp(volume, 0, 1000) * MIX_MAX_VOLUME / 1000; }

    // The pointer is good only until GetChannel next grows playbacks_, so callers keep the handle
    // instead.
    Playback* Find(AudioChannelHandle channel) {
        const uint64_t slot = channel & 0xFFFFFFFFu;
        const uint32_t generation = static_cast<uint32_t>(channel >> 32);
        if (slot == 0 || slot > playbacks_.size()) return nullptr;
        Playback& p = playbacks_[slot - 1];
        if (!p.inUse || p.generation != generation) return nullptr;
        return &p;
    }

    // A started playback has ended when its mixing channel finished or went to another sound.
    void Refresh(Playback& p) {
        if (p.st != Playing && p.st != Paused) return;
        const AudioChannelHandle self = HandleOf(p);
        // Mix_Playing counts a paused channel as playing, so a Paused playback is not taken for
        // finished.
        if (p.mix < 0 || owner_[p.mix] != self || !Mix_Playing(p.mix)) {
            if (p.mix >= 0 && owner_[p.mix] == self) owner_[p.mix] = 0;
            p.st = Done;
        }
    }

    AudioChannelHandle HandleOf(const Playback& p) const {
        // Works by address, so p must be an element of playbacks_, not a copy.
        const std::size_t slot = static_cast<std::size_t>(&p - playbacks_.data()) + 1;
        return (static_cast<uint64_t>(p.generation) << 32) | static_cast<uint64_t>(slot);
    }

    std::vector<Sample> samples_;
    std::vector<Music> musics_;
    std::vector<Playback> playbacks_;
    // Indexed by mixer channel, 0 meaning no owner; Play's range check on the channel number keeps
    // it in bounds.
    AudioChannelHandle owner_[kMixChannels] = {};
    bool globalPaused_ = false;
    bool audible_ = false;
    bool opened_ = false;
};

}  // namespace

std::unique_ptr<IAudioBackend> CreateSilentAudioBackend() {
    return std::make_unique<CSilentAudio>();
}

std::unique_ptr<IAudioBackend> CreateAudioBackend() {
    auto mixer = std::make_unique<CMixerAudio>();
    // When this fails opened_ is still false, so the discarded mixer's destructor does nothing.
    if (mixer->Open()) return mixer;
    return CreateSilentAudioBackend();
}
