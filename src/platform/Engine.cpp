#include "platform/Engine.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <unordered_set>

#include "platform/audio/AudioManager.h"
#include "platform/physics/Physics.h"
#include "platform/tween/TweenManager.h"

namespace engine {

Engine* Engine::current_ = nullptr;

void Prefs::SetInt(const std::string& key, int value) {
  store_->SetInt(key, value);
  engine_.trace().Emit("prefs", {{"key", key}, {"value", value}});
}

Engine::Engine() : prefs_(*this), resources_(*this) {
  assert(!current_ && "only one Engine may exist at a time");
  current_ = this;
  tweens_ = std::make_unique<TweenManager>();
  physics_ = std::make_unique<Physics>(*this);
  audio_ = std::make_unique<AudioManager>(*this);
  persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
  active_ = std::make_unique<Scene>(*this, "Untitled", -1);
  trace_.SetClock([this] { return std::make_pair(time_.frameCount(), time_.realTime()); });
}

Engine::~Engine() {
  // Objects go first: their components may still talk to the services while being torn down.
  time_.DropAll();
  active_.reset();
  persistent_.reset();
  tweens_.reset();
  serviceOrder_.clear();
  services_.clear();
  audio_.reset();
  physics_.reset();
  current_ = nullptr;
}

std::vector<Scene*> Engine::LoadedScenes() const {
  std::vector<Scene*> out;
  if (active_) out.push_back(active_.get());
  if (persistent_) out.push_back(persistent_.get());
  return out;
}

void Engine::OnComponentAdded(Component& c) {
  if (batchDepth_ > 0) return;
  if (c.gameObject().activeInHierarchy()) AwakeComponent(c);
}

void Engine::AwakeComponent(Component& c) {
  if (c.awoken_) return;
  c.awoken_ = true;
  if (!c.startQueued_) {
    c.startQueued_ = true;
    startQueue_.push_back(HandleOf(&c));
  }
  ++stepDepth_;
  c.Awake();
  --stepDepth_;
}

void Engine::AwakeSubtree(GameObject& o) {
  if (!o.activeSelf()) return;
  // Components added during a creation step are picked up by OnComponentAdded.
  for (size_t i = 0; i < o.components_.size(); ++i) {
    auto token = o.token();
    AwakeComponent(*o.components_[i]);
    if (!token->alive) return;
  }
  std::vector<Handle<GameObject>> children;
  for (Transform* t : o.transform().children()) children.push_back(t->gameObject().handle());
  for (auto& h : children)
    if (GameObject* c = h.get()) AwakeSubtree(*c);
}

void Engine::OnBecameActive(GameObject& o) {
  if (batchDepth_ > 0) return;
  AwakeSubtree(o);
}

void Engine::EndBatch(Transform* subtreeRoot, Scene* wholeScene) {
  assert(batchDepth_ > 0 && "EndBatch without BeginBatch");
  if (--batchDepth_ > 0) return;
  if (wholeScene) {
    std::vector<Handle<GameObject>> roots;
    for (GameObject* r : wholeScene->roots()) roots.push_back(r->handle());
    for (auto& h : roots)
      if (GameObject* r = h.get())
        if (r->activeInHierarchy()) AwakeSubtree(*r);
  }
  if (subtreeRoot && subtreeRoot->gameObject().activeInHierarchy()) AwakeSubtree(subtreeRoot->gameObject());
}

void Engine::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    std::fprintf(stderr, "cubepress: scene %d is not in the build (%d scenes)\n", buildIndex,
                 sceneCountInBuildSettings());
    return;
  }
  if (!inFrame_ && stepDepth_ == 0) {
    LoadSceneImmediately(buildIndex);
    return;
  }
  pendingLoad_ = buildIndex;
}

bool Engine::LoadSceneImmediately(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) return false;
  assert(!inFrame_ && stepDepth_ == 0 &&
         "LoadSceneImmediately would free the running scene: use LoadScene, which applies at the frame end");
  if (inFrame_ || stepDepth_ > 0) {
    pendingLoad_ = buildIndex;
    return true;
  }
  ApplyLoad(buildIndex);
  return lastSceneError_.empty();
}

void Engine::ApplyLoad(int index) {
  ++stepDepth_;
  ApplyLoadSteps(index);
  --stepDepth_;
}

