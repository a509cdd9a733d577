/*
 * Switches between sign nodes that differ by a language suffix. Show runs on enabling and again
 * when the strings' revision differs from the one it last saw; it gathers the variants below this
 * object, then activates those with the chosen name and hides the others.
 */
#include "game/world/StationSigns.h"

#include <cctype>
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/data/Strings.h"

namespace game {

void StationSigns::OnEnable() {
    Show();
}

void StationSigns::OnUpdate() {
    if (revision_ != engine::Strings::Revision()) {
        Show();
    }
}

void StationSigns::Show() {
    revision_ = engine::Strings::Revision();
    std::string language = engine::Strings::Language();
    std::string wanted = node;
    if (!language.empty() && language != engine::Strings::kFallbackLanguage) {
        language[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(language[0])));
        wanted += language;
    }
    // Every variant: the English node and the node with a two-letter suffix.
    std::vector<engine::Object*> variants;
    std::function<void(engine::Object&)> visit = [&](engine::Object& o) {
        for (const auto& child : o.children()) {
            const std::string& name = child->name();
            // With "Signs" as the node, "SignsRu" matches but "Signsru" and "SignsOld" don't. A
            // match isn't searched further; other children are, so variants may lie at different
            // depths.
            if (name == node || (name.size() == node.size() + 2 && name.rfind(node, 0) == 0 &&
                                 std::isupper(static_cast<unsigned char>(name[node.size()])))) {
                variants.push_back(child.get());
            } else {
                visit(*child);
            }
        }
    };
    visit(object());
    bool found = false;
    for (const engine::Object* v : variants) {
        found = found || v->name() == wanted;
    }
    // Without a variant for the language, the plain node's name is used.
    shown_ = found ? wanted : node;
    for (engine::Object* v : variants) {
        v->SetActive(v->name() == shown_);
    }
}

}  // namespace game
