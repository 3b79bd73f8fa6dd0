// Other level services for the length of one test (player/level_services.h); the ones the test
// main installed come back afterwards.
#pragma once

#include <utility>

#include "player/level_services.h"

class CLevelServicesScope {
public:
    explicit CLevelServicesScope(LevelServices services) : saved_(GetLevelServices()) {
        SetLevelServices(std::move(services));
    }
    ~CLevelServicesScope() { SetLevelServices(std::move(saved_)); }
    CLevelServicesScope(const CLevelServicesScope&) = delete;
    CLevelServicesScope& operator=(const CLevelServicesScope&) = delete;

private:
    LevelServices saved_;
};
