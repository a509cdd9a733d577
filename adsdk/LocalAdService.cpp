/*
 * Imitates an ad SDK without a network: calls change the unit and showing records at once, while
 * outcomes are queued as closures and raised as events from BeginFrame, not inside the call that
 * caused them. The start must have been delivered before loads and new banners are accepted. A
 * full-screen ad goes from a load to ready, then to Show, which uses it up and takes the single
 * showing slot that interstitials and rewarded ads share; End frees the slot. Tokens tell a queued
 * end whether it still belongs to the ad on screen.
 */
#include "adsdk/LocalAdService.h"

#include <vector>

#include <fmt/format.h>

#include "adsdk/IdFormat.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace adsdk {

namespace {

// A load failure whose code the service has no name for.
constexpr int kUnnamedLoadErrorCode = -5209;

}  // namespace

// The seed fixes the sequence of draws, so the same seed with the same order of loads and the same
// settings gives the same results.
LocalAdService::LocalAdService(engine::Engine& engine, LocalAdServiceSettings settings,
                               std::uint64_t seed)
    : engine_(engine), settings_(std::move(settings)), random_(seed) {
    engine_.AddSystem(this);
    SetCurrent(this);
}

LocalAdService::~LocalAdService() {
    // The engine is touched only if it is still the living one; otherwise engine_ may refer to a
    // destroyed object. Comparing addresses does not use the object itself.
    if (engine::Engine::Exists() && &engine::Engine::Get() == &engine_) {
        engine_.RemoveSystem(this);
    }
}

const char* LocalAdService::FormatName(Format format) {
    switch (format) {
        case Format::Banner:
            return "banner";
        case Format::Interstitial:
            return "interstitial";
        case Format::Rewarded:
            return "rewarded";
    }
    return "banner";
}

AdInfo LocalAdService::InfoFor(Format format, const std::string& adUnitId,
                               const std::string& placement) const {
    // All four fields are strings filled in declaration order, so a swapped pair would still
    // compile.
    return AdInfo{adUnitId, FormatName(format), "Local", placement};
}

// Shifting 64 bits right by 11 leaves a value below 2^53, so the largest result is (2^53 - 1) /
// 2^53, just under 1. DrawLoadResult depends on 1 being out of reach.
double LocalAdService::Uniform() {
    // 53 random bits make a double in [0, 1) the same way on every platform.
    return static_cast<double>(random_() >> 11) * (1.0 / 9007199254740992.0);
}

// The map sorts by due time, then by queue order, so notifications due at the same moment go out
// in the order they were queued. The counter also keeps keys unique, so emplace cannot drop an
// entry.
void LocalAdService::Queue(double delaySeconds, std::string what, std::function<void()> deliver) {
    const double due = engine_.time().unscaledTime + delaySeconds;
    pending_.emplace(PendingKey{due, nextOrder_++}, Pending{std::move(what), std::move(deliver)});
}

void LocalAdService::BeginFrame() {
    const double now = engine_.time().unscaledTime;
    const std::uint64_t queuedBefore = nextOrder_;
    // Keys are gathered before any handler runs. A handler may queue something with delay 0, which
    // is due at once; it is not in this list and so waits for the next frame.
    std::vector<PendingKey> due;
    for (const auto& [key, pending] : pending_) {
        // Keys are sorted by time, so nothing after the first future entry can be due.
        if (key.first > now) {
            break;
        }
        if (key.second < queuedBefore) {
            due.push_back(key);
        }
    }
    for (const PendingKey& key : due) {
        auto it = pending_.find(key);
        if (it == pending_.end()) {
            continue;
        }
        // Taken out of the map before delivery, so the handler is free to queue more and a
        // throwing handler does not leave its entry behind to run again.
        Pending pending = std::move(it->second);
        pending_.erase(it);
        // A handler that throws must not take the frame (or the other notifications) with it.
        try {
            pending.deliver();
        } catch (const std::exception& e) {
            engine_.ReportHookError(nullptr, ("ad notification " + pending.what).c_str(), e.what());
        } catch (...) {
            engine_.ReportHookError(nullptr, ("ad notification " + pending.what).c_str(),
                                    "unknown error");
        }
    }
}

