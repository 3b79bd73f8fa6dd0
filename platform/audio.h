// Audio output: samples decoded into memory, one channel per playback, per-channel volume,
// loop, pause and stop, and a pause of all output for focus changes. The sound manager works
// through the IAudioBackend interface, so tests can give it a fake.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

/// Handles: 0 is never a valid handle. A channel handle carries a generation count, so a
/// handle whose playback has ended never acts on a channel since given to another sound.
using AudioSampleHandle = uint32_t;
using AudioMusicHandle = uint32_t;
using AudioChannelHandle = uint64_t;

/// What IsActive reports of a channel.
enum AudioChannelState : int {
    AudioStopped = 0,  // finished, stopped, never started, or an unknown handle
    AudioPlaying = 1,
    AudioPaused = 3,
};

class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;

    /// Loads a sample (WAV, OGG or MP3) from memory; the bytes are copied/decoded, the caller
    /// may free them. maxPlaybacks limits simultaneous channels of the sample. 0 on failure.
    virtual AudioSampleHandle LoadSample(const void* data, std::size_t size, int maxPlaybacks) = 0;
    /// Loads a tracker music module from memory where the library can; it is never played.
    /// 0 on failure.
    virtual AudioMusicHandle LoadMusic(const void* data, std::size_t size) = 0;
    /// A new channel of the sample, not yet playing (0 when the sample has all its
    /// playbacks busy or is unknown).
    virtual AudioChannelHandle GetChannel(AudioSampleHandle sample) = 0;
    virtual void SetLoop(AudioChannelHandle channel, bool loop) = 0;
    /// Starts a channel that has not been started yet, or resumes a paused one.
    virtual bool Play(AudioChannelHandle channel) = 0;
    virtual void Pause(AudioChannelHandle channel) = 0;
    virtual void Stop(AudioChannelHandle channel) = 0;
    /// Volume 0 to 1000.
    virtual void SetVolume(AudioChannelHandle channel, int volume) = 0;
    /// A paused channel counts as active.
    virtual AudioChannelState IsActive(AudioChannelHandle channel) = 0;
    /// Pauses or restarts all output (focus changes); individually paused channels stay paused.
    virtual void PauseAll() = 0;
    virtual void StartAll() = 0;
    /// Once per frame, after the manager's work.
    virtual void Update() = 0;
    /// True when sound really reaches a device (false for the silent backend).
    virtual bool IsAudible() const = 0;
};

/// The SDL2_mixer backend on the default audio device; when no device can be opened, on SDL's
/// dummy driver, and when even that fails, a silent backend on which every call quietly does
/// nothing. Never null.
std::unique_ptr<IAudioBackend> CreateAudioBackend();

/// A backend that plays nothing: samples do not load, channels never become active.
std::unique_ptr<IAudioBackend> CreateSilentAudioBackend();
