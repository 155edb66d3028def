// The gameplay scene's developer tools: with the developer setting only, the frame-rate
// overlay and the panel switcher, whose buttons show each gameplay panel in place of the HUD.

#include "menus/fsp_display.h"
#include "platform/developer_options.h"
#include "tests/support/gamescene_fixture.h"

namespace sr::testing {
namespace {

class GameplayDeveloper : public GameplaySceneFixture {
 protected:
  DeveloperOptions developer;
};

TEST_F(GameplayDeveloper, ThePanelSwitcherShowsEachPanelInPlaceOfTheHud) {
  ChooseCareer(0);
  Load();
  EXPECT_EQ(Active().Find("Canvas/PanelTest"), nullptr) << "players never see it";
  EXPECT_EQ(At("Canvas").GetComponent<FSPDisplay>(), nullptr);

  engine.Provide<DeveloperOptions>(&developer);
  Load();
  EXPECT_NE(At("Canvas").GetComponent<FSPDisplay>(), nullptr);
  Run(kCountdown + 0.2f);
  struct Case {
    const char* button;
    const char* panel;
  };
  const Case cases[] = {{"Pause", "Canvas/PausePanel"},
                        {"Over", "Canvas/MissionFail"},
                        {"Success", "Canvas/MissionComplete"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(Press(std::string("Canvas/PanelTest/") + c.button));
    EXPECT_TRUE(Shown(c.panel));
    EXPECT_FALSE(Shown("Canvas/HUD"));
    ASSERT_TRUE(Press("Canvas/PanelTest/Back"));
    EXPECT_FALSE(Shown(c.panel));
    EXPECT_TRUE(Shown("Canvas/HUD"));
  }
  ASSERT_TRUE(Press("Canvas/PanelTest/Menu"));
  engine.Frame(kFrame);
  EXPECT_EQ(engine.Scenes().Active().BuildIndex(), kMenuScene);
}

}  // namespace
}  // namespace sr::testing
