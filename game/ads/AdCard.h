#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Label.h"

namespace game {

// How the local ad service's ads look in the game: while an interstitial or a rewarded video is
// on screen, a full-screen card with a countdown and a close button; while the banner shows, a
// strip at the bottom centre, whose height the UI keeps free (UiSafeArea) so no control lies
// under it. The card only mirrors the service: how long an ad stays and how it
// ends is the service's configuration, and the console's `ad finish` and `ad close` act on the
// same ad. Closing the card before its countdown has run out closes the ad early (a rewarded video
// then pays nothing); closing it afterwards has the ad watched to the end.
//
// The countdown runs in real time (ads run while the game is paused) and lasts the service's
// showSeconds. Without a local ad service the card and the strip stay hidden. The card and the
// strip are objects of their own (children, say), since this component must keep running while
// they are hidden.
class AdCard : public engine::ComponentOf<AdCard> {
public:
    engine::Ref<engine::Object> card;  // full screen, with a button that takes every click
    engine::Ref<engine::Label> titleLabel;
    engine::Ref<engine::Label> countdownLabel;
    engine::Ref<engine::Label> closeLabel;  // the caption of the close button
    engine::Ref<engine::Object> banner;     // the strip

    bool isShowing = false;      // an ad is on the card
    std::string shownFormat;     // "interstitial" or "rewarded" while one shows
    double timeLeft = 0;         // seconds of the countdown
    bool bannerShown = false;    // the strip is shown
    bool stripReserved = false;  // the UI keeps the strip free (the banner shows or is on its way)

    void Close();

    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void ShowCard(const std::string& format, double seconds);
    void HideCard();
    void UpdateTexts();
    void ReserveStrip();
};

}  // namespace game
