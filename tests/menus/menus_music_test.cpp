/*
 * Checks that the music loop follows the stored music setting and lives as long as its scene. The
 * audio system runs without real output, and its count of busy voices shows whether the loop
 * plays, and that it plays once. A change of the setting takes effect in the next frame.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "menus/music_player.h"
#include "tests/menus/menus_fixture.h"

namespace sr::testing {
namespace {

class MusicTest : public MenusFixture {
 protected:
  MusicTest() { audio.Install(engine); }
  AudioSystem audio{AudioSettings{AudioOutput::Null}};
};

TEST_F(MusicTest, TheLoopPlaysWhileMusicIsOnAndFollowsTheSetting) {
  MusicPlayer& player = Make("Music").AddComponent<MusicPlayer>();
  ASSERT_NE(player.source, nullptr);
  EXPECT_EQ(player.source->clip, MusicPlayer::DefaultMusic());
  EXPECT_TRUE(player.source->loop);
  EXPECT_FALSE(player.source->IsPlaying()) << "\"MUSIC\" reads 0 on a first start";

  // The player was made while music was off, so it has to notice the new value by itself in the
  // frame that follows.
  store->SetInt(keys::kMusic, 1);
  engine.Frame(kFrame);
  EXPECT_TRUE(player.source->IsPlaying());
  EXPECT_EQ(audio.BusyVoices(), 1);
  // Well past the clip's length it still plays: it loops.
  engine.RunSeconds(player.music->Length() * 2.5f);
  EXPECT_TRUE(player.source->IsPlaying());
  EXPECT_EQ(audio.BusyVoices(), 1) << "never started twice";

  store->SetInt(keys::kMusic, 0);
  engine.Frame(kFrame);
  EXPECT_FALSE(player.source->IsPlaying());
}

TEST_F(MusicTest, EachScenesPlayerStartsWithTheSceneWhenMusicIsOn) {
  store->SetInt(keys::kMusic, 1);
  engine.Scenes().Register(1, "Menu",
                           [this](Scene&) { Make("Music").AddComponent<MusicPlayer>(); });
  engine.Scenes().LoadSceneNow(1);
  // No frame has run since the load, so the player must start its loop while the scene is being
  // built.
  EXPECT_EQ(audio.BusyVoices(), 1) << "plays from the moment the scene is built";
  engine.Scenes().LoadSceneNow(2);  // a scene without a player
  engine.Frame(kFrame);
  EXPECT_EQ(audio.BusyVoices(), 0) << "goes with its scene";
}

}  // namespace
}  // namespace sr::testing
