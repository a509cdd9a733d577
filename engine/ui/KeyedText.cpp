/*
 * Remembers the key and language revision last looked up, so repeated calls return early until
 * either changes.
 */
#include "engine/ui/KeyedText.h"

#include "engine/data/Strings.h"

namespace engine {

void KeyedText::Refresh(const std::string& key, std::string& text) {
    // An empty key leaves hand-written text alone.
    if (key.empty() || (revision_ == Strings::Revision() && shownKey_ == key)) {
        return;
    }
    text = Strings::Text(key);
    revision_ = Strings::Revision();
    shownKey_ = key;
}

}  // namespace engine
