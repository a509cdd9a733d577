#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

// One console line split into its verb and arguments. A token is a JSON string ("a b"), a JSON
// array or object ([1, 2]) or a run of non-space characters; a "#" that begins a token starts a
// comment (so "/Cab#Train" is a path, "# note" a comment).
struct ConsoleCommand {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;  // as written

    // Throws ConsoleError on an unterminated string or bracket. No tokens: blank or comment.
    static std::vector<std::string> Tokenize(const std::string& text);

    std::size_t count() const { return args.size(); }
    // A quoted argument decoded, any other as written (paths with spaces go in quotes).
    std::string Text(std::size_t index) const;
    // The argument as a JSON value; throws ConsoleError when it is none.
    nlohmann::json Value(std::size_t index) const;
    double Number(std::size_t index) const;
    long long Integer(std::size_t index) const;
    // Which of the words it is; throws ConsoleError naming them when none.
    std::size_t Choice(std::size_t index, const std::vector<std::string>& words) const;
};

}  // namespace app
