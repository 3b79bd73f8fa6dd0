// The sound manager on a fake backend (list loading, fades, sound off, stops), and once on the
// real SDL2_mixer with SDL's dummy audio driver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "engine/sound_manager.h"
#include "support/fake_audio.h"

namespace {

// Feeds the sound manager a sound list and file contents from memory and reads volumes and channel
// states back from a fake backend. A test fills list and files, calls LoadAll, starts sounds and
// then drives them with Update, which applies fades and options and removes what has ended. The
// file and options callbacks read the fixture's members when called, so changes made after SetUp
// still count. Instances are deleted inside Update, so tests that outlast one hold it by a weak
// handle. The mixer tests at the end use the real backend without this fixture and skip when no
// audio device opens.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto fake = std::make_unique<CFakeAudio>();
        // The manager takes over the backend, so this plain pointer is valid only as long as the
        // manager lives.
        audio = fake.get();
        manager = std::make_unique<CSoundManager>(std::move(fake));
        SoundFileSource files;
        files.readText = [this](const std::string& name) {
            return name == "Gonfig\\sounds.lst" ? list : std::string();
        };
        files.readBytes = [this](const std::string& name, std::vector<uint8_t>* bytes) {
            // The local file source is also called files, so the member has to be reached through
            // this.
            auto it = this->files.find(name);
            if (it == this->files.end()) return false;
            bytes->assign(it->second.begin(), it->second.end());
            return true;
        };
        manager->SetFileSource(files);
        manager->SetOptionsSource([this] { return options; });
    }
    // Loads the whole list; returns the results of LoadSoundList in order.
    std::vector<int> LoadAll() {
        // LoadSoundList handles one section mark or one entry per call and returns a negative
        // number at the end. The limit of 100 calls keeps a list that never ends from hanging the
        // test.
        manager->Init(nullptr);
        std::vector<int> results;
        for (int i = 0; i < 100; ++i) {
            results.push_back(manager->LoadSoundList());
            if (results.back() < 0) break;
        }
        return results;
    }
    // Channel volumes run from 0 to 1000, ten times the list's 0 to 100. The instance must still
    // be alive.
    int VolumeOf(SoundInstance* inst) { return audio->Find(inst->channel)->volume; }

    CFakeAudio* audio = nullptr;
    std::unique_ptr<CSoundManager> manager;
    std::string list;
    std::map<std::string, std::string> files;
    SoundOptions options;
};

TEST_F(SoundManagerTest, ListLoading) {
    // An entry is a name, a file, the fade-in in seconds, two more numbers and the volume. The
    // braces switch between music and sounds for the entries that follow.
    list =
        "{MUSICS} theme m.ogg 1.5 0 0 80 tracker song.mo3 0 0 0 50\n"
        "{SOUNDS} click c.wav 0 1 2 90 gone missing.wav 0 0 0 10 broken b.wav 0 0 0 10\n"
        "click c2.wav 0 0 0 40";
    files = {{"Sounds\\m.ogg", "OGG"},
             {"Sounds\\song.mo3", "MO3"},
             {"Sounds\\c.wav", "WAV1"},
             {"Sounds\\b.wav", "BAD"},
             {"Sounds\\c2.wav", "WAV2"}};
    const std::vector<int> results = LoadAll();
    // {MUSICS}, theme, tracker, {SOUNDS}, click, gone (missing), broken (unreadable), click again,
    // end
    EXPECT_EQ(results, (std::vector<int>{0, 1, 2, 2, 3, 3, 3, 4, -1}));
    EXPECT_EQ(manager->LoadSoundList(), -1);  // stays exhausted

    ASSERT_EQ(manager->Samples().count("theme"), 1u);
    const SoundEntry& theme = manager->Samples().at("theme");
    EXPECT_EQ(theme.music, 1);
    EXPECT_EQ(theme.fadeIn, 1.5f);
    EXPECT_EQ(theme.volume, 80.0f);
    EXPECT_EQ(manager->Samples().at("click").music, 0);
    EXPECT_EQ(manager->Samples().at("click").volume, 40.0f);  // the later entry of the name
    EXPECT_EQ(manager->Samples().count("gone"), 0u);
    EXPECT_EQ(manager->Samples().count("broken"), 0u);
    EXPECT_EQ(manager->MusicModules().count("tracker"), 1u);
    EXPECT_EQ(manager->Samples().count("tracker"), 0u);
    EXPECT_EQ(audio->maxPlaybacksAsked, 100);

    // Two entries with the same name: the later one plays.
    SoundInstance* inst = manager->PlaySound("click");
    ASSERT_NE(inst, nullptr);
    // Sample handles of the fake start at 1, so the handle less one is the index into its list.
    EXPECT_EQ(audio->samples[audio->Find(inst->channel)->sample - 1], "WAV2");
    EXPECT_EQ(manager->PlaySound("tracker"), nullptr);  // modules are never played
    EXPECT_EQ(manager->PlaySound("gone"), nullptr);
}

