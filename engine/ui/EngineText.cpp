/*
 * Compares key on each update, so a key assigned directly reaches text at the next one.
 */
#include "engine/ui/EngineText.h"

namespace engine {

void EngineText::SetKey(const std::string& newKey) {
    key = newKey;
    keyed_.Forget();
    keyed_.Refresh(key, text);
}

void EngineText::OnEnable() {
    keyed_.Refresh(key, text);
}

void EngineText::OnUpdate() {
    keyed_.Refresh(key, text);
}

}  // namespace engine
