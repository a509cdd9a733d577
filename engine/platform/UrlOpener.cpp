#include "engine/platform/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {

namespace {

bool headless = true;
std::vector<std::string> opened;
std::vector<pid_t> children;

// For log lines: a refused URL may carry control characters that would forge log lines.
std::string Printable(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            out += fmt::format("\\x{:02x}", c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void ReapFinishedChildren() {
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [](pid_t pid) {
                                      int status = 0;
                                      return waitpid(pid, &status, WNOHANG) != 0;
                                  }),
                   children.end());
}

}  // namespace

bool UrlOpener::IsAllowed(const std::string& url) {
    const std::size_t colon = url.find("://");
    if (colon == std::string::npos) {
        return false;
    }
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme != "http" && scheme != "https") {
        return false;
    }
    const std::size_t host = colon + 3;
    if (host >= url.size() || url[host] == '/') {
        return false;
    }
    return std::none_of(url.begin(), url.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c <= 0x20 || c == 0x7f;
    });
}

bool UrlOpener::Open(const std::string& url) {
    if (!IsAllowed(url)) {
        Log::Warning(fmt::format(
            "Refused to open URL \"{}\": only http and https links without spaces or control "
            "characters are opened",
            Printable(url)));
        return false;
    }
    Log::Info("Open URL: " + url);
    opened.push_back(url);
    if (headless) {
        return true;
    }
    ReapFinishedChildren();
    // The URL is one argument of xdg-open, never a shell command line.
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::Warning(fmt::format("Could not start xdg-open for {}: {}", url, std::strerror(rc)));
        return true;
    }
    children.push_back(pid);
    return true;
}

void UrlOpener::SetHeadless(bool isHeadless) {
    headless = isHeadless;
}

bool UrlOpener::Headless() {
    return headless;
}

const std::vector<std::string>& UrlOpener::Opened() {
    return opened;
}

void UrlOpener::ClearOpened() {
    opened.clear();
}

}  // namespace engine
