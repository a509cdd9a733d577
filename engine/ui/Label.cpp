#include "engine/ui/Label.h"

#include "engine/data/Strings.h"

namespace engine {

void Label::SetKey(const std::string& newKey) {
    key = newKey;
    keyRevision_ = -1;
    Refresh();
}

void Label::OnEnable() {
    Refresh();
}

void Label::OnUpdate() {
    Refresh();
}

void Label::Refresh() {
    if (key.empty() || (keyRevision_ == Strings::Revision() && shownKey_ == key)) {
        return;
    }
    text = Strings::Text(key);
    keyRevision_ = Strings::Revision();
    shownKey_ = key;
}

}  // namespace engine
