#include "engine/ui/EngineText.h"

#include "engine/data/Strings.h"

namespace engine {

void EngineText::SetKey(const std::string& newKey) {
    key = newKey;
    keyRevision_ = -1;
    Refresh();
}

void EngineText::OnEnable() {
    Refresh();
}

void EngineText::OnUpdate() {
    Refresh();
}

void EngineText::Refresh() {
    if (key.empty() || (keyRevision_ == Strings::Revision() && shownKey_ == key)) {
        return;
    }
    text = Strings::Text(key);
    keyRevision_ = Strings::Revision();
    shownKey_ = key;
}

}  // namespace engine
