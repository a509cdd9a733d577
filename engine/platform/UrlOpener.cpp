#include "engine/platform/UrlOpener.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>

#include <fmt/format.h>

#include "engine/core/Log.h"

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace engine {

namespace {

bool headless = true;
std::vector<std::string> opened;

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

#ifndef __EMSCRIPTEN__
std::vector<pid_t> children;

void ReapFinishedChildren() {
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [](pid_t pid) {
                                      int status = 0;
                                      return waitpid(pid, &status, WNOHANG) != 0;
                                  }),
                   children.end());
}
#endif

}  // namespace

std::optional<std::string> UrlOpener::Clean(const std::string& url) {
    const std::size_t colon = url.find("://");
    if (colon == std::string::npos) {
        return std::nullopt;
    }
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Starting with the scheme, the URL never begins with "-", so no program reads it as an
    // option.
    if (scheme != "http" && scheme != "https") {
        return std::nullopt;
    }
    const std::size_t hostStart = colon + 3;
    const std::size_t hostEnd = std::min(url.find_first_of("/?#", hostStart), url.size());
    const std::string authority = url.substr(hostStart, hostEnd - hostStart);
    // host[:port] only: no user part (a "trusted.example@elsewhere" disguise), letters, digits,
    // dots and hyphens, or a bracketed IPv6 address.
    std::string host = authority;
    std::string port;
    if (!authority.empty() && authority[0] == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string::npos) {
            return std::nullopt;
        }
        host = authority.substr(0, close + 1);
        const std::string rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':') {
                return std::nullopt;
            }
            port = rest.substr(1);
        }
        if (!std::all_of(host.begin() + 1, host.end() - 1, [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
            })) {
            return std::nullopt;
        }
    } else {
        const std::size_t portColon = authority.find(':');
        if (portColon != std::string::npos) {
            host = authority.substr(0, portColon);
            port = authority.substr(portColon + 1);
        }
        if (host.empty() || host[0] == '-' || host[0] == '.' ||
            !std::all_of(host.begin(), host.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
            })) {
            return std::nullopt;
        }
    }
    if (host.empty() || (authority.find(':') != std::string::npos && authority.back() == ':')) {
        return std::nullopt;
    }
    if (!port.empty() &&
        (port.size() > 5 ||
         !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
         std::stoi(port) == 0 || std::stoi(port) > 65535)) {
        return std::nullopt;
    }
    std::string out = url.substr(0, hostEnd);
    for (std::size_t i = hostEnd; i < url.size(); ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (c <= 0x20 || c == 0x7f) {
            return std::nullopt;  // spaces and control characters: no clean parse
        }
        if (c == '%') {
            if (i + 2 >= url.size() || !std::isxdigit(static_cast<unsigned char>(url[i + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(url[i + 2]))) {
                return std::nullopt;
            }
            out += url[i];
            continue;
        }
        // Characters a shell or a helper script could give a meaning to are sent encoded, as
        // are bytes outside ASCII; the browser decodes them back.
        if (c >= 0x80 || std::strchr("`\"'|$();&<>\\^{}", c) != nullptr) {
            out += fmt::format("%{:02X}", c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool UrlOpener::IsAllowed(const std::string& url) {
    return Clean(url).has_value();
}

bool UrlOpener::Open(const std::string& link) {
    const std::optional<std::string> clean = Clean(link);
    if (!clean) {
        Log::Warning(fmt::format(
            "Refused to open URL \"{}\": only http and https links that parse cleanly (a plain "
            "host, no spaces or control characters) are opened",
            Printable(link)));
        return false;
    }
    const std::string& url = *clean;
    Log::Info("Open URL: " + url);
    opened.push_back(url);
    if (headless) {
        return true;
    }
#ifdef __EMSCRIPTEN__
    // In the browser: a new tab. The URL is a string handed to window.open, never script; the
    // tap that led here lets the browser open it.
    EM_ASM(
        {
            var tab = window.open(UTF8ToString($0), '_blank');
            if (tab) {
                tab.opener = null;
            }
        },
        url.c_str());
    return true;
#else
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
#endif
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
