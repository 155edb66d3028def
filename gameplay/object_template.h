#pragma once
// A scene-set template for objects that code creates at run time (track pieces, effects).
// The engine has no object copy, so a template is the builder function that makes one
// instance: it creates the objects and components of the piece in `scene`, under `parent`
// (a root when null), fills in their fields, and returns the piece's root object. The caller
// runs it inside a Scene::BuildScope, so the piece's creation callbacks come once it is
// complete and placed.

#include <functional>

namespace sr {

class Object;
class Scene;

/// Makes one instance of a piece; returns its root. Must not keep references to the caller.
using ObjectTemplate = std::function<Object&(Scene& scene, Object* parent)>;

}  // namespace sr
