/*
 * Splits a console line into tokens and reads arguments from them as text, numbers or fixed words.
 * Tokens keep their quotes and brackets, so an argument is still raw JSON when Value parses it,
 * and Number and Integer build on Value. Bad input throws ConsoleError; an index past the
 * arguments throws std::out_of_range from at().
 */
#include "app/ConsoleCommand.h"

#include <cctype>

#include <fmt/format.h>

#include "app/ConsoleError.h"

namespace app {

namespace {

bool IsSpace(char c) {
    // isspace needs a value in unsigned char range, and plain char may be negative.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// End of the JSON string starting at text[pos] == '"' (one past the closing quote).
std::size_t StringEnd(const std::string& text, std::size_t pos) {
    for (std::size_t i = pos + 1; i < text.size(); ++i) {
        // A backslash hides the next character, so an escaped quote does not end the string.
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '"') {
            return i + 1;
        }
    }
    throw ConsoleError("unterminated string");
}

// End of the bracketed value starting at text[pos] ('[' or '{'), strings inside skipped.
std::size_t GroupEnd(const std::string& text, std::size_t pos) {
    // Holds the closers still expected. For [{}] it grows to ] then }, and empties at the last
    // bracket, where the index just past it is returned.
    std::vector<char> open;
    for (std::size_t i = pos; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // One less, because the loop's increment then moves past the closing quote.
            i = StringEnd(text, i) - 1;
        } else if (c == '[' || c == '{') {
            open.push_back(c == '[' ? ']' : '}');
        } else if (c == ']' || c == '}') {
            if (open.empty() || open.back() != c) {
                throw ConsoleError(fmt::format("unbalanced \"{}\"", c));
            }
            open.pop_back();
            if (open.empty()) {
                return i + 1;
            }
        }
    }
    throw ConsoleError(fmt::format("unclosed \"{}\"", text[pos]));
}

}  // namespace

std::vector<std::string> ConsoleCommand::Tokenize(const std::string& text) {
    std::vector<std::string> tokens;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (IsSpace(text[pos])) {
            ++pos;
            continue;
        }
        // A # starts a comment only where a token would begin; a#b stays one word.
        if (text[pos] == '#') {
            break;
        }
        std::size_t end = pos;
        if (text[pos] == '"') {
            end = StringEnd(text, pos);
        } else if (text[pos] == '[' || text[pos] == '{') {
            end = GroupEnd(text, pos);
        } else {
            while (end < text.size() && !IsSpace(text[end])) {
                ++end;
            }
        }
        // Bare words end at a space by themselves, so this catches text stuck to a closing quote
        // or bracket, such as [1]x.
        if (end < text.size() && !IsSpace(text[end])) {
            throw ConsoleError(
                fmt::format("expected a space after {}", text.substr(pos, end - pos)));
        }
        tokens.push_back(text.substr(pos, end - pos));
        pos = end;
    }
    return tokens;
}

std::string ConsoleCommand::Text(std::size_t index) const {
    const std::string& arg = args.at(index);
    if (!arg.empty() && arg[0] == '"') {
        return Value(index).get<std::string>();
    }
    return arg;
}

nlohmann::json ConsoleCommand::Value(std::size_t index) const {
    const std::string& arg = args.at(index);
    // With exceptions off, a parse failure comes back as a discarded value.
    nlohmann::json value = nlohmann::json::parse(arg, nullptr, false);
    if (value.is_discarded()) {
        throw ConsoleError(fmt::format("argument {} ({}) is not a JSON value (text goes in quotes)",
                                       index + 1, arg));
    }
    return value;
}

double ConsoleCommand::Number(std::size_t index) const {
    const nlohmann::json value = Value(index);
    if (!value.is_number()) {
        throw ConsoleError(fmt::format("argument {} ({}) is not a number", index + 1, args[index]));
    }
    return value.get<double>();
}

long long ConsoleCommand::Integer(std::size_t index) const {
    const nlohmann::json value = Value(index);
    // 3.0 is refused because it parses as floating point. An unsigned value over the signed
    // maximum, such as 9223372036854775808, is refused because a long long cannot hold it.
    if (!value.is_number_integer() ||
        (value.is_number_unsigned() && value.get<unsigned long long>() > 0x7fffffffffffffffULL)) {
        throw ConsoleError(
            fmt::format("argument {} ({}) is not a whole number", index + 1, args[index]));
    }
    return value.get<long long>();
}

std::size_t ConsoleCommand::Choice(std::size_t index, const std::vector<std::string>& words) const {
    const std::string arg = Text(index);
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == arg) {
            return i;
        }
    }
    // For the words show and hide the message ends in "must be show or hide".
    std::string list;
    for (const std::string& w : words) {
        list += list.empty() ? w : " or " + w;
    }
    throw ConsoleError(fmt::format("argument {} ({}) must be {}", index + 1, arg, list));
}

}  // namespace app
