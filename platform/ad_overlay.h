#pragma once
// The screen objects of the in-process ad networks: a full-screen test ad (network name,
// placement, a close control; rewarded videos count down to their reward and can be closed
// early, which reports them skipped) and banners (a light bordered strip with "Test Ad" and
// the network, the unit id below in smaller type, shortened to fit). They are UI objects of
// the persistent scene on canvases that sort above every game canvas, so they draw over the
// game and take its touches while up; banners scale with the UI like every other canvas.

#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "platform/ad_network_sim.h"

namespace sr {

class Engine;
class Font;
class Text;

class AdOverlay : public Behaviour {
 public:
  /// Canvas order of full-screen test ads and of banners: above every game canvas.
  static constexpr int kFullScreenSortOrder = 30000;
  static constexpr int kBannerSortOrder = 29000;

  /// Builds the full-screen ad `showing` of `network` in the persistent scene. Its close
  /// control calls network.CloseAd (Finished once watched, else Skipped). The network must
  /// outlive the overlay; destroy it when the ad leaves the screen.
  static ObjectRef Build(Engine& engine, AdNetworkSim& network,
                         const AdNetworkSim::Showing& showing);
  /// Builds a banner of `size` reference pixels at `anchor` of the screen (fractions, (0.5, 0)
  /// bottom centre); a size of 0 width spans the screen. It starts inactive: activate it once
  /// its ad has loaded.
  static ObjectRef BuildBanner(Engine& engine, std::string_view network, std::string_view unit,
                               Vec2 anchor, Vec2 size);

  /// `text` as it fits in `maxWidth` reference pixels at `fontSize`: whole when it fits, else
  /// with its middle replaced by an ellipsis (both ends of a unit id tell units apart), never
  /// splitting a UTF-8 character. Measured with `font`; without one, estimated on the wide side.
  static std::string FitWidth(std::string_view text, float fontSize, float maxWidth,
                              const Font* font);

  /// Keeps the rewarded countdown and the close label current.
  void Update() override;

 private:
  AdNetworkSim* network_ = nullptr;
  Text* countdown_ = nullptr;
  Text* closeLabel_ = nullptr;
  int shownSeconds_ = -1;  // whole seconds left as last shown; -1 before the first frame
};

}  // namespace sr
