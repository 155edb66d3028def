/*
 * Builds the touch driving HUD under a given parent and keeps it matched to the control mode and
 * the vehicle. BuildDrivingHud creates a root object with the DrivingHud component, then the Build
 * functions add the widgets, store them in that component and bind their events. Pedals and the
 * other driving buttons call the DrivingControls directly, while the two arrows are first merged
 * into one steering value. Each frame DrivingHud checks whether arrows or wheel should show, and
 * whether the driven vehicle calls for the lights button.
 */
#include "vehicles/driving_hud.h"

#include <string>

#include "engine/core/object.h"
#include "engine/ui/ui_style.h"
#include "gameplay/game_manager.h"
#include "vehicles/controlswitch.h"
#include "vehicles/driving_controls.h"
#include "vehicles/driving_gamepad.h"
#include "vehicles/driving_hud_icons.h"
#include "vehicles/police_lights1.h"
#include "vehicles/steering_wheel.h"

namespace sr {

namespace {

// Sizes in reference pixels: at phone size (x1.5) a steering button is about 1.7 cm across.
constexpr float kEdge = 24.0f;
constexpr Vec2 kSteerButton{180, 180};
constexpr float kWheelSize = 300.0f;
constexpr Vec2 kPedal{170, 250};
constexpr Vec2 kBrakePedal{170, 190};
constexpr Vec2 kSideButton{170, 110};
constexpr Vec2 kNitroButton{170, 130};
constexpr Vec2 kTopButton{96, 96};
constexpr float kTopStep = 112.0f;
constexpr float kGap = 20.0f;
constexpr float kArrowSize = 96.0f;  // the arrow glyphs sit small in the font

// Slots count leftwards from the corner: slot 0 is at x = -24, slot 1 at -136, slot 2 at -248. The
// step of 112 leaves 16 between buttons 96 wide.
Vec2 TopRight(int slot) {
  return {-kEdge - kTopStep * float(slot), -kEdge};
}

// Hold-to-drive: `down` on press, `up` on release (also when the finger slides off or the
// button is hidden).
template <class Down, class Up>
void Hold(Button& b, Down down, Up up) {
  b.onPress.AddListener(down);
  b.onRelease.AddListener(up);
}

}  // namespace

// ---- Behaviour ----------------------------------------------------------------------------------

void DrivingHud::SteerButton(bool right, bool down) {
  (right ? right_ : left_) = down;
  // Both arrows held give 1 - 1 = 0, which centres the steering. Letting go of one while the other
  // stays down steers at full lock towards the one still held, so the order of presses and
  // releases does not matter.
  if (controls) controls->CarSteer(float(right_) - float(left_));
}

// This only ever pauses; unlike the gamepad's Start button, it does not resume.
void DrivingHud::PauseGame() {
  if (GameManager* gm = GameManager::instance) gm->Pause();
}

void DrivingHud::Start() {
  ShowSteering(CarControllerKit::ControlMode());
}

void DrivingHud::Update() {
  MobileControlMode mode = CarControllerKit::ControlMode();
  // The mode is compared every frame because it can change outside this class, for example through
  // the controlswitch button.
  if (!shownOnce_ || mode != shown_) ShowSteering(mode);
  // The light switch follows the vehicle the controls drive.
  const Object* target = controls ? controls->Vehicle() : nullptr;
  // The search through the vehicle's children runs only when the vehicle changes. lightsChecked_
  // forces the first pass, which would otherwise be skipped if the vehicle equals the initial
  // lightsOf_.
  if (policeLights && (!lightsChecked_ || target != lightsOf_)) {
    lightsChecked_ = true;
    lightsOf_ = target;
    policeLights->GetObject().SetActive(target &&
                                        target->GetComponentInChildren<PoliceLights1>(true));
  }
}

void DrivingHud::ShowSteering(MobileControlMode mode) {
  shown_ = mode;
  shownOnce_ = true;
  bool wheel = mode == MobileControlMode::SteeringWheel;
  // Hiding one side releases what it held (buttons and wheel let go as they are disabled).
  if (touchSteering) touchSteering->SetActive(!wheel);
  if (steeringWheel) steeringWheel->GetObject().SetActive(wheel);
}

// ---- Builder ------------------------------------------------------------------------------------

namespace {

// Steering, bottom left: two arrow buttons, or the wheel in its place.
void BuildSteering(Object& root, DrivingHud& hud, DrivingControls& controls) {
  // The handlers copy this pointer to the component and read its controls again on each event,
  // instead of holding the local reference parameters, which end with this function.
  DrivingHud* h = &hud;
  // The group is 2 x 180 + 20 = 380 wide, so the two buttons in its opposite bottom corners keep a
  // gap of 20.
  Object& steer = MakeGroup(
      root, "TouchSteering",
      Layout::At(kBottomLeft, {kSteerButton.x * 2 + kGap, kSteerButton.y}, {kEdge, kEdge}));
  hud.touchSteering = &steer;
  hud.steerLeft = &MakeButton(steer, "SteerLeft", "\u25C0", Layout::At(kBottomLeft, kSteerButton),
                              UiPalette::kSecondary, kArrowSize);
  hud.steerRight =
      &MakeButton(steer, "SteerRight", "\u25B6", Layout::At(kBottomRight, kSteerButton),
                  UiPalette::kSecondary, kArrowSize);
  Hold(
      *hud.steerLeft, [h] { h->SteerButton(false, true); }, [h] { h->SteerButton(false, false); });
  Hold(
      *hud.steerRight, [h] { h->SteerButton(true, true); }, [h] { h->SteerButton(true, false); });

  Image& wheelImage = MakeImage(root, "SteeringWheel",
                                Layout::At(kBottomLeft, {kWheelSize, kWheelSize}, {kEdge, kEdge}),
                                Vec4(1, 1, 1, 0.9f));
  wheelImage.sprite = DrivingHudIcons::SteeringWheel(256);
  SteeringWheel& wheel = wheelImage.GetObject().AddComponent<SteeringWheel>();
  // The wheel holds its own pointer to the controls, so giving the HUD other controls later would
  // not redirect the wheel.
  wheel.controls = &controls;
  wheel.knob = &MakeImage(wheelImage.GetObject(), "Knob", Layout::Centered({52, 52}),
                          UiPalette::kPrimary, 26.0f, false)
                    .GetObject();
  hud.steeringWheel = &wheel;
}

// Pedals and the other driving buttons, bottom right.
void BuildPedals(Object& root, DrivingHud& hud) {
  DrivingHud* h = &hud;
  hud.accelerator =
      &MakeButton(root, "Accelerator", "GAS", Layout::At(kBottomRight, kPedal, {-kEdge, kEdge}),
                  UiPalette::kSuccess);
  Hold(
      *hud.accelerator,
      [h] {
        if (h->controls) h->controls->CarAccelForward(1.0f);
      },
      [h] {
        if (h->controls) h->controls->CarAccelForward(0.0f);
      });
  // Offsets from the bottom right corner are negative towards the left: -24 - 170 - 20 = -214
  // clears the accelerator. Brake, hand brake and boost share this column, with bottom offsets of
  // 24, 24 + 190 + 20 = 234 and 234 + 110 + 20 = 364.
  const float innerX = -kEdge - kPedal.x - kGap;
  hud.brake =
      &MakeButton(root, "Brake", "BRAKE", Layout::At(kBottomRight, kBrakePedal, {innerX, kEdge}),
                  UiPalette::kDanger, UiFont::kButton);
  Hold(
      *hud.brake,
      [h] {
        if (h->controls) h->controls->CarAccelBack(1.0f);
      },
      [h] {
        if (h->controls) h->controls->CarAccelBack(0.0f);
      });
  hud.handBrake =
      &MakeButton(root, "HandBrake", "DRIFT",
                  Layout::At(kBottomRight, kSideButton, {innerX, kEdge + kBrakePedal.y + kGap}),
                  UiPalette::kNeutral, UiFont::kBody);
  Hold(
      *hud.handBrake,
      [h] {
        if (h->controls) h->controls->CarHandBrake(true);
      },
      [h] {
        if (h->controls) h->controls->CarHandBrake(false);
      });
  hud.nitro = &MakeButton(root, "Nitro", "NITRO",
                          Layout::At(kBottomRight, kNitroButton, {-kEdge, kEdge + kPedal.y + kGap}),
                          UiPalette::kSecondary, UiFont::kBody);
  // Nitro needs no release handler: one press asks for one boost, and the controls decide whether
  // it may start.
  hud.nitro->onPress.AddListener([h] {
    if (h->controls) h->controls->ActiveNitro();
  });
  // The text starts empty and gets its first count when BuildDrivingHud hands it to ShowDisplayOn.
  hud.nitroText =
      &MakeText(hud.nitro->GetObject(), "Count", "", Layout::At(kTopRight, {44, 44}, {-4, -4}),
                UiFont::kBody, UiPalette::kGold);
  hud.nitroText->bold = true;
  // The boost, held, above the hand brake.
  hud.boost = &MakeButton(root, "Boost", "BOOST",
                          Layout::At(kBottomRight, kSideButton,
                                     {innerX, kEdge + kBrakePedal.y + kGap + kSideButton.y + kGap}),
                          UiPalette::kSecondary, UiFont::kBody);
  Hold(
      *hud.boost,
      [h] {
        if (h->controls) h->controls->CarShift(true);
      },
      [h] {
        if (h->controls) h->controls->CarShift(false);
      });
}

// Speed and boost gauge, bottom centre; they become the controls' display.
void BuildSpeedometer(Object& root, DrivingHud& hud) {
  Object& gauge = MakeGroup(root, "Speedometer", Layout::At(kBottomCenter, {260, 140}, {0, kEdge}));
  hud.speedText = &MakeText(gauge, "Speed", "0", Layout::At(kTopCenter, {260, 76}), UiFont::kTitle);
  MakeText(gauge, "Unit", "KM/H", Layout::At(kTopCenter, {260, 30}, {0, -76}), UiFont::kSmall,
           UiPalette::kTextDim);
  Image& track = MakeImage(gauge, "BoostBar", Layout::At(kBottomCenter, {240, 20}),
                           UiPalette::kTrack, 10.0f, false);
  // Anchored and pivoted on its left edge, so its x scale empties it towards the left.
  hud.boostBar = &MakeImage(track.GetObject(), "Fill", Layout::At(kMiddleLeft, {240, 20}),
                            UiPalette::kSecondary, 10.0f, false);
}

// Top right: pause (its corner stays free when the scene has its own), camera view,
// righting, control mode.
void BuildTopButtons(Object& root, DrivingHud& hud, bool pause) {
  DrivingHud* h = &hud;
  // The other buttons keep their fixed slots either way, so leaving out pause does not shift the
  // row.
  if (pause) {
    hud.pause = &MakeButton(root, "Pause", "II", Layout::At(kTopRight, kTopButton, TopRight(0)),
                            UiPalette::kNeutral);
    hud.pause->onClick.AddListener([h] { h->PauseGame(); });
  }
  hud.cameraSwitch =
      &MakeButton(root, "CameraSwitch", "CAM", Layout::At(kTopRight, kTopButton, TopRight(1)),
                  UiPalette::kPanelLight, UiFont::kSmall);
  hud.cameraSwitch->onClick.AddListener([h] {
    if (h->controls) h->controls->CameraSwitch();
  });
  hud.righting =
      &MakeButton(root, "Righting", "FLIP", Layout::At(kTopRight, kTopButton, TopRight(2)),
                  UiPalette::kPanelLight, UiFont::kSmall);
  hud.righting->onClick.AddListener([h] {
    if (h->controls) h->controls->RestCar();
  });
  hud.controlMode =
      &MakeButton(root, "ControlMode", "", Layout::At(kTopRight, kTopButton, TopRight(3)),
                  UiPalette::kPanelLight);
  Image& picture = MakeImage(hud.controlMode->GetObject(), "Picture", Layout::Centered({72, 72}),
                             UiPalette::kWhite, 0.0f, false);
  controlswitch& sw = hud.controlMode->GetObject().AddComponent<controlswitch>();
  sw.controls = &picture.GetObject();
  // The order matters to controlswitch: index 0 is the picture for the wheel, index 1 the one for
  // touch buttons.
  sw.changeimage = {DrivingHudIcons::SteeringWheel(), DrivingHudIcons::TouchButtons()};
  picture.sprite = sw.changeimage[1];  // every level starts with touch buttons
  // The captured switch sits on the button's own object, so the handler and its target belong to
  // the same object.
  hud.controlMode->onClick.AddListener([&sw] { sw.Switch(); });
  hud.controlSwitch = &sw;
  // Below the row, second from the right: the police lights, for a car that has them.
  hud.policeLights = &MakeButton(root, "PoliceLights", "LIGHTS",
                                 Layout::At(kTopRight, kTopButton, TopRight(1) - Vec2(0, kTopStep)),
                                 UiPalette::kPanelLight, UiFont::kSmall);
  hud.policeLights->onClick.AddListener([h] {
    if (h->controls) h->controls->PoliceLightSwitch();
  });
  // It starts hidden; DrivingHud's Update shows it once the controls' vehicle turns out to have a
  // PoliceLights1 among its children, inactive ones included.
  hud.policeLights->GetObject().SetActive(false);
}

}  // namespace

// The component must exist before the Build functions run, because they store their widgets in it
// and their handlers point to it. The returned reference belongs to the new root object under the
// parent.
DrivingHud& BuildDrivingHud(Object& parent, DrivingControls& controls,
                            const DrivingHudOptions& options) {
  Object& root = MakeGroup(parent, "DrivingHud");
  DrivingHud& hud = root.AddComponent<DrivingHud>();
  hud.controls = &controls;

  BuildSteering(root, hud, controls);
  BuildPedals(root, hud);
  if (options.speedometer) BuildSpeedometer(root, hud);
  BuildTopButtons(root, hud, options.pause);

  // This has to follow the Build functions, which create the pieces handed over here. Without the
  // speedometer option no speed text or boost bar is built, and ShowDisplayOn leaves a display as
  // it was for a null piece.
  controls.ShowDisplayOn(hud.speedText, hud.boostBar, hud.nitroText);
  // The gamepad component lives on the controls' object, not under the HUD, so building another
  // HUD for the same controls finds it there. A second one would act on every button press again:
  // Start would pause and at once resume, and one press would step two camera views.
  if (!controls.GetObject().GetComponent<DrivingGamepad>())
    controls.GetObject().AddComponent<DrivingGamepad>().controls = &controls;
  return hud;
}

}  // namespace sr