// --- start ------------------------------------------------------------------------------------

void LocalAdService::SetSdkKey(const std::string& sdkKey) {
    // Only stored here; InitializeSdk checks it, so the key has to be set before that call.
    sdkKey_ = sdkKey;
}

// Moves from idle to starting to initialized. A rejected key leaves both flags false, so a later
// call with a well-formed key can still start.
void LocalAdService::InitializeSdk() {
    if (starting_) {
        // The notification on its way reaches every handler subscribed by then.
        return;
    }
    if (initialized_) {
        // A backend made after the start (a later scene's) waits for this answer to set up.
        Queue(0, "SDK initialised", [this] {
            OnSdkInitializedEvent.Raise(SdkConfiguration{true, "ZZ"});
        });
        return;
    }
    if (!IsValidSdkKey(sdkKey_)) {
        // As a real service answers a bad key: the SDK never starts. The key itself stays out of
        // the log.
        keyRejected_ = true;
        engine::Log::Error(
            "Ad service: the SDK key is not 86 letters, digits or underscores; the SDK does not "
            "start");
        return;
    }
    keyRejected_ = false;
    starting_ = true;
    Queue(settings_.initSeconds, "SDK initialised", [this] {
        // Both flags change before the event is raised, so a handler can create banners or request
        // loads straight away.
        starting_ = false;
        initialized_ = true;
        OnSdkInitializedEvent.Raise(SdkConfiguration{true, "ZZ"});
    });
}

// Gate for loads and banner creation. The show calls do not pass through it: before the start no
// unit is ready, so they report AdNotReady instead.
bool LocalAdService::Started(const char* call, const std::string& adUnitId) const {
    if (!initialized_) {
        engine::Log::Warning(
            fmt::format("Ad service: {}(\"{}\") before the SDK started; ignored", call, adUnitId));
    }
    return initialized_;
}

// --- loads ------------------------------------------------------------------------------------

std::optional<AdError> LocalAdService::DrawLoadResult(const std::string& adUnitId) {
    // One draw per load, forced or not, so a forced failure does not shift later results.
    const double draw = Uniform();
    // An invalid id fails whatever the fill is, and returns before failNextLoad_ is cleared, so a
    // forced failure stays armed for the next load with a valid id.
    if (!IsValidAdUnitId(adUnitId)) {
        return AdError::Of(ErrorCode::InvalidAdUnitId, "no ad unit with this id");
    }
    // The draw lies in [0, 1) and the comparison is strict, so fill 1 succeeds on every unforced
    // draw and fill 0 on none. With fill 0.5, a draw of 0.3 loads and a draw of 0.5 fails.
    if (!failNextLoad_ && draw < settings_.fill) {
        return std::nullopt;
    }
    failNextLoad_ = false;
    LoadFailure kind = settings_.failure;
    if (kind == LoadFailure::Any) {
        constexpr LoadFailure kinds[] = {LoadFailure::NoFill, LoadFailure::NetworkError,
                                         LoadFailure::Unnamed};
        // The remainder picks one of the three concrete kinds: a generated 7 gives index 1,
        // NetworkError.
        kind = kinds[random_() % 3];
    }
    switch (kind) {
        case LoadFailure::NoFill:
            return AdError::Of(ErrorCode::NoFill, "no ad to show");
        case LoadFailure::NetworkError:
            return AdError::Of(ErrorCode::NetworkError, "the network request failed");
        default:
            return AdError::Of(kUnnamedLoadErrorCode, "the ad network reported an error");
    }
}

// Loads one full-screen unit; the first request for an id creates its record. The result is not
// drawn until CompleteLoad, so a change to the fill or a forced failure made while the load is
// under way still counts.
void LocalAdService::RequestLoad(Format format, const std::string& adUnitId) {
    Unit& unit = units_[{format, adUnitId}];
    // A repeated request joins the load under way, which raises one notification for both.
    if (unit.loading) {
        return;
    }
    if (unit.ready) {
        // Already holds an ad: it reports it again.
        Queue(0, fmt::format("{} loaded", FormatName(format)), [this, format, adUnitId] {
            const AdInfo info = InfoFor(format, adUnitId);
            (format == Format::Interstitial ? OnInterstitialLoadedEvent : OnRewardedAdLoadedEvent)
                .Raise(adUnitId, info);
        });
        return;
    }
    unit.loading = true;
    Queue(settings_.loadSeconds, fmt::format("{} load", FormatName(format)),
          [this, format, adUnitId] { CompleteLoad(format, adUnitId); });
}