void Engine::ApplyLoadSteps(int index) {
  // The old scene's objects are destroyed (with their timed steps and tweens).
  if (active_) {
    for (GameObject* o : active_->ObjectsInHierarchyOrder()) MarkDestroyed(*o);
    for (GameObject* o : active_->ObjectsInHierarchyOrder()) {
      physics_->OnObjectDestroyed(*o);
      for (size_t i = 0; i < o->components_.size(); ++i) o->components_[i]->OnDestroy();
    }
  }
  active_.reset();
  singletons_.clear();
  lastSceneError_.clear();
  active_ = std::make_unique<Scene>(*this, build_[static_cast<size_t>(index)].name, index);
  BeginBatch();
  std::string error;
  bool ok = build_[static_cast<size_t>(index)].build(*active_, error);
  if (!ok) {
    lastSceneError_ = error.empty() ? "scene could not be built" : error;
    std::fprintf(stderr, "cubepress: %s\n", lastSceneError_.c_str());
    --batchDepth_;
    // All or nothing: a half-built scene is thrown away.
    active_ = std::make_unique<Scene>(*this, build_[static_cast<size_t>(index)].name, index);
    trace_.Emit("scene", {{"index", index}, {"error", lastSceneError_}});
    return;
  }
  trace_.Emit("scene", {{"index", index}});
  EndBatch(nullptr, active_.get());
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  GameObject& root = object.transform().root()->gameObject();
  if (&root.scene() == persistent_.get()) return;
  Scene& old = root.scene();
  old.RemoveRoot(root);
  root.MoveToScene(*persistent_);
  persistent_->AddRoot(root);
}

void Engine::MarkDestroyed(GameObject& o) {
  if (o.destroyed_) return;
  o.destroyed_ = true;
  for (Transform* c : o.transform().children()) MarkDestroyed(c->gameObject());
}

void Engine::Destroy(GameObject& object) {
  if (object.destroyed_) return;
  MarkDestroyed(object);
  destroyQueue_.push_back(object.handle());
  if (inFrame_ || stepDepth_ > 0) return;
  // OnDestroy may destroy more; those go in the same call.
  while (!destroyQueue_.empty()) EndOfFrame();
}

void Engine::RunStarts() {
  // The entries at the front waited for their activation at the last pass; while nothing was
  // (de)activated or re-parented since, they still wait and need no second look.
  const bool same = waitingActivation_ == activationVersion_ && waitingHierarchy_ == hierarchyVersion_;
  const size_t kept = same ? std::min(waitingCount_, startQueue_.size()) : 0;
  if (kept == startQueue_.size()) return;
  std::vector<Handle<Component>> queue(std::make_move_iterator(startQueue_.begin() + static_cast<std::ptrdiff_t>(kept)),
                                       std::make_move_iterator(startQueue_.end()));
  startQueue_.resize(kept);
  waitingActivation_ = activationVersion_;
  waitingHierarchy_ = hierarchyVersion_;
  std::vector<Handle<Component>> waiting;
  for (auto& h : queue) {
    Component* c = h.get();
    if (!c) continue;
    if (c->gameObject().IsDestroyed()) continue;
    if (!c->gameObject().activeInHierarchy()) {
      waiting.push_back(h);
      continue;
    }
    c->started_ = true;
    ++startsVersion_;
    c->Start();
  }
  // Deactivated before their first frame: they start when active again. They go before what
  // the starts just made, after those that waited already.
  startQueue_.insert(startQueue_.begin() + static_cast<std::ptrdiff_t>(kept), waiting.begin(), waiting.end());
  waitingCount_ = kept + waiting.size();
}

void Engine::RunUpdates() {
  bool rebuilt = false;
  if (frameStepsStale_ || frameStepsVersion_ != hierarchyVersion_) {
    frameSteps_.clear();
    for (Scene* s : LoadedScenes())
      for (GameObject* o : s->HierarchyOrder())
        for (auto& c : o->components_)
          if (c->hasFrameStep_) frameSteps_.push_back(c.get());
    frameStepsVersion_ = hierarchyVersion_;
    frameStepsStale_ = false;
    rebuilt = true;
  }
  // Who runs is decided before the first step runs, as the hierarchy stands now: the last
  // frame's choice while nothing was started, (de)activated or re-parented since.
  if (rebuilt || runningStarts_ != startsVersion_ || runningActivation_ != activationVersion_ ||
      runningHierarchy_ != hierarchyVersion_) {
    running_.clear();
    for (Component* c : frameSteps_)
      if (c->started_ && c->gameObject().activeInHierarchy()) running_.push_back(c);
    runningStarts_ = startsVersion_;
    runningActivation_ = activationVersion_;
    runningHierarchy_ = hierarchyVersion_;
  }
  for (size_t i = 0; i < running_.size(); ++i) {
    Component* c = running_[i];
    if (c->gameObject().IsDestroyed()) continue;
    // An earlier step may have deactivated it; only a (de)activation or a re-parenting can.
    const bool asChosen = activationVersion_ == runningActivation_ && hierarchyVersion_ == runningHierarchy_;
    if (asChosen || c->gameObject().activeInHierarchy()) c->Update();
  }
}

