#pragma once
// A fresh per-user folder for tests that touch the player's files: points XDG_DATA_HOME at a
// new temporary folder for the fixture's lifetime and removes it afterwards.
#include <string>
#include <vector>

#include "platform/system.h"  // PathExists

class CTempPlayerHome {
public:
    CTempPlayerHome();
    ~CTempPlayerHome();
    CTempPlayerHome(const CTempPlayerHome&) = delete;
    CTempPlayerHome& operator=(const CTempPlayerHome&) = delete;

    /// The XDG_DATA_HOME folder.
    const std::string& Root() const { return root_; }
    /// Root() + "/Tolvarn/Vorlendaria".
    std::string GameFolder() const;
    /// Path of a file in the game folder.
    std::string File(const std::string& name) const { return GameFolder() + "/" + name; }

private:
    std::string root_;
    std::string previous_;
    bool hadPrevious_ = false;
};

/// Whole content of a file (empty when it cannot be read).
std::vector<unsigned char> ReadWholeFile(const std::string& path);
