// Entry point: the game has no command-line options.
#include "engine/application_window.h"
#include "modes/game_modes.h"

int main() {
    RegisterGameObjectTypes();
    return RunGame(CreateGameModes, ConnectApplication);
}
