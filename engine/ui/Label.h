#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/KeyedText.h"
#include "engine/ui/TextAlignment.h"

namespace engine {

// A text widget of the UI toolkit. Its rectangle comes from the object's RectTransform.
class Label : public ComponentOf<Label> {
public:
    std::string text;
    // A string table key; when set, `text` is the key's text in the current language, looked
    // up again when enabled and after each language change. Code that writes `text` itself
    // leaves `key` empty (or calls SetKey).
    std::string key;
    glm::vec4 color{0.2f, 0.2f, 0.2f, 1};  // RGBA, alpha included
    int fontSize = 24;                     // reference pixels
    TextAlignment alignment = TextAlignment::MiddleCenter;
    // A drop shadow drawn under the text, down and to the right, so text over the moving world
    // stays readable; alpha 0 draws none.
    glm::vec4 shadow{0, 0, 0, 0};

    // Shows the key's text now and keeps it in the current language.
    void SetKey(const std::string& newKey);

    void OnEnable() override;
    void OnUpdate() override;

private:
    KeyedText keyed_;
};

}  // namespace engine