void Engine::EndOfFrame() {
  ++stepDepth_;
  EndOfFrameSteps();
  --stepDepth_;
}

void Engine::EndOfFrameSteps() {
  // Destroy what was marked. OnDestroy may mark more objects; they go in this pass too,
  // each after its own OnDestroy, so nothing is freed without it.
  std::vector<GameObject*> doomed;
  std::unordered_set<const GameObject*> notified;
  // Only Destroy marks objects (a scene load frees its own), and it queues them: with an empty
  // queue there is nothing to look for.
  while (!destroyQueue_.empty()) {
    std::vector<GameObject*> fresh;
    for (Scene* s : LoadedScenes())
      for (GameObject* o : s->ObjectsInHierarchyOrder())
        if (o->destroyed_ && notified.insert(o).second) fresh.push_back(o);
    if (fresh.empty()) break;
    for (GameObject* o : fresh) {
      physics_->OnObjectDestroyed(*o);
      for (size_t i = 0; i < o->components_.size(); ++i) o->components_[i]->OnDestroy();
    }
    doomed.insert(doomed.end(), fresh.begin(), fresh.end());
  }
  destroyQueue_.clear();
  if (!doomed.empty()) {
    for (GameObject* o : doomed) {
      Transform* p = o->transform().parent();
      if (p && !p->gameObject().destroyed_) {
        auto& ch = p->children_;
        ch.erase(std::remove(ch.begin(), ch.end(), &o->transform()), ch.end());
      }
    }
    for (Scene* s : LoadedScenes()) s->RemoveDestroyed();
  }
  if (pendingLoad_ >= 0) {
    int index = pendingLoad_;
    pendingLoad_ = -1;
    ApplyLoad(index);
  }
}

const std::string& Engine::sceneFingerprint(int buildIndex) const {
  static const std::string kNone;
  if (buildIndex < 0 || buildIndex >= static_cast<int>(build_.size())) return kNone;
  return build_[static_cast<size_t>(buildIndex)].fingerprint;
}

void Engine::Frame(float realDelta) {
  inFrame_ = true;
  // 1. Time.
  time_.BeginFrame(realDelta);
  // 2. Before-first-frame steps.
  RunStarts();
  // 3. Input.
  if (inputHook) inputHook();
  // 4. Per-frame steps.
  RunUpdates();
  // 5. Timed steps, tweens and their call-backs.
  time_.RunDueSteps();
  tweens_->Advance(time_.deltaTime());
  audio_->Update(realDelta);
  // 6. Trigger volumes.
  physics_->UpdateTriggers();
  // 7. Render.
  if (renderHook) renderHook();
  // 8. End of frame.
  EndOfFrame();
  time_.ArmNewSteps();
  inFrame_ = false;
  std::vector<std::function<void()>> after;
  after.swap(afterFrame_);
  for (auto& step : after) step();
}

GameObject* Resources::Instantiate(const std::string& path, Transform* parent) {
  auto it = templates_.find(path);
  if (it == templates_.end()) {
    std::fprintf(stderr, "cubepress: no template \"%s\"\n", path.c_str());
    return nullptr;
  }
  Scene& scene = parent ? parent->gameObject().scene() : engine_.activeScene();
  engine_.BeginBatch();
  GameObject* top = it->second(scene, parent);
  engine_.EndBatch(top ? &top->transform() : nullptr, nullptr);
  return top;
}

GameObject* Resources::Instantiate(const std::string& path, Transform* parent, Vector3 worldPosition,
                                   Quaternion worldRotation) {
  auto it = templates_.find(path);
  if (it == templates_.end()) {
    std::fprintf(stderr, "cubepress: no template \"%s\"\n", path.c_str());
    return nullptr;
  }
  Scene& scene = parent ? parent->gameObject().scene() : engine_.activeScene();
  engine_.BeginBatch();
  GameObject* top = it->second(scene, parent);
  if (top) {
    top->transform().SetPosition(worldPosition);
    top->transform().SetRotation(worldRotation);
  }
  engine_.EndBatch(top ? &top->transform() : nullptr, nullptr);
  return top;
}

}  // namespace engine
