#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/audio/SoundClip.h"
#include "engine/data/FieldCodec.h"

namespace game {

// Sounds by clip name.
using SoundTable = std::map<std::string, std::shared_ptr<engine::SoundClip>>;

}  // namespace game

// Written as {"name": "sound:name", ...} for the console and inspector. It is filled from the
// sound folder, so a scene file or the console cannot set it.
template <>
struct engine::FieldCodec<game::SoundTable> {
    static std::string TypeName() { return "map<string, sound>"; }
    static void Read(game::SoundTable&, const nlohmann::json&, LoadContext&) {
        throw FieldError("is filled from the \"Sounds\" folder and cannot be set");
    }
    static nlohmann::json Write(const game::SoundTable& v) {
        nlohmann::json o = nlohmann::json::object();
        for (const auto& [name, clip] : v) {
            o[name] = FieldCodec<std::shared_ptr<SoundClip>>::Write(clip);
        }
        return o;
    }
};
