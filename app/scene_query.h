#pragma once
// Looking into the running scenes from outside the game: the scenario runner's expectations
// and the browser page's queries (its end-to-end test taps what it finds here).

#include <nlohmann/json.hpp>

#include <string_view>

namespace sr {

class Engine;
class Object;
class Text;

/// The object at `path` ("Canvas/MainPanel/Play") in the active scene, else among the
/// objects that survive scene loads; null when there is none.
Object* FindSceneObject(Engine& engine, std::string_view path);
/// The text an object shows: its own Text, else the first Text below it; null when none.
const Text* ShownText(const Object& object);
/// What the object at `path` shows, as JSON: {"found", "active" (in the hierarchy), "text"
/// (when it shows one), "rect" ([x, y, width, height] on screen, in pixels from the top
/// left, for UI objects), "screen" ([width, height] in pixels)}.
nlohmann::json DescribeSceneObject(Engine& engine, std::string_view path);

}  // namespace sr
