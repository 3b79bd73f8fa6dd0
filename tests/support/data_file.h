// Files of the demo data set as the build packed them into data.dat (the tests run in the build
// folder, beside it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/streams.h"

/// The whole archive file; empty when data.dat lacks it.
inline std::vector<uint8_t> ReadDataFile(const std::string& archiveName) {
    std::vector<unsigned char> bytes;
    if (!ReadArchiveFile(archiveName.c_str(), bytes)) return {};
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