TEST_F(SoundManagerTest, ListEndingEarlyOrWithBlanksEndsTheLoading) {
    const char* lists[] = {"{SOUNDS} a a.wav 0 0", "{SOUNDS} a a.wav 0 0 0 10 \n\n  ", "",
                           "   \r\n"};
    for (const char* l : lists) {
        SCOPED_TRACE(l);
        // Builds a new manager for each list, because one that has reached its end keeps returning
        // -1. The list and files are then set again for the new callbacks to read.
        SetUp();
        list = l;
        files = {{"Sounds\\a.wav", "WAV"}};
        const std::vector<int> results = LoadAll();
        ASSERT_FALSE(results.empty());
        EXPECT_EQ(results.back(), -1);
        // At most three calls are needed: the section mark, one entry and the end.
        EXPECT_LE(results.size(), 3u);
    }
}

TEST_F(SoundManagerTest, PlayingBeforeLoadingOrWithoutInitReturnsNull) {
    EXPECT_EQ(manager->PlaySound("click"), nullptr);
    EXPECT_EQ(manager->PlayLoop("click", 1), nullptr);
    // Update can be called before Init and still reports 1.
    EXPECT_EQ(manager->Update(0.1f), 1);
}

TEST_F(SoundManagerTest, FadeInReachesHalfVolumeAtHalfTime) {
    list = "{SOUNDS} s s.wav 1 0 0 80";
    files = {{"Sounds\\s.wav", "WAV"}};
    LoadAll();
    SoundInstance* inst = manager->PlaySound("s");
    ASSERT_NE(inst, nullptr);
    manager->Update(0.25f);
    manager->Update(0.25f);
    EXPECT_FLOAT_EQ(inst->elapsed, 0.5f);
    EXPECT_EQ(VolumeOf(inst), 400);  // 80 x 0.5 x 10
    // Elapsed time is now 1.5 s, past the fade-in of 1 s. The factor stops at 1, so the volume is
    // 800 and not 1200.
    manager->Update(1.0f);
    EXPECT_EQ(VolumeOf(inst), 800);
    // The options are asked for again in each update, so a running sound follows the change at
    // once: 80 * 0.5 * 10 = 400.
    options.soundVolume = 0.5f;
    manager->Update(0.1f);
    EXPECT_EQ(VolumeOf(inst), 400);
}

TEST_F(SoundManagerTest, FadeOutJumpsToFullFallsToZeroThenStops) {
    list = "{SOUNDS} s s.wav 0 0 0 50";
    files = {{"Sounds\\s.wav", "WAV"}};
    LoadAll();
    CWeakHandle<SoundInstance> held(manager->PlayLoop("s", 1));
    manager->Update(0.0f);
    // Copied now because the instance is gone by the time its channel is checked for having
    // stopped.
    const AudioChannelHandle channel = held->channel;
    EXPECT_EQ(VolumeOf(held.Get()), 500);
    manager->FadeOut(held.Get(), 2.0f);
    std::vector<int> volumes;
    // Eight updates of 0.25 s use up the fade of 2 s and the next one removes the instance. Ten
    // are enough, and the loop ends early once the handle is empty.
    for (int i = 0; i < 10 && held; ++i) {
        manager->Update(0.25f);
        // The update may just have deleted the instance, so the handle is checked again before its
        // volume is read.
        if (held) volumes.push_back(VolumeOf(held.Get()));
    }
    ASSERT_GE(volumes.size(), 8u);
    EXPECT_EQ(volumes[0], 875);  // 1.75 / 2 x 100: the fade starts near 100, not at 50
    for (std::size_t i = 1; i < volumes.size(); ++i) EXPECT_LE(volumes[i], volumes[i - 1]);
    EXPECT_EQ(volumes.back(), 0);
    EXPECT_FALSE(held);  // stopped and removed
    EXPECT_TRUE(audio->Find(channel)->stopped);
    EXPECT_EQ(manager->InstanceCount(), 0);
}

TEST_F(SoundManagerTest, FadeLandingExactlyOnZeroStillStops) {
    list = "{SOUNDS} s s.wav 0 0 0 50";
    files = {{"Sounds\\s.wav", "WAV"}};
    LoadAll();
    CWeakHandle<SoundInstance> held(manager->PlayLoop("s", 1));
    manager->Update(0.0f);
    manager->FadeOut(held.Get(), 1.0f);
    manager->Update(0.5f);
    manager->Update(0.5f);  // fade left exactly 0
    ASSERT_TRUE(held);
    // Reaching zero only requests the stop. The instance stays for the rest of this update and is
    // removed by the next one.
    EXPECT_EQ(held->stopRequested, 1);
    manager->Update(0.5f);
    EXPECT_FALSE(held);
}

