/*
 * Keeps an object's place in the scene tree, its cached active state and its components in step. A
 * change to its own flag or its parent ends in RefreshActive, which carries the new state down the
 * subtree and starts or stops components on the way. The scene is told about new components and
 * asked to carry out destruction.
 */
#include "engine/core/object.h"

#include <algorithm>

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace sr {

Object::Object(Scene& scene, std::string name)
    : scene_(&scene),
      name_(std::move(name)),
      transform_(*this),
      life_(std::make_shared<LifeToken>()) {}

// The token is shared, so a Ref that outlives the object reads this flag, not freed memory.
Object::~Object() { life_->alive = false; }

Engine& Object::GetEngine() const { return scene_->GetEngine(); }

// The back pointer is set before the scene sees the component. While the scene is building, the
// component is queued; on an inactive object it waits for ActivateComponents.
void Object::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.object_ = this;
  components_.push_back(std::move(component));
  scene_->Register(c);
  if (scene_->Building()) {
    scene_->QueueCreation(c);
  } else if (activeInHierarchy_) {
    scene_->OnComponentLive(c);
  }
}

void Object::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// An unchanged result ends the walk, since the children depend only on this value and their own
// flags.
void Object::RefreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (now)
    ActivateComponents();
  else
    DeactivateComponents();
  // Index loop: a callback may add children.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(activeInHierarchy_);
}

void Object::ActivateComponents() {
  // The flag is tested on each step because a callback may deactivate the object midway.
  for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i)
    scene_->OnComponentLive(*components_[i]);
}

void Object::DeactivateComponents() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (auto* b = dynamic_cast<Behaviour*>(&c)) GetEngine().Routines().StopAll(b);
    if (c.live_) {
      // Cleared before the callback, so a nested deactivation does not call OnDisable twice.
      c.live_ = false;
      c.OnDisable();
    }
  }
}

void Object::SetParent(Object* parent, bool keepWorldPose) {
  if (parent == parent_) return;
  // Refuses a cycle before anything changes; one would make the recursive walks endless.
  for (Object* p = parent; p; p = p->parent_) {
    if (p == this) {
      Log::Error("Cannot parent \"{}\" under its own descendant \"{}\"", name_, parent->name_);
      return;
    }
  }
  if (parent && &parent->GetScene() != scene_) {
    Log::Error("Cannot parent \"{}\" under \"{}\" of another scene", name_, parent->name_);
    return;
  }
  // The world pose must be read while the old parent is still linked.
  Vec3 pos = transform_.Position();
  Quat rot = transform_.Rotation();
  Vec3 scale = transform_.LossyScale();
  if (parent_)
    std::erase(parent_->children_, this);
  else
    std::erase(scene_->roots_, this);
  parent_ = parent;
  if (parent_)
    parent_->children_.push_back(this);
  else
    scene_->roots_.push_back(this);
  transform_.dirty_ = false;  // force MarkDirty to walk the new subtree
  transform_.MarkDirty();
  if (keepWorldPose) {
    transform_.SetPosition(pos);
    transform_.SetRotation(rot);
    Vec3 parentScale = parent_ ? parent_->transform_.LossyScale() : Vec3(1.0f);
    // World scale 2 under a parent of scale 4 gives local 0.5; the floor avoids division by zero.
    transform_.SetLocalScale(scale / glm::max(parentScale, Vec3(1e-6f)));
  }
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// An empty path returns this object. Only the first live child matching each part is followed,
// with no backtracking to a sibling of the same name.
Object* Object::Find(std::string_view path) const {
  const Object* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Object* next = nullptr;
    for (Object* child : cur->children_)
      if (child->name_ == part && !child->destroyed_) {
        next = child;
        break;
      }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Object*>(cur);
}

// A child's whole subtree is searched before its next sibling, so a deep match can win over a
// shallower one.
Object* Object::FindDescendant(std::string_view name) const {
  for (Object* child : children_) {
    if (child->name_ == name && !child->destroyed_) return child;
    if (Object* o = child->FindDescendant(name)) return o;
  }
  return nullptr;
}

std::string Object::Path() const {
  return parent_ ? parent_->Path() + "/" + name_ : name_;
}

void Object::Destroy(float delay) {
  scene_->RequestDestroy(*this, GetEngine().GetTime().GameTime() + delay);
}

void Object::SurviveSceneLoads() {
  Scene& persistent = GetEngine().Scenes().Persistent();
  if (scene_ == &persistent) return;
  // Unlinks from the parent first, keeping the world pose, because MoveRootTo moves a root.
  if (parent_) SetParent(nullptr);
  scene_->MoveRootTo(*this, persistent);
}

}  // namespace sr