void LocalAdService::CompleteLoad(Format format, const std::string& adUnitId) {
    Unit& unit = units_[{format, adUnitId}];
    // Cleared before the events are raised, so a load-failed handler can request the next load at
    // once instead of being turned away as a duplicate.
    unit.loading = false;
    const std::optional<AdError> error = DrawLoadResult(adUnitId);
    const bool interstitial = format == Format::Interstitial;
    if (error) {
        (interstitial ? OnInterstitialLoadFailedEvent : OnRewardedAdLoadFailedEvent)
            .Raise(adUnitId, *error);
        return;
    }
    // Set before the loaded event, so a handler that shows the ad right away finds it ready.
    unit.ready = true;
    (interstitial ? OnInterstitialLoadedEvent : OnRewardedAdLoadedEvent)
        .Raise(adUnitId, InfoFor(format, adUnitId));
}

void LocalAdService::LoadInterstitial(const std::string& adUnitId) {
    if (Started("LoadInterstitial", adUnitId)) {
        RequestLoad(Format::Interstitial, adUnitId);
    }
}

void LocalAdService::LoadRewardedAd(const std::string& adUnitId) {
    if (Started("LoadRewardedAd", adUnitId)) {
        RequestLoad(Format::Rewarded, adUnitId);
    }
}

// Looks up with find rather than [], so asking about an unknown id does not create a unit.
bool LocalAdService::IsInterstitialReady(const std::string& adUnitId) const {
    auto it = units_.find({Format::Interstitial, adUnitId});
    return it != units_.end() && it->second.ready;
}

bool LocalAdService::IsRewardedAdReady(const std::string& adUnitId) const {
    auto it = units_.find({Format::Rewarded, adUnitId});
    return it != units_.end() && it->second.ready;
}

// --- banner -----------------------------------------------------------------------------------

void LocalAdService::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    if (!Started("CreateBanner", adUnitId)) {
        return;
    }
    const UnitKey key{Format::Banner, adUnitId};
    // One banner per id, whatever its load state: a second creation would start a second refresh
    // chain beside the first.
    if (units_.count(key)) {
        engine::Log::Warning(
            fmt::format("Ad service: banner \"{}\" exists already; ignored", adUnitId));
        return;
    }
    // The banner starts hidden; ShowBanner can make it visible before its first load has finished.
    units_[key].position = position;
    units_[key].loading = true;
    Queue(settings_.loadSeconds, "banner load", [this, adUnitId] { LoadBanner(adUnitId); });
}

// One step of a banner's load chain: each run draws a result and queues its successor. With 30
// refresh seconds, a run at 0.5 is followed by one due at 30.5. An interval of 0 ends the chain.
void LocalAdService::LoadBanner(const std::string& adUnitId) {
    Unit& unit = units_[{Format::Banner, adUnitId}];
    const std::optional<AdError> error = DrawLoadResult(adUnitId);
    // A failed refresh does not take away the ad from an earlier load.
    unit.ready = unit.ready || !error;
    // Refreshes by itself whatever the result, as long as the refresh interval is set.
    unit.loading = settings_.refreshSeconds > 0;
    if (unit.loading) {
        Queue(settings_.refreshSeconds, "banner load", [this, adUnitId] { LoadBanner(adUnitId); });
    }
    if (error) {
        OnBannerAdLoadFailedEvent.Raise(adUnitId, *error);
    } else {
        OnBannerAdLoadedEvent.Raise(adUnitId, InfoFor(Format::Banner, adUnitId));
    }
}

void LocalAdService::SetBannerBackgroundColor(const std::string& adUnitId, const glm::vec4& rgba) {
    auto it = units_.find({Format::Banner, adUnitId});
    if (it == units_.end()) {
        engine::Log::Warning(fmt::format("Ad service: no banner \"{}\" to colour", adUnitId));
        return;
    }
    it->second.background = rgba;
}

