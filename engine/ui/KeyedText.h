#pragma once

#include <string>

namespace engine {

// What a text widget keeps to show a string table key in the current language: the key's text is
// looked up again only when the key or the language changed since the last lookup.
class KeyedText {
public:
    // Writes the key's text into `text` when the key is set and the shown one is stale.
    void Refresh(const std::string& key, std::string& text);
    // The next Refresh looks the key up again.
    void Forget() { revision_ = -1; }

private:
    int revision_ = -1;  // the Strings revision the text was looked up at
    std::string shownKey_;
};

}  // namespace engine
