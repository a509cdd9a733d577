#pragma once

#include <string>
#include <vector>

#include "engine/data/Strings.h"
#include "engine/ui/EngineText.h"
#include "engine/ui/Label.h"

namespace game {

// Texts the game's code writes into labels, from the string tables. A fixed text keeps its key,
// so the label follows a language change; a text with numbers in it is written once and the
// label's key dropped, so a language change cannot put the bare template back.
class GameText {
public:
    static std::string Text(const std::string& key) { return engine::Strings::Text(key); }
    static std::string Format(const std::string& key, const std::vector<std::string>& args) {
        return engine::Strings::Format(key, args);
    }
    template <class Widget>
    static void Show(Widget& widget, const std::string& key) {
        widget.SetKey(key);
    }
    template <class Widget>
    static void ShowFormat(Widget& widget, const std::string& key,
                           const std::vector<std::string>& args) {
        widget.key.clear();
        widget.text = Format(key, args);
    }
    template <class Widget>
    static void ShowPlain(Widget& widget, const std::string& text) {
        widget.key.clear();
        widget.text = text;
    }
};

}  // namespace game
