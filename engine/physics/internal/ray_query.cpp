// Ray casts and sphere overlaps. Rays walk Bullet's broadphase and test each candidate shape
// exactly: boxes, spheres, capsules and convex hulls in closed form, triangle meshes through
// Bullet's mesh ray callback. Closed forms are exact for any size (Bullet's general convex
// cast loses accuracy on very large boxes) and several times cheaper.

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/physics_core.h"
#include "engine/physics/raycast_hit.h"

namespace sr {
namespace {

// Below this a direction component or plane dot product counts as parallel and is not divided by.
// RayCapsule compares it with a squared length, so there it means about 3e-5 of sideways motion.
constexpr float kParallel = 1e-9f;

// t is a distance along the unit ray direction. The closed forms write the normal in the shape's
// own space; RayShape turns it to world space.
struct LocalHit {
  float t;
  btVector3 normal;
};

// Clips the ray against each pair of faces, keeping the latest entry and earliest exit. With h =
// (1,1,1), o = (-3,0,0) and d = (1,0,0), x gives t1 = 2 and t2 = 4, y and z are parallel and
// inside, so t is 2 and the normal is (-1,0,0).
bool RayBox(const btVector3& o, const btVector3& d, const btVector3& h, float maxT, LocalHit& hit) {
  float tEnter = -1e30f, tExit = 1e30f;
  int axis = -1;
  float sign = 0.0f;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < kParallel) {
      if (o[i] < -h[i] || o[i] > h[i]) return false;
      continue;
    }
    float inv = 1.0f / d[i];
    float t1 = (-h[i] - o[i]) * inv, t2 = (h[i] - o[i]) * inv;
    float s = -1.0f;  // entering through the -h face
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1.0f;
    }
    if (t1 > tEnter) {
      tEnter = t1;
      axis = i;
      sign = s;
    }
    tExit = std::min(tExit, t2);
    if (tEnter > tExit) return false;
  }
  // Starting inside (or behind) the box is no hit.
  if (axis < 0 || tEnter < 0.0f || tEnter > maxT) return false;
  hit.t = tEnter;
  hit.normal.setZero();
  hit.normal[axis] = sign;
  return true;
}

// Solves t² + 2bt + c = 0, which holds only for a unit d. From (-5,0,0) along +x at a radius 1
// sphere on the origin, c = 24, b = -5 and disc = 1, so t = 4.
bool RaySphere(const btVector3& o, const btVector3& d, const btVector3& centre, float r, float maxT,
               LocalHit& hit) {
  btVector3 oc = o - centre;
  float c = oc.length2() - r * r;
  if (c < 0.0f) return false;
  float b = oc.dot(d);
  // The start is not inside here, so a ray heading away from the centre cannot enter.
  if (b > 0.0f) return false;
  float disc = b * b - c;
  if (disc < 0.0f) return false;
  float t = -b - std::sqrt(disc);
  if (t < 0.0f || t > maxT) return false;
  hit.t = t;
  hit.normal = (oc + d * t) / r;
  return true;
}

bool RayCapsule(const btVector3& o, const btVector3& d, int axis, float r, float half, float maxT,
                LocalHit& hit) {
  btVector3 a(0, 0, 0);
  a[axis] = 1.0f;
  // Nearest point of the core segment to the start. This test must cover the whole capsule: a
  // start in the middle of a long one lies outside both end spheres, and a ray along the axis
  // would otherwise hit one from within.
  float along = btClamped(o.dot(a), -half, half);
  if ((o - a * along).length2() < r * r) return false;  // inside
  bool found = false;
  float best = maxT;
  // Side of the cylinder.
  btVector3 op = o - a * o.dot(a), dp = d - a * d.dot(a);
  float A = dp.length2();
  if (A > kParallel) {
    float B = op.dot(dp), C = op.length2() - r * r;
    float disc = B * B - A * C;
    if (disc >= 0.0f) {
      float t = (-B - std::sqrt(disc)) / A;
      float y = (o + d * t).dot(a);
      // The quadratic describes an endless cylinder; hits beyond the sphere centres are left to
      // the spheres.
      if (t >= 0.0f && t <= best && std::fabs(y) <= half) {
        best = t;
        hit.t = t;
        hit.normal = (op + dp * t) / r;
        found = true;
      }
    }
  }
  LocalHit cap;
  // Whole spheres are tested, yet their inner halves give no false hit: a ray from outside crosses
  // the side first, and passing best as the limit rejects the later sphere hit.
  for (float s : {-1.0f, 1.0f}) {
    if (RaySphere(o, d, a * (s * half), r, best, cap)) {
      best = cap.t;
      hit = cap;
      found = true;
    }
  }
  return found;
}

