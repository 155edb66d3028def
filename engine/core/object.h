#pragma once
// An object of a scene: a name, a tag, a layer, an active flag, a transform, children and
// components. Objects are made by Scene::CreateObject and destroyed at the end of the frame.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace sr {

class Scene;
class Engine;
class Behaviour;

class Object {
 public:
  Object(Scene& scene, std::string name);
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  /// Physics layer, 0..31.
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool ActiveSelf() const { return activeSelf_; }
  /// Active itself and every ancestor active.
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  /// Activates or deactivates; enable/disable callbacks run through the subtree at once.
  void SetActive(bool active);

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }
  Scene& GetScene() const { return *scene_; }
  Engine& GetEngine() const;

  Object* Parent() const { return parent_; }
  const std::vector<Object*>& Children() const { return children_; }
  /// Moves under `parent` (null: a root). Keeps the world pose unless `keepWorldPose` is false.
  void SetParent(Object* parent, bool keepWorldPose = true);
  /// Child by relative path "a/b/c" (inactive ones too), or null.
  Object* Find(std::string_view path) const;
  /// First descendant with this name, depth first (inactive ones too), or null.
  Object* FindDescendant(std::string_view name) const;
  /// Path from the scene root, "Canvas/MainPanel/Play".
  std::string Path() const;

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get()); p && !c->IsDestroyed()) return p;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get()); p && !c->IsDestroyed()) out.push_back(p);
  }
  /// On this object or a descendant, depth first; only active ones unless `includeInactive`.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* p = GetComponent<T>()) return p;
    for (Object* child : children_)
      if (T* p = child->GetComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents(out);
    for (Object* child : children_) child->GetComponentsInChildren(out, includeInactive);
  }
  /// On this object or an ancestor.
  template <class T>
  T* GetComponentInParent() const {
    for (const Object* o = this; o; o = o->parent_)
      if (T* p = o->GetComponent<T>()) return p;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  /// Destroys this object and its subtree at the end of the frame (or after `delay` seconds).
  void Destroy(float delay = 0.0f);
  bool IsDestroyed() const { return destroyed_; }
  /// Keeps this root object (and its subtree) when another scene is loaded.
  void SurviveSceneLoads();

  const std::shared_ptr<LifeToken>& Life() const { return life_; }

 private:
  friend class Scene;
  friend class Component;
  void Attach(std::unique_ptr<Component> component);
  void RefreshActive(bool parentActive);
  void ActivateComponents();
  void DeactivateComponents();

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Transform transform_;
  std::shared_ptr<LifeToken> life_;
};

using ObjectRef = Ref<Object>;

}  // namespace sr
