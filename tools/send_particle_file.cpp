// Hands a particle file name to the running game, as the effects artists' editor does: the
// game's particle editor mode (when it is the current mode) shows that file at once.
//     vl_send_particle_file "NativeFileSystem\work\spark.prs"
#include <cstdio>
#include <string>

#include "engine/application_window.h"
#include "platform/system.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <particle file name>\n", argv[0]);
        return 2;
    }
    const std::string name = argv[1];
    if (name.size() > CSingleInstance::kMaxCopyData) {
        std::fprintf(stderr, "the name is longer than %zu bytes\n", CSingleInstance::kMaxCopyData);
        return 2;
    }
    if (!CSingleInstance::SendCopyData(kSingleInstanceName, name)) {
        std::fprintf(stderr, "the game is not running\n");
        return 1;
    }
    return 0;
}
