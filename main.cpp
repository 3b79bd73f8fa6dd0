// Entry point: the game has no command-line options.
#include "engine/application_window.h"
#include "frontend/game_modes.h"

int main() { return RunGame(CreateGameModes); }