void LocalAdService::ShowBanner(const std::string& adUnitId) {
    auto it = units_.find({Format::Banner, adUnitId});
    if (it == units_.end()) {
        engine::Log::Warning(fmt::format("Ad service: no banner \"{}\" to show", adUnitId));
        return;
    }
    it->second.visible = true;
}

void LocalAdService::HideBanner(const std::string& adUnitId) {
    auto it = units_.find({Format::Banner, adUnitId});
    if (it == units_.end()) {
        engine::Log::Warning(fmt::format("Ad service: no banner \"{}\" to hide", adUnitId));
        return;
    }
    it->second.visible = false;
}

// Reports the show/hide choice alone, not whether an ad has loaded.
bool LocalAdService::IsBannerVisible(const std::string& adUnitId) const {
    auto it = units_.find({Format::Banner, adUnitId});
    return it != units_.end() && it->second.visible;
}

// --- showing ----------------------------------------------------------------------------------

void LocalAdService::ShowInterstitial(const std::string& adUnitId, const std::string& placement,
                                      const std::string&) {
    Show(Format::Interstitial, adUnitId, placement);
}

void LocalAdService::ShowRewardedAd(const std::string& adUnitId, const std::string& placement,
                                    const std::string&) {
    Show(Format::Rewarded, adUnitId, placement);
}

// Tries to put a loaded ad on screen. Failures go out through the queue like successes, so the
// caller hears of them in a later delivery pass.
void LocalAdService::Show(Format format, const std::string& adUnitId,
                          const std::string& placement) {
    // Refers to an event member of the service, not to a local object, so the queued closure can
    // still use it after this call has returned.
    DisplayFailedEvent& failed = format == Format::Interstitial
                                     ? OnInterstitialAdFailedToDisplayEvent
                                     : OnRewardedAdFailedToDisplayEvent;
    const AdInfo info = InfoFor(format, adUnitId, placement);
    // endsShowing is true only for the ad that took the showing slot. The two early refusals must
    // leave the slot alone, as it may belong to another ad by the time they are delivered.
    auto reportFailure = [this, &failed, adUnitId, info](int code, bool endsShowing) {
        Queue(0, fmt::format("{} display failed", info.format),
              [this, &failed, adUnitId, info, code, endsShowing] {
                  if (endsShowing) {
                      showing_.reset();
                  }
                  failed.Raise(adUnitId, AdError::Of(code), info);
              });
    };
    // Tested before readiness, so the refused unit keeps its ad and a forced display failure stays
    // armed.
    if (showing_) {
        reportFailure(ErrorCode::FullscreenAdAlreadyShowing, false);
        return;
    }
    auto it = units_.find({format, adUnitId});
    if (it == units_.end() || !it->second.ready) {
        reportFailure(ErrorCode::AdNotReady, false);
        return;
    }
    // An ad is used up by the attempt, even one that fails to display; the unit needs a new load
    // before it can be shown again.
    it->second.ready = false;
    const bool fails = failNextDisplay_ || settings_.end == AdEnding::DisplayFailed;
    failNextDisplay_ = false;
    // The slot is taken at once, before any notification, so a second show in the same frame is
    // refused.
    showing_ = Showing{format, adUnitId, placement, ++nextToken_, fails};
    if (fails) {
        reportFailure(ErrorCode::DisplayFailed, true);
        return;
    }
    // Queued before the end, so even with showSeconds 0 the displayed event comes ahead of the
    // hidden one.
    if (format == Format::Rewarded) {
        Queue(0, "rewarded displayed",
              [this, adUnitId, info] { OnRewardedAdDisplayedEvent.Raise(adUnitId, info); });
    }
    // With Player no end is queued; the ad stays until FinishShownAd or CloseShownAd is called.
    if (settings_.end != AdEnding::Player) {
        ScheduleEnd(settings_.end, settings_.showSeconds);
    }
}