// Narrows the range [tEnter, tExit] plane by plane; a point is inside where n·x + w <= 0. For the
// face x = 1, stored as (1,0,0,-1), a ray from (3,0,0) along -x has dist = 2 and denom = -1, so it
// enters at t = 2. An empty plane list is a miss.
bool RayConvex(const btVector3& o, const btVector3& d, const std::vector<btVector4>& planes,
               float maxT, LocalHit& hit) {
  float tEnter = 0.0f, tExit = maxT;
  int enterPlane = -1;
  for (size_t i = 0; i < planes.size(); ++i) {
    const btVector4& p = planes[i];
    btVector3 n(p.x(), p.y(), p.z());
    float dist = n.dot(o) + p.w();
    float denom = n.dot(d);
    if (std::fabs(denom) < kParallel) {
      if (dist > 0.0f) return false;
      continue;
    }
    float t = -dist / denom;
    if (denom < 0.0f) {
      if (t > tEnter) {
        tEnter = t;
        enterPlane = int(i);
      }
    } else {
      tExit = std::min(tExit, t);
    }
    if (tEnter > tExit) return false;
  }
  if (enterPlane < 0) return false;  // started inside
  const btVector4& p = planes[size_t(enterPlane)];
  hit.t = tEnter;
  hit.normal.setValue(p.x(), p.y(), p.z());
  return true;
}

// Keeps the normal of the nearest triangle. Bullet stores what reportHit returns as m_hitFraction,
// so each accepted hit shortens the range for later triangles.
struct MeshRay : btTriangleRaycastCallback {
  MeshRay(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to) {}
  btScalar reportHit(const btVector3& normal, btScalar fraction, int, int) override {
    if (fraction < m_hitFraction) {
      bestNormal = normal;
      found = true;
    }
    return fraction;
  }
  btVector3 bestNormal{0, 1, 0};
  bool found = false;
};

/// Nearest hit of a ray (unit `dir`) on one shape placed at `xf`, closer than `maxT`.
bool RayShape(const btCollisionShape& shape, const btTransform& xf, const Collider* collider,
              const btVector3& from, const btVector3& dir, float maxT, LocalHit& hit) {
  // The transform is rigid, so the transposed basis undoes the rotation and lengths are kept: t
  // found in shape space is also the world distance.
  btVector3 o = xf.invXform(from);
  btVector3 d = xf.getBasis().transpose() * dir;
  LocalHit local;
  bool found = false;
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      found = RayBox(o, d, static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), maxT,
                     local);
      break;
    case SPHERE_SHAPE_PROXYTYPE:
      found = RaySphere(o, d, btVector3(0, 0, 0),
                        static_cast<const btSphereShape&>(shape).getRadius(), maxT, local);
      break;
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto& c = static_cast<const btCapsuleShape&>(shape);
      found = RayCapsule(o, d, c.getUpAxis(), c.getRadius(), c.getHalfHeight(), maxT, local);
      break;
    }
    case CONVEX_HULL_SHAPE_PROXYTYPE:
      if (collider) found = RayConvex(o, d, collider->State().planes, maxT, local);
      break;
    case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
      // Bullet tests a segment and reports a fraction of it; with maxT = 50, a fraction of 0.2
      // becomes t = 10.
      btVector3 to = o + d * maxT;
      MeshRay cb(o, to);
      const_cast<btBvhTriangleMeshShape&>(static_cast<const btBvhTriangleMeshShape&>(shape))
          .performRaycast(&cb, o, to);
      if (cb.found) {
        local.t = cb.m_hitFraction * maxT;
        local.normal = cb.bestNormal.normalized();
        found = true;
      }
      break;
    }
    default:
      break;
  }
  if (!found) return false;
  hit.t = local.t;
  hit.normal = xf.getBasis() * local.normal;
  return true;
}

