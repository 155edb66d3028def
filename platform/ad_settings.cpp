/*
 * Builds AdSettings from JSON text, starting from the defaults and replacing a value only once its
 * entry has passed a type and range check. Load reads the file and hands its text to Parse, which
 * opens each section with Sub and reads entries through the Section methods. A bad entry costs one
 * log line and leaves its own field alone, while the rest of the document is still read. Sections
 * point into the parsed document and are used only while Parse holds it.
 */
#include "platform/ad_settings.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>

#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "platform/json_syntax.h"
#include "platform/settings_entry.h"

namespace sr {
namespace {

using Json = nlohmann::json;

// One section of the document with the path used in error lines ("networks.admob").
struct Section {
  const Json* json = nullptr;  // null when the section is missing or not an object
  std::string path;
  std::string_view origin;

  const Json* Entry(std::string_view key) const {
    // Silent on purpose: Sub has already logged the missing section, so its entries don't each add
    // another line.
    if (!json) return nullptr;
    auto it = json->find(key);
    if (it == json->end()) {
      Log::Error("{}: entry \"{}.{}\" is missing; using the default", origin, path, key);
      return nullptr;
    }
    return &*it;
  }
  // Only logs. Callers return without writing their out parameter, and that is what keeps the
  // default.
  void Bad(std::string_view key, std::string_view expected) const {
    Log::Error("{}: entry \"{}.{}\" must be {}; using the default", origin, path, key, expected);
  }

