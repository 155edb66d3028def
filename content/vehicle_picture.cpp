/*
 * Makes vehicle pictures by shooting the 3D model or, when no texture comes back from that, by
 * painting a side view on the CPU. For the painted view, DrawVehiclePicture derives a
 * metres-to-pixels scale from the spec, and the car or bike routine hands shapes to a Painter.
 * Each shape becomes a signed distance in pixels, which Fill turns into edge coverage and blends
 * over what is already there, so the order of the calls decides what lies in front. The float
 * buffer is converted to 8-bit pixels once, at the end, and wrapped in a texture and sprite.
 */
#include "content/vehicle_picture.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "content/vehicle_catalog.h"
#include "content/vehicle_thumbnail.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace sr {
namespace {

// A small anti-aliased painter: premultiplied colour, shapes given in vehicle metres (x along
// the vehicle, forward to the right; y up from the ground) and mapped to pixels.
class Painter {
 public:
  // The buffer starts fully transparent; `originPx` is the pixel position of the vehicle frame's
  // origin.
  Painter(int width, int height, float metresToPixels, Vec2 originPx)
      : w_(width),
        h_(height),
        scale_(metresToPixels),
        origin_(originPx),
        rgba_(size_t(width) * size_t(height), Vec4(0.0f)) {}

  // The distance is negative inside the circle and positive outside. The box is padded by one
  // pixel because the soft edge reaches half a pixel beyond the outline.
  void Circle(Vec2 c, float r, Vec4 color) {
    const Vec2 cp = Px(c);
    const float rp = r * scale_;
    Fill(cp - Vec2(rp + 1), cp + Vec2(rp + 1), color,
         [&](Vec2 p) { return glm::length(p - cp) - rp; });
  }

  void Capsule(Vec2 a, Vec2 b, float r, Vec4 color) {
    const Vec2 ap = Px(a), bp = Px(b);
    // Thin lines are held at 0.6 px so they don't fade out: a 0.0085 m spoke at 60 px per metre
    // would be 0.51 px.
    const float rp = std::max(r * scale_, 0.6f);
    Fill(glm::min(ap, bp) - Vec2(rp + 1), glm::max(ap, bp) + Vec2(rp + 1), color, [&](Vec2 p) {
      const Vec2 ab = bp - ap;
      const float len2 = glm::dot(ab, ab);
      // Nearest point on the segment, as a fraction from a to b; the clamp gives the round ends.
      // When both ends coincide t stays 0 and the shape is a plain disc.
      const float t = len2 > 0 ? std::clamp(glm::dot(p - ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
      return glm::length(p - (ap + ab * t)) - rp;
    });
  }

  // A convex polygon, corners in either winding.
  void Polygon(std::initializer_list<Vec2> corners, Vec4 color) {
    std::vector<Vec2> pts;
    for (Vec2 c : corners) pts.push_back(Px(c));
    // Twice the signed area (shoelace sum): positive for counter-clockwise corners. Its sign flips
    // the edge distances below, so both windings give negative values inside.
    float area = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
      const Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
      area += a.x * b.y - b.x * a.y;
    }
    const float winding = area >= 0 ? 1.0f : -1.0f;
    Vec2 lo(1e9f), hi(-1e9f);
    for (Vec2 p : pts) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    Fill(lo - Vec2(1), hi + Vec2(1), color, [&](Vec2 p) {
      // The largest distance to any edge line is the polygon's distance: a point is inside only
      // when it is behind every edge. This holds for convex shapes only; a concave one would lose
      // the parts that lie outside any edge's line.
      float d = -1e9f;
      for (size_t i = 0; i < pts.size(); ++i) {
        const Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
        const Vec2 e = b - a;
        const float len = glm::length(e);
        // Coinciding corners make an edge without a direction; skipping it avoids dividing by
        // zero.
        if (len <= 0) continue;
        // Outward normal of a counter-clockwise edge is (e.y, -e.x).
        const float side = winding * ((p.x - a.x) * e.y - (p.y - a.y) * e.x) / len;
        d = std::max(d, side);
      }
      return d;
    });
  }

  // Corners swapped along one axis merely reverse the winding, which Polygon accepts.
  void Rect(Vec2 lo, Vec2 hi, Vec4 color) { Polygon({lo, {hi.x, lo.y}, hi, {lo.x, hi.y}}, color); }

  // Straight-alpha RGBA8, rows bottom first.
  std::vector<uint8_t> Pixels() const {
    std::vector<uint8_t> out(rgba_.size() * 4);
    for (size_t i = 0; i < rgba_.size(); ++i) {
      const Vec4 c = rgba_[i];
      // Undoes the premultiplication, since the texture takes straight alpha: red stored as 0.035
      // at alpha 0.35 comes back as 0.10. Clear pixels become black rather than 0/0.
      const Vec3 straight = c.a > 0 ? Vec3(c) / c.a : Vec3(0.0f);
      for (int k = 0; k < 3; ++k)
        out[i * 4 + size_t(k)] = uint8_t(std::lround(std::clamp(straight[k], 0.0f, 1.0f) * 255));
      out[i * 4 + 3] = uint8_t(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255));
    }
    return out;
  }

