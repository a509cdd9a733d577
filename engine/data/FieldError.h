#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A value that does not fit its field (wrong JSON type, unknown reference). The scene loader and
// the console add where it came from (file and JSON path, or the command line).
class FieldError : public std::runtime_error {
public:
    explicit FieldError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace engine
