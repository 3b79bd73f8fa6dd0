/*
 * Holds the one installed set of level callbacks and calls through it, falling back to zeros when
 * the flask callback is empty.
 */
#include "player/level_services.h"

namespace {
LevelServices& Services() {
    // Created on first use and never deleted, so it stays usable while other static objects are
    // being destroyed.
    static LevelServices* services = new LevelServices;
    return *services;
}
}  // namespace

void SetLevelServices(LevelServices services) {
    Services() = std::move(services);
}

const LevelServices& GetLevelServices() {
    return Services();
}

FlaskParams CurrentFlaskParams() {
    const LevelServices& services = Services();
    return services.flaskParams ? services.flaskParams() : FlaskParams{};
}