 private:
  // There is no y flip: up in metres is up in rows, which is why Pixels delivers the bottom row
  // first.
  Vec2 Px(Vec2 metres) const { return origin_ + metres * scale_; }

  // Paints `color` wherever `distance` (pixels, negative inside) says the shape covers a pixel.
  // The box lo..hi only limits the work, so it must contain the whole shape with its soft edge.
  template <class Distance>
  void Fill(Vec2 lo, Vec2 hi, Vec4 color, Distance distance) {
    // Clipping to the picture keeps the index below in range; a shape entirely outside leaves an
    // empty loop.
    const int x0 = std::max(0, int(std::floor(lo.x))), x1 = std::min(w_ - 1, int(std::ceil(hi.x)));
    const int y0 = std::max(0, int(std::floor(lo.y))), y1 = std::min(h_ - 1, int(std::ceil(hi.y)));
    const Vec4 pre(Vec3(color) * color.a, color.a);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        // Sampled at the pixel centre: an edge running through it gives 0.5, a centre 0.2 px
        // inside gives 0.7, and half a pixel or more inside gives full cover.
        const float cover = std::clamp(0.5f - distance(Vec2(x + 0.5f, y + 0.5f)), 0.0f, 1.0f);
        if (cover <= 0) continue;
        Vec4& dst = rgba_[size_t(y) * size_t(w_) + size_t(x)];
        // Premultiplied "over" blending, with coverage scaling both colour and alpha. An opaque
        // shape half covering an opaque pixel gives 0.5 + 1 * 0.5 = 1, so edges inside the vehicle
        // stay opaque.
        dst = pre * cover + dst * (1.0f - color.a * cover);
      }
  }

  int w_, h_;
  float scale_;
  Vec2 origin_;
  std::vector<Vec4> rgba_;
};

constexpr Vec4 kLamp{1.0f, 0.84f, 0.3f, 1.0f};

Vec4 Darker(Vec4 c, float f) {
  return {c.r * f, c.g * f, c.b * f, c.a};
}

// Stacks discs from the largest to the smallest; each leaves a ring of the one beneath it showing.
void DrawWheel(Painter& p, Vec2 c, float r, const VehicleColors& colors, bool bicycle) {
  p.Circle(c, r, colors.tyre);
  if (bicycle) {
    p.Circle(c, r * 0.84f, colors.rim);
    // Translucent, so it darkens the rim disc below instead of cutting a hole; the band from 0.74
    // r to 0.84 r stays as the bright rim.
    p.Circle(c, r * 0.74f, {0.10f, 0.12f, 0.20f, 0.35f});
    for (int k = 0; k < 4; ++k) {
      // Steps of 45 degrees: four full diameters make eight spokes. At 0.76 r their ends run
      // slightly into the rim band, leaving no gap.
      const float a = 0.785398f * float(k);
      const Vec2 d(std::cos(a) * r * 0.76f, std::sin(a) * r * 0.76f);
      p.Capsule(c - d, c + d, r * 0.025f, colors.rim);
    }
    p.Circle(c, r * 0.12f, colors.trim);
    return;
  }
  p.Circle(c, r * 0.64f, colors.rim);
  p.Circle(c, r * 0.44f, Darker(colors.rim, 0.72f));
  p.Circle(c, r * 0.16f, colors.rim);
}

