#pragma once
// Procedural meshes for level pieces, props and pickups. Each is centred on the origin, sized
// in metres, with outward normals, texture coordinates 0..1 per face and clockwise front faces.

#include "engine/render/mesh.h"

namespace sr {

class Primitives {
 public:
  /// A box of `size` (x width, y height, z depth); 24 vertices so each face has flat normals.
  static MeshPtr Box(Vec3 size = Vec3(1.0f));
  /// A ramp inside the box of `size`: flat bottom, rising along +z to a vertical back face at
  /// z = +size.z / 2.
  static MeshPtr Wedge(Vec3 size = Vec3(1.0f));
  /// An upright cylinder (axis y) with capped ends; `segments` >= 3 around.
  static MeshPtr Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 24);
  /// A UV sphere; `segments` >= 3 around, `rings` >= 2 from pole to pole.
  static MeshPtr Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
  /// A flat rectangle in the xz plane facing +y, split into `subdivisions` squares per side.
  static MeshPtr Plane(float width = 10.0f, float depth = 10.0f, int subdivisions = 1);
  /// A ring standing in the xy plane (the hole along z, so a car driving along z passes
  /// through): `radius` to the tube centre, `tubeRadius` of the tube.
  static MeshPtr Torus(float radius = 1.0f, float tubeRadius = 0.15f, int segments = 32,
                       int tubeSegments = 12);
};

}  // namespace sr
