#include "engine/data/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {

DataFolderLock::DataFolderLock(const std::string& dataDir) {
    const std::string path = dataDir + "/metrodrive.lock";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        // A folder we cannot write: the store reports its own failures; nothing to guard.
        Log::Warning(fmt::format("Cannot make the lock file {}: {}", path, std::strerror(errno)));
        return;
    }
    // flock, not fcntl locks: it belongs to this open file, so the store's own SQLite locks on
    // other files never release it.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        heldElsewhere_ = errno == EWOULDBLOCK;
        if (!heldElsewhere_) {
            Log::Warning(fmt::format("Cannot lock {}: {}", path, std::strerror(errno)));
        }
        close(fd);
        return;
    }
    fd_ = fd;
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

}  // namespace engine