// The side view's main lines, metres: x along the car (+ forward), y up.
struct CarOutline {
  // Members are initialised in the order they are declared, and later ones use earlier ones: the
  // axle centres need `r`, and the roof ends need `back` and `fore`. Keep the declarations in that
  // order.
  explicit CarOutline(const VehicleSpec& v)
      : half(0.5f * v.shape.length),
        y0(v.shape.clearance),
        y1(v.shape.clearance + v.shape.bodyHeight),
        r(v.wheels.radius),
        front(v.wheels.frontAxle, r),
        rear(v.wheels.rearAxle, r),
        ch(v.shape.cabinHeight),
        back(v.shape.cabinOffset - 0.5f * v.shape.cabinLength),
        fore(v.shape.cabinOffset + 0.5f * v.shape.cabinLength),
        topBack(back + v.shape.rearRake * v.shape.cabinLength),
        topFore(fore - v.shape.frontRake * v.shape.cabinLength) {}

  /// Half the length; the hull's underside and shoulder line.
  float half, y0, y1;
  /// Wheel radius and centres.
  float r;
  // Centres sit one radius above the ground, so the tyres touch y = 0.
  Vec2 front, rear;
  /// Cabin height; its foot from back to fore, its roof from topBack to topFore.
  float ch, back, fore, topBack, topFore;
};

// Glasshouse or cage, and what stands on the roof.
void DrawCarCabin(Painter& p, const VehicleSpec& v, const CarOutline& o) {
  const VehicleShape& s = v.shape;
  const VehicleColors& c = v.colors;
  const float y1 = o.y1, ch = o.ch, back = o.back, fore = o.fore;
  const float topBack = o.topBack, topFore = o.topFore;
  if (s.Has(VehicleFeature::RollCage)) {
    const float t = 0.05f;
    p.Capsule({back, y1}, {topBack, y1 + ch}, t, c.trim);
    p.Capsule({topBack, y1 + ch}, {topFore, y1 + ch}, t, c.trim);
    p.Capsule({topFore, y1 + ch}, {fore, y1}, t, c.trim);
    // Middle bar, from the centre of the roof to the centre of the foot; it leans when the front
    // and rear rakes differ.
    p.Capsule({0.5f * (topBack + topFore), y1 + ch}, {0.5f * (back + fore), y1}, t, c.trim);
  } else {
    // The foot goes 2 cm below the shoulder line, where the hull painted afterwards overlaps it
    // and hides the seam.
    p.Polygon({{back, y1 - 0.02f}, {fore, y1 - 0.02f}, {topFore, y1 + ch}, {topBack, y1 + ch}},
              c.body);
    const float in = 0.07f, mid = 0.5f * (back + fore);
    const float gy0 = y1 + in, gy1 = y1 + ch - in;
    // Share of the cabin height at which the glass ends, used to find where the sloping pillars
    // are at that level. With a height of 0.5 it is 0.43 / 0.5 = 0.86, so the top corners take 86
    // % of each pillar's slant.
    const float lean = (gy1 - y1) / ch;
    const float backAt = back + (topBack - back) * lean, foreAt = fore + (topFore - fore) * lean;
    p.Polygon({{back + in * 1.6f, gy0},
               {mid - 0.05f, gy0},
               {mid - 0.05f, gy1},
               {backAt + in * 1.2f, gy1}},
              c.glass);
    p.Polygon({{mid + 0.05f, gy0},
               {fore - in * 1.6f, gy0},
               {foreAt - in * 1.2f, gy1},
               {mid + 0.05f, gy1}},
              c.glass);
  }
  // Red behind, blue in front. The round ends reach 1.5 cm past the roof's middle, so the two
  // lamps join without a gap.
  if (v.kind == VehicleKind::Police) {
    const float mid = 0.5f * (topBack + topFore);
    p.Capsule({mid - 0.32f, y1 + ch + 0.06f}, {mid - 0.04f, y1 + ch + 0.06f}, 0.055f,
              {0.95f, 0.15f, 0.15f, 1.0f});
    p.Capsule({mid + 0.04f, y1 + ch + 0.06f}, {mid + 0.32f, y1 + ch + 0.06f}, 0.055f,
              {0.15f, 0.35f, 1.0f, 1.0f});
  }
  if (s.Has(VehicleFeature::RoofLights)) {
    const float mid = 0.5f * (topBack + topFore);
    p.Rect({mid - 0.3f, y1 + ch}, {mid + 0.3f, y1 + ch + 0.1f}, c.trim);
    p.Circle({mid - 0.14f, y1 + ch + 0.1f}, 0.06f, kLamp);
    p.Circle({mid + 0.14f, y1 + ch + 0.1f}, 0.06f, kLamp);
  }
}

