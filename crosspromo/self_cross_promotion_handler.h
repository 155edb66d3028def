#pragma once
// The cross-promotion: when its object starts it shows the cached list of the studio's other
// apps (or downloads it the first time), keeps the list and one icon per app as files in the
// data folder, replaces them when the server holds a newer version, and fills the promotion
// window with one app picked at random.
//
// Files (in dataFolder): "Oxbow17_SelfCrossPromo.json", the descriptor exactly as downloaded,
// and "SelfCrossPromo_<index>.png", each icon's bytes; every write replaces its file
// atomically. Descriptor document: {"Version": 3 or "3", "AppsList-Android": [{"AppTitle",
// "IconUrl", "Id"}, ...]}; other keys are ignored.
//
// A few things go further than the plain flow: a stored descriptor that does not parse is
// treated as absent (downloaded again, every icon fetched again) instead of blocking every
// later run; setting up the window again replaces the buttons' store actions rather than
// adding to them, so one press opens one page; the list, each icon and the icon cache have
// limits (SelfCrossPromoUtils), checked from icon headers without decoding; and the shown icon
// is decoded off the main thread.

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "crosspromo/app_item.h"
#include "crosspromo/cross_promo_descriptor.h"
#include "crosspromo/self_cross_promo_utils.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/net/web_request.h"

namespace sr {

class Button;
class Image;
class Object;
struct CrossPromoSettings;

class SelfCrossPromotionHandler : public Behaviour {
 public:
  /// The list key: kAppsListKey followed by the platform suffix.
  static constexpr std::string_view kAppsListKey = "AppsList";
  static constexpr std::string_view kAndroidSuffix = "-Android";
  /// The other mobile platform's suffix; this build never reads that list.
  static constexpr std::string_view kIosSuffix = "-iOS";
  /// Path and query of a store app page; the escaped identifier follows.
  static constexpr std::string_view kStorePagePath = "/store/apps/details?id=";

  /// Writes the information lines of the flow (downloaded, not new, first load, data path).
  bool logOn = true;
  /// Web address of the descriptor (settings data).
  std::string configFileUrl;
  /// Scheme and host of the store's web pages, "https://play.google.com" (settings data).
  std::string storeUrl;
  /// The running app's own package identifier (settings data): its own entry shows no icon.
  std::string applicationId;
  /// The app's persistent data folder holding the cache; nothing runs while it is empty.
  std::filesystem::path dataFolder;
  /// Limits of the descriptor download: 10 s, 1 MiB.
  WebRequestOptions descriptorRequest{std::chrono::milliseconds(10'000), std::size_t{1} << 20, 5};
  /// Limits of each icon download: 10 s, SelfCrossPromoUtils::kMaxIconBytes.
  WebRequestOptions iconRequest{std::chrono::milliseconds(10'000),
                                std::size_t{SelfCrossPromoUtils::kMaxIconBytes}, 5};

  /// Shows the chosen app's icon (scene data; may be null).
  Image* PromoImage = nullptr;
  /// Both open the chosen app's store page (scene data; may be null).
  Button* PlayBtn = nullptr;
  Button* OkBtn = nullptr;
  /// The window panel; shown by the scene. Only hidden here when the list is empty.
  Object* PromoWindow = nullptr;
  /// List index of the chosen app.
  int randomNumberofApps = 0;
  /// Store identifier of the chosen app.
  std::string id;

  /// The descriptor in use; empty until one is loaded.
  std::optional<CrossPromoDescriptor> _currentDesc;
  /// Process-wide: true once an update check has started in this run of the app. Tests and
  /// the scenario runner clear it to stand for a fresh run.
  static inline bool _updatesChecked = false;

  /// Takes the addresses and identifier of the settings file.
  void ApplySettings(const CrossPromoSettings& settings);

  /// The start-up sequence: the cache first when there is one, else a download.
  void Start() override;

  /// Reads the descriptor file; `_currentDesc` becomes its parse result (empty on failure).
  void loadConfig();
  /// Marks the run as checked and starts DownloadJsonDescriptor().
  void checkForUpdates();
  /// The descriptor of a document, or empty with "SelfCrossPromo: Json parse error".
  std::optional<CrossPromoDescriptor> parseResponse(std::string_view json) const;
  /// One app of the list; a missing or non-text key gives an empty string.
  static AppItem parseItem(const nlohmann::json& node);

  /// Downloads the descriptor and hands it to updateMoreAppsPage.
  Routine DownloadJsonDescriptor();
  /// Stores a downloaded descriptor when it is newer than the stored one, then updateUI.
  Routine updateMoreAppsPage(std::string responseJson);
  /// Fetches missing icons (every icon when forceReplace), one at a time, then sets up the
  /// window; starts the update check if none ran yet and this was not a replacement.
  Routine updateUI(bool forceReplace);
  /// Downloads the icon of Items[index] into its file; yields true on success, else false.
  Routine downloadImage(int index);
  /// Decodes icon `index` off the main thread and then shows it in PromoImage, unless another
  /// app has been picked meanwhile.
  Routine ShowIcon(int index);
  /// A click action that opens the store page of `appId` through the UrlOpener service.
  std::function<void()> getBtnAction(const std::string& appId) const;

  /// storeUrl + kStorePagePath + `appId` percent-escaped.
  std::string StorePageAddress(std::string_view appId) const;
  /// File locations in dataFolder.
  SelfCrossPromoUtils Utils() const { return SelfCrossPromoUtils(dataFolder); }

 private:
  // One store action added to a button, so the next set-up can take it off again.
  struct Binding {
    Ref<Button> button;
    int listener = 0;
  };

  // parseResponse without the log line.
  static std::optional<CrossPromoDescriptor> ParseDescriptor(std::string_view json);
  void SetUpPromoWindow();
  void HidePromoWindow();
  void Bind(Button* button, Binding& binding, std::function<void()> action);
  void Unbind(Binding& binding);
  // The engine's shared generator when one is provided (std::mt19937 service), else our own.
  std::mt19937& Random();

  Binding playBinding_;
  Binding okBinding_;
  // Counts the window's set-ups: an icon decode started for an earlier pick shows nothing.
  int pick_ = 0;
  std::optional<std::mt19937> ownRandom_;
};

}  // namespace sr
