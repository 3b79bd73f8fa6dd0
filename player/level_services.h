// What the player record takes from the level table, which lives in the layer above the player
// data: the current level's flask parameters and the start-level rule for a profile just read
// from the storage. The level data installs both at start-up (RegisterLevelObjects,
// level/level_objects.h). Until then the flask parameters read as 0, as for a level the table
// lacks, and a profile keeps the level it was stored with.
#pragma once

#include <functional>

class CPlayerProfile;

/// The two gameplay parameters of the current level, at the live difficulty, that the progress
/// flask uses.
struct FlaskParams {
    float incKolba = 0.0f;    ///< INC_KOLBA: the flask value from which no segment is added
    float scoreLevel = 0.0f;  ///< SCORE_LEVEL: progress per unit of a burst's amount
};

struct LevelServices {
    /// The flask parameters of the current level (CPlayerProfile::AddProgress).
    std::function<FlaskParams()> flaskParams;
    /// Runs on a profile just read from the storage (CPlayerProfile::Read).
    std::function<void(CPlayerProfile& profile)> profileRead;
};

/// Installs the services (replacing earlier ones).
void SetLevelServices(LevelServices services);
/// The installed services; members are empty before SetLevelServices.
const LevelServices& GetLevelServices();

/// The flask parameters through the installed service; zeros without one.
FlaskParams CurrentFlaskParams();
