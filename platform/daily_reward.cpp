/*
 * Works out from two stored numbers, the day of the run claimed last and the calendar day of that
 * claim, which daily prize is due, records claims, and builds the panel that shows them.
 * ClaimableDay makes the decision, and ClaimedDays, Claim and Start build on it. Answers are not
 * cached: they come from the store and today() at the time of the call.
 */
#include "platform/daily_reward.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/storage/kv_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "platform/daily_reward_panel.h"

namespace sr {

Event<int>& DailyReward::PrizeClaimed() {
  static Event<int> event;
  return event;
}

KvStore* DailyReward::Store() const {
  KvStore* store = GetEngine().Service<KvStore>();
  if (!store) Log::Error("DailyReward: no key-value store provided; nothing can be claimed");
  return store;
}

// The 0 returned for a bad value makes ClaimableDay's formula give day 1: 0 % 7 + 1 = 1. A player
// who has never claimed does not reach this error, since ClaimableDay answers 1 first.
int DailyReward::StoredDay(const KvStore& store) const {
  int day = store.GetInt(kDayKey, 0);
  if (day < 1 || day > kDays) {
    Log::Error("DailyReward: stored \"{}\" is {}, not 1..{}; the run starts again at day 1",
               kDayKey, day, kDays);
    return 0;
  }
  return day;
}

int DailyReward::ClaimableDay() const {
  KvStore* store = Store();
  if (!store) return 0;
  if (!store->HasKey(kLastClaimKey)) return 1;
  const int last = store->GetInt(kLastClaimKey, 0);
  const int now = today();
  // A clock that reads the day of the last claim or earlier gives nothing: setting it back
  // must not pay twice.
  if (now <= last) return 0;
  // The return above leaves last below now, so last + 1 cannot overflow. With last = 100, day 101
  // continues the run and day 102 restarts it.
  if (now > last + 1) return 1;  // a day was missed
  // Wraps after day 7: stored 3 gives 4, stored 7 gives 7 % 7 + 1 = 1.
  return StoredDay(*store) % kDays + 1;
}

int DailyReward::ClaimedDays() const {
  const int claimable = ClaimableDay();
  // The days before a claimable one are taken: 4 gives 3, a restarted run gives 0. With nothing
  // claimable the stored day is the count, so after claiming day 7 the answer is 7.
  if (claimable > 0) return claimable - 1;
  KvStore* store = Store();
  return store ? StoredDay(*store) : 0;
}

bool DailyReward::Claim() {
  KvStore* store = Store();
  if (!store) return false;
  int day = 0;
  // The claim and the prize its listeners pay land in one transaction: a kill between them
  // must neither lose the prize nor let it be claimed twice.
  const bool stored = store->Atomically([&] {
    // Decided inside the transaction, together with the writes that depend on it. A 0 leaves
    // without writing, and day, declared outside the lambda, carries that to the return value.
    day = ClaimableDay();
    if (day == 0) return;
    store->SetInt(kDayKey, day);
    store->SetInt(kLastClaimKey, today());
    PrizeClaimed().Invoke(day);
  });
  if (!stored || day == 0) return false;
  Log::Info("DailyReward: day {} claimed", day);
  return true;
}

void DailyReward::Start() {
  if (showWhenClaimable && panel && ClaimableDay() > 0) panel->SetActive(true);
}

namespace {

Text& AddLabel(Scene& scene, Object& parent, const char* name, std::string text, Vec2 anchor,
               Vec2 size, float fontSize) {
  Object& o = scene.CreateObject(name, &parent);
  o.AddComponent<RectTransform>().Place(anchor, size);
  Text& label = o.AddComponent<Text>();
  label.SetText(std::move(text));
  label.fontSize = fontSize;
  return label;
}

Button& AddButton(Scene& scene, Object& parent, const char* name, const char* caption, Vec2 anchor,
                  Vec2 size, Vec4 color) {
  Object& o = scene.CreateObject(name, &parent);
  o.AddComponent<RectTransform>().Place(anchor, size);
  Image& face = o.AddComponent<Image>();
  face.color = color;
  face.cornerRadius = 12.0f;
  Button& button = o.AddComponent<Button>();
  AddLabel(scene, o, "Text", caption, {0.5f, 0.5f}, size, 30.0f).bold = true;
  return button;
}

}  // namespace

Object& DailyReward::BuildPanel(Object& parent, const std::vector<std::string>& prizeLabels) {
  Scene& scene = parent.GetScene();
  Object& root = scene.CreateObject("DailyRewardPanel", &parent);
  // Switched off before the view is added, because the view redraws in OnEnable and its reward,
  // slots and buttons are bound only further down.
  root.SetActive(false);
  root.AddComponent<RectTransform>().StretchToParent();
  root.AddComponent<Image>().color = {0.0f, 0.0f, 0.0f, 0.75f};
  auto& view = root.AddComponent<DailyRewardPanel>();
  view.reward = this;

  AddLabel(scene, root, "Title", "Daily Reward", {0.5f, 0.85f}, {700, 70}, 48.0f).bold = true;
  Object& days = scene.CreateObject("Days", &root);
  days.AddComponent<RectTransform>().Place({0.5f, 0.55f}, {1155, 190});
  for (int i = 0; i < kDays; ++i) {
    Object& slot = scene.CreateObject(fmt::format("Day{}", i + 1), &days);
    // Slot centres run from 82.5 to 82.5 + 165 * 6 = 1072.5; at 150 wide they fill the 1155 row
    // with 7.5 left at each end.
    slot.AddComponent<RectTransform>().Place({0.0f, 0.5f}, {150, 190}, {82.5f + 165.0f * i, 0});
    DailyRewardPanel::Slot s;
    s.background = &slot.AddComponent<Image>();
    s.background->cornerRadius = 10.0f;
    s.title = &AddLabel(scene, slot, "Title", fmt::format("Day {}", i + 1), {0.5f, 0.8f}, {150, 40},
                        28.0f);
    s.title->bold = true;
    std::string prize = i < int(prizeLabels.size()) ? prizeLabels[size_t(i)] : std::string();
    s.prize = &AddLabel(scene, slot, "Prize", std::move(prize), {0.5f, 0.45f}, {145, 80}, 22.0f);
    Text& mark = AddLabel(scene, slot, "Claimed", "Claimed", {0.5f, 0.12f}, {150, 36}, 22.0f);
    s.claimedMark = &mark.GetObject();
    view.slots.push_back(s);
  }
  view.statusText = &AddLabel(scene, root, "Status", "", {0.5f, 0.33f}, {900, 44}, 30.0f);
  view.claimButton =
      &AddButton(scene, root, "Claim", "Claim", {0.5f, 0.2f}, {280, 84}, {0.1f, 0.7f, 0.2f, 1});
  // The listener keeps a reference to the view, so the view must live as long as the button can be
  // clicked.
  view.claimButton->onClick.AddListener([&view] { view.ClaimToday(); });
  Button& close =
      AddButton(scene, root, "Close", "X", {0.93f, 0.88f}, {72, 72}, {0.8f, 0.15f, 0.15f, 1});
  close.onClick.AddListener([&view] { view.Close(); });
  panel = &root;
  return root;
}

}  // namespace sr
