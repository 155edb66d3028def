#include "content/vehicle_model_car.h"

#include "engine/core/object.h"
#include "engine/render/light.h"
#include "vehicles/police_lights1.h"

namespace sr::vehicle_parts {

// The roof light bar: a red and a blue half, each with a point light above it that
// PoliceLights1 flashes.
void CarBuilder::PoliceBar() {
  const float z = sh_.cabinOffset + 0.5f * sh_.cabinLength * (sh_.rearRake - sh_.frontRake);
  Object& bar = b_.Node("LightBar", m_.cabin, {0.0f, roofTop_, z});
  m_.lightBar = &bar;
  const float w = cabinW_ * 0.8f;
  b_.Box("Base", &bar, b_.pal.trim, {0.0f, 0.03f, 0.0f}, {w, 0.06f, 0.24f});
  const float lamp = 0.5f * w - 0.04f;
  for (float side : {-1.0f, 1.0f}) {
    const bool red = side < 0;  // red on the left, as seen from the driver's seat
    const MaterialPtr& mat = red ? b_.pal.redLamp : b_.pal.blueLamp;
    const std::string s = red ? "Red" : "Blue";
    b_.Box(s + "LampOuter", &bar, mat, {side * (0.5f * w - 0.5f * lamp * 0.5f - 0.02f), 0.1f, 0.0f},
           {lamp * 0.5f, 0.1f, 0.2f});
    b_.Box(s + "LampInner", &bar, mat, {side * (0.25f * lamp), 0.1f, 0.0f},
           {lamp * 0.45f, 0.1f, 0.2f});
    Object& lightObject = b_.Node(s + "Light", &bar, {side * 0.5f * lamp, 0.35f, 0.0f});
    Light& light = lightObject.AddComponent<Light>(
        LightType::Point, red ? Vec4(1.0f, 0.1f, 0.05f, 1.0f) : Vec4(0.1f, 0.3f, 1.0f, 1.0f), 3.0f);
    light.range = 6.0f;
    (red ? m_.redLights : m_.blueLights).push_back(&light);
  }
  PoliceLights1& lights = bar.AddComponent<PoliceLights1>();
  lights.RedLights = m_.redLights;
  lights.BlueLights = m_.blueLights;
  m_.policeLights = &lights;
}

}  // namespace sr::vehicle_parts
