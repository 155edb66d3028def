#pragma once
// The wheels of every vehicle model, built on a node at the wheel centre.

#include "content/vehicle_model_builder.h"

namespace sr::vehicle_parts {

// A wheel centred on `node`, axle along x. Cars: tyre, rim, two crossed spokes (so the spin
// shows) and a hub; `outward` is +1 for a wheel on the right, -1 on the left. Bikes: a tyre
// ring round an open wire wheel (bicycle) or a dark cast wheel with five spokes (motorbike).
void BuildWheel(ModelBuilder& b, Object& node, float outward);

}  // namespace sr::vehicle_parts