TEST_F(SoundManagerTest, SoundOffSilencesButKeepsPlaying) {
    list = "{MUSICS} m m.ogg 0 0 0 60 {SOUNDS} s s.wav 0 0 0 100";
    files = {{"Sounds\\m.ogg", "OGG"}, {"Sounds\\s.wav", "WAV"}};
    LoadAll();
    SoundInstance* music = manager->PlayLoop("m", 1);
    SoundInstance* sound = manager->PlayLoop("s", 1);
    options.musicVolume = 0.5f;
    manager->Update(0.1f);
    // The music volume option scales music alone: 60 * 0.5 * 10 = 300, while the sound stays at
    // 100 * 10 = 1000.
    EXPECT_EQ(VolumeOf(music), 300);
    EXPECT_EQ(VolumeOf(sound), 1000);
    // Sound off sets the volumes to 0 but stops no channel, so both loops are still there to
    // return to their old volumes when it is switched back on.
    options.soundOff = 1;
    manager->Update(0.1f);
    EXPECT_EQ(VolumeOf(music), 0);
    EXPECT_EQ(VolumeOf(sound), 0);
    EXPECT_EQ(manager->InstanceCount(), 2);
    EXPECT_FALSE(audio->Find(music->channel)->stopped);
    options.soundOff = 0;
    manager->Update(0.1f);
    EXPECT_EQ(VolumeOf(music), 300);
    EXPECT_EQ(VolumeOf(sound), 1000);
}

TEST_F(SoundManagerTest, PauseResumeStopAndNullArguments) {
    list = "{SOUNDS} s s.wav 0 0 0 100";
    files = {{"Sounds\\s.wav", "WAV"}};
    LoadAll();
    // Callers may pass a null instance to any of these calls. FadeOut returns nothing to check, so
    // for it the test is that the call comes back.
    EXPECT_EQ(manager->Stop(nullptr), nullptr);
    EXPECT_EQ(manager->Pause(nullptr), nullptr);
    EXPECT_EQ(manager->Resume(nullptr), nullptr);
    manager->FadeOut(nullptr, 1.0f);

    CWeakHandle<SoundInstance> loop(manager->PlayLoop("s", 1));
    ASSERT_TRUE(loop);
    EXPECT_EQ(loop->name, "s");
    manager->Update(0.1f);
    CFakeAudio::Channel* ch = audio->Find(loop->channel);
    EXPECT_TRUE(ch->loop);
    EXPECT_TRUE(ch->started);
    EXPECT_EQ(manager->Pause(loop.Get()), loop.Get());
    manager->Update(0.1f);
    EXPECT_TRUE(ch->paused);
    EXPECT_TRUE(loop);  // a paused channel is active
    manager->Resume(loop.Get());
    manager->Update(0.1f);
    EXPECT_FALSE(ch->paused);
    // Stop returns null, where Pause returns the instance. The instance itself is removed in the
    // following update.
    EXPECT_EQ(manager->Stop(loop.Get()), nullptr);
    manager->Update(0.1f);
    EXPECT_FALSE(loop);

    // A one-shot sound that ends is removed in the next update.
    CWeakHandle<SoundInstance> shot(manager->PlaySound("s"));
    manager->Update(0.1f);
    EXPECT_FALSE(audio->Find(shot->channel)->loop);
    // Makes the fake report the channel as ended. The channel has to be read from the instance
    // before the update that deletes it.
    audio->finished[shot->channel] = true;
    manager->Update(0.1f);
    EXPECT_FALSE(shot);

    manager->PauseOutput();
    EXPECT_TRUE(audio->allPaused);
    manager->StartOutput();
    EXPECT_FALSE(audio->allPaused);
}

// ---- the real mixer on SDL's dummy driver ----

std::vector<uint8_t> ToneWav(int samples) {
    // Builds a mono 16-bit WAV in memory, so the mixer tests need no sound file. Numbers are
    // written byte by byte, lowest first, whatever the byte order of the machine.
    std::vector<uint8_t> w;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) w.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        w.push_back(static_cast<uint8_t>(v));
        w.push_back(static_cast<uint8_t>(v >> 8));
    };
    const uint32_t dataBytes = static_cast<uint32_t>(samples) * 2;
    w.insert(w.end(), {'R', 'I', 'F', 'F'});
    // The size leaves out the first 8 bytes of the 44-byte header. For 2205 samples the data is
    // 4410 bytes and this field 4446.
    put32(36 + dataBytes);
    w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    put16(1);
    put16(1);
    put32(22050);
    put32(44100);
    put16(2);
    put16(16);
    w.insert(w.end(), {'d', 'a', 't', 'a'});
    put32(dataBytes);
    // The peak of 8000 lies well inside the 16-bit range, so the cast cannot overflow.
    for (int i = 0; i < samples; ++i)
        put16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.1))));
    return w;
}

