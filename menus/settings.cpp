/*
 * Turns button presses on the panel into stored settings and passes quality on to the renderer,
 * and sound and music on to the listener volume. The first enable loads the saved values into the
 * widgets; after that the handlers keep the widgets current themselves. The left and right steps
 * move i within the indicator list, and the level stored follows from where i ends up.
 */
#include "menus/settings.h"

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "menus/button_click.h"
#include "saved/saved_state.h"

namespace sr {
namespace {

void SetActive(Object* o, bool active) {
  if (o) o->SetActive(active);
}

void ShowPair(Object* on, Object* off, bool isOn) {
  SetActive(on, isOn);
  SetActive(off, !isOn);
}

}  // namespace

void Settings::OnEnable() {
  // Nothing resets shown_, so the saved values are read once per component, and reopening the
  // panel keeps the state the handlers left.
  if (shown_) return;
  shown_ = true;
  FirstShow();
}

void Settings::FirstShow() {
  const SavedState saved = SavedState::Of(*this);
  i = saved.GetInt(keys::kQualityLevel, keys::kQualityLevelDefault);
  const int sound = saved.GetInt(keys::kSound, 0);
  Log::Info("{}", sound);
  // Only the matching object of each pair is switched on; the other keeps its scene state.
  SetActive(sound != 0 ? soundon : soundoff, true);
  SetActive(saved.GetInt(keys::kMusic, 0) != 0 ? musicon : musicoff, true);
  ShowPair(assistOn, assistOff, saved.GetInt(keys::kSteeringAssist, 1) != 0);
  // A saved 1 shows only indicator 1 and switches back on, while next keeps its scene state. A
  // value outside 0..2 is logged and neither stored nor shown.
  switch (i) {
    case 2:
      // Besides writing the level back, this hands it to the renderer, which so gets the saved
      // level when the panel first opens.
      StoreQuality(2);
      SetActive(next, false);
      SetActive(back, true);
      ShowIndicator(2, true);
      ShowIndicator(0, false);
      ShowIndicator(1, false);
      break;
    case 1:
      StoreQuality(1);
      SetActive(back, true);
      ShowIndicator(1, true);
      ShowIndicator(0, false);
      ShowIndicator(2, false);
      break;
    case 0:
      StoreQuality(0);
      ShowIndicator(0, true);
      ShowIndicator(1, false);
      ShowIndicator(2, false);
      break;
    default:
      Log::Info("{}", i);
      break;
  }
  Log::Info("{}", i);
}

void Settings::StoreQuality(int level) const {
  SavedState::Of(*this).SetInt(keys::kQualityLevel, level);
  if (Renderer* renderer = GetEngine().Service<Renderer>()) renderer->SetQualityLevel(level);
}

void Settings::ShowIndicator(int index, bool shown) const {
  // FirstShow() passes fixed indices 0 to 2, so a shorter indicator list is tolerated by skipping
  // the ones it lacks.
  if (index >= 0 && index < int(qyality.size())) SetActive(qyality[size_t(index)], shown);
}

void Settings::right() {
  const int last = int(qyality.size()) - 1;
  // With three indicators, i = 1 passes 1 < 2, becomes 2 and moves the highlight; another press
  // fails 2 < 2 and leaves i at 2. The blocks below test the resulting i, so a press at the end
  // stores the same level again.
  if (i >= 0 && i < last) {
    ShowIndicator(i, false);
    ++i;
    ShowIndicator(i, true);
  }
  Log::Info("{}", i);
  if (i == 2) {
    StoreQuality(2);
    SetActive(next, false);
  }
  if (i == 1) {
    SetActive(back, true);
    StoreQuality(1);
  }
  if (i == 0) StoreQuality(0);
  ButtonClick::Play(*this);
}

void Settings::left() {
  const int last = int(qyality.size()) - 1;
  if (i > 0 && i <= last) {
    ShowIndicator(i, false);
    --i;
    ShowIndicator(i, true);
  }
  if (i == 0) {
    SetActive(back, false);
    StoreQuality(0);
  }
  // Brings back the next button that right() hid on reaching level 2.
  if (i == 1) {
    SetActive(next, true);
    StoreQuality(1);
  }
  if (i == 2) StoreQuality(2);
  ButtonClick::Play(*this);
}

void Settings::ChooseDirect(int level, Image* chosen) {
  // All three faces are repainted, so the earlier choice need not be remembered.
  for (Image* face : {lowQualityImage, mediumQualityImage, highQualityImage})
    if (face) face->sprite = face == chosen ? spriteSelected : spriteNotSelected;
  StoreQuality(level);
  ButtonClick::Play(*this);
}

void Settings::SetLowQuality() {
  ChooseDirect(0, lowQualityImage);
}
void Settings::SetMediumQuality() {
  ChooseDirect(1, mediumQualityImage);
}
void Settings::SetHighQuality() {
  ChooseDirect(2, highQualityImage);
}

void Settings::SetSound(int sound) {
  ButtonClick::Play(*this);
  const SavedState saved = SavedState::Of(*this);
  saved.SetInt(keys::kSound, sound);
  // Shows what the store now holds, which may differ from the argument if the write did not take.
  ShowPair(soundon, soundoff, saved.GetInt(keys::kSound, 0) != 0);
  if (AudioSystem* audio = GetEngine().Service<AudioSystem>())
    audio->SetListenerVolume(float(sound));
}

void Settings::SetMusic(int sound) {
  ButtonClick::Play(*this);
  SavedState::Of(*this).SetInt(keys::kMusic, sound);
  ShowPair(musicon, musicoff, sound != 0);
  // Music off mutes everything until sound is toggled or a scene starts, as the menu always did.
  if (AudioSystem* audio = GetEngine().Service<AudioSystem>())
    audio->SetListenerVolume(float(sound));
}

void Settings::SetSteeringAssist(int on) {
  ButtonClick::Play(*this);
  // Any nonzero input is stored as 1, so 5 and 1 save the same.
  SavedState::Of(*this).SetInt(keys::kSteeringAssist, on != 0 ? 1 : 0);
  ShowPair(assistOn, assistOff, on != 0);
}

void Settings::Back() {
  GetObject().SetActive(false);
}

}  // namespace sr