// Carries one query through the broadphase: Raycast fills the inputs, Bullet calls process for
// each candidate, and Take records the nearest hit so far. best is both the result and the limit
// for the next exact test.
struct RayWalk : btBroadphaseRayCallback {
  btVector3 from, dir;
  float best;
  LayerMask mask;
  QueryTriggers triggers;
  const Rigidbody* ignore;
  const btCollisionObject* object = nullptr;
  Collider* collider = nullptr;
  btVector3 normal{0, 1, 0};

  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    ProxyKind kind = ProxyKindOf(o);
    if (kind == ProxyKind::Trigger && triggers == QueryTriggers::Ignore) return true;
    if (!(mask & LayerBit(LayerOf(o)))) return true;
    if (ignore && PhysicsCore::BodyOf(o) == ignore) return true;
    const btCollisionShape* shape = o->getCollisionShape();
    const btTransform& xf = o->getWorldTransform();
    LocalHit hit;
    // Each child of a compound carries its own Collider, so the hit names the part that was
    // struck. The child transform is relative to the object, hence the product.
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      auto* compound = static_cast<const btCompoundShape*>(shape);
      for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        const btCollisionShape* child = compound->getChildShape(i);
        auto* c = static_cast<Collider*>(child->getUserPointer());
        if (RayShape(*child, xf * compound->getChildTransform(i), c, from, dir, best, hit))
          Take(o, c, hit);
      }
    } else {
      auto* c = static_cast<Collider*>(shape->getUserPointer());
      if (RayShape(*shape, xf, c, from, dir, best, hit)) Take(o, c, hit);
    }
    return true;
  }

  // Needs no distance check, because RayShape was already limited to best. A shape without a
  // collider is dropped before it can shorten the ray.
  void Take(const btCollisionObject* o, Collider* c, const LocalHit& hit) {
    if (!c) return;
    best = hit.t;
    m_lambda_max = hit.t;
    object = o;
    collider = c;
    normal = hit.normal;
  }
};

}  // namespace

bool PhysicsCore::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit,
                          LayerMask mask, QueryTriggers triggers, const Rigidbody* ignore) {
  Flush();
  float len = glm::length(direction);
  // Written as negated comparisons so that NaN fails too. An infinite distance would give an
  // unusable end point below.
  if (!(len > 1e-12f) || !(maxDistance > 0.0f) || !std::isfinite(maxDistance)) return false;
  RayWalk walk;
  walk.from = ToBt(origin);
  walk.dir = ToBt(direction / len);
  walk.best = maxDistance;
  walk.mask = mask;
  walk.triggers = triggers;
  walk.ignore = ignore;
  for (int i = 0; i < 3; ++i) {
    float c = walk.dir[i];
    // A zero component gets a huge inverse in place of a division by zero; for (-1,0,0) the signs
    // below become 1, 0, 0.
    walk.m_rayDirectionInverse[i] = c == 0.0f ? BT_LARGE_FLOAT : 1.0f / c;
  }
  walk.m_signs[0] = walk.m_rayDirectionInverse[0] < 0.0f;
  walk.m_signs[1] = walk.m_rayDirectionInverse[1] < 0.0f;
  walk.m_signs[2] = walk.m_rayDirectionInverse[2] < 0.0f;
  walk.m_lambda_max = maxDistance;
  btVector3 to = walk.from + walk.dir * maxDistance;
  broadphase_.rayTest(walk.from, to, walk);
  if (!walk.collider) return false;
  if (hit) {
    hit->distance = walk.best;
    hit->point = ToVec3(walk.from + walk.dir * walk.best);
    hit->normal = glm::normalize(ToVec3(walk.normal));
    hit->collider = walk.collider;
    hit->rigidbody = BodyOf(walk.object);
  }
  return true;
}

int PhysicsCore::OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out,
                               LayerMask mask, QueryTriggers triggers) {
  Flush();
  if (!(radius > 0.0f)) return 0;
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));

  struct Gather : btCollisionWorld::ContactResultCallback {
    LayerMask mask;
    QueryTriggers triggers;
    const btCollisionObject* probe;
    std::vector<Collider*>* out;
    size_t start;
    // Replaces Bullet's group and mask check, so only the trigger rule and the layer mask decide.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (o == probe) return false;
      if (ProxyKindOf(o) == ProxyKind::Trigger && triggers == QueryTriggers::Ignore) return false;
      return (mask & LayerBit(LayerOf(o))) != 0;
    }
    // Called per contact point, so one collider can come up several times, and the probe may be on
    // either side of the pair. The index beside the other object is the one used to find its
    // collider.
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
      bool probeIs0 = w0->getCollisionObject() == probe;
      const btCollisionObject* other =
          probeIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
      Collider* c = PhysicsCore::ColliderOf(other, probeIs0 ? i1 : i0);
      // Duplicates are looked for only among this call's entries. If out already held A and only A
      // overlaps, A is appended again and the count is 1.
      if (c && std::find(out->begin() + long(start), out->end(), c) == out->end())
        out->push_back(c);
      return 0;
    }
  } gather;
  gather.mask = mask;
  gather.triggers = triggers;
  gather.probe = &probe;
  gather.out = &out;
  gather.start = out.size();
  world_.contactTest(&probe, gather);
  return int(out.size() - gather.start);
}

}  // namespace sr