TEST(MixerAudio, PlaybacksAndGenerationCheckedHandles) {
    std::unique_ptr<IAudioBackend> audio = CreateAudioBackend();
    ASSERT_NE(audio, nullptr);
    // Long enough that no playback should end by itself while its state is being checked.
    const std::vector<uint8_t> wav = ToneWav(22050 * 5);  // five seconds
    const AudioSampleHandle sample = audio->LoadSample(wav.data(), wav.size(), 100);
    if (!sample) GTEST_SKIP() << "no audio device, not even the dummy driver";
    EXPECT_EQ(audio->LoadSample("nonsense", 8, 100), 0u);

    // At least 100 simultaneous playbacks of one sample.
    std::vector<AudioChannelHandle> channels;
    for (int i = 0; i < 100; ++i) {
        const AudioChannelHandle c = audio->GetChannel(sample);
        ASSERT_NE(c, 0u) << i;
        audio->SetVolume(c, 500);
        ASSERT_TRUE(audio->Play(c)) << i;
        channels.push_back(c);
    }
    // All 100 playbacks asked for at loading are taken, so the next request returns 0 instead of
    // taking one from a playing sound.
    EXPECT_EQ(audio->GetChannel(sample), 0u);  // the sample's limit
    for (AudioChannelHandle c : channels) EXPECT_EQ(audio->IsActive(c), AudioPlaying);

    audio->Pause(channels[0]);
    EXPECT_EQ(audio->IsActive(channels[0]), AudioPaused);
    audio->PauseAll();
    audio->StartAll();
    EXPECT_EQ(audio->IsActive(channels[0]), AudioPaused);  // stays individually paused
    // Play on a paused channel resumes it with the same handle.
    EXPECT_TRUE(audio->Play(channels[0]));
    EXPECT_EQ(audio->IsActive(channels[0]), AudioPlaying);

    const AudioChannelHandle old = channels[1];
    audio->Stop(old);
    EXPECT_EQ(audio->IsActive(old), AudioStopped);
    // The stop gave back one of the 100 places, so a channel is available again. It comes with a
    // different handle, which lets the old one be told apart.
    const AudioChannelHandle fresh = audio->GetChannel(sample);
    ASSERT_NE(fresh, 0u);
    EXPECT_NE(fresh, old);
    audio->Play(fresh);
    // The spent handle acts on nothing, even where its slot and mixing channel were reused.
    audio->Stop(old);
    audio->Pause(old);
    audio->SetVolume(old, 0);
    EXPECT_EQ(audio->IsActive(fresh), AudioPlaying);
    EXPECT_EQ(audio->IsActive(old), AudioStopped);
    EXPECT_FALSE(audio->Play(old));
    EXPECT_EQ(audio->IsActive(0), AudioStopped);

    // This list still contains the spent handle, which must leave the fresh channel alone, so that
    // one is stopped separately.
    for (AudioChannelHandle c : channels) audio->Stop(c);
    audio->Stop(fresh);
    EXPECT_EQ(audio->IsActive(fresh), AudioStopped);
}

TEST(MixerAudio, SoundManagerOnTheMixer) {
    CSoundManager manager;
    const std::vector<uint8_t> wav = ToneWav(2205);
    SoundFileSource files;
    files.readText = [](const std::string&) {
        return std::string("{SOUNDS} beep beep.wav 0 0 0 100 song x.mo3 0 0 0 50");
    };
    files.readBytes = [&](const std::string& name, std::vector<uint8_t>* bytes) {
        if (name == "Sounds\\beep.wav")
            *bytes = wav;
        else if (name == "Sounds\\x.mo3")
            bytes->assign(64, 7);  // not a module the mixer reads
        else
            return false;
        return true;
    };
    manager.SetFileSource(files);
    manager.Init(nullptr);
    // Runs until the negative result that marks the end. The unreadable module must not end the
    // loading early.
    while (manager.LoadSoundList() >= 0) {}
    EXPECT_EQ(manager.MusicModules().count("song"), 0u);  // skipped quietly
    if (manager.Samples().empty()) GTEST_SKIP() << "no audio device";
    CWeakHandle<SoundInstance> beep(manager.PlaySound("beep"));
    ASSERT_TRUE(beep);
    // A step of zero keeps the beep of 0.1 s from being moved on before its state is read.
    manager.Update(0.0f);
    EXPECT_EQ(manager.Backend()->IsActive(beep->channel), AudioPlaying);
    manager.Stop(beep.Get());
    // Stop alone does not empty the handle. The update after it removes the instance.
    manager.Update(0.0f);
    EXPECT_FALSE(beep);
}

}  // namespace
