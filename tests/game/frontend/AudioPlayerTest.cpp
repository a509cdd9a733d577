/*
 * Tests how AudioPlayer chooses and plays sounds, using a temporary sound folder and a backend
 * that records each play instead of making it audible. A test fills the folder first, then calls
 * Player(), which builds the object with its two sources and activates it; by the time it returns,
 * the folder has been read. Plays are then checked in the log by clip address and source name, and
 * failures by the captured warnings.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundSource.h"
#include "engine/data/Assets.h"
#include "game/frontend/AudioPlayer.h"
#include "game/frontend/ClipLog.h"
#include "game/frontend/SoundFolder.h"
#include "support/EngineFixture.h"

using engine::SoundClip;
using engine::SoundSource;
using game::AudioPlayer;

namespace {

class AudioPlayerTest : public testing_support::EngineFixture {
protected:
    // The backend is shared by the whole process, so the destructor has to take the log out again
    // or later tests would still play into it.
    AudioPlayerTest() { engine::AudioBackend::Use(log_); }
    ~AudioPlayerTest() override { engine::AudioBackend::Use(nullptr); }

    // The player with its one-shot and loop sources; `sources` lists only the one-shot source.
    AudioPlayer& Player() {
        // The sources are attached while the object is still inactive, so the player already has
        // them when SetActive(true) starts it.
        engine::Object& o = Staged("Audio");
        oneShot = &engine().CreateObject("OneShot", &o).AddComponent<SoundSource>();
        loop = &engine().CreateObject("Loop", &o).AddComponent<SoundSource>();
        AudioPlayer& player = o.AddComponent<AudioPlayer>();
        player.oneShotSoundsSource = oneShot;
        player.loopSoundSource = loop;
        player.sources = {oneShot};
        o.SetActive(true);
        return player;
    }
    // Makes a clip that does not come from the folder and has only its name in common with one
    // there.
    static std::shared_ptr<SoundClip> Clip(const std::string& name) {
        return std::make_shared<SoundClip>(name, 1.0f);
    }

    // Has to be filled before Player() is called, since the player takes in the folder as it
    // starts.
    testing_support::SoundFolder folder;
    std::shared_ptr<testing_support::ClipLog> log_ = std::make_shared<testing_support::ClipLog>();
    SoundSource* oneShot = nullptr;
    SoundSource* loop = nullptr;
};

TEST_F(AudioPlayerTest, EmptyFolderWarnsOnceAndEveryNameIsThenMissing) {
    AudioPlayer& player = Player();
    EXPECT_EQ(Warnings(),
              std::vector<std::string>{"Can't find sounds in dir _assets/Resources/Sounds_!"});
    EXPECT_EQ(AudioPlayer::Instance.Get(), &player);
    player.PlaySound(std::string("Beep"));
    player.PlaySound(Clip("Horn"));
    // Warnings() accumulates, so the list repeats the folder warning once and adds one line for
    // each failed play, whether it was asked for by name or by clip.
    EXPECT_EQ(Warnings(),
              (std::vector<std::string>{"Can't find sounds in dir _assets/Resources/Sounds_!",
                                        "Can't find audioclip with name : Beep",
                                        "Can't find audioclip with name : Horn"}));
    EXPECT_TRUE(log_->plays.empty());
}

TEST_F(AudioPlayerTest, HandedClipPlaysTheFoldersSoundOfThatName) {
    folder.Add("Beep", 0.25f);
    folder.Add("Door", 0.5f);
    AudioPlayer& player = Player();
    ASSERT_EQ(player.sounds.size(), 2u);
    // The folder's own clip object, the address the log should show.
    const auto folderBeep = engine::SoundClip::Named("Beep");
    ASSERT_TRUE(folderBeep);

    const auto lookalike = Clip("Beep");
    player.PlaySound(lookalike);
    player.PlaySound(std::string("Door"));
    ASSERT_EQ(log_->plays.size(), 2u);
    // Comparing addresses is what tells the clips apart, as both are called Beep. The clip handed
    // in serves only as a name to look up.
    EXPECT_EQ(log_->plays[0].clip, folderBeep.get());
    EXPECT_NE(log_->plays[0].clip, lookalike.get());
    EXPECT_TRUE(log_->plays[0].oneShot);
    EXPECT_EQ(log_->plays[0].source, "OneShot");
    EXPECT_EQ(log_->plays[1].clip, engine::SoundClip::Named("Door").get());

    player.PlaySound(Clip("beep"));  // names are case-sensitive
    EXPECT_EQ(log_->plays.size(), 2u);
    EXPECT_TRUE(engine::Log::Contains("Can't find audioclip with name : beep"));
}

TEST_F(AudioPlayerTest, MissingClipOrEmptyNameOnlyWarns) {
    folder.Add("Beep", 0.25f);
    AudioPlayer& player = Player();
    player.PlaySound(std::string());
    // The typed empty pointer selects the overload that takes a clip, not the one that takes a
    // name.
    player.PlaySound(std::shared_ptr<SoundClip>());
    player.PlayLoopSound(nullptr);
    EXPECT_EQ(Warnings(), std::vector<std::string>(3, "Audioclip not attached to script"));
    EXPECT_TRUE(log_->plays.empty());
}

TEST_F(AudioPlayerTest, ARunningLoopIsKeptUntilStopped) {
    folder.Add("Engine", 0.25f);
    folder.Add("Rain", 0.25f);
    AudioPlayer& player = Player();

    player.PlayLoopSound(Clip("Engine"));
    // Ignored because Engine is still looping, hence the single play in the log.
    player.PlayLoopSound(Clip("Rain"));
    ASSERT_EQ(log_->plays.size(), 1u);
    EXPECT_EQ(log_->plays[0].clip, engine::SoundClip::Named("Engine").get());
    EXPECT_TRUE(log_->plays[0].loop);
    EXPECT_EQ(log_->plays[0].source, "Loop");
    // Ten frames of 0.25 s make 2.5 s, ten times the length of the clip.
    Frames(10, 0.25f);  // a loop outlasts its clip's length
    EXPECT_TRUE(loop->IsPlaying());

    // Stopping also clears the source's clip and loop flag, after which the request for Rain that
    // was ignored before is accepted.
    player.StopLoopSound();
    EXPECT_FALSE(loop->IsPlaying());
    EXPECT_FALSE(loop->loop);
    EXPECT_EQ(loop->clip, nullptr);

    player.PlayLoopSound(Clip("Rain"));
    ASSERT_EQ(log_->plays.size(), 2u);
    EXPECT_EQ(log_->plays[1].clip, engine::SoundClip::Named("Rain").get());
    EXPECT_EQ(loop->clip, engine::SoundClip::Named("Rain"));
    EXPECT_TRUE(loop->loop);
}

// Player() lists only the one-shot source in `sources`, so the loop source stays unmuted.
TEST_F(AudioPlayerTest, MuteReachesOnlyTheListedSources) {
    folder.Add("Beep", 0.25f);
    AudioPlayer& player = Player();
    player.MuteSounds(true);
    EXPECT_TRUE(oneShot->mute());
    EXPECT_FALSE(loop->mute());
    // Muting does not suppress the play: it still reaches the backend and is logged as muted,
    // which is why two plays are expected.
    player.PlaySound(std::string("Beep"));
    player.MuteSounds(false);
    EXPECT_FALSE(oneShot->mute());
    player.PlaySound(std::string("Beep"));
    ASSERT_EQ(log_->plays.size(), 2u);
    EXPECT_TRUE(log_->plays[0].muted);
    EXPECT_FALSE(log_->plays[1].muted);
}

}  // namespace
