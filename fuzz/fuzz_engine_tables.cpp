// Feeds arbitrary bytes to the engine's table readers: the font table and the text table (as
// UTF-16 text), the shake presets (8-bit text), the sound list, and the picture decoder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/font.h"
#include "engine/scene.h"
#include "engine/sound_manager.h"
#include "platform/audio.h"
#include "platform/image.h"
#include "platform/text_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring wide = Utf16LeBytesToWide(data, size);
    FontTables tables;
    ParseFontTable(wide, &tables);
    ParseTextTable(wide, &tables);

    const std::string narrow(reinterpret_cast<const char*>(data), size);
    CScene scene(narrow);
    scene.Shake(narrow.substr(0, 8));

    CSoundManager sounds(CreateSilentAudioBackend());
    SoundFileSource files;
    files.readText = [&](const std::string&) { return narrow; };
    files.readBytes = [](const std::string&, std::vector<uint8_t>* bytes) {
        bytes->assign(4, 1);
        return true;
    };
    sounds.SetFileSource(files);
    sounds.Init(nullptr);
    for (int i = 0; i < 10000 && sounds.LoadSoundList() >= 0; ++i) {}

    if (size < (1u << 16)) {
        DecodedImage image;
        DecodeImage(data, size, &image);
    }
    return 0;
}
