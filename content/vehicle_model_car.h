#pragma once
// The car models: a hull with wheel openings (vehicle_model_car_body.cpp), a glasshouse or an
// open cage (vehicle_model_car_cabin.cpp), the body extras the catalogue lists
// (vehicle_model_car_extras.cpp) and the police light bar (vehicle_model_light_bar.cpp).

#include <string>

#include "content/vehicle_model_builder.h"

namespace sr::vehicle_parts {

class CarBuilder {
 public:
  CarBuilder(ModelBuilder& b, VehicleModel& m);

  void Build();

 private:
  bool Has(VehicleFeature f) const { return sh_.Has(f); }

  void HullLayer(const std::string& name, const MaterialPtr& mat, float x, float width, float y0,
                 float y1, float z0, float z1);
  void Hull();
  void Bed();
  void Lights();
  void Glasshouse();
  void Cage();
  // The body extras of VehicleFeature, in this order.
  void Extras();
  float HoodFront() const;
  void Stripes();
  void HoodScoop();
  void Wing();
  void RoofLights();
  void BullBar();
  void WheelArchExtras();
  void PoliceBar();
  void Wheels();

  ModelBuilder& b_;
  VehicleModel& m_;
  const VehicleShape& sh_;
  const WheelLayout& w_;
  float halfW_, halfL_, c_, yMid_, yTop_, arch_, yArch_, cabinW_, cabinFront_, cabinRear_, roofTop_;
};

}  // namespace sr::vehicle_parts
