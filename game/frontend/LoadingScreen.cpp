/*
 * Compares the engine's loading state with isShown every frame and calls Show or Hide only when
 * the two disagree, so each runs once per change. The dots come from a chain of one-step sequences
 * that share currentPoints and labelChain, and Hide breaks that chain and clears the count for the
 * next load.
 */
#include "game/frontend/LoadingScreen.h"

#include "engine/data/Strings.h"

#include "engine/core/Engine.h"

namespace game {

engine::Ref<LoadingScreen> LoadingScreen::Instance;

void LoadingScreen::OnCreate() {
    engine::Engine& e = engine::Engine::Get();
    if (dontDestroy) {
        e.DontDestroyOnLoad(object());
        // A later copy leaves Instance pointing at the first screen and destroys its own object.
        if (Instance && Instance.Get() != this) {
            e.Destroy(object());
        } else {
            Instance = this;
        }
    } else {
        Instance = this;
    }
    loadingScreen->SetActive(false);
    loadingLabel->text = Prefix();
}

void LoadingScreen::OnUpdate() {
    const bool loading = engine::Engine::Get().IsLoading();
    if (loading && !isShown) {
        Show();
    } else if (!loading && isShown) {
        Hide();
    }
}

void LoadingScreen::Show() {
    loadingScreen->SetActive(true);
    isShown = true;
    loadingLabel->text = Prefix();
}

void LoadingScreen::Hide() {
    loadingScreen->SetActive(false);
    isShown = false;
    loadingLabel->text = Prefix();
    currentPoints = 0;
    ++labelChain;
    StopSequence("LabelUpdate");
}

std::string LoadingScreen::Prefix() const {
    // A keyed label reads the prefix in the player's language; labelPerfix is the text otherwise.
    return loadingLabel->key.empty() ? labelPerfix : engine::Strings::Text(loadingLabel->key);
}

engine::Sequence LoadingScreen::LabelUpdate() {
    // The first step may run on another component (the button), which can outlive this screen.
    engine::Ref<LoadingScreen> self(this);
    const uint32_t chain = labelChain;
    co_await engine::WaitSeconds(labelUpdateTime);
    // The reference is tested first, because labelChain may only be read while this screen still
    // exists.
    if (!self || labelChain != chain) {
        co_return;
    }
    ++currentPoints;
    // With maxPoints 3 the count runs 1, 2, 3, adding a dot each time; at 4 it returns to 0 and
    // the bare prefix, so a full cycle takes four steps.
    if (currentPoints > maxPoints) {
        currentPoints = 0;
        loadingLabel->text = Prefix();
    } else {
        loadingLabel->text += ".";
    }
    StartSequence("LabelUpdate", LabelUpdate());
}

}  // namespace game
