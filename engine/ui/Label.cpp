/*
 * Polls key from OnUpdate, so language changes need no notification.
 */
#include "engine/ui/Label.h"

namespace engine {

void Label::SetKey(const std::string& newKey) {
    key = newKey;
    // Makes even an unchanged key overwrite text.
    keyed_.Forget();
    keyed_.Refresh(key, text);
}

void Label::OnEnable() {
    keyed_.Refresh(key, text);
}

void Label::OnUpdate() {
    keyed_.Refresh(key, text);
}

}  // namespace engine
