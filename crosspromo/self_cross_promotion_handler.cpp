/*
 * Runs the cross-promotion from the stored list to a window with working buttons. Start shows the
 * stored descriptor through updateUI or downloads one; updateMoreAppsPage compares versions,
 * writes the new descriptor and calls updateUI, which fetches icons one at a time and ends in
 * SetUpPromoWindow. An icon file is tied to its app only by list index, so files and _currentDesc
 * have to follow the same list. Other code can run while a routine waits, so state read before a
 * wait may have changed after it.
 */
#include "crosspromo/self_cross_promotion_handler.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "crosspromo/cross_promo_settings.h"
#include "crosspromo/routine_with_data.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/storage/files.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "platform/url_escape.h"
#include "platform/url_opener.h"

namespace sr {
namespace {

using Json = nlohmann::json;

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Whole-text integer with optional surrounding blanks and sign: "7", " -3 ", "+12"; not
// "7a", "", "3.0" or anything outside int.
std::optional<int> ParseIntText(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  // from_chars accepts a minus sign but no plus, so one plus is dropped here and a second one is
  // refused.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both tests are needed: "7a" parses as 7 but stops before the end, while a number too large for
  // int sets the error.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "Version" as an integer, or a string holding one; anything else reads as 0.
int ReadVersion(const Json& doc) {
  auto it = doc.find("Version");
  if (it == doc.end()) return 0;
  constexpr double kMin = std::numeric_limits<int>::min();
  constexpr double kMax = std::numeric_limits<int>::max();
  // Non-negative JSON integers are stored unsigned and also answer true to is_number_integer, so
  // this test comes first. 3000000000 does not fit an int and reads as 0.
  if (it->is_number_unsigned()) {
    auto v = it->get<uint64_t>();
    return v <= uint64_t(kMax) ? int(v) : 0;
  }
  if (it->is_number_integer()) {
    auto v = it->get<int64_t>();
    return v >= int64_t(kMin) && v <= int64_t(kMax) ? int(v) : 0;
  }
  if (it->is_number_float()) {
    // 3.0 is a whole number; 3.5 is not.
    double v = it->get<double>();
    // The range is tested before the cast, because converting a double that does not fit an int is
    // undefined. 3.0 gives 3; 3.5 and 1e10 give 0.
    return std::isfinite(v) && v == std::trunc(v) && v >= kMin && v <= kMax ? int(v) : 0;
  }
  if (it->is_string()) return ParseIntText(it->get_ref<const std::string&>()).value_or(0);
  return 0;
}

std::string ReadText(const Json& node, const char* key) {
  if (!node.is_object()) return {};
  auto it = node.find(key);
  if (it == node.end()) return {};
  if (it->is_string()) return it->get<std::string>();
  // Numbers and booleans read as their text; lists, objects and null as nothing.
  if (it->is_number() || it->is_boolean()) return it->dump();
  return {};
}

// True when `node` is `ancestor` or lies inside it.
bool IsInside(const Object* node, const Object* ancestor) {
  for (; node; node = node->Parent())
    if (node == ancestor) return true;
  return false;
}

}  // namespace

// Has to run before Start, which may begin the download from configFileUrl at once.
void SelfCrossPromotionHandler::ApplySettings(const CrossPromoSettings& settings) {
  configFileUrl = settings.configFileUrl;
  storeUrl = settings.storeUrl;
  applicationId = settings.applicationId;
}

void SelfCrossPromotionHandler::Start() {
  if (dataFolder.empty()) {
    Log::Error("SelfCrossPromo: no data folder set on \"{}\"; cross-promotion is off",
               GetObject().Path());
    return;
  }
  const SelfCrossPromoUtils utils = Utils();
  bool cached = false;
  if (utils.ConfigFileExists()) {
    loadConfig();
    // A stored file that does not parse counts as no file, so a download can mend it.
    cached = _currentDesc.has_value();
    if (!cached)
      Log::Error("SelfCrossPromo: stored descriptor {} is unreadable; downloading it again",
                 utils.GetSettingsFilePath().string());
  }
  if (cached) {
    // Passing false keeps the icons already stored and fetches only missing ones.
    StartRoutine(updateUI(false));
  } else {
    // Runs even when _updatesChecked is already set, since without a stored list there is nothing
    // to show.
    checkForUpdates();
  }
  if (logOn) Log::Info("SelfCrossPromo: data path: {}", utils.GetSettingsFilePath().string());
}

void SelfCrossPromotionHandler::loadConfig() {
  std::optional<std::string> text =
      ReadFile(Utils().GetSettingsFilePath(), descriptorRequest.maxBytes);
  // A failed read or parse also clears a descriptor held before; Start relies on this to tell
  // whether the cache is usable.
  _currentDesc = text ? parseResponse(*text) : std::nullopt;
}

void SelfCrossPromotionHandler::checkForUpdates() {
  // Set before the download starts, so the updateUI call that ends a first download does not begin
  // a second one.
  _updatesChecked = true;
  StartRoutine(DownloadJsonDescriptor());
}

std::optional<CrossPromoDescriptor> SelfCrossPromotionHandler::parseResponse(
    std::string_view json) const {
  std::optional<CrossPromoDescriptor> desc = ParseDescriptor(json);
  if (!desc) Log::Error("SelfCrossPromo: Json parse error");
  return desc;
}

std::optional<CrossPromoDescriptor> SelfCrossPromotionHandler::ParseDescriptor(
    std::string_view json) {
  Json doc = Json::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/false);
  // A document that is not an object holds no descriptor either.
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  CrossPromoDescriptor desc;
  desc.Version = ReadVersion(doc);
  const std::string listKey = std::string(kAppsListKey) + std::string(kAndroidSuffix);
  auto list = doc.find(listKey);
  // A missing or mistyped list still gives a descriptor, with its version and no apps;
  // SetUpPromoWindow then hides the window.
  if (list != doc.end() && list->is_array()) {
    constexpr size_t kMax = SelfCrossPromoUtils::kMaxApps;
    if (list->size() > kMax)
      Log::Error("SelfCrossPromo: the list holds {} apps; the first {} are promoted", list->size(),
                 kMax);
    desc.Items.reserve(std::min(list->size(), kMax));
    for (const Json& node : *list) {
      if (desc.Items.size() == kMax) break;
      // Malformed entries are kept as items with empty texts, so an index in Items equals the
      // index in the JSON list. Of 40 entries, 0 to 31 are kept.
      desc.Items.push_back(parseItem(node));
    }
  } else if (list != doc.end()) {
    Log::Error("SelfCrossPromo: \"{}\" is not a list; no apps are promoted", listKey);
  }
  desc.AppsCount = int(desc.Items.size());
  return desc;
}

AppItem SelfCrossPromotionHandler::parseItem(const nlohmann::json& node) {
  return AppItem{ReadText(node, "AppTitle"), ReadText(node, "IconUrl"), ReadText(node, "Id")};
}

Routine SelfCrossPromotionHandler::DownloadJsonDescriptor() {
  WebRequest request = WebRequest::Get(configFileUrl, descriptorRequest);
  // The condition refers to the local request, which lives in the coroutine frame and so stays
  // valid while the routine is suspended.
  co_await WaitUntil([&request] { return request.IsDone(); });
  if (!request.Succeeded()) {
    Log::Error("SelfCrossPromo: WWW error: {}", request.Error());
    co_return;
  }
  if (logOn) Log::Info("SelfCrossPromo: Descriptor downloaded");
  co_await updateMoreAppsPage(request.TakeBody());
}

Routine SelfCrossPromotionHandler::updateMoreAppsPage(std::string responseJson) {
  // Parsing comes before any comparison or write, so a bad document leaves the stored files as
  // they were.
  std::optional<CrossPromoDescriptor> downloaded = parseResponse(responseJson);
  if (!downloaded) {
    Log::Error("SelfCrossPromo: Error parsing downloaded descriptor file");
    co_return;
  }
  const SelfCrossPromoUtils utils = Utils();
  bool forceReplace = false;
  int storedCount = 0;
  if (utils.ConfigFileExists()) {
    // The stored copy as it is on disk now; an unreadable one is replaced by any download,
    // and every icon is fetched again since nothing says which list they belong to.
    std::optional<std::string> storedText =
        ReadFile(utils.GetSettingsFilePath(), descriptorRequest.maxBytes);
    std::optional<CrossPromoDescriptor> stored =
        storedText ? ParseDescriptor(*storedText) : std::nullopt;
    if (stored) {
      // Equal versions count as not new: with 3 stored, a downloaded 3 stops here and a 4 goes on.
      // A download without a version reads as 0.
      if (stored->Version >= downloaded->Version) {
        if (logOn) Log::Info("SelfCrossPromo: Downloaded version is not new.");
        co_return;
      }
      // Remembered now, because the write below replaces the file this count came from.
      storedCount = stored->AppsCount;
    }
    // Icon files are named by index, not by app. Index 0 may be a different app in the new list,
    // so an existing file cannot be taken as the right icon.
    forceReplace = true;
  } else {
    if (logOn) Log::Info("SelfCrossPromo: First time file load");
  }
  // The descriptor goes first: if it cannot be written nothing at all has changed.
  if (!WriteFileAtomic(utils.GetSettingsFilePath(), responseJson)) {
    Log::Error("SelfCrossPromo: could not store the downloaded descriptor; keeping the cache");
    co_return;
  }
  // The new list is shorter: its surplus icons go.
  for (int index = downloaded->AppsCount; index < storedCount; ++index) {
    // With 5 stored apps and 3 new ones, icons 3 and 4 are deleted; when the new list is as long
    // or longer the loop does not run.
    const std::filesystem::path icon = utils.GetImagePath(index);
    if (FileExists(icon)) DeleteFile(icon);
  }
  _currentDesc = std::move(downloaded);
  co_await updateUI(forceReplace);
}

Routine SelfCrossPromotionHandler::updateUI(bool forceReplace) {
  if (!_currentDesc) {
    Log::Error("SelfCrossPromo: desciptor is NULL");
    co_return;
  }
  const SelfCrossPromoUtils utils = Utils();
  // The descriptor is tested again on each pass, because it may be replaced or cleared while a
  // download is awaited.
  for (int index = 0; _currentDesc && index < _currentDesc->AppsCount; ++index) {
    if (FileExists(utils.GetImagePath(index)) && !forceReplace) continue;
    // One icon at a time: the next download starts once this one has ended.
    RoutineWithData download(*this, downloadImage(index));
    co_await download.coroutine;
    // The false fallback also covers a download that yielded nothing. One failed icon does not
    // stop the others or the window set-up.
    if (!download.ResultOr(false)) Log::Error("SelfCrossPromo: Failded to load image");
  }
  SetUpPromoWindow();
  // After a cached start this is where the server is first asked for a newer list, once the window
  // has been filled from the cache.
  if (!forceReplace && !_updatesChecked) checkForUpdates();
}

Routine SelfCrossPromotionHandler::downloadImage(int index) {
  if (!_currentDesc || index < 0 || index >= int(_currentDesc->Items.size())) {
    Log::Error("SelfCrossPromo: no app at list index {}", index);
    // The yielded value is the result updateUI reads through ResultOr; co_return carries none.
    co_yield false;
    co_return;
  }
  // Copied, because the list may change during the wait and the error lines below still need this
  // address.
  const std::string url = _currentDesc->Items[size_t(index)].IconUrl;
  WebRequest request = WebRequest::Get(url, iconRequest);
  co_await WaitUntil([&request] { return request.IsDone(); });
  if (!request.Succeeded()) {
    Log::Error("SelfCrossPromo: WWW error: {}", request.Error());
    co_yield false;
    co_return;
  }
  // A page of an error, a cut-off file or a decoding bomb served with 200 must not take the
  // place of an icon that works.
  if (std::string why = SelfCrossPromoUtils::IconProblem(request.Body()); !why.empty()) {
    Log::Error("SelfCrossPromo: icon {} {}; the stored icon stays", url, why);
    co_yield false;
    co_return;
  }
  const SelfCrossPromoUtils utils = Utils();
  // The old file of this index is left out, since the write replaces it. Other icons of 7 MiB plus
  // a new one of 1 MiB just fit; one byte more is refused.
  if (utils.IconCacheBytes(index) + request.Body().size() > SelfCrossPromoUtils::kMaxCacheBytes) {
    Log::Error("SelfCrossPromo: icon {} would take the icon cache past {} bytes; not stored", url,
               SelfCrossPromoUtils::kMaxCacheBytes);
    co_yield false;
    co_return;
  }
  // The result of the write is what gets yielded, so an icon that cannot be stored counts as
  // failed.
  co_yield WriteFileAtomic(utils.GetImagePath(index), request.Body());
}

Routine SelfCrossPromotionHandler::ShowIcon(int index) {
  // Taken before the first wait, so it names the set-up that started this decode.
  const int pick = pick_;
  TextureDecode decode = Utils().DecodeIcon(index);
  co_await WaitUntil([&decode] { return decode.IsDone(); });
  TexturePtr texture = decode.Take();
  if (pick != pick_ || !PromoImage) co_return;
  // A null texture ends in a null sprite and an error line, so the previous app's icon does not
  // stay on show.
  PromoImage->sprite = SelfCrossPromoUtils::SpriteFromTex2d(texture);
}

// Only the identifier is escaped, which keeps a character such as & in it from starting another
// query parameter.
std::string SelfCrossPromotionHandler::StorePageAddress(std::string_view appId) const {
  return storeUrl + std::string(kStorePagePath) + EscapeQueryValue(appId);
}

std::function<void()> SelfCrossPromotionHandler::getBtnAction(const std::string& appId) const {
  // The engine outlives every scene and so every button holding this action.
  Engine* engine = &GetEngine();
  // The address is built now and copied into the action, which holds no pointer to this handler.
  // The opener is looked up at each press.
  return [engine, url = StorePageAddress(appId)] {
    if (UrlOpener* opener = engine->Service<UrlOpener>()) {
      opener->Open(url);
    } else {
      Log::Error("SelfCrossPromo: no address opener provided; cannot open {}", url);
    }
  };
}

// Needs _currentDesc to hold a value.
void SelfCrossPromotionHandler::SetUpPromoWindow() {
  const std::vector<AppItem>& items = _currentDesc->Items;
  if (items.empty()) {
    HidePromoWindow();
    return;
  }
  // Both bounds are inclusive, so 5 apps give 0 to 4. The empty list has to be handled first, as
  // its upper bound would be -1.
  std::uniform_int_distribution<int> pick(0, int(items.size()) - 1);
  randomNumberofApps = pick(Random());
  id = items[size_t(randomNumberofApps)].Id;
  // Must come before ShowIcon starts, which copies the counter at once; decodes for earlier picks
  // then no longer match.
  ++pick_;
  if (PromoImage) {
    // The empty test keeps an entry without an Id from passing for the running app when no
    // applicationId is set.
    if (!applicationId.empty() && id == applicationId) {
      PromoImage->SetEnabled(false);
    } else {
      PromoImage->SetEnabled(true);
      StartRoutine(ShowIcon(randomNumberofApps));
    }
  }
  Bind(PlayBtn, playBinding_, getBtnAction(id));
  Bind(OkBtn, okBinding_, getBtnAction(id));
}

void SelfCrossPromotionHandler::HidePromoWindow() {
  // Nothing to promote: no store action (or icon on its way) may outlive the app it was for.
  ++pick_;
  Unbind(playBinding_);
  Unbind(okBinding_);
  if (PromoImage) PromoImage->SetEnabled(false);
  // Hiding our own object would stop the routine that is running this.
  if (PromoWindow && !IsInside(&GetObject(), PromoWindow)) PromoWindow->SetActive(false);
  if (logOn) Log::Info("SelfCrossPromo: the app list is empty; the promotion window stays hidden");
}

void SelfCrossPromotionHandler::Bind(Button* button, Binding& binding,
                                     std::function<void()> action) {
  // The old action goes even when no new button is given, so a stale store page cannot stay bound.
  Unbind(binding);
  if (!button) return;
  binding.button = Ref<Button>(button);
  // The listener number lets Unbind remove just this action and leave other listeners on the
  // button.
  binding.listener = button->onClick.AddListener(std::move(action));
}

void SelfCrossPromotionHandler::Unbind(Binding& binding) {
  if (Button* previous = binding.button.Get()) previous->onClick.RemoveListener(binding.listener);
  // Resetting drops the listener number, so the same listener is not removed twice.
  binding = Binding{};
}

std::mt19937& SelfCrossPromotionHandler::Random() {
  if (std::mt19937* shared = GetEngine().Service<std::mt19937>()) return *shared;
  // Created on first use and kept, so random_device seeds it at most once per handler.
  if (!ownRandom_) ownRandom_.emplace(std::random_device{}());
  return *ownRandom_;
}

}  // namespace sr