// Hull with a sloped nose, the body extras and the bumpers.
void DrawCarHull(Painter& p, const VehicleSpec& v, const CarOutline& o) {
  const VehicleShape& s = v.shape;
  const VehicleColors& c = v.colors;
  const float half = o.half, y0 = o.y0, y1 = o.y1, r = o.r;
  const float back = o.back, fore = o.fore, topFore = o.topFore;
  const Vec2 rear = o.rear;
  // The front face rises to 55 % of the hull height, then slopes back over `noseLength` to the
  // shoulder. The outline has to stay convex for Polygon.
  p.Polygon({{-half, y0},
             {half, y0},
             {half, y0 + 0.55f * s.bodyHeight},
             {half - s.noseLength, y1},
             {-half, y1}},
            c.body);
  if (s.Has(VehicleFeature::Bed)) p.Rect({-half + 0.08f, y1 - 0.07f}, {back - 0.05f, y1}, c.trim);
  if (s.Has(VehicleFeature::Stripes)) {
    p.Rect({-half, y0 + 0.5f * s.bodyHeight}, {half - 0.2f, y0 + 0.5f * s.bodyHeight + 0.06f},
           c.accent);
    p.Rect({-half, y0 + 0.5f * s.bodyHeight + 0.1f},
           {half - 0.3f, y0 + 0.5f * s.bodyHeight + 0.16f}, c.accent);
  }
  if (v.kind == VehicleKind::Police)
    p.Rect({back, y0 + 0.3f * s.bodyHeight}, {fore, y0 + 0.62f * s.bodyHeight}, c.accent);
  // Measured in wheel radii from the rear axle, so the intake begins ahead of the plain 1.12 r
  // wheel well that is painted later.
  if (s.Has(VehicleFeature::SideIntakes))
    p.Polygon({{rear.x + r * 1.3f, y0 + 0.12f},
               {rear.x + r * 2.4f, y0 + 0.12f},
               {rear.x + r * 1.5f, y1 - 0.12f}},
              c.trim);
  if (s.Has(VehicleFeature::HoodScoop))
    p.Polygon(
        {{topFore + 0.1f, y1 - 0.01f}, {topFore + 0.7f, y1 - 0.01f}, {topFore + 0.25f, y1 + 0.09f}},
        c.trim);
  if (s.Has(VehicleFeature::Spoiler))
    p.Polygon({{-half, y1 - 0.02f}, {-half + 0.4f, y1 - 0.02f}, {-half - 0.04f, y1 + 0.1f}},
              c.trim);
  if (s.Has(VehicleFeature::Wing)) {
    p.Capsule({-half + 0.3f, y1}, {-half + 0.3f, y1 + 0.3f}, 0.03f, c.trim);
    p.Capsule({-half - 0.02f, y1 + 0.33f}, {-half + 0.55f, y1 + 0.35f}, 0.045f, c.trim);
  }
  if (s.Has(VehicleFeature::BullBar)) {
    p.Capsule({half + 0.06f, y0 + 0.04f}, {half + 0.06f, y0 + 0.7f * s.bodyHeight}, 0.045f, c.trim);
    p.Capsule({half - 0.1f, y0 + 0.7f * s.bodyHeight}, {half + 0.06f, y0 + 0.7f * s.bodyHeight},
              0.04f, c.trim);
  }
  if (s.Has(VehicleFeature::Exhausts))
    p.Capsule({-half - 0.1f, y0 + 0.06f}, {-half + 0.1f, y0 + 0.06f}, 0.04f, c.rim);
  // Bumpers.
  p.Rect({-half - 0.03f, y0}, {-half + 0.35f, y0 + 0.1f}, c.trim);
  p.Rect({half - 0.35f, y0}, {half + 0.03f, y0 + 0.1f}, c.trim);
}

// Wheel wells, then the wheels.
void DrawCarWheels(Painter& p, const VehicleSpec& v, const CarOutline& o) {
  const VehicleShape& s = v.shape;
  const VehicleColors& c = v.colors;
  const float r = o.r;
  // Well radius in wheel radii. With flares, a darker body-coloured disc of 1.33 r goes beneath
  // the 1.25 r well and shows as a rim around it.
  const float arch = s.Has(VehicleFeature::FenderFlares) ? 1.25f : 1.12f;
  for (Vec2 w : {o.front, o.rear}) {
    if (s.Has(VehicleFeature::FenderFlares)) p.Circle(w, r * (arch + 0.08f), Darker(c.body, 0.7f));
    p.Circle(w, r * arch, Darker(c.trim, 0.8f));
    DrawWheel(p, w, r, c, false);
    if (s.Has(VehicleFeature::MudFlaps))
      p.Rect({w.x - r * 1.25f, 0.05f}, {w.x - r * 1.1f, r * 1.1f}, c.trim);
  }
}

