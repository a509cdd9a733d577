/*
 * Makes, fills and removes a scratch folder whose name holds the process id, which keeps test
 * processes running side by side apart.
 */
#include "support/TempDir.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

namespace testing_support {

TempDir::TempDir(const std::string& label)
    : path_((std::filesystem::temp_directory_path() /
             ("metrodrive-" + label + "-" + std::to_string(getpid())))
                .string()) {
    // A crashed run with the same pid may have left its files.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ignored;
    // With an error code this reports filesystem errors without throwing; an exception leaving a
    // destructor would end the process.
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& name, const std::string& text) const {
    const std::string file = path_ + "/" + name;
    std::ofstream(file) << text;
    return file;
}

}  // namespace testing_support
