#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/KeyedText.h"
#include "engine/ui/TextAlignment.h"

namespace engine {

// The engine's own text element, a second kind of label: the same look as Label, a distinct
// type because scenes and components address the two separately.
class EngineText : public ComponentOf<EngineText> {
public:
    std::string text;
    // A string table key; when set, `text` is the key's text in the current language, looked
    // up again when enabled and after each language change. Code that writes `text` itself
    // leaves `key` empty (or calls SetKey).
    std::string key;
    glm::vec4 color{1, 1, 1, 1};  // RGBA, alpha included
    int fontSize = 24;            // reference pixels
    TextAlignment alignment = TextAlignment::MiddleCenter;

    // Shows the key's text now and keeps it in the current language.
    void SetKey(const std::string& newKey);

    void OnEnable() override;
    void OnUpdate() override;

private:
    KeyedText keyed_;
};

}  // namespace engine
