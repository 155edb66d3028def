/*
 * Owns a scene's objects and takes their components through creation, enabling, start, updates and
 * destruction. Components waiting in pendingCreation_ pass through OnComponentLive, which creates
 * and enables them and queues Start; the dispatch passes then call the behaviours that are live
 * and started. Destroy requests only fill lists, which ApplyDestruction drains later. objects_
 * holds the owning pointers, while the other lists hold raw ones that have to be cleaned before
 * the memory goes.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace sr {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex) {
  behaviours_.reserve(256);
  pendingStart_.reserve(256);
  pendingDestroy_.reserve(64);
  pendingComponentDestroy_.reserve(16);
}

Scene::~Scene() { TearDown(); }

Object& Scene::CreateObject(std::string name, Object* parent) {
  objects_.push_back(std::make_unique<Object>(*this, std::move(name)));
  Object& o = *objects_.back();
  // A link across scenes would leave the child owned by this scene but reached by teardown through
  // the other scene's tree, so it is refused.
  if (parent && &parent->GetScene() != this) {
    Log::Error("Object \"{}\" made under a parent of another scene; made a root instead",
               o.Name());
    parent = nullptr;
  }
  if (parent) {
    o.parent_ = parent;
    parent->children_.push_back(&o);
    o.activeInHierarchy_ = parent->activeInHierarchy_;
  } else {
    roots_.push_back(&o);
  }
  return o;
}

// Splits off the first segment: "Canvas/MainPanel/Play" looks for a root "Canvas", then asks it
// for "MainPanel/Play". Roots may share a name, so a miss under one moves on to the next.
Object* Scene::Find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (Object* root : roots_) {
    if (root->Name() != head || root->IsDestroyed()) continue;
    if (slash == std::string_view::npos) return root;
    if (Object* o = root->Find(path.substr(slash + 1))) return o;
  }
  return nullptr;
}

Object* Scene::FindWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (o->ActiveInHierarchy() && !o->IsDestroyed() && o->CompareTag(tag)) return o.get();
  return nullptr;
}

void Scene::FindAllWithTag(std::string_view tag, std::vector<Object*>& out) const {
  for (auto& o : objects_)
    if (o->ActiveInHierarchy() && !o->IsDestroyed() && o->CompareTag(tag)) out.push_back(o.get());
}

Scene::BuildScope::BuildScope(Scene& scene) : scene_(scene) { ++scene_.buildDepth_; }

// Only the outermost scope flushes. The depth is already 0 by then, so Building() is false and
// OnComponentLive does not send the queued components back to waiting.
Scene::BuildScope::~BuildScope() {
  if (--scene_.buildDepth_ == 0) scene_.FlushCreation();
}

void Scene::Register(Component& c) {
  if (auto* b = dynamic_cast<Behaviour*>(&c)) behaviours_.push_back(b);
}

void Scene::QueueCreation(Component& c) { pendingCreation_.push_back(&c); }

void Scene::FlushCreation() {
  // Index loop: creation callbacks may make further objects.
  for (size_t i = 0; i < pendingCreation_.size(); ++i) {
    Component* c = pendingCreation_[i];
    if (c->destroyed_ || !c->object_->ActiveInHierarchy()) continue;
    OnComponentLive(*c);
  }
  pendingCreation_.clear();
}

void Scene::OnComponentLive(Component& c) {
  if (Building() &&
      std::find(pendingCreation_.begin(), pendingCreation_.end(), &c) != pendingCreation_.end())
    return;  // waits for the end of the build step
  Object& o = *c.object_;
  if (!c.created_) {
    // Set before the callback, so a nested call for the same component cannot run OnCreate again.
    c.created_ = true;
    c.OnCreate();
  }
  // Tested after OnCreate, which may itself have disabled, deactivated or destroyed the component.
  if (c.enabled_ && !c.live_ && o.ActiveInHierarchy() && !c.destroyed_) {
    c.live_ = true;
    c.OnEnable();
    // OnEnable may switch the component off again, and startQueued_ prevents a second entry when
    // it is toggled before Start has run.
    if (c.live_ && !c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      pendingStart_.push_back(&c);
    }
  }
}

void Scene::RunPendingStarts() {
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (!c) continue;
    // Cleared even when Start is skipped, so a component disabled while waiting is queued again
    // the next time it is enabled.
    c->startQueued_ = false;
    if (c->live_ && !c->started_) {
      c->started_ = true;
      c->Start();
    }
  }
  pendingStart_.clear();
}

void Scene::DispatchUpdate() {
  // The count is taken once, so behaviours appended by a callback wait for the next pass; indexing
  // copes with the vector reallocating under those appends.
  size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->live_ && b->started_) b->Update();
  }
}

void Scene::DispatchFixedUpdate() {
  size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->live_ && b->started_) b->FixedUpdate();
  }
}

void Scene::DispatchLateUpdate() {
  size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->live_ && b->started_) b->LateUpdate();
  }
}

// Keeps one entry per object with the earliest time: requests for 5.0 and then 3.0 leave 3.0, and
// a later one for 8.0 changes nothing.
void Scene::RequestDestroy(Object& o, double when) {
  if (o.destroyed_) return;
  for (PendingDestroy& p : pendingDestroy_)
    if (p.object == &o) {
      p.when = std::min(p.when, when);
      return;
    }
  pendingDestroy_.push_back({&o, when});
}

void Scene::RequestDestroy(Component& c) {
  if (c.destroyed_) return;
  c.destroyed_ = true;
  pendingComponentDestroy_.push_back(&c);
}

// Blanks the slot instead of erasing it, so the positions of other behaviours do not shift under a
// running dispatch loop.
void Scene::RemoveBehaviour(Behaviour* b) {
  for (Behaviour*& slot : behaviours_)
    if (slot == b) slot = nullptr;
}

void Scene::Forget(Object& o) {
  // Run disable callbacks top-down, then destroy callbacks, for the whole subtree.
  o.destroyed_ = true;
  for (auto& c : o.components_) {
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
      engine_.Routines().StopAll(b);
      engine_.Routines().CancelInvokes(b);
    }
    if (c->live_) {
      c->live_ = false;
      c->OnDisable();
    }
  }
  // Recursing between the two loops gives, for parent A with child B: A.OnDisable, B.OnDisable,
  // B.OnDestroy, A.OnDestroy.
  for (size_t i = 0; i < o.children_.size(); ++i) Forget(*o.children_[i]);
  for (auto& c : o.components_) {
    if (c->created_) {
      c->created_ = false;
      c->OnDestroy();
    }
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
      // Routines or delayed calls added by OnDisable/OnDestroy die too.
      engine_.Routines().StopAll(b);
      engine_.Routines().CancelInvokes(b);
      RemoveBehaviour(b);
    }
    for (Component*& p : pendingStart_)
      if (p == c.get()) p = nullptr;
    std::erase(pendingCreation_, c.get());
    std::erase(pendingComponentDestroy_, c.get());
  }
  // Nothing is freed here. The flag marks the object for the erase passes in ApplyDestruction and
  // makes a second DestroyNow return early.
  o.life_->alive = false;
}

void Scene::DestroyNow(Object& o) {
  // A child with its own due entry gets here after its parent's subtree has gone in the same pass;
  // objects_ still holds its memory, so the flag can be read.
  if (o.life_->alive == false) return;
  Forget(o);
  if (o.parent_)
    std::erase(o.parent_->children_, &o);
  else
    std::erase(roots_, &o);
  o.parent_ = nullptr;
}

bool Scene::ApplyDestruction(double gameTime) {
  bool any = false;
  // The size is read again each time, so components whose destruction is requested by these
  // callbacks go in the same pass.
  for (size_t i = 0; i < pendingComponentDestroy_.size(); ++i) {
    Component* c = pendingComponentDestroy_[i];
    if (c->live_) {
      c->live_ = false;
      c->OnDisable();
    }
    if (c->created_) {
      c->created_ = false;
      c->OnDestroy();
    }
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
      engine_.Routines().StopAll(b);
      engine_.Routines().CancelInvokes(b);
      RemoveBehaviour(b);
    }
    for (Component*& p : pendingStart_)
      if (p == c) p = nullptr;
    auto& list = c->object_->components_;
    // This frees the component, so it comes after the callbacks and after its pointer has left the
    // other lists.
    std::erase_if(list, [c](const std::unique_ptr<Component>& u) { return u.get() == c; });
    any = true;
  }
  pendingComponentDestroy_.clear();

  bool objectsGone = false;
  for (size_t i = 0; i < pendingDestroy_.size();) {
    if (pendingDestroy_[i].when > gameTime + 1e-9) {
      ++i;
      continue;
    }
    // The entry is removed before DestroyNow because callbacks may push new requests. The last
    // entry fills the gap and i stays: with A due in [A, B, C], the list becomes [C, B] and C is
    // checked next.
    Object* o = pendingDestroy_[i].object;
    pendingDestroy_[i] = pendingDestroy_.back();
    pendingDestroy_.pop_back();
    DestroyNow(*o);
    objectsGone = true;
  }
  if (objectsGone) {
    // Entries for objects inside destroyed subtrees are stale now.
    std::erase_if(pendingDestroy_,
                  [](const PendingDestroy& p) { return !p.object->life_->alive; });
    // Has to follow the purge above, whose test reads life_ through raw object pointers.
    std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return !o->life_->alive; });
    any = true;
  }
  if (any) std::erase(behaviours_, nullptr);
  return any;
}

void Scene::TearDown() {
  // Stops a callback from re-entering teardown. The flag is reset at the end, so the destructor
  // may run this again after an explicit call and find empty lists.
  if (tearingDown_) return;
  tearingDown_ = true;
  // Copy: DestroyNow edits roots_.
  std::vector<Object*> roots = roots_;
  for (Object* r : roots) DestroyNow(*r);
  pendingDestroy_.clear();
  pendingStart_.clear();
  pendingCreation_.clear();
  pendingComponentDestroy_.clear();
  behaviours_.clear();
  objects_.clear();
  roots_.clear();
  tearingDown_ = false;
}

void Scene::MoveRootTo(Object& root, Scene& target) {
  std::vector<Object*> subtree;
  std::vector<Object*> stack{&root};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    subtree.push_back(o);
    for (Object* c : o->children_) stack.push_back(c);
  }
  for (Object* o : subtree) {
    auto it = std::find_if(objects_.begin(), objects_.end(),
                           [o](const std::unique_ptr<Object>& u) { return u.get() == o; });
    if (it == objects_.end()) continue;
    // Only ownership moves; the object keeps its address, so raw pointers to it stay valid.
    target.objects_.push_back(std::move(*it));
    objects_.erase(it);
    o->scene_ = &target;
    for (auto& c : o->components_) {
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
        RemoveBehaviour(b);
        target.behaviours_.push_back(b);
      }
      for (Component*& p : pendingStart_)
        if (p == c.get()) {
          // startQueued_ stays true across the move, matching the entry the target scene now
          // holds.
          p = nullptr;
          target.pendingStart_.push_back(c.get());
        }
      auto pc = std::find(pendingCreation_.begin(), pendingCreation_.end(), c.get());
      if (pc != pendingCreation_.end()) {
        pendingCreation_.erase(pc);
        target.pendingCreation_.push_back(c.get());
      }
    }
    for (PendingDestroy& p : pendingDestroy_)
      if (p.object == o) target.pendingDestroy_.push_back(p);
    std::erase_if(pendingDestroy_, [o](const PendingDestroy& p) { return p.object == o; });
  }
  std::erase(behaviours_, nullptr);
  std::erase(roots_, &root);
  target.roots_.push_back(&root);
}

}  // namespace sr