void DrawCar(Painter& p, const VehicleSpec& v) {
  const CarOutline outline(v);
  // Cabin first, so the hull's shoulder line crosses its foot cleanly.
  DrawCarCabin(p, v, outline);
  // The wheels come last because their wells are painted over the hull rather than cut out of it.
  DrawCarHull(p, v, outline);
  DrawCarWheels(p, v, outline);
}

// Wheels first, then frame, fork, bars and seat, and the rider on top. The frame points are
// derived from the axles and the seat height, so the drawing follows the spec's proportions.
void DrawBike(Painter& p, const VehicleSpec& v) {
  const VehicleColors& c = v.colors;
  const WheelLayout& wl = v.wheels;
  const float r = wl.radius, seat = v.shape.seatHeight;
  const Vec2 front(wl.frontAxle, r), rear(wl.rearAxle, r);
  const bool bicycle = v.kind == VehicleKind::Bicycle;
  DrawWheel(p, rear, r, c, bicycle);
  DrawWheel(p, front, r, c, bicycle);

  // Joints placed as shares of the wheelbase. With axles at -0.5 and 0.5 the seat is at x = -0.12,
  // the steering head at 0.38 and the crank at -0.05.
  const Vec2 seatAt(rear.x + 0.38f * (front.x - rear.x), seat);
  const Vec2 head(front.x - 0.12f * (front.x - rear.x), seat + 0.08f);
  const Vec2 crank(0.5f * (front.x + rear.x) - 0.05f, r);
  const float tube = bicycle ? 0.03f : 0.05f;
  if (bicycle) {
    p.Capsule(rear, crank, tube, c.body);
    p.Capsule(crank, seatAt, tube, c.body);
    p.Capsule(seatAt, rear, tube, c.body);
    p.Capsule(seatAt, head, tube, c.body);
    p.Capsule(crank, head, tube, c.body);
    p.Circle(crank, 0.08f, c.trim);
  } else {
    // Engine block, tank and seat.
    p.Polygon({{crank.x - 0.25f, r - 0.05f},
               {crank.x + 0.3f, r - 0.05f},
               {crank.x + 0.35f, r + 0.3f},
               {crank.x - 0.3f, r + 0.3f}},
              c.trim);
    p.Polygon({{seatAt.x - 0.35f, seat - 0.18f},
               {head.x - 0.05f, seat - 0.1f},
               {head.x - 0.15f, seat + 0.08f},
               {seatAt.x - 0.3f, seat}},
              c.body);
    p.Capsule(rear, {seatAt.x, seat - 0.15f}, tube, c.trim);
    if (v.shape.Has(VehicleFeature::Fairing))
      p.Polygon({{head.x - 0.2f, seat - 0.2f},
                 {head.x + 0.18f, seat - 0.05f},
                 {head.x + 0.05f, seat + 0.35f},
                 {head.x - 0.12f, seat + 0.2f}},
                c.body);
  }
  // Shared by both kinds: the fork from the steering head to the front axle, then the handlebar
  // stem.
  p.Capsule(head, front, tube * 1.2f, c.trim);
  p.Capsule(head, {head.x - 0.08f, head.y + 0.16f}, tube, c.trim);
  p.Rect({seatAt.x - 0.14f, seat - 0.02f}, {seatAt.x + 0.1f, seat + 0.04f}, c.trim);

  // The rider: leg to the crank or the peg, torso leaning to the bars, arm, helmet.
  const Vec2 hip(seatAt.x, seat + 0.06f);
  // Body joints are fixed offsets in metres from the hip, so the rider has the same build on every
  // bike. Only the foot and the hand follow the crank and the bars, and the limbs stretch to reach
  // them.
  const Vec2 shoulder(hip.x + 0.28f, hip.y + 0.5f);
  const Vec2 knee(hip.x + 0.3f, hip.y - 0.12f);
  p.Capsule(hip, knee, 0.07f, Darker(c.rider, 0.6f));
  p.Capsule(knee, {crank.x + 0.05f, crank.y + 0.04f}, 0.06f, Darker(c.rider, 0.6f));
  p.Capsule(hip, shoulder, 0.11f, c.rider);
  p.Capsule(shoulder, {head.x - 0.06f, head.y + 0.16f}, 0.05f, c.rider);
  p.Circle({shoulder.x + 0.06f, shoulder.y + 0.2f}, 0.13f, c.accent);
  p.Rect({shoulder.x + 0.08f, shoulder.y + 0.18f}, {shoulder.x + 0.19f, shoulder.y + 0.25f},
         c.glass);
}

}  // namespace

