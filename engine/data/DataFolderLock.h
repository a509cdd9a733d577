#pragma once

#include <string>

namespace engine {

// One copy of the game per data folder: an exclusive lock on "metrodrive.lock" inside it, held
// as long as the object lives and dropped by the system when the process ends, however it ends.
class DataFolderLock {
public:
    explicit DataFolderLock(const std::string& dataDir);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // True when this process holds the folder.
    bool Held() const { return fd_ >= 0; }
    // True when another process holds it (false when the lock file could not be made at all).
    bool HeldElsewhere() const { return heldElsewhere_; }

private:
    int fd_ = -1;
    bool heldElsewhere_ = false;
};

}  // namespace engine
