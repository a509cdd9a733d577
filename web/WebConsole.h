#pragma once

#include <sstream>
#include <string>

namespace app {

class Console;

// The automation console of the page, for its browser test and for debugging on a device: the
// page's Module.console("get /Cab#Train isBreak") runs one line and gives back its JSON answer.
// Only when the page was opened with ?console=1. Adds `rect PATH`: where a UI object is on the
// page, in CSS pixels from the top-left, so a test can tap it as a finger would.
class WebConsole {
public:
    // Answers go into `out`, which must be the stream the console writes to.
    WebConsole(Console& console, std::ostringstream& out);
    ~WebConsole();
    WebConsole(const WebConsole&) = delete;
    WebConsole& operator=(const WebConsole&) = delete;

    // The answers written since the last call, after running `line` (empty: none). A command that
    // needs frames answers on a later call, once the frames have run.
    std::string Run(const std::string& line);

private:
    Console& console_;
    std::ostringstream& out_;
};

}  // namespace app
