#pragma once

#include <string>

namespace testing_support {

// A folder of this test process's own under the system temp folder, "metrodrive-LABEL-PID",
// emptied when made and removed with all in it when done.
class TempDir {
public:
    explicit TempDir(const std::string& label);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // The file's full path.
    std::string Write(const std::string& name, const std::string& text) const;

private:
    std::string path_;
};

}  // namespace testing_support
