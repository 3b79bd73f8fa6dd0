// An audio backend that plays nothing and remembers what it was asked, for sound-manager tests.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/audio.h"

// Stands in for a real mixer by storing loaded bytes and channel commands in public members that
// tests inspect. Handles are positions in these vectors plus one, which leaves 0 to mean failure.
// A sample is loaded first, GetChannel then makes a channel for it, and the remaining calls change
// that channel's flags. No time passes here: a started sound goes on until it is stopped or a test
// marks it finished.
class CFakeAudio : public IAudioBackend {
public:
    struct Channel {
        AudioSampleHandle sample = 0;
        bool loop = false;
        bool started = false;
        bool paused = false;
        bool stopped = false;
        // Stays -1 until the first SetVolume, so a test can tell an unset volume from silence.
        int volume = -1;
        std::vector<int> volumes;  // every volume set, in order
    };

    AudioSampleHandle LoadSample(const void* data, std::size_t size, int maxPlaybacks) override {
        if (!data || size == 0) return 0;
        std::string bytes(static_cast<const char*>(data), size);
        if (bytes.rfind("BAD", 0) == 0) return 0;  // what the mixer cannot read
        samples.push_back(bytes);
        maxPlaybacksAsked = maxPlaybacks;
        return static_cast<AudioSampleHandle>(samples.size());
    }
    AudioMusicHandle LoadMusic(const void* data, std::size_t size) override {
        if (!data || size == 0) return 0;
        musics.push_back(std::string(static_cast<const char*>(data), size));
        return static_cast<AudioMusicHandle>(musics.size());
    }
    AudioChannelHandle GetChannel(AudioSampleHandle sample) override {
        if (sample == 0 || sample > samples.size()) return 0;
        // Each call adds a channel and none is reused, so old handles keep their recorded history.
        channels.push_back(Channel{});
        channels.back().sample = sample;
        return channels.size();
    }
    void SetLoop(AudioChannelHandle c, bool loop) override {
        if (Channel* ch = Find(c)) ch->loop = loop;
    }
    bool Play(AudioChannelHandle c) override {
        Channel* ch = Find(c);
        // Stop is final for a channel, while a paused one resumes through Play.
        if (!ch || ch->stopped) return false;
        ch->started = true;
        ch->paused = false;
        return true;
    }
    void Pause(AudioChannelHandle c) override {
        if (Channel* ch = Find(c)) ch->paused = true;
    }
    void Stop(AudioChannelHandle c) override {
        if (Channel* ch = Find(c)) ch->stopped = true;
    }
    void SetVolume(AudioChannelHandle c, int volume) override {
        if (Channel* ch = Find(c)) {
            ch->volume = volume;
            ch->volumes.push_back(volume);
        }
    }
    AudioChannelState IsActive(AudioChannelHandle c) override {
        Channel* ch = Find(c);
        // Unknown, stopped, never started and finished channels all report AudioStopped. Looking
        // up finished adds a false entry for a handle not yet in the map.
        if (!ch || ch->stopped || !ch->started || finished[c]) return AudioStopped;
        return ch->paused ? AudioPaused : AudioPlaying;
    }
    // Sets the shared flag alone; the channels' own paused flags and IsActive are unaffected.
    void PauseAll() override { allPaused = true; }
    void StartAll() override { allPaused = false; }
    void Update() override { ++updates; }
    bool IsAudible() const override { return false; }

    // The pointer holds until the next GetChannel, which may move the vector's elements.
    Channel* Find(AudioChannelHandle c) {
        if (c == 0 || c > channels.size()) return nullptr;
        return &channels[c - 1];
    }

    std::vector<std::string> samples;
    std::vector<std::string> musics;
    std::vector<Channel> channels;
    std::map<AudioChannelHandle, bool> finished;  // tests end a sound by setting it
    int maxPlaybacksAsked = 0;
    bool allPaused = false;
    int updates = 0;
};
