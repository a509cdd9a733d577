/*
 * Registers AudioPlayer's fields and operations under text names. Most entries pair a name with a
 * member pointer, but PlaySound is built by hand, since one entry has to choose between two
 * overloads by looking at its argument.
 */
#include "game/frontend/RegisterFrontendComponents.h"

#include <memory>
#include <string>

#include "engine/data/Registry.h"
#include "game/frontend/AudioPlayer.h"

namespace game {

namespace {

// PlaySound has a name form and a clip form; the console and bindings reach both under one
// name: "sound:NAME" (or null) is the clip form, any other text the name form.
engine::OperationInfo PlaySoundEitherForm() {
    return engine::OperationInfo{
        "PlaySound",
        {"string|sound"},
        [](engine::Component& c, const nlohmann::json& args, engine::LoadContext& ctx) {
            // The cast is unchecked, so this operation must only be called on an AudioPlayer.
            auto& player = static_cast<AudioPlayer&>(c);
            if (!args.is_array() || args.size() != 1) {
                throw engine::FieldError("takes 1 argument(s)");
            }
            const nlohmann::json& arg = args[0];
            // The prefix counts only at position 0: "sound:horn" is read as a clip, while "my
            // sound:horn" goes to the name form.
            const bool clipForm = arg.is_null() || (arg.is_string() &&
                                                    arg.get<std::string>().rfind("sound:", 0) == 0);
            if (clipForm) {
                std::shared_ptr<engine::SoundClip> clip;
                // The codec turns the reference, or null, into a clip pointer with the help of the
                // load context.
                engine::FieldCodec<std::shared_ptr<engine::SoundClip>>::Read(clip, arg, ctx);
                player.PlaySound(clip);
            } else {
                player.PlaySound(engine::detail::ReadArgument<std::string>(args, 0, ctx));
            }
            return nlohmann::json(nullptr);
        }};
}

}  // namespace

void RegisterFrontendComponents(engine::Registry& registry) {
    using A = AudioPlayer;
    auto audioPlayer = registry.Add<A>("AudioPlayer")
                           .Field("oneShotSoundsSource", &A::oneShotSoundsSource)
                           .Field("loopSoundSource", &A::loopSoundSource)
                           .Field("sources", &A::sources)
                           .Field("sounds", &A::sounds)
                           .Op("GetAllSounds", &A::GetAllSounds)
                           .Op("PlayLoopSound", &A::PlayLoopSound)
                           .Op("StopLoopSound", &A::StopLoopSound)
                           .Op("MuteSounds", &A::MuteSounds);
    // Added straight to the type's operation list, because the address of an overloaded method
    // does not say which form is meant.
    audioPlayer.info().operations.push_back(PlaySoundEitherForm());
}

}  // namespace game
