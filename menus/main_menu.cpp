/*
 * Drives the menu pages by switching panels on and off, with the saved state as the source of what
 * they show. Start undoes a pause or mute, then applies the coins mode lock, the balance and the
 * sound setting. Update reads the balance again every frame, so coins paid by other components
 * appear without a call to this one. SelectMode saves the choice, then loads the gameplay scene or
 * opens the level page. Daily prizes arrive through a listener that lives from OnEnable to
 * OnDisable.
 */
#include "menus/main_menu.h"

#include <fmt/format.h>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "menus/button_click.h"
#include "platform/daily_reward.h"
#include "platform/url_opener.h"
#include "saved/saved_state.h"

namespace sr {
namespace {

void SetActive(Object* o, bool active) {
  if (o) o->SetActive(active);
}

void SetMasterVolume(const Engine& engine, float volume) {
  if (AudioSystem* audio = engine.Service<AudioSystem>()) audio->SetListenerVolume(volume);
}

}  // namespace

void MainMenu::OnEnable() {
  prizeListener_ =
      DailyReward::PrizeClaimed().AddListener([this](int day) { OnDailyPrizeClaimed(day); });
  const bool accepted = SavedState::Of(*this).GetInt(keys::kPrivacyPolicy, 0) == 1;
  SetActive(privacypolicy, !accepted);
}

void MainMenu::OnDisable() {
  // The listener captures this, so it must not stay registered once the component is off; OnEnable
  // adds a new one.
  DailyReward::PrizeClaimed().RemoveListener(prizeListener_);
  prizeListener_ = 0;
}

void MainMenu::Start() {
  Engine& engine = GetEngine();
  const SavedState saved = SavedState::Of(*this);
  // Gameplay may have left the game paused or muted.
  engine.GetTime().SetTimeScale(1.0f);
  SetMasterVolume(engine, 1.0f);
  UnlockCoinsMode(saved.GetInt(keys::kCoinsMode, 0) == 1);
  coins = saved.GetInt(keys::kCoins, 0);
  ShowCoins(coinsText);
  // Written before the read below: that read falls back to 0, so a first run without the key would
  // start muted.
  if (!saved.HasKey(keys::kSound)) saved.SetInt(keys::kSound, 1);
  SetMasterVolume(engine, float(saved.GetInt(keys::kSound, 0)));
  saved.SetInt(keys::kSceneNo, 1);
}

void MainMenu::Update() {
  coins = SavedState::Of(*this).GetInt(keys::kCoins, 0);
  ShowCoins(coinsText);
  ShowCoins(coinsText1);
  ShowCoins(coinstext1);
}

void MainMenu::ShowCoins(Text* text) const {
  if (!text) return;
  // Runs every frame: format on the stack and touch the text only when the balance changed.
  char digits[16];
  // A 32-bit int needs at most 11 characters, as in -2147483648, so 16 are enough. No zero byte
  // ends the text; its length comes from the end pointer.
  auto end = fmt::format_to_n(digits, sizeof digits, "{}", coins).out;
  std::string_view shown(digits, size_t(end - digits));
  if (text->GetText() != shown) text->SetText(std::string(shown));
}

void MainMenu::UnlockCoinsMode(bool unlocked) const {
  if (!coinsMode) return;
  coinsMode->interactable = unlocked;
  const auto& children = coinsMode->GetObject().Children();
  if (!children.empty()) children.front()->SetActive(!unlocked);
}

void MainMenu::Play() {
  SetActive(vehicleSelectionPanel, true);
  SetActive(mainPanel, false);
  ButtonClick::Play(*this);
}

void MainMenu::OpenBikesPanel() {
  SetActive(modePanel, false);
  SetActive(vehicleSelectionPanel, true);
  ButtonClick::Play(*this);
}

void MainMenu::BackFromMenu() {
  // Leaves the click to OpenBikesPanel; playing it here as well would sound it twice.
  OpenBikesPanel();
}

void MainMenu::BackFromMode() {
  SetActive(mainPanel, true);
  SetActive(modePanel, false);
  ButtonClick::Play(*this);
}

void MainMenu::LoadGameplay() {
  SetActive(adspanel, true);
  SetActive(Loading, true);
  SetActive(modePanel, false);
  GetEngine().Scenes().LoadSceneAsync(kGameplayScene);
}

void MainMenu::SelectMode(int i) {
  const SavedState saved = SavedState::Of(*this);
  // The coins mode and its unlock land together.
  saved.Atomically([&] {
    saved.SetInt(keys::kMode, i);
    // Choosing mode 2 also sets the flag that Start reads to unlock its button, so it stays open
    // on later visits.
    if (i == 2) saved.SetInt(keys::kCoinsMode, 1);
  });
  // The branch follows the mode that is actually saved, not i. Every value but 1 and 2 leads to
  // the level page.
  const int mode = saved.GetInt(keys::kMode, 0);
  if (mode == 1) {
    LoadGameplay();
    Log::Info("{}", saved.GetInt(keys::kMode, 0));
  } else if (mode == 2) {
    LoadGameplay();
    Log::Info("{}", saved.GetInt(keys::kCoinsMode, 0));
  } else {
    SetActive(Levelselection, true);
    SetActive(modePanel, false);
    Log::Info("{}", saved.GetInt(keys::kMode, 0));
  }
  ButtonClick::Play(*this);
}

void MainMenu::OpenStore() {
  SetActive(storePanel, true);
  ButtonClick::Play(*this);
}

void MainMenu::OpenSettings() {
  SetActive(settingsPanel, true);
  ButtonClick::Play(*this);
}

void MainMenu::CloseSettings() {
  SetActive(settingsPanel, false);
  ButtonClick::Play(*this);
}

void MainMenu::OpenAddress(const std::string& address) const {
  // A refusal is logged and returns normally, so the calling button still plays its click.
  if (!UrlOpener::IsOpenable(address)) {
    Log::Error("MainMenu: refusing to open \"{}\": not an http, https or market address", address);
    return;
  }
  UrlOpener* opener = GetEngine().Service<UrlOpener>();
  if (!opener) {
    Log::Error("MainMenu: no address opener provided; \"{}\" not opened", address);
    return;
  }
  opener->Open(address);
}

void MainMenu::RateUs() {
  OpenAddress(links.RateAddress());
  ButtonClick::Play(*this);
}

void MainMenu::MoreGame() {
  OpenAddress(links.DeveloperAddress());
  ButtonClick::Play(*this);
}

void MainMenu::privacypolicybtn() {
  OpenAddress(links.privacyPolicy);
  ButtonClick::Play(*this);
}

void MainMenu::privacypolicyaccept() {
  ButtonClick::Play(*this);
  SavedState::Of(*this).SetInt(keys::kPrivacyPolicy, 1);
  SetActive(privacypolicy, false);
}

void MainMenu::dailyreward() {
  SetActive(dailyrewardp, true);
}

void MainMenu::EXIT() {
  ButtonClick::Play(*this);
  GetEngine().RequestQuit();
}

void MainMenu::OnDailyPrizeClaimed(int day) {
  const SavedState saved = SavedState::Of(*this);
  // A prize of several keys lands whole; raised by a claim, it joins the claim's transaction.
  saved.Atomically([&] { PayDailyPrize(saved, day); });
}

// Meant to run inside the transaction of OnDailyPrizeClaimed; called alone, day 6 or 7 could be
// saved in part.
void MainMenu::PayDailyPrize(const SavedState& saved, int day) {
  // Takes the new balance from AddCoins and shows it at once in coinsText; the other two labels
  // follow when Update next runs.
  auto payCoins = [&](int amount) {
    coins = saved.AddCoins(amount);
    ShowCoins(coinsText);
  };
  switch (day) {
    case 1:
      payCoins(1000);
      break;
    case 2:
      saved.SetInt(keys::Vehicle(6), 1);
      break;
    case 3:
      payCoins(5000);
      break;
    case 4:
      saved.SetInt(keys::kCoinsMode, 1);
      UnlockCoinsMode(true);
      break;
    case 5:
      payCoins(20000);
      break;
    case 6:
      // Covers vehicle 6 too, which day 2 may have unlocked already; writing 1 again changes
      // nothing.
      for (int v = 0; v <= 9; ++v) saved.SetInt(keys::Vehicle(v), 1);
      break;
    case 7: {
      payCoins(50000);
      saved.SetInt(keys::kLevelsUnlocked, kDay7Levels);
      // The old key above is read by nothing; the career progress key is what opens levels.
      // Progress only grows, so a player already further on keeps it.
      const std::string career = keys::ModeLevelsUnlocked(0);
      // A saved progress of 10 becomes 24, while 30 stays 30.
      if (saved.GetInt(career, 0) < kDay7Levels) saved.SetInt(career, kDay7Levels);
      break;
    }
    default:
      break;
  }
}

}  // namespace sr
