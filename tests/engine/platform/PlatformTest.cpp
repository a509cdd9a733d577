/*
 * Checks how Platform chooses the language and which URLs UrlOpener passes on, and in what form.
 * The language cases change the environment of the whole process, so a guard object saves the
 * locale variables and restores them when the test ends. The URL tests run headless and read the
 * accepted URLs back from a static list, while refusals are counted as warnings in the captured
 * log. Both records are cleared before each URL wherever the count has to belong to that URL
 * alone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/UrlOpener.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Sets the locale variables for one test and puts the old values back.
class LocaleEnvironment {
public:
    LocaleEnvironment() {
        for (int i = 0; i < 3; ++i) {
            // The value is copied into a string because the pointer from getenv may stop being
            // valid once the environment changes. had_ keeps an unset variable apart from one that
            // is set but empty.
            const char* v = std::getenv(kNames[i]);
            had_[i] = v != nullptr;
            old_[i] = v ? v : "";
            unsetenv(kNames[i]);
        }
    }
    ~LocaleEnvironment() {
        for (int i = 0; i < 3; ++i) {
            if (had_[i]) {
                setenv(kNames[i], old_[i].c_str(), 1);
            } else {
                unsetenv(kNames[i]);
            }
        }
        // The override is static and not part of the environment, so it has to be reset
        // separately.
        Platform::SetLanguage("");
    }
    // The test fills its values in this same order, LC_ALL first, so reordering the names would
    // set the wrong variables.
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};

private:
    bool had_[3] = {};
    std::string old_[3];
};

class PlatformTest : public testing_support::EngineFixture {};

// LC_ALL beats LC_MESSAGES, which beats LANG, and an override beats all three. Only the language
// part counts, in lower case: "FR_fr@euro" gives "fr". The C and POSIX locales name no language
// and give "en".
TEST_F(PlatformTest, LanguageComesFromOverrideThenLocaleThenEnglish) {
    LocaleEnvironment env;
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* override;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "", "en"},
        {nullptr, nullptr, "ru_RU.UTF-8", "", "ru"},
        {nullptr, "de_DE", "ru_RU.UTF-8", "", "de"},
        {"FR_fr@euro", "de_DE", "ru_RU.UTF-8", "", "fr"},
        {"", "", "uk_UA", "", "uk"},  // empty variables count as unset
        {nullptr, nullptr, "C.UTF-8", "", "en"},
        {nullptr, nullptr, "POSIX", "", "en"},
        {nullptr, nullptr, "ru_RU.UTF-8", "EN", "en"},
        {nullptr, nullptr, "en_US", "ru", "ru"},
    };
    for (const Case& c : cases) {
        const char* values[3] = {c.lcAll, c.lcMessages, c.lang};
        for (int i = 0; i < 3; ++i) {
            // A null pointer means the variable is unset, which also clears what the previous case
            // left there.
            if (values[i]) {
                setenv(LocaleEnvironment::kNames[i], values[i], 1);
            } else {
                unsetenv(LocaleEnvironment::kNames[i]);
            }
        }
        Platform::SetLanguage(c.override);
        EXPECT_EQ(Platform::Language(), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-") << " " << c.override;
    }
}

TEST_F(PlatformTest, ABadLanguageOverrideIsRefused) {
    // The guard has unset all three variables, so the LANG set next is the only one that can
    // decide.
    LocaleEnvironment env;
    setenv("LANG", "ru_RU.UTF-8", 1);
    Platform::SetLanguage("english");
    // The refused override does not count as a choice: the locale still decides, and one warning
    // names the bad value.
    EXPECT_EQ(Platform::Language(), "ru");
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("english"), std::string::npos);
}

class UrlOpenerTest : public testing_support::EngineFixture {
protected:
    UrlOpenerTest() { UrlOpener::ClearOpened(); }
    ~UrlOpenerTest() override { UrlOpener::ClearOpened(); }
};

TEST_F(UrlOpenerTest, OnlyPlainWebLinksAreOpened) {
    // Stops the test here if links would really be opened, before the accepted ones further down
    // are reached.
    ASSERT_TRUE(UrlOpener::Headless());
    const char* refused[] = {"file:///etc/passwd",
                             "javascript:alert(1)",
                             "http://a b",
                             "https://t.me/x\n[error] forged",
                             "ftp://example.com",
                             "https://",
                             "httpx://example.com",
                             "-https://example.com",
                             ""};
    for (const char* url : refused) {
        Log::ClearCapture();
        EXPECT_FALSE(UrlOpener::Open(url)) << url;
        ASSERT_EQ(Warnings().size(), 1u) << url;
    }
    // The capture still holds the warning for the last URL of the list, so this checks how that
    // one is quoted. An entry added after it would change what is found here.
    EXPECT_NE(Warnings()[0].find("\"\""), std::string::npos);
    EXPECT_TRUE(UrlOpener::Opened().empty());

    Log::ClearCapture();
    EXPECT_TRUE(UrlOpener::Open("https://t.me/x"));
    // The scheme matches in any case, and the URL is passed on with its capitals as given.
    EXPECT_TRUE(UrlOpener::Open("HTTP://example.com/a?b=c"));
    EXPECT_EQ(UrlOpener::Opened(),
              (std::vector<std::string>{"https://t.me/x", "HTTP://example.com/a?b=c"}));
    EXPECT_TRUE(Log::Contains("Open URL: https://t.me/x"));
    EXPECT_TRUE(Warnings().empty());
}

// The line feed shows up as the four characters \x0a, so the rest of the URL cannot start a log
// line of its own.
TEST_F(UrlOpenerTest, ARefusedUrlIsNamedWithoutItsControlCharacters) {
    UrlOpener::Open("javascript:x\nforged line");
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("javascript:x\\x0aforged line"), std::string::npos);
}

// What reaches xdg-open: a URL that parses cleanly, with what a shell or a helper script could
// read as syntax percent-encoded; the rest is refused.
TEST_F(UrlOpenerTest, ShellCharactersAreEncodedAndUncleanUrlsRefused) {
    // Each pair is the URL given and the URL sent. A semicolon becomes %3B and a two-byte UTF-8
    // letter becomes one escape per byte, %D0%BC. An escape that is already there, such as %20, is
    // not encoded a second time, and the brackets of an IPv6 host stay as they are.
    const std::pair<const char*, const char*> encoded[] = {
        {"https://t.me/x;rm", "https://t.me/x%3Brm"},
        {"https://t.me/`id`", "https://t.me/%60id%60"},
        {"https://t.me/$(id)", "https://t.me/%24%28id%29"},
        {"https://t.me/a|b&c", "https://t.me/a%7Cb%26c"},
        {"https://t.me/\"'x'", "https://t.me/%22%27x%27"},
        {"https://t.me/<b>{c}\\^", "https://t.me/%3Cb%3E%7Bc%7D%5C%5E"},
        {"https://t.me/\xd0\xbc", "https://t.me/%D0%BC"},
        {"https://play.google.com/store/apps/details?id=com.metrodrive.game#top",
         "https://play.google.com/store/apps/details?id=com.metrodrive.game#top"},
        {"http://localhost:8080/a%20b", "http://localhost:8080/a%20b"},
        {"http://[::1]:8080/", "http://[::1]:8080/"},
    };
    for (const auto& [url, sent] : encoded) {
        Log::ClearCapture();
        UrlOpener::ClearOpened();
        EXPECT_TRUE(UrlOpener::Open(url)) << url;
        ASSERT_EQ(UrlOpener::Opened().size(), 1u) << url;
        EXPECT_EQ(UrlOpener::Opened()[0], sent) << url;
    }
    // Refused here are a user name before the host, a host that starts with a hyphen or holds
    // shell characters, a port that is empty, 0 or above 65535, a broken percent escape, an
    // unclosed bracket, and anything in front of the scheme, even a space.
    const char* refused[] = {"https://user@t.me/",  "https://t.me@evil.example/",
                             "https://-t.me/",      "https://t.me:0/",
                             "https://t.me:99999/", "https://t.me:/",
                             "https://t;me/",       "https://t.me/%zz",
                             "https://t.me/%4",     "https://[::1/",
                             "https://$(id)/",      " https://t.me/",
                             "--help https://t.me/"};
    for (const char* url : refused) {
        Log::ClearCapture();
        UrlOpener::ClearOpened();
        EXPECT_FALSE(UrlOpener::Open(url)) << url;
        EXPECT_TRUE(UrlOpener::Opened().empty()) << url;
        EXPECT_EQ(Warnings().size(), 1u) << url;
    }
}

}  // namespace
