/*
 * Resolves an object path to the object, the text it shows and its place on screen, with
 * DescribeSceneObject building its JSON on the other two lookups.
 */
#include "app/scene_query.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace sr {

Object* FindSceneObject(Engine& engine, std::string_view path) {
  if (Object* o = engine.Scenes().Active().Find(path)) return o;
  return engine.Scenes().Persistent().Find(path);
}

const Text* ShownText(const Object& object) {
  if (const Text* t = object.GetComponent<Text>()) return t;
  return object.GetComponentInChildren<Text>(true);
}

nlohmann::json DescribeSceneObject(Engine& engine, std::string_view path) {
  const Vec2 screen = UiSystem::ScreenSizeOf(engine);
  nlohmann::json out{{"found", false}, {"screen", {screen.x, screen.y}}};
  const Object* o = FindSceneObject(engine, path);
  // A missing object is an answer, not an error: "found" stays false and the screen size is still
  // given.
  if (!o) return out;
  out["found"] = true;
  out["active"] = o->ActiveInHierarchy();
  if (const Text* t = ShownText(*o)) out["text"] = t->GetText();
  if (const RectTransform* r = o->GetComponent<RectTransform>()) {
    // Screen rects grow upwards from the bottom left; pages count from the top left.
    const Rect s = r->ScreenRect();
    // The top edge is the screen height less the rect's bottom and height: 720 - 100 - 50 puts it
    // at 570.
    out["rect"] = {s.x, screen.y - s.y - s.height, s.width, s.height};
  }
  return out;
}

}  // namespace sr
