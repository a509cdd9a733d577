#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "adsdk/LocalAdServiceSettings.h"
#include "adsdk/MediationSdk.h"
#include "engine/core/EngineSystem.h"

namespace engine {
class Engine;
}

namespace adsdk {

// An ad service on this machine that stands in for the mediation SDK: the same calls and
// notifications, with fill, latencies and endings taken from its settings and randomness from its
// own generator (so ads never shift the game's shared random sequence).
//
// Notifications are queued with a due time in real (unscaled) seconds and delivered at the start
// of a frame, on the main thread; one queued while notifications are being delivered waits for the
// next frame. It joins the engine's frame loop and becomes MediationSdk::Current() for its life,
// which must end before the engine's.
class LocalAdService : public MediationSdk, public engine::EngineSystem {
public:
    LocalAdService(engine::Engine& engine, LocalAdServiceSettings settings, std::uint64_t seed);
    ~LocalAdService() override;

    void SetSdkKey(const std::string& sdkKey) override;
    void InitializeSdk() override;

    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, const glm::vec4& rgba) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;

    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady(const std::string& adUnitId) const override;
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement = "",
                          const std::string& customData = "") override;

    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) const override;
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = "",
                        const std::string& customData = "") override;

    void BeginFrame() override;

    // The player's choices while an ad is on screen (headless runs take them from the console).
    // Each ends the shown ad at the next frame; false, with the reason, when no ad is on screen.
    bool FinishShownAd(std::string& error);  // watched to the end
    bool CloseShownAd(std::string& error);   // closed early
    bool ClickShownAd(std::string& error);   // rewarded ads only
    // The next load to complete fails; the next show fails to display.
    void FailNextLoad() { failNextLoad_ = true; }
    void FailNextDisplay() { failNextDisplay_ = true; }

    bool IsInitialized() const { return initialized_; }
    bool IsBannerVisible(const std::string& adUnitId) const;
    bool IsAdShowing() const { return showing_.has_value(); }
    LocalAdServiceSettings& settings() { return settings_; }
    // Everything above as one JSON object (never the key).
    nlohmann::json State() const;

private:
    enum class Format { Banner, Interstitial, Rewarded };
    using UnitKey = std::pair<Format, std::string>;
    struct Unit {
        bool loading = false;
        bool ready = false;
        bool visible = false;  // banners
        glm::vec4 background{0, 0, 0, 1};
        BannerPosition position = BannerPosition::BottomCenter;
    };
    struct Showing {
        Format format;
        std::string adUnitId;
        std::string placement;
        std::uint64_t token;
        bool failing;  // a display failure is on its way
    };
    struct Pending {
        std::string what;  // for the log, if a handler throws
        std::function<void()> deliver;
    };
    using PendingKey = std::pair<double, std::uint64_t>;  // due time, queue order

    static const char* FormatName(Format format);
    AdInfo InfoFor(Format format, const std::string& adUnitId,
                   const std::string& placement = "") const;
    bool Started(const char* call, const std::string& adUnitId) const;
    void Queue(double delaySeconds, std::string what, std::function<void()> deliver);
    void RequestLoad(Format format, const std::string& adUnitId);
    void CompleteLoad(Format format, const std::string& adUnitId);
    void LoadBanner(const std::string& adUnitId);
    std::optional<AdError> DrawLoadResult(const std::string& adUnitId);
    void Show(Format format, const std::string& adUnitId, const std::string& placement);
    void ScheduleEnd(AdEnding ending, double delaySeconds);
    void End(AdEnding ending);
    double Uniform();

    engine::Engine& engine_;
    LocalAdServiceSettings settings_;
    std::mt19937_64 random_;
    std::string sdkKey_;
    bool starting_ = false;
    bool initialized_ = false;
    bool keyRejected_ = false;
    bool failNextLoad_ = false;
    bool failNextDisplay_ = false;
    std::map<UnitKey, Unit> units_;
    std::optional<Showing> showing_;
    std::uint64_t nextToken_ = 0;
    std::map<PendingKey, Pending> pending_;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace adsdk
