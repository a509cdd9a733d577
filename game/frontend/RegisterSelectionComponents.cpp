/*
 * Registers the vehicle carousel, the loading screen, the scene-load button and the link button
 * under text names. Ordinary methods are bound by member pointer, while the two that return a
 * sequence go through Starter, which wraps a small function that starts the sequence on its own
 * component.
 */
#include "game/frontend/RegisterSelectionComponents.h"

#include "engine/data/Registry.h"
#include "game/frontend/LoadLevelOnClickAsync.h"
#include "game/frontend/LoadingScreen.h"
#include "game/frontend/MakeSelect.h"
#include "game/frontend/OpenUrl.h"

namespace game {

namespace {

// A sequence is started, not called: from the console or a binding,
// "LabelUpdate" and "LoadNewLevel" start the step chain the way the game does.
void StartLabelUpdate(LoadingScreen& screen) {
    // Here the first step runs on the screen itself, under the name that Hide stops, so Hide can
    // end it directly; a first step run by the button ends only when it wakes and sees the changed
    // labelChain.
    screen.StartSequence("LabelUpdate", screen.LabelUpdate());
}
void StartLoadNewLevel(LoadLevelOnClickAsync& button) {
    // Starts the load and its dots only: the check for an empty levelName and the advert belong to
    // OnClick.
    button.StartSequence("LoadNewLevel", button.LoadNewLevel());
}

// Builds an operation without arguments around a start function. T must be the type the operation
// is registered on, because the component is cast to it unchecked.
template <class T>
engine::OperationInfo Starter(const std::string& name, void (*start)(T&)) {
    return engine::OperationInfo{
        name, {}, [start](engine::Component& c, const nlohmann::json& args, engine::LoadContext&) {
            // Arguments must come as an empty array. A list of two is refused with "got 2", and a
            // value that is not an array is refused too, reported as 0.
            if (!args.is_array() || !args.empty()) {
                throw engine::FieldError(
                    fmt::format("takes 0 argument(s), got {}", args.is_array() ? args.size() : 0));
            }
            start(static_cast<T&>(c));
            // The caller gets null as soon as the sequence has been started, not when it ends.
            return nlohmann::json(nullptr);
        }};
}

}  // namespace

void RegisterSelectionComponents(engine::Registry& registry) {
    // maxIndex is worked out from items in OnCreate, so a value set before creation is
    // overwritten.
    registry.Add<MakeSelect>("MakeSelect")
        .Field("selectContainer", &MakeSelect::selectContainer)
        .Field("gameContainer", &MakeSelect::gameContainer)
        .Field("items", &MakeSelect::items)
        .Field("levelIndex", &MakeSelect::levelIndex)
        .Field("maxIndex", &MakeSelect::maxIndex)
        .Field("prevIndex", &MakeSelect::prevIndex)
        .Op("ShowSelect", &MakeSelect::ShowSelect)
        .Op("CloseSelect", &MakeSelect::CloseSelect)
        .Op("SwitchLeft", &MakeSelect::SwitchLeft)
        .Op("SwitchRight", &MakeSelect::SwitchRight)
        .Op("Load", &MakeSelect::Load)
        .Op("Close", &MakeSelect::Close);
    // The chain ends in info(), which gives access to the operation list that the hand-built entry
    // is pushed onto.
    registry.Add<LoadingScreen>("LoadingScreen")
        .Field("dontDestroy", &LoadingScreen::dontDestroy)
        .Field("loadingScreen", &LoadingScreen::loadingScreen)
        .Field("loadingLabel", &LoadingScreen::loadingLabel)
        .Field("labelPerfix", &LoadingScreen::labelPerfix)
        .Field("labelUpdateTime", &LoadingScreen::labelUpdateTime)
        .Field("isShown", &LoadingScreen::isShown)
        .Field("currentPoints", &LoadingScreen::currentPoints)
        .Field("maxPoints", &LoadingScreen::maxPoints)
        .Op("Show", &LoadingScreen::Show)
        .Op("Hide", &LoadingScreen::Hide)
        .info()
        .operations.push_back(Starter<LoadingScreen>("LabelUpdate", &StartLabelUpdate));
    registry.Add<LoadLevelOnClickAsync>("LoadLevelOnClickAsync")
        .Field("levelName", &LoadLevelOnClickAsync::levelName)
        .Op("OnClick", &LoadLevelOnClickAsync::OnClick)
        .info()
        .operations.push_back(Starter<LoadLevelOnClickAsync>("LoadNewLevel", &StartLoadNewLevel));
    registry.Add<OpenUrl>("OpenUrl")
        .Field("andoidURL", &OpenUrl::andoidURL)
        .Field("iosURL", &OpenUrl::iosURL)
        .Field("wp8URL", &OpenUrl::wp8URL)
        .Field("android", &OpenUrl::android)
        .Field("IOS", &OpenUrl::IOS)
        .Field("WP8", &OpenUrl::WP8)
        .Op("OnClick", &OpenUrl::OnClick);
}

}  // namespace game
