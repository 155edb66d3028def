/*
 * Checks the settings page: the quality selector with its two arrows, the direct quality buttons,
 * and the toggles for sound, music and steering assist. The fixture wires a hidden panel, and
 * showing it for the first time applies the stored quality and lights the indicators. After that
 * each handler has to keep several things in step: the selector index `i`, the stored value, the
 * visible objects, the listener volume and, when one is installed, the renderer's quality preset.
 * The direct buttons differ in that they store a level but leave the selector where it is.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "menus/settings.h"
#include "tests/menus/menus_fixture.h"

namespace sr::testing {
namespace {

class SettingsTest : public MenusFixture {
 protected:
  SettingsTest() {
    audio.Install(engine);
    // Hidden from the start, so the fields below are all set, and a test can fill the store,
    // before the first showing reads them.
    panel = &Make("Settings", nullptr, false);
    s = &panel->AddComponent<Settings>();
    s->next = &Make("Next", panel);
    s->back = &Make("Back", panel, false);  // hidden while low is current, as the page expects
    s->soundon = &Make("SoundOn", panel, false);
    s->soundoff = &Make("SoundOff", panel, false);
    s->musicon = &Make("MusicOn", panel, false);
    s->musicoff = &Make("MusicOff", panel, false);
    s->assistOn = &Make("AssistOn", panel, false);
    s->assistOff = &Make("AssistOff", panel, false);
    // The order matters: the position in the list is the quality level, 0 for low to 2 for high.
    for (const char* name : {"Low", "Medium", "High"})
      s->qyality.push_back(&Make(name, panel, false));
    s->lowQualityImage = &Make("LowButton", panel).AddComponent<Image>();
    s->mediumQualityImage = &Make("MediumButton", panel).AddComponent<Image>();
    s->highQualityImage = &Make("HighButton", panel).AddComponent<Image>();
    // Two separate objects, because the tests tell a selected button from the others by comparing
    // sprite pointers.
    s->spriteSelected = std::make_shared<Sprite>();
    s->spriteNotSelected = std::make_shared<Sprite>();
  }

  /// Which indicator is lit, -1 for none (several lit is a failure of its own).
  int Lit() const {
    int lit = -1;
    for (int k = 0; k < 3; ++k)
      if (s->qyality[size_t(k)]->ActiveSelf()) {
        EXPECT_EQ(lit, -1) << "two indicators lit";
        lit = k;
      }
    return lit;
  }

  AudioSystem audio{AudioSettings{AudioOutput::Null}};
  Object* panel = nullptr;
  Settings* s = nullptr;
};

TEST_F(SettingsTest, FirstUseAppliesMediumAndShowsBack) {
  panel->SetActive(true);
  EXPECT_EQ(s->i, 1);
  // With nothing stored the page picks level 1 and also writes it, so the -1 default must not come
  // back.
  EXPECT_EQ(Stored(keys::kQualityLevel, -1), 1);
  EXPECT_EQ(Lit(), 1);
  EXPECT_TRUE(s->back->ActiveSelf());
  EXPECT_TRUE(s->next->ActiveSelf());
  EXPECT_TRUE(s->soundoff->ActiveSelf()) << "nothing stored reads as off";
  EXPECT_TRUE(s->musicoff->ActiveSelf());
  EXPECT_TRUE(s->assistOn->ActiveSelf()) << "steering assist is on by default";
  EXPECT_FALSE(s->assistOff->ActiveSelf());
}

TEST_F(SettingsTest, StoredQualityIsReappliedWhenThePanelIsFirstShown) {
  // Expected state for a stored level: 0 keeps the back arrow hidden, 1 shows both arrows, 2 hides
  // next. Level 7 matches no indicator and leaves the arrows as they were, yet it is kept in `i`
  // and in the store.
  struct Case {
    int stored;
    int lit;
    bool next;
    bool back;
  };
  // Objects left alone keep their scene state: next shown, back hidden.
  const Case cases[] = {
      {0, 0, true, false}, {1, 1, true, true}, {2, 2, false, true}, {7, -1, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    store->DeleteAll();
    store->SetInt(keys::kQualityLevel, c.stored);
    // The indicators and arrows are shared by all cases, so they are put back to their scene state
    // before each one.
    for (Object* q : s->qyality) q->SetActive(false);
    s->next->SetActive(true);
    s->back->SetActive(false);
    // The stored level is applied when a panel is first shown, so each case needs a Settings
    // object that has not been shown before.
    Object& fresh = Make("Settings2", nullptr, false);
    Settings& t = fresh.AddComponent<Settings>();
    t.next = s->next;
    t.back = s->back;
    t.qyality = s->qyality;
    fresh.SetActive(true);
    EXPECT_EQ(t.i, c.stored);
    EXPECT_EQ(Lit(), c.lit);
    EXPECT_EQ(t.next->ActiveSelf(), c.next);
    EXPECT_EQ(t.back->ActiveSelf(), c.back);
    EXPECT_EQ(Stored(keys::kQualityLevel), c.stored);
    // Removes this case's panel, while the borrowed arrows and indicators belong to the fixture's
    // panel and stay for the next case.
    fresh.Destroy();
  }
}

TEST_F(SettingsTest, StepsThroughTheLevelsShowingAndHidingTheArrows) {
  panel->SetActive(true);
  s->right();  // 1 -> 2 hides next
  EXPECT_EQ(s->i, 2);
  EXPECT_EQ(Lit(), 2);
  EXPECT_FALSE(s->next->ActiveSelf());
  EXPECT_EQ(Stored(keys::kQualityLevel), 2);
  // A step past the end is not an error and does not wrap round to 0; the index stays at 2.
  s->right();  // at 2: the same level again
  EXPECT_EQ(s->i, 2);
  EXPECT_EQ(Lit(), 2);
  EXPECT_FALSE(s->next->ActiveSelf());
  EXPECT_EQ(Stored(keys::kQualityLevel), 2);
  s->left();  // 2 -> 1 shows next
  EXPECT_EQ(s->i, 1);
  EXPECT_TRUE(s->next->ActiveSelf());
  EXPECT_EQ(Stored(keys::kQualityLevel), 1);
  s->left();  // 1 -> 0 hides back
  EXPECT_EQ(s->i, 0);
  EXPECT_EQ(Lit(), 0);
  EXPECT_FALSE(s->back->ActiveSelf());
  EXPECT_EQ(Stored(keys::kQualityLevel), 0);
  s->left();  // at 0: the same level again
  EXPECT_EQ(s->i, 0);
  EXPECT_FALSE(s->back->ActiveSelf());
  EXPECT_EQ(Stored(keys::kQualityLevel), 0);
  s->right();  // 0 -> 1 shows back
  EXPECT_EQ(s->i, 1);
  EXPECT_TRUE(s->back->ActiveSelf());
  EXPECT_EQ(Stored(keys::kQualityLevel), 1);
}

TEST_F(SettingsTest, AnOutOfRangeStoredLevelLeavesTheSelectorStill) {
  // From -3 the arrows neither step nor correct the value: `i` and the store both keep -3 and no
  // indicator is lit.
  store->SetInt(keys::kQualityLevel, -3);
  panel->SetActive(true);
  s->right();
  s->left();
  EXPECT_EQ(s->i, -3);
  EXPECT_EQ(Lit(), -1);
  EXPECT_EQ(Stored(keys::kQualityLevel), -3);
  s->SetHighQuality();  // the direct buttons still work
  EXPECT_EQ(Stored(keys::kQualityLevel), 2);
}

TEST_F(SettingsTest, DirectButtonsMarkTheirFaceAndStoreWithoutMovingTheSelector) {
  panel->SetActive(true);
  s->SetHighQuality();
  EXPECT_EQ(Stored(keys::kQualityLevel), 2);
  EXPECT_EQ(s->highQualityImage->sprite, s->spriteSelected);
  EXPECT_EQ(s->lowQualityImage->sprite, s->spriteNotSelected);
  EXPECT_EQ(s->mediumQualityImage->sprite, s->spriteNotSelected);
  // The store now holds 2 while the selector still stands at 1 with its indicator lit; the two may
  // differ after a direct choice.
  EXPECT_EQ(s->i, 1);
  EXPECT_EQ(Lit(), 1);
  s->SetLowQuality();
  EXPECT_EQ(Stored(keys::kQualityLevel), 0);
  EXPECT_EQ(s->lowQualityImage->sprite, s->spriteSelected);
  EXPECT_EQ(s->highQualityImage->sprite, s->spriteNotSelected);
}

// Each toggle must store its value and leave just the matching one of its two objects visible.
// Sound and music act on the same listener volume, so the order of the calls below matters.
TEST_F(SettingsTest, TogglesStoreTheirValueAndSetTheVolume) {
  panel->SetActive(true);
  s->SetSound(1);
  EXPECT_EQ(Stored(keys::kSound), 1);
  EXPECT_TRUE(s->soundon->ActiveSelf());
  EXPECT_FALSE(s->soundoff->ActiveSelf());
  EXPECT_FLOAT_EQ(audio.ListenerVolume(), 1.0f);
  s->SetMusic(1);
  EXPECT_EQ(Stored(keys::kMusic), 1);
  EXPECT_TRUE(s->musicon->ActiveSelf());
  s->SetMusic(0);
  EXPECT_EQ(Stored(keys::kMusic), 0);
  EXPECT_TRUE(s->musicoff->ActiveSelf());
  EXPECT_FALSE(s->musicon->ActiveSelf());
  // Turning music off silences the sound as well, although the stored sound setting is still 1 at
  // this point.
  EXPECT_FLOAT_EQ(audio.ListenerVolume(), 0.0f) << "music off mutes until sound is toggled";
  s->SetSound(0);
  EXPECT_TRUE(s->soundoff->ActiveSelf());
  EXPECT_FALSE(s->soundon->ActiveSelf());
  s->SetSteeringAssist(0);
  // The default passed here is the opposite of the expected value, so a key that was not written
  // would fail the check. The same holds for the 0 given below.
  EXPECT_EQ(Stored(keys::kSteeringAssist, 1), 0);
  EXPECT_TRUE(s->assistOff->ActiveSelf());
  EXPECT_FALSE(s->assistOn->ActiveSelf());
  s->SetSteeringAssist(1);
  EXPECT_EQ(Stored(keys::kSteeringAssist, 0), 1);
  s->Back();
  EXPECT_FALSE(panel->ActiveSelf());
}

TEST_F(SettingsTest, EveryHandlerButBackClicksOnce) {
  panel->SetActive(true);
  const std::pair<const char*, std::function<void(Settings&)>> clicking[] = {
      {"right", &Settings::right},
      {"left", &Settings::left},
      {"SetLowQuality", &Settings::SetLowQuality},
      {"SetMediumQuality", &Settings::SetMediumQuality},
      {"SetHighQuality", &Settings::SetHighQuality},
      {"SetSound", [](Settings& t) { t.SetSound(1); }},
      {"SetMusic", [](Settings& t) { t.SetMusic(1); }},
      {"SetSteeringAssist", [](Settings& t) { t.SetSteeringAssist(0); }},
  };
  for (const auto& [name, handler] : clicking) {
    // Taken anew for each handler, since the clicks of earlier ones may still be sounding.
    const int before = audio.BusyVoices();
    handler(*s);
    EXPECT_EQ(audio.BusyVoices() - before, 1) << name;
  }
  // Back closes the panel without a click, so the number of busy voices must not change.
  const int before = audio.BusyVoices();
  s->Back();
  EXPECT_EQ(audio.BusyVoices(), before);
}

TEST_F(SettingsTest, EveryQualityChoiceSelectsTheRendererPreset) {
  // The null backend lets a real Renderer keep its quality level without drawing anything.
  Renderer renderer(std::make_unique<NullRenderBackend>(), RendererOptions{.fontPath = ""});
  renderer.Install(engine);
  // Stored before the first showing, so that the level 2 found in the renderer comes from the page
  // and not from a button.
  store->SetInt(keys::kQualityLevel, 2);
  panel->SetActive(true);
  EXPECT_EQ(renderer.QualityLevel(), 2) << "the stored level is applied at the first showing";
  s->left();
  EXPECT_EQ(renderer.QualityLevel(), 1);
  s->left();
  EXPECT_EQ(renderer.QualityLevel(), 0);
  s->right();
  EXPECT_EQ(renderer.QualityLevel(), 1);
  s->SetHighQuality();
  EXPECT_EQ(renderer.QualityLevel(), 2);
  s->SetLowQuality();
  EXPECT_EQ(renderer.QualityLevel(), 0);
  s->SetMediumQuality();
  EXPECT_EQ(renderer.QualityLevel(), 1);
  // The renderer is local to this test while the engine belongs to the fixture and lives longer,
  // so it has to be taken out before it is destroyed.
  renderer.Uninstall();
}

}  // namespace
}  // namespace sr::testing
