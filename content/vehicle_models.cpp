// A vehicle's model: the bike or car builder (vehicle_model_bike.h, vehicle_model_car.h) over
// the shared tool kit (vehicle_model_builder.h).

#include "content/vehicle_models.h"

#include "content/vehicle_model_bike.h"
#include "content/vehicle_model_builder.h"
#include "content/vehicle_model_car.h"

namespace sr {

VehicleModel BuildVehicleModel(Scene& scene, Object* parent, const VehicleSpec& spec) {
  using namespace vehicle_parts;
  VehicleModel model;
  ModelBuilder builder(scene, spec, model);
  model.root = &builder.Node("Model", parent, Vec3(0.0f));
  if (IsBike(spec.kind))
    BikeBuilder(builder, model).Build();
  else
    CarBuilder(builder, model).Build();
  return model;
}

}  // namespace sr
