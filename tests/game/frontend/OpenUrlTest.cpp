/*
 * Tests a link button that hides itself according to a platform switch and opens its address on a
 * click. Button() sets three addresses and three switches before it activates the object. The
 * tests read the opened addresses back from UrlOpener, whose list is static, so the fixture clears
 * it before and after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/UrlOpener.h"
#include "game/frontend/OpenUrl.h"
#include "support/EngineFixture.h"

using engine::UrlOpener;
using game::OpenUrl;

namespace {

class OpenUrlTest : public testing_support::EngineFixture {
protected:
    OpenUrlTest() { UrlOpener::ClearOpened(); }
    ~OpenUrlTest() override { UrlOpener::ClearOpened(); }

    OpenUrl& Button(bool android, bool ios, bool wp8) {
        engine::Object& o = Staged("Link");
        OpenUrl& link = o.AddComponent<OpenUrl>();
        link.andoidURL = "https://play.example.com/store/apps/metrodrive";
        link.iosURL = "https://apps.example.com/metrodrive";
        link.wp8URL = "https://phone.example.com/metrodrive";
        link.android = android;
        link.IOS = ios;
        link.WP8 = wp8;
        o.SetActive(true);
        return link;
    }
};

TEST_F(OpenUrlTest, OnlyTheAndroidSwitchDecidesWhetherTheButtonShows) {
    struct Case {
        bool android, ios, wp8;
    };
    // The first case turns the other two switches on and Android off, and the button must still
    // hide.
    for (const Case c : {Case{false, true, true}, Case{true, false, false}, Case{true, true, true},
                         Case{false, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.android << c.ios << c.wp8);
        OpenUrl& link = Button(c.android, c.ios, c.wp8);
        Frames(1);
        EXPECT_EQ(link.object().activeSelf(), c.android);
        // Each case builds its own object named "Link", so the old one goes first.
        engine().DestroyImmediate(link.object());
    }
}

TEST_F(OpenUrlTest, ClickOpensTheAndroidLinkOnly) {
    OpenUrl& link = Button(true, false, false);
    Frames(1);
    link.OnClick();
    EXPECT_EQ(UrlOpener::Opened(),
              std::vector<std::string>{"https://play.example.com/store/apps/metrodrive"});
}

TEST_F(OpenUrlTest, ALinkThatIsNotAWebAddressIsRefused) {
    OpenUrl& link = Button(true, true, true);
    // Begins with https just like the accepted link, so a check of the prefix alone would let it
    // through; the space and what follows must make it fail.
    link.andoidURL = "https://example.com/a b; rm -rf ~";
    link.OnClick();
    EXPECT_TRUE(UrlOpener::Opened().empty());
}

}  // namespace
