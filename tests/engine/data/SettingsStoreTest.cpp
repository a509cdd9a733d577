/*
 * Runs one set of typed tests against both settings backends through the shared SettingsStore
 * interface, so that either can stand in for the other. The fixture builds a fresh store before
 * each test, giving the SQLite one a temporary folder of its own and the memory one nothing. Test
 * bodies see just the base type, and cover typed reads with defaults, deletion, key order, a
 * change of kind and awkward text. Teardown destroys the store before its folder goes.
 */
#include "engine/data/MemorySettingsStore.h"
#include "engine/data/SqliteSettingsStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {
namespace {

// The same rules must hold for every backend, so each test runs on both.
template <typename Store>
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        if constexpr (std::is_same_v<Store, SqliteSettingsStore>) {
            // mkdtemp writes the unique name over the X characters, so this has to be a writable
            // array rather than a pointer to a literal.
            char pattern[] = "/tmp/metrodrive-settings-XXXXXX";
            ASSERT_NE(mkdtemp(pattern), nullptr);
            folder = pattern;
            store = std::make_unique<Store>(SqliteSettingsStore::FileIn(folder));
        } else {
            store = std::make_unique<Store>();
        }
    }
    void TearDown() override {
        // The store goes first, so that it is not still using a file in the folder being removed.
        store.reset();
        // The folder stays empty for the memory backend, and also when mkdtemp failed, since
        // teardown still runs after a fatal failure in SetUp.
        if (!folder.empty()) {
            std::filesystem::remove_all(folder);
        }
    }

    std::string folder;
    std::unique_ptr<SettingsStore> store;
};

using Backends = ::testing::Types<MemorySettingsStore, SqliteSettingsStore>;
TYPED_TEST_SUITE(SettingsStoreTest, Backends);

TYPED_TEST(SettingsStoreTest, KeepsTypedValuesByKey) {
    // The fixture is a template base here, so its members are found only through this->.
    SettingsStore& s = *this->store;
    s.SetInt("BestScore", 42);
    s.SetInt("shopcurrency", -7);
    s.SetString("timebaseditem_0", "-8584343812854775808");
    s.SetString("empty", "");
    EXPECT_EQ(s.GetInt("BestScore"), 42);
    // A stored value wins over the caller's default, and so does a stored empty string two lines
    // further on.
    EXPECT_EQ(s.GetInt("shopcurrency", 5), -7);
    EXPECT_EQ(s.GetString("timebaseditem_0"), "-8584343812854775808");
    EXPECT_EQ(s.GetString("empty", "default"), "");
    EXPECT_EQ(s.GetInt("missing"), 0);
    EXPECT_EQ(s.GetInt("missing", 9), 9);
    EXPECT_EQ(s.GetString("missing"), "");
    EXPECT_EQ(s.GetString("missing", "x"), "x");
    // A key of the other kind reads as the default.
    EXPECT_EQ(s.GetInt("timebaseditem_0", 3), 3);
    EXPECT_EQ(s.GetString("BestScore", "none"), "none");
    EXPECT_EQ(s.Kind("BestScore"), SettingKind::Int);
    EXPECT_EQ(s.Kind("timebaseditem_0"), SettingKind::String);
    EXPECT_EQ(s.Kind("missing"), SettingKind::None);
    EXPECT_TRUE(s.IsIntKey("shopcurrency"));
    EXPECT_TRUE(s.IsStringKey("empty"));
    EXPECT_FALSE(s.IsIntKey("empty"));
    s.SetInt("BestScore", INT32_MIN);
    EXPECT_EQ(s.GetInt("BestScore"), INT32_MIN);
}

TYPED_TEST(SettingsStoreTest, HasKeyDeleteAndSortedKeys) {
    SettingsStore& s = *this->store;
    EXPECT_FALSE(s.HasKey("Reward_Tg_url"));
    s.SetInt("Reward_Tg_url", 1);
    s.SetInt("ApplovinNoAds", 0);
    s.SetString("lockitem_2", "a");
    EXPECT_TRUE(s.HasKey("Reward_Tg_url"));
    EXPECT_TRUE(s.HasKey("ApplovinNoAds"));  // presence counts, whatever the value
    // Keys come back in byte order, where capitals sort before small letters: A, R, then l.
    EXPECT_EQ(s.Keys(), (std::vector<std::string>{"ApplovinNoAds", "Reward_Tg_url", "lockitem_2"}));
    s.DeleteKey("Reward_Tg_url");
    s.DeleteKey("never-there");
    EXPECT_FALSE(s.HasKey("Reward_Tg_url"));
    EXPECT_EQ(s.GetInt("Reward_Tg_url", -1), -1);
    EXPECT_EQ(s.Keys(), (std::vector<std::string>{"ApplovinNoAds", "lockitem_2"}));
}

TYPED_TEST(SettingsStoreTest, SettingTheOtherKindReplacesTheValue) {
    SettingsStore& s = *this->store;
    s.SetInt("lockitem_0", 1);
    s.SetString("lockitem_0", "open");
    EXPECT_EQ(s.Kind("lockitem_0"), SettingKind::String);
    EXPECT_EQ(s.GetString("lockitem_0"), "open");
    EXPECT_EQ(s.GetInt("lockitem_0", -1), -1);
    s.SetInt("lockitem_0", 0);
    EXPECT_EQ(s.Kind("lockitem_0"), SettingKind::Int);
    // With -1 as the default, a result of 0 can only be the stored value.
    EXPECT_EQ(s.GetInt("lockitem_0", -1), 0);
    EXPECT_EQ(s.GetString("lockitem_0", "gone"), "gone");
    // Three writes under two kinds still leave one entry for the key.
    EXPECT_EQ(s.Keys().size(), 1u);
}

TYPED_TEST(SettingsStoreTest, KeysAndValuesAreDataNotCommands) {
    SettingsStore& s = *this->store;
    const std::string key = "x'); DROP TABLE settings; --";
    // The explicit length carries the text past its inner zero byte. The literal has 25
    // characters, so 26 takes in its terminator too and the value also ends in a zero byte.
    const std::string value = std::string("quote ' \" and zero \0 byte", 26);
    s.SetString(key, value);
    s.SetInt("after", 1);
    EXPECT_EQ(s.GetString(key), value);
    EXPECT_EQ(s.GetInt("after"), 1);
    s.DeleteKey(key);
    EXPECT_FALSE(s.HasKey(key));
    EXPECT_TRUE(s.HasKey("after"));
}

}  // namespace
}  // namespace engine
