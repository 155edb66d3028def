// Fuzz target: the cross-promotion descriptor as downloaded from the network or read back
// from its cache file. Any bytes must give either no descriptor or a consistent one, and
// every app's store address must stay one query value.

#include <cstdint>
#include <string>
#include <string_view>

#include "crosspromo/self_cross_promotion_handler.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// The handler lives on an object of an otherwise empty scene, for the whole run.
struct Fixture {
  Fixture() {
    sr::Log::SetEcho(false);
    sr::Scene& scene = engine.Scenes().Active();
    sr::Scene::BuildScope build(scene);
    handler = &scene.CreateObject("CrossPromo").AddComponent<sr::SelfCrossPromotionHandler>();
    handler->storeUrl = "https://store.test";
  }
  sr::Engine engine;
  sr::SelfCrossPromotionHandler* handler = nullptr;
};

bool IsUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '%';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture fixture;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<sr::CrossPromoDescriptor> desc = fixture.handler->parseResponse(text);
  if (!desc) return 0;
  FUZZ_CHECK(desc->AppsCount == int(desc->Items.size()));
  const std::string prefix = "https://store.test/store/apps/details?id=";
  for (const sr::AppItem& item : desc->Items) {
    const std::string address = fixture.handler->StorePageAddress(item.Id);
    FUZZ_CHECK(address.starts_with(prefix));
    for (char c : std::string_view(address).substr(prefix.size())) FUZZ_CHECK(IsUnreserved(c));
  }
  return 0;
}
