/*
 * Builds the local ad service from layered settings and lets console lines act on it as the player
 * would. The two functions share no variable: the command looks up the current SDK each time a
 * line runs, so it follows a service that is replaced or destroyed after registration.
 */
#include "app/AdConsoleCommands.h"

#include <random>

#include "adsdk/LocalAdService.h"
#include "app/Console.h"

namespace app {

std::unique_ptr<adsdk::LocalAdService> StartLocalAdService(
    engine::Engine& engine, const std::string& dataDir, const std::string& adsOption,
    std::optional<std::uint64_t> seed, const adsdk::LocalAdServiceSettings& base) {
    adsdk::LocalAdServiceSettings settings = base;
    // The file is applied before the options, so where both name a setting the command line wins.
    settings.LoadFile(dataDir + "/" + adsdk::LocalAdServiceSettings::kFileName);
    settings.ParseOptions(adsOption);
    // Two 32-bit draws fill the high and low halves of the seed. A given seed is used as it is,
    // zero included.
    const std::uint64_t adSeed =
        seed ? *seed
             : (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
    return std::make_unique<adsdk::LocalAdService>(engine, settings, adSeed);
}

void RegisterAdConsoleCommands(Console& console) {
    console.Register("ad", "ad state|finish|close|fail load|display", 1, 2,
                     [](const ConsoleCommand& c) -> nlohmann::json {
                         // The cast gives null both when no SDK is set and when the current one is
                         // of another type, so both cases answer the same error.
                         auto* service =
                             dynamic_cast<adsdk::LocalAdService*>(adsdk::MediationSdk::Current());
                         if (!service) {
                             throw ConsoleError("no local ad service is running");
                         }
                         const std::size_t verb = c.Choice(0, {"state", "finish", "close", "fail"});
                         // Only fail takes a second word: a bare "ad fail" and "ad state load" are
                         // both refused here.
                         if ((verb == 3) != (c.count() == 2)) {
                             throw ConsoleError("usage: ad state|finish|close|fail load|display");
                         }
                         std::string error;
                         switch (verb) {
                             case 0:
                                 return service->State();
                             case 1:
                                 if (!service->FinishShownAd(error)) {
                                     throw ConsoleError(error);
                                 }
                                 return nullptr;
                             case 2:
                                 if (!service->CloseShownAd(error)) {
                                     throw ConsoleError(error);
                                 }
                                 return nullptr;
                             default:
                                 if (c.Choice(1, {"load", "display"}) == 0) {
                                     service->FailNextLoad();
                                 } else {
                                     service->FailNextDisplay();
                                 }
                                 return nullptr;
                         }
                     });
}

}  // namespace app
