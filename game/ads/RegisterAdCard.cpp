/*
 * Adds AdCard to the registry in one chained call, each field under its member's own name and
 * Close as the one operation, so a new member stays unknown to the registry until it is listed
 * here.
 */
#include "game/ads/RegisterAdCard.h"

#include "engine/data/Registry.h"
#include "game/ads/AdCard.h"

namespace game {

void RegisterAdCard(engine::Registry& registry) {
    registry.Add<AdCard>("AdCard")
        .Field("card", &AdCard::card)
        .Field("titleLabel", &AdCard::titleLabel)
        .Field("countdownLabel", &AdCard::countdownLabel)
        .Field("closeLabel", &AdCard::closeLabel)
        .Field("banner", &AdCard::banner)
        .Field("isShowing", &AdCard::isShowing)
        .Field("shownFormat", &AdCard::shownFormat)
        .Field("timeLeft", &AdCard::timeLeft)
        .Field("bannerShown", &AdCard::bannerShown)
        .Op("Close", &AdCard::Close);
}

}  // namespace game