  void String(std::string_view key, std::string& out, bool allowEmpty = true) const {
    const Json* v = Entry(key);
    if (!v) return;
    if (!v->is_string() || (!allowEmpty && v->get_ref<const std::string&>().empty()))
      return Bad(key, allowEmpty ? "a string" : "a non-empty string");
    out = v->get<std::string>();
  }
  // The range is checked on 64 bits before narrowing, so 3000000000 is refused rather than wrapped
  // into an int. A number written as 3.0 is a float to the parser and is refused as well.
  void Int(std::string_view key, int& out, int lo, int hi) const {
    const Json* v = Entry(key);
    if (!v) return;
    if (!v->is_number_integer() || v->get<int64_t>() < lo || v->get<int64_t>() > hi)
      return Bad(key, fmt::format("an integer from {} to {}", lo, hi));
    out = v->get<int>();
  }
  void Float(std::string_view key, float& out, float lo, float hi) const {
    const Json* v = Entry(key);
    if (!v) return;
    // Whole numbers are accepted here. Anything that isn't a number becomes NAN, which fails both
    // comparisons, so the negated test below rejects it; testing d < lo || d > hi instead would
    // let it through.
    double d = v->is_number() ? v->get<double>() : NAN;
    if (!(d >= lo && d <= hi)) return Bad(key, fmt::format("a number from {} to {}", lo, hi));
    out = float(d);
  }
};

// Always returns a usable Section; on failure its json is null and its readers do nothing. The
// prefix serves nested sections: "networks" and "admob" give the path "networks.admob" for error
// lines.
Section Sub(const Json& doc, std::string_view key, std::string_view origin,
            std::string prefix = {}) {
  std::string path = prefix.empty() ? std::string(key) : prefix + "." + std::string(key);
  Section s{nullptr, path, origin};
  auto it = doc.find(key);
  if (it == doc.end())
    Log::Error("{}: section \"{}\" is missing; using its defaults", origin, path);
  else if (!it->is_object())
    Log::Error("{}: section \"{}\" must be an object; using its defaults", origin, path);
  else
    s.json = &*it;
  return s;
}

// Looks at the scheme only, in lower case. An empty string fails.
bool IsWebAddress(std::string_view a) {
  return a.starts_with("http://") || a.starts_with("https://");
}

void ReadNetwork(const Section& networks, std::string_view key, AdNetworkSettings& out) {
  // Sub needs a real object to search, and the missing parent has already been logged once.
  if (!networks.json) return;
  Section n = Sub(*networks.json, key, networks.origin, networks.path);
  n.Float("fillRate", out.fillRate, 0.0f, 1.0f);
  n.Float("loadSeconds", out.loadSeconds, 0.0f, 3600.0f);
  n.Float("videoSeconds", out.videoSeconds, 0.0f, 3600.0f);
  n.String("failMessage", out.failMessage);
  n.Int("rewardAmount", out.rewardAmount, 0, 1000000);
  // An empty currency is refused, so the default "coins" stays; failMessage above may be empty.
  n.String("rewardCurrency", out.rewardCurrency, false);
}

}  // namespace

AdSettings AdSettings::Load(const std::filesystem::path& file) {
  std::optional<std::string> text = ReadFile(file, kMaxSettingsFileBytes);
  if (!text) {
    Log::Error("{}: cannot read the ad settings; ads run with empty identifiers", file.string());
    // Default settings still leave the networks working: fillRate 1 and loadSeconds 1 apply, only
    // the identifiers are empty.
    return {};
  }
  return Parse(*text, file.string());
}

AdSettings AdSettings::Parse(std::string_view json, std::string_view origin) {
  AdSettings s;
  // The last argument turns exceptions off, so malformed text yields a discarded value that the
  // next test catches. Valid JSON whose root is an array or a plain value is refused there too.
  Json doc = Json::parse(json.begin(), json.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error("{}: not a JSON object{}; ads run with empty identifiers", origin,
               JsonSyntaxNote(json));
    return s;
  }

  Section ids = Sub(doc, "identifiers", origin);
  ids.String("chartboostId", s.chartboostId);
  ids.String("chartboostSignature", s.chartboostSignature);
  ids.String("adMobAppId", s.adMobAppId);
  ids.String("adMobBanner", s.adMobBanner);
  ids.String("adMobInterstitial", s.adMobInterstitial);
  // Read into a copy first, because String checks only the type. If the entry is missing, the copy
  // still holds the empty default, passes the test below and causes no second error line.
  std::string device = s.adMobTestDevice;
  ids.String("adMobTestDevice", device);
  if (device.empty() ||
      (device.size() == 15 && device.find_first_not_of("0123456789") == std::string::npos))
    s.adMobTestDevice = device;
  else
    ids.Bad("adMobTestDevice", "15 decimal digits");
  ids.String("applovinSdkKey", s.applovinSdkKey);
  ids.String("videoAdsId", s.videoAdsId);

  Section banner = Sub(doc, "banner", origin);
  banner.Int("position", s.bannerPosition, 0, 6);
  banner.Int("size", s.bannerSize, 0, 4);

  Section networks = Sub(doc, "networks", origin);
  ReadNetwork(networks, "chartboost", s.chartboost);
  ReadNetwork(networks, "admob", s.adMob);
  ReadNetwork(networks, "applovin", s.appLovin);
  ReadNetwork(networks, "videoAds", s.videoAds);

  Section check = Sub(doc, "internetCheck", origin);
  // Starts from the default https address, so a missing or mistyped entry passes the scheme test
  // and is logged just once.
  std::string address = s.internetCheckAddress;
  check.String("address", address);
  // Only web addresses: the check must never open anything else.
  if (IsWebAddress(address))
    s.internetCheckAddress = address;
  else
    check.Bad("address", "an http(s):// address");
  // The lower bound keeps the time-out above zero: an entry of 0 is refused and 5 seconds stay.
  check.Float("timeoutSeconds", s.internetCheckTimeoutSeconds, 0.1f, 120.0f);
  check.Int("expectedStatus", s.internetCheckExpectedStatus, 0, 599);

  Section remote = Sub(doc, "remoteSettings", origin);
  // No scheme test here, since a file name under the assets folder is also valid; only an empty
  // string is refused.
  remote.String("address", s.remoteSettingsAddress, false);
  remote.Float("timeoutSeconds", s.remoteSettingsTimeoutSeconds, 0.1f, 120.0f);

  // Handled apart from Section::Int because the seed lies at the top level and may exceed an int,
  // up to 4294967295. The parser marks non-negative integers as unsigned, so -1 and 17.0 both fail
  // and the default 17 stays.
  if (auto it = doc.find("seed"); it == doc.end())
    Log::Error("{}: entry \"seed\" is missing; using the default", origin);
  else if (!it->is_number_unsigned() || it->get<uint64_t>() > UINT32_MAX)
    Log::Error("{}: entry \"seed\" must be an integer from 0 to {}; using the default", origin,
               UINT32_MAX);
  else
    s.seed = it->get<uint32_t>();
  return s;
}

}  // namespace sr
