// The vehicle page of the menu: the stand seen through the page, browse buttons, the picked
// vehicle's card with its picture and bars, thumbnails, buy or continue, a rewarded video for
// coins and the not-enough-coins message.

#include <fmt/format.h>

#include "ads/ad_loading_panel.h"
#include "ads/ads_caller_qx.h"
#include "content/vehicle_picture.h"
#include "engine/core/object.h"
#include "menus/vehicle_card.h"
#include "menus/vehicle_selection.h"
#include "scenes/menu/scene_parts.h"
#include "scenes/menu_widgets.h"

namespace sr {
namespace {

// Twice as wide as high, like the 100 by 50 thumbnails that show the same sprites.
constexpr Vec2 kPictureSize{300, 150};

// Builds the card and stores pointers to its picture and bars in the VehicleSelection, which needs
// them to show a newly picked vehicle. The sprites must already be in vs.vehicleSprites.
void BuildInfoCard(Object& page, VehicleSelection& vs, const std::vector<std::string>& names) {
  Object& card =
      MakePanel(page, "Info", Layout::At(kMiddleLeft, {340, 420}, {24, 16}), MenuColors::kCard);
  Text& name = MakeText(card, "Name", "", Layout::At(kTopCenter, {320, 56}, {0, -12}),
                        UiFont::kHeading, UiPalette::kText);
  // The name text starts empty; this component is given the page, the text and the list of names,
  // which is in vehicle order.
  MenuVehicleCard& follow = card.AddComponent<MenuVehicleCard>();
  follow.page = &vs;
  follow.nameText = &name;
  follow.names = names;

  Image& picture = MakeImage(card, "Picture", Layout::At(kTopCenter, kPictureSize, {0, -70}),
                             UiPalette::kWhite, 0.0f, false);
  // Taking front() of an empty vector is undefined, so an empty vehicle list leaves the picture
  // without a sprite.
  picture.sprite = vs.vehicleSprites.empty() ? nullptr : vs.vehicleSprites.front();
  vs.vehicleImage = &picture;
  vs.vehicleAnimator = &AddClip(picture.GetObject(), PopInClip("Pick", false));

  struct Bar {
    const char* name;
    const char* label;
    Vec4 color;
    // Points at the Image pointer inside VehicleSelection that belongs to this bar, so the loop
    // below can fill in a different field on each pass.
    Image** field;
  };
  const Bar bars[] = {
      {"Speed", "SPEED", UiPalette::kPrimary, &vs.raceFillBar},
      {"Braking", "BRAKING", UiPalette::kDanger, &vs.brakeFillBar},
      {"Handling", "HANDLING", UiPalette::kSuccess, &vs.handlingFillBar},
  };
  // Offsets run down from the card's top edge. The picture ends at -220 and each label and bar
  // pair takes 60, so the labels sit at -236, -296 and -356, and the last bar ends at -406 inside
  // the 420 high card. A fourth pair would need a taller card.
  float y = -236;
  for (const Bar& b : bars) {
    MakeText(card, std::string(b.name) + "Label", b.label, Layout::At(kTopLeft, {300, 26}, {20, y}),
             UiFont::kSmall, UiPalette::kTextDim, TextAlign::MiddleLeft)
        .bold = true;
    Image& fill = MakeFillBar(card, b.name, Layout::At(kTopLeft, {300, 20}, {20, y - 30}), b.color);
    fill.SetFillAmount(0.0f);  // the bars grow to the first vehicle's values
    *b.field = &fill;
    y -= 60;
  }
}

void BuildThumbnails(Object& page, VehicleSelection& vs) {
  // There is one thumbnail per sprite, so the sprites have to be made first. Ten thumbnails take
  // 10 * 108 + 9 * 8 = 1152 of the row's 1180 units; an eleventh would run past it.
  const int count = int(vs.vehicleSprites.size());
  // Above the strip of a bottom banner, which would cover the middle thumbnails.
  Object& row =
      MakeGroup(page, "Thumbnails",
                Layout::At(kBottomCenter, {1180, 84}, {0, MenuMetrics::kBannerClearance - 4}));
  const Vec2 size{108, 76};
  for (int i = 0; i < count; ++i) {
    Layout at = Layout::Row(i, count, size, 8);
    Button& thumb = MakeButton(row, fmt::format("Vehicle{}", i), "", at, MenuColors::kCard);
    Object& o = thumb.GetObject();
    // The frame is made of two layers: a full-size highlight and, inside it, a card-coloured patch
    // inset by 4, which leaves a border 4 wide. The inner corner radius is smaller by the same 4
    // so that the border stays even round the corners.
    Image& highlight = MakeImage(o, "Highlight", Layout::Fill(), MenuColors::kHighlight,
                                 UiMetrics::kButtonRadius, false);
    MakeImage(highlight.GetObject(), "Inner", Layout::Fill(4, 4, 4, 4), MenuColors::kCard,
              UiMetrics::kButtonRadius - 4, false);
    // Inner is a child of the highlight, so switching this one object shows or hides the whole
    // frame. It starts on for vehicle 0, the one standing on the deck.
    highlight.GetObject().SetActive(i == 0);
    // Pushed in vehicle order, so the position in the list is the vehicle index.
    vs.vehiclesChidImages.push_back(&highlight.GetObject());
    Image& pic = MakeImage(o, "Picture", Layout::Centered({100, 50}), UiPalette::kWhite, 0, false);
    pic.sprite = vs.vehicleSprites[size_t(i)];
    // The index is captured by value because i changes and then goes out of scope. The reference
    // to vs stays good as long as the page does, and this button is part of that page.
    thumb.onClick.AddListener([&vs, i] { vs.SelectVehicle(i); });
  }
}

void BuildNotEnoughCash(Object& page, VehicleSelection& vs) {
  // MakeModal returns the inner card. Its parent is the whole modal, so that parent is what gets
  // stored and hidden below; hiding only the card would leave the rest of the modal on screen.
  Object& card = MakeModal(page, "NotEnoughCash", {620, 340}, "NOT ENOUGH COINS");
  MakeText(card, "Body", "Win levels or watch a video to earn free coins.",
           Layout::Fill(40, 120, 40, 96), UiFont::kBody)
      .wordWrap = true;
  MakeButton(card, "GetCoins", "GET COINS", Layout::At(kBottomCenter, {240, 80}, {-135, 30}),
             UiPalette::kSuccess)
      .onClick.AddListener([&vs] {
        // The message is closed before the store opens, so it is not still there when the player
        // comes back.
        vs.CloseNotEnoughCashPanel();
        vs.OpenStore();
      });
  MakeButton(card, "Ok", "OK", Layout::At(kBottomCenter, {240, 80}, {135, 30}), UiPalette::kNeutral)
      .onClick.AddListener([&vs] { vs.CloseNotEnoughCashPanel(); });
  vs.notEnoughCashPanel = card.Parent();
  card.Parent()->SetActive(false);
}

}  // namespace

// Needs the canvas, the stand's vehicles and its camera in parts beforehand. The VehicleSelection
// gets its data first and its widgets after, because the card and the thumbnails are built from
// that data.
void BuildMenuVehiclePage(MenuSceneParts& parts) {
  // A group, not a panel: the stand shows through, and drags on it spin the stand camera.
  Object& page = MakeGroup(*parts.canvas, "VehiclePanel");
  parts.vehiclePanel = &page;
  VehicleSelection& vs = page.AddComponent<VehicleSelection>();
  parts.vehicleSelection = &vs;

  // The names, prices and three performance lists are filled in one pass and stay parallel: one
  // vehicle index reads all of them, and the sprites and stand models follow the same order.
  std::vector<std::string> names;
  for (const VehicleSpec& v : parts.vehicles) {
    names.push_back(v.name);
    vs.prices.push_back(v.price);
    vs.race.push_back(v.performance.race);
    vs.brake.push_back(v.performance.brake);
    vs.handling.push_back(v.performance.handling);
  }
  vs.vehicleSprites = MakeVehiclePictures(parts.scene, parts.vehicles, MenuColors::kCard);
  vs.vehicles = parts.standVehicles;
  vs.camer = parts.standCamera;

  MakeTopBar(page, "GARAGE");
  MakeButton(page, "Back", "\u25C0 BACK", Layout::At(kTopLeft, {150, 64}, {20, -16}),
             UiPalette::kNeutral)
      .onClick.AddListener([&vs] { vs.Back(); });
  // The pill's right edge is 96 from the screen edge, leaving a gap of 10 beside the plus button,
  // which covers 26 to 86.
  vs.coinsText = &MakeCoinsPill(page, "Coins", Layout::At(kTopRight, {230, 60}, {-96, -18}));
  MakeButton(page, "AddCoins", "+", Layout::At(kTopRight, {60, 60}, {-26, -18}),
             UiPalette::kSuccess, 40.0f)
      .onClick.AddListener([&vs] { vs.OpenStore(); });

  BuildInfoCard(page, vs, names);

  Button& previous = MakeButton(page, "Previous", "\u25C0", Layout::Centered({84, 84}, {-230, 30}),
                                UiPalette::kSecondary, 40.0f);
  previous.onClick.AddListener([&vs] { vs.Previous(); });
  vs.perivous = &previous.GetObject();
  previous.GetObject().SetActive(false);  // vehicle 0 is on show first
  Button& next = MakeButton(page, "Next", "\u25B6", Layout::Centered({84, 84}, {230, 30}),
                            UiPalette::kSecondary, 40.0f);
  next.onClick.AddListener([&vs] { vs.Next(); });
  vs.next = &next.GetObject();
  // With a single vehicle there is nothing to browse to, so neither arrow is shown.
  next.GetObject().SetActive(parts.standVehicles.size() > 1);

  MakeButton(page, "WatchVideo", "\u25B6 FREE +300",
             Layout::At(kBottomRight, {300, 70}, {-40, 272}), UiPalette::kSecondary)
      .onClick.AddListener([&vs] { vs.BuyCoinPack1(); });
  // Select and Buy occupy the same rectangle, so only one of them should be active at a time. Both
  // end at 252 above the bottom edge, 20 below the video button.
  Button& select = MakeButton(page, "Select", "CONTINUE",
                              Layout::At(kBottomRight, {300, 96}, {-40, 156}), UiPalette::kSuccess);
  select.onClick.AddListener([&vs] { vs.Continue(); });
  vs.selectButton = &select.GetObject();
  Button& buy = MakeButton(page, "Buy", "Buy: 0", Layout::At(kBottomRight, {300, 96}, {-40, 156}),
                           UiPalette::kPrimary);
  buy.onClick.AddListener([&vs] { vs.BuyVehicle(); });
  vs.buyButton = &buy.GetObject();
  // The price is written into the button's own label, found by its child name "Text"; renaming
  // that child would break this lookup.
  vs.priceText = buy.GetObject().Find("Text")->GetComponent<Text>();
  buy.GetObject().SetActive(false);  // vehicle 0 is always owned

  BuildThumbnails(page, vs);
  BuildNotEnoughCash(page, vs);

  Object& placement = MakeGroup(page, "AdPlacement");
  AdsCaller_QX& ads = placement.AddComponent<AdsCaller_QX>();
  ads.adLocation = AdLocation::Selection;
  // The function itself is handed over, not called, so no loading panel is built at this point.
  ads.AdLoadingPannel = BuildAdLoadingPanel;
  AddClip(page, FadeInClip("FadeIn", true));  // pages fade in as they replace each other
  // Hidden last, once the fields and listeners are in place, so the page is complete when it is
  // first opened.
  page.SetActive(false);
}

}  // namespace sr
