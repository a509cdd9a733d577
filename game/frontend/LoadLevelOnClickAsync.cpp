#include "game/frontend/LoadLevelOnClickAsync.h"

#include <optional>

#include "engine/core/Engine.h"
#include "game/ads/AdsManager.h"
#include "game/frontend/LoadingScreen.h"

namespace game {

void LoadLevelOnClickAsync::OnClick() {
    if (levelName.empty()) {
        return;
    }
    // The load and the first dot step are under way before the advert is asked
    // for.
    StartSequence("LoadNewLevel", LoadNewLevel());
    AdsManager::ShowInterstitial(false, std::nullopt);
}

engine::Sequence LoadLevelOnClickAsync::LoadNewLevel() {
    engine::AsyncOperationPtr load = engine::Engine::Get().LoadSceneAsync(levelName);
    if (LoadingScreen* screen = LoadingScreen::Instance.Get()) {
        StartSequence("LabelUpdate", screen->LabelUpdate());
        co_await engine::WaitFor(load);
    }
}

}  // namespace game
