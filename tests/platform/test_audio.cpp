// The audio backend on a machine without a sound device: it still comes up (silent) and keeps
// the sound library's own complaints off the terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/audio.h"

namespace {

// What the process writes to its standard error stream while `work` runs.
template <typename Work>
std::string StderrOf(Work work) {
    char path[] = "/tmp/vl_stderr_XXXXXX";
    const int file = mkstemp(path);
    if (file < 0) return "<no file>";
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(file, STDERR_FILENO);
    work();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::string text;
    lseek(file, 0, SEEK_SET);
    char buffer[512];
    for (ssize_t n; (n = read(file, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    close(file);
    unlink(path);
    return text;
}

// "alsa" is the driver that reports a missing card on its own; with a card (or a sound server)
// it opens quietly anyway, so the case holds on every machine.
TEST(Audio, OpeningWithoutADeviceIsQuiet) {
    for (const char* driver : {"alsa", "dummy"}) {
        SCOPED_TRACE(driver);
        setenv("SDL_AUDIODRIVER", driver, 1);
        std::unique_ptr<IAudioBackend> audio;
        const std::string printed = StderrOf([&] {
            audio = CreateAudioBackend();
            if (audio) audio->Update();
        });
        ASSERT_NE(audio, nullptr) << "the game plays on, silently when it must";
        EXPECT_EQ(printed, "");
        audio.reset();
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