// Requires an ad in the showing slot. Suppose an ad has token 1 and its end is due in 2 seconds.
// If FinishShownAd is called after 1 second, the token becomes 2 and a new end is queued; when the
// first comes due, 1 matches nothing and it does nothing.
void LocalAdService::ScheduleEnd(AdEnding ending, double delaySeconds) {
    const std::uint64_t token = showing_->token;
    Queue(delaySeconds, fmt::format("{} end", FormatName(showing_->format)), [this, ending, token] {
        // The player may have ended this ad already.
        if (showing_ && showing_->token == token) {
            End(ending);
        }
    });
}

void LocalAdService::End(AdEnding ending) {
    // Copied, and the slot freed, before any event is raised: handlers then see no ad showing and
    // may show the next one, which would overwrite showing_.
    const Showing shown = *showing_;
    const AdInfo info = InfoFor(shown.format, shown.adUnitId, shown.placement);
    showing_.reset();
    if (shown.format == Format::Interstitial) {
        OnInterstitialHiddenEvent.Raise(shown.adUnitId, info);
        return;
    }
    const AdReward reward{"coins", 1};
    // Watched grants the reward before the hidden event, HiddenBeforeReward after it, and Closed
    // grants none. Interstitials have returned already, so their ending makes no difference.
    if (ending == AdEnding::Watched) {
        OnRewardedAdReceivedRewardEvent.Raise(shown.adUnitId, reward, info);
    }
    OnRewardedAdHiddenEvent.Raise(shown.adUnitId, info);
    if (ending == AdEnding::HiddenBeforeReward) {
        OnRewardedAdReceivedRewardEvent.Raise(shown.adUnitId, reward, info);
    }
}

// A failing ad counts as not on screen, since its display failure is already queued and will free
// the slot.
bool LocalAdService::FinishShownAd(std::string& error) {
    if (!showing_ || showing_->failing) {
        error = "no ad is on screen";
        return false;
    }
    // The new token cancels the end queued earlier. Until the next delivery the ad still counts as
    // showing, so a CloseShownAd call right after this one replaces the watched ending.
    ++nextToken_;
    showing_->token = nextToken_;
    ScheduleEnd(AdEnding::Watched, 0);
    return true;
}

bool LocalAdService::CloseShownAd(std::string& error) {
    if (!showing_ || showing_->failing) {
        error = "no ad is on screen";
        return false;
    }
    ++nextToken_;
    showing_->token = nextToken_;
    ScheduleEnd(AdEnding::Closed, 0);
    return true;
}

// Leaves the token and the slot alone, so a click does not end the ad or change when it ends.
bool LocalAdService::ClickShownAd(std::string& error) {
    if (!showing_ || showing_->failing || showing_->format != Format::Rewarded) {
        error = "no rewarded ad is on screen";
        return false;
    }
    const AdInfo info = InfoFor(showing_->format, showing_->adUnitId, showing_->placement);
    Queue(0, "rewarded clicked",
          [this, info] { OnRewardedAdClickedEvent.Raise(info.adUnitId, info); });
    return true;
}

// Units come out in map order, by format and then by id, so the same state gives the same listing.
// "showing" is null when no ad holds the slot.
nlohmann::json LocalAdService::State() const {
    nlohmann::json units = nlohmann::json::array();
    for (const auto& [key, unit] : units_) {
        nlohmann::json u = {{"adUnitId", key.second},
                            {"format", FormatName(key.first)},
                            {"loading", unit.loading},
                            {"ready", unit.ready}};
        if (key.first == Format::Banner) {
            u["visible"] = unit.visible;
        }
        units.push_back(u);
    }
    nlohmann::json showing = nullptr;
    if (showing_) {
        showing = {{"adUnitId", showing_->adUnitId},
                   {"format", FormatName(showing_->format)},
                   {"failing", showing_->failing}};
    }
    return {{"initialized", initialized_},
            {"starting", starting_},
            {"keyRejected", keyRejected_},
            {"showing", showing},
            {"failNextLoad", failNextLoad_},
            {"failNextDisplay", failNextDisplay_},
            {"pendingNotifications", pending_.size()},
            {"units", units},
            {"settings", settings_.ToJson()}};
}

}  // namespace adsdk
