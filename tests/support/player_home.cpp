/*
 * Redirects the per-user data folder to a new temporary one and undoes this on destruction. The
 * variable belongs to the whole process, so nested fixtures must end in reverse order.
 */
#include "support/player_home.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

CTempPlayerHome::CTempPlayerHome() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vl_home_XXXXXX";
    if (char* made = ::mkdtemp(pattern.data())) root_ = made;
    // The flag tells a variable that was unset from one that was set but empty.
    if (const char* old = std::getenv("XDG_DATA_HOME")) {
        hadPrevious_ = true;
        previous_ = old;
    }
    ::setenv("XDG_DATA_HOME", root_.c_str(), 1);
}

CTempPlayerHome::~CTempPlayerHome() {
    if (hadPrevious_)
        ::setenv("XDG_DATA_HOME", previous_.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
}

std::string CTempPlayerHome::GameFolder() const {
    return root_ + "/Tolvarn/Vorlendaria";
}

std::vector<unsigned char> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>());
}
