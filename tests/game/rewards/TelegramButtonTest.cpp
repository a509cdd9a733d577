/*
 * Checks a button that opens a channel link and, one second of game time after the first press,
 * raises an event with the reward and stores a key. MakeButton() builds it with both text targets
 * and records the raised values; tests then press it and step frames of 0.25 seconds, so four
 * frames complete the wait. The stored key decides which texts appear and whether a press can
 * still earn. Opened links and the language are static state, reset around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/SettingsStore.h"
#include "engine/data/Strings.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/EngineText.h"
#include "engine/ui/Label.h"
#include "game/rewards/TelegramButton.h"
#include "support/EngineFixture.h"

using game::TelegramButton;

namespace {

class TelegramButtonTest : public testing_support::EngineFixture {
protected:
    TelegramButtonTest() { engine::UrlOpener::ClearOpened(); }
    ~TelegramButtonTest() override {
        engine::Strings::SetLanguage("");
        engine::UrlOpener::ClearOpened();
    }

    // A button with a widget label for the main text and an engine text for the reward text,
    // as a scene mixing the two kits would have; every raise of its event is recorded.
    TelegramButton& MakeButton() {
        // The object is staged inactive and activated last, because the button picks its texts and
        // reads the stored key on activation.
        engine::Object& o = Staged("Tg");
        mainText = &o.AddComponent<engine::Label>();
        rewardText = &o.AddComponent<engine::EngineText>();
        button = &o.AddComponent<TelegramButton>();
        button->ruURL = "https://t.me/ru_channel";
        button->otherURL = "https://t.me/channel";
        button->mainTextWidget = mainText;
        button->rewardTextEngine = rewardText;
        button->giveRewardEvent += engine::Callback<int>(
            button, "record", [this](engine::Trackable*, int value) { raised.push_back(value); });
        o.SetActive(true);
        return *button;
    }

    // A fresh engine with an empty store, as on another device.
    void Restart() {
        // The old engine is destroyed before the new one is built. Until MakeButton() runs again,
        // mainText, rewardText and button still point into the old one and must not be used.
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>();
        engine_->SetSettings(std::make_shared<engine::MemorySettingsStore>());
    }

    engine::Label* mainText = nullptr;
    engine::EngineText* rewardText = nullptr;
    TelegramButton* button = nullptr;
    std::vector<int> raised;
};

TEST_F(TelegramButtonTest, TextsFollowTheDeviceLanguageBeforeAndAfterTheReward) {
    struct Case {
        std::string language, subscribe, goTo, earned, url;
    };
    const Case cases[] = {
        {"en", "Subscribe to receive a reward", "Go to channel", "Reward received!",
         "https://t.me/channel"},
        {"ru", "Подпишись, чтобы получить награду", "Перейти на канал", "Награда получена!",
         "https://t.me/ru_channel"},
    };
    for (const Case& c : cases) {
        Restart();
        engine::UrlOpener::ClearOpened();
        raised.clear();
        // The language has to be set before the button is created, as the first texts are checked
        // with no frame in between.
        engine::Strings::SetLanguage(c.language);
        MakeButton();
        EXPECT_EQ(mainText->text, c.subscribe) << c.language;
        EXPECT_EQ(rewardText->text, "+500") << c.language;

        button->OnClick();
        // Four frames of 0.25 seconds reach exactly the one second the reward waits for.
        Frames(4, 0.25f);
        EXPECT_EQ(mainText->text, c.goTo) << c.language;
        EXPECT_EQ(rewardText->text, c.earned) << c.language;
        EXPECT_EQ(engine::UrlOpener::Opened(), std::vector<std::string>{c.url}) << c.language;
        EXPECT_EQ(raised, std::vector<int>{500}) << c.language;
        EXPECT_EQ(engine().settings().GetInt("Reward_Tg_url"), 1) << c.language;
    }
}

TEST_F(TelegramButtonTest, RewardComesOneSecondLaterAndPressesDuringTheWaitDoNothing) {
    engine().time().timeScale = 0;  // a menu scene waits with game time stopped
    MakeButton();
    button->OnClick();
    // The wait counts game time, which would never pass at scale 0, so the press sets the scale to
    // 1 and the end of the wait puts 0 back.
    EXPECT_EQ(engine().time().timeScale, 1);
    // Three frames reach 0.75 seconds, so the reward is still one frame away.
    Frames(3, 0.25f);
    button->OnClick();  // during the wait: not even the link
    EXPECT_TRUE(raised.empty());
    EXPECT_FALSE(engine().settings().HasKey("Reward_Tg_url"));
    EXPECT_EQ(engine::UrlOpener::Opened().size(), 1u);

    Frames(1, 0.25f);
    EXPECT_EQ(raised, std::vector<int>{500});
    EXPECT_EQ(engine().settings().GetInt("Reward_Tg_url"), 1);
    EXPECT_EQ(engine().time().timeScale, 0);

    // Earned: later presses only open the link.
    button->OnClick();
    // Two seconds is twice the wait, enough for a second reward to show up if the press had
    // started one.
    Frames(8, 0.25f);
    EXPECT_EQ(raised.size(), 1u);
    EXPECT_EQ(engine::UrlOpener::Opened().size(), 2u);
}

TEST_F(TelegramButtonTest, TimeScaleInForceBeforeThePressIsRestored) {
    for (float before : {1.0f, 0.5f, 0.0f}) {
        Restart();
        raised.clear();
        engine().time().timeScale = before;
        MakeButton();
        button->OnClick();
        Frames(8, 0.25f);
        EXPECT_EQ(raised.size(), 1u) << before;
        // Exact comparison works here because the old scale is saved and put back, not recomputed.
        EXPECT_EQ(engine().time().timeScale, before);
    }
}

TEST_F(TelegramButtonTest, StoredKeyWithAnyValueMeansEarned) {
    // The presence of the key is what counts. A stored 0 means earned, and the press leaves it at
    // 0.
    engine().settings().SetInt("Reward_Tg_url", 0);
    MakeButton();
    EXPECT_EQ(mainText->text, "Go to channel");
    EXPECT_EQ(rewardText->text, "Reward received!");
    button->OnClick();
    Frames(8, 0.25f);
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(engine().settings().GetInt("Reward_Tg_url"), 0);
    EXPECT_EQ(engine::UrlOpener::Opened().size(), 1u);
}

TEST_F(TelegramButtonTest, DebugIsClearedAtCreationSoTheLinkOpens) {
    engine::Object& o = Staged("Tg");
    TelegramButton& b = o.AddComponent<TelegramButton>();
    // Set before activation, so the check below shows that creation itself resets the flag.
    b.debug = true;
    b.otherURL = "https://t.me/channel";
    o.SetActive(true);
    EXPECT_FALSE(b.debug);
    b.OnClick();
    EXPECT_EQ(engine::UrlOpener::Opened().size(), 1u);
}

TEST_F(TelegramButtonTest, DeactivatedDuringTheWaitGivesNothingAndCanBePressedAgain) {
    engine().time().timeScale = 0;
    MakeButton();
    button->OnClick();
    button->object().SetActive(false);
    // The old time scale returns at the moment of deactivation, with no frame needed; otherwise a
    // stopped menu would keep running.
    EXPECT_EQ(engine().time().timeScale, 0);
    Frames(8, 0.25f);
    EXPECT_TRUE(raised.empty());
    EXPECT_FALSE(engine().settings().HasKey("Reward_Tg_url"));

    button->object().SetActive(true);
    button->OnClick();
    // The second press needs the full second again, since nothing is carried over from the
    // interrupted wait.
    Frames(4, 0.25f);
    EXPECT_EQ(raised, std::vector<int>{500});
}

}  // namespace