std::shared_ptr<const Sprite> DrawVehiclePicture(const VehicleSpec& spec) {
  const int w = kVehiclePictureWidth, h = kVehiclePictureHeight;
  const bool bike = IsBike(spec.kind);
  // Extent to fit, in metres. The extra 0.3 for cars leaves 0.15 at each end, enough for the
  // exhaust (0.14 past the tail) and the bull bar (0.105 past the nose).
  const float length = bike ? spec.wheels.frontAxle - spec.wheels.rearAxle + 2 * spec.wheels.radius
                            : spec.shape.length + 0.3f;
  // The helmet tops out 0.89 above the seat, so its last 4 cm go into the margin. On cars the 0.3
  // covers the roof lamps, which reach 0.16 above the roof.
  const float height =
      bike ? spec.shape.seatHeight + 0.85f
           : spec.shape.clearance + spec.shape.bodyHeight + spec.shape.cabinHeight + 0.3f;
  const float margin = 10.0f;
  // The tighter direction decides, so nothing is stretched: 4.5 m by 1.6 m gives min(236 / 4.5,
  // 108 / 1.6) = 52.4 px per metre. The lower bounds keep tiny or zero sizes from blowing up the
  // scale.
  const float scale = std::min((w - 2 * margin) / std::max(length, 0.5f),
                               (h - 2 * margin) / std::max(height, 0.3f));
  // Bikes are centred between their axles, which need not be symmetric about the origin; a car's
  // hull already is.
  const float middle = bike ? 0.5f * (spec.wheels.frontAxle + spec.wheels.rearAxle) : 0.0f;
  // Puts `middle` on the picture's centre column and the ground 10 px above the bottom edge.
  Painter painter(w, h, scale, {0.5f * w - middle * scale, margin});
  // A soft ground shadow under the wheels.
  painter.Capsule({middle - 0.45f * length, 0.0f}, {middle + 0.45f * length, 0.0f}, 0.05f,
                  {0.0f, 0.0f, 0.0f, 0.35f});
  if (bike)
    DrawBike(painter, spec);
  else
    DrawCar(painter, spec);
  const std::vector<uint8_t> pixels = painter.Pixels();
  TexturePtr texture = Texture::Create(w, h, TextureFormat::Rgba8, pixels, "Vehicle " + spec.name);
  // Callers must expect null here, when the texture could not be created.
  if (!texture) return nullptr;
  texture->wrap = TextureWrap::Clamp;
  return Sprite::Whole(std::move(texture));
}

std::vector<std::shared_ptr<const Sprite>> MakeVehiclePictures(
    Scene& scene, const std::vector<VehicleSpec>& specs, Vec4 backdrop) {
  // One set of options serves all shots; only the studio position and the yaw change per vehicle.
  ThumbnailOptions shot;
  shot.width = kVehiclePictureWidth;
  shot.height = kVehiclePictureHeight;
  // Clear where the model is not, in the backdrop's colour so filtered edges fade toward it.
  shot.background = {backdrop.r, backdrop.g, backdrop.b, 0.0f};
  std::vector<std::shared_ptr<const Sprite>> pictures;
  pictures.reserve(specs.size());
  for (size_t i = 0; i < specs.size(); ++i) {
    shot.studio = {30.0f * float(i), -5000.0f, 0.0f};  // apart: the shots share one frame
    // Bikes are long and thin: seen more from the side they fill the wide picture better.
    shot.yaw = IsBike(specs[i].kind) ? 55.0f : 35.0f;
    std::shared_ptr<const Sprite> picture;
    // A null texture means the model could not be shot, and the painted side view takes its place.
    if (TexturePtr rendered = RenderVehicleThumbnail(scene, specs[i], shot))
      picture = Sprite::Whole(std::move(rendered));
    // Pushed even when the painted view is null too, so index i in the result still belongs to
    // specs[i].
    pictures.push_back(picture ? std::move(picture) : DrawVehiclePicture(specs[i]));
  }
  return pictures;
}

}  // namespace sr
