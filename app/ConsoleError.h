#pragma once

#include <stdexcept>
#include <string>

namespace app {

// A console command that cannot be carried out; its text becomes the answer's "error".
class ConsoleError : public std::runtime_error {
public:
    explicit ConsoleError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace app
