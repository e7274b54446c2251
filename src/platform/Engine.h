// The host engine: scenes, the frame, time, input, settings and the services.
// One Engine exists at a time; game code reaches it through Engine::Current().
#pragma once

#include <cassert>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/controls/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/services/Random.h"
#include "platform/time/Time.h"
#include "platform/trace/Trace.h"

namespace engine {

// Reached through the accessors below; include their headers where they are used.
class AudioManager;
class Physics;
class TweenManager;

// One scene of the build: its name and the code that fills a fresh scene.
// The builder returns false with a message when the scene cannot be built; the
// scene is then left empty.
struct SceneEntry {
  std::string name;
  std::function<bool(Scene& scene, std::string& error)> build;
  // Tells one version of the scene's file from another (empty when unknown).
  std::string fingerprint = {};
};

// Stored settings; every write is traced.
class Prefs {
 public:
  explicit Prefs(Engine& engine) : engine_(engine), store_(std::make_unique<MemoryPrefsStore>()) {}
  int GetInt(const std::string& key, int defaultValue = 0) const { return store_->GetInt(key, defaultValue); }
  bool HasKey(const std::string& key) const { return store_->HasKey(key); }
  void SetInt(const std::string& key, int value);
  void SetStore(std::unique_ptr<PrefsStore> store) { store_ = std::move(store); }
  PrefsStore& store() { return *store_; }

 private:
  Engine& engine_;
  std::unique_ptr<PrefsStore> store_;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current() {
    assert(current_ && "no Engine exists: create one before touching scenes or services");
    return *current_;
  }
  static bool HasCurrent() { return current_ != nullptr; }

  Time& time() { return time_; }
  Input& input() { return input_; }
  Screen& screen() { return screen_; }
  Random& random() { return random_; }
  Trace& trace() { return trace_; }
  Prefs& prefs() { return prefs_; }
  Resources& resources() { return resources_; }
  TweenManager& tweens() { return *tweens_; }
  Physics& physics() { return *physics_; }
  AudioManager& audio() { return *audio_; }

  // A service of type S, made on first use as S(Engine&).
  template <class S>
  S& service() {
    auto it = services_.find(typeid(S));
    if (it == services_.end()) {
      it = services_.emplace(typeid(S), std::shared_ptr<void>(std::make_shared<S>(*this))).first;
      serviceOrder_.push_back(it->second);
    }
    return *static_cast<S*>(it->second.get());
  }
  template <class S>
  void SetService(std::shared_ptr<S> s) {
    services_[typeid(S)] = s;
    serviceOrder_.push_back(s);
  }

  // --- Scenes ---
  void SetBuild(std::vector<SceneEntry> build) { build_ = std::move(build); }
  int sceneCountInBuildSettings() const { return static_cast<int>(build_.size()); }
  // The build entry's fingerprint; empty for an index outside the build.
  const std::string& sceneFingerprint(int buildIndex) const;
  // The name a scene of the build was given (a level's file); empty for an index outside the build.
  std::string SceneNameAt(int buildIndex) const {
    return buildIndex >= 0 && buildIndex < sceneCountInBuildSettings() ? build_[static_cast<size_t>(buildIndex)].name
                                                                       : std::string();
  }
  // Takes effect at the end of the current frame (at once when no frame is running,
  // unless asked from a creation step or OnDestroy: then at the end of the next frame).
  void LoadScene(int buildIndex);
  bool IsLoadPending() const { return pendingLoad_ >= 0; }
  // Loads a scene right now (start-up and tests); not from inside a frame or a lifecycle step.
  bool LoadSceneImmediately(int buildIndex);
  int activeSceneBuildIndex() const { return active_ ? active_->buildIndex() : -1; }
  Scene& activeScene() { return *active_; }
  Scene& persistentScene() { return *persistent_; }
  // Keeps the object's root (with its children) alive across scene loads.
  void DontDestroyOnLoad(GameObject& object);
  const std::string& lastSceneError() const { return lastSceneError_; }

  // Marks the object and its children; they disappear at the end of the frame. With no
  // frame running they go at once, unless asked from a creation step or OnDestroy: then
  // at the end of the next frame, so that no object is freed under its own running code.
  void Destroy(GameObject& object);

  // Objects active in the hierarchy, the active scene first, then the persistent set.
  template <class T>
  T* FindObjectOfType() {
    for (Scene* s : LoadedScenes())
      for (GameObject* o : s->HierarchyOrder())
        if (o->activeInHierarchy() && !o->IsDestroyed())
          if (T* c = o->GetComponent<T>()) return c;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType() {
    std::vector<T*> out;
    for (Scene* s : LoadedScenes())
      for (GameObject* o : s->HierarchyOrder())
        if (o->activeInHierarchy() && !o->IsDestroyed())
          for (T* c : o->GetComponents<T>()) out.push_back(c);
    return out;
  }
  // The singleton accessor every Get() uses: a cached weak handle, re-found when it reads none.
  template <class T>
  T* Singleton() {
    auto& slot = singletons_[typeid(T)];
    if (T* c = dynamic_cast<T*>(slot.get()); c && !c->gameObject().IsDestroyed()) return c;
    T* found = FindObjectOfType<T>();
    slot = HandleOf<Component>(found);
    return found;
  }
  // A component that stands first of its kind when its before-first-frame step runs takes the
  // empty cache of its Get(), so that the first Get() need not search the scenes (a level's
  // rules objects come after its whole assembly). One already cached and alive stays.
  template <class T>
  void SeatSingleton(T& c) {
    auto& slot = singletons_[typeid(T)];
    if (T* held = dynamic_cast<T*>(slot.get()); held && !held->gameObject().IsDestroyed()) return;
    slot = HandleOf<Component>(&c);
  }
  std::vector<Scene*> LoadedScenes() const;

  // --- The frame ---
  // Runs steps 1-8 of a frame; render is called between step 6 and step 8 when set.
  void Frame(float realDelta);
  std::function<void()> renderHook;
  std::function<void()> inputHook;  // step 3: the backend samples input
  bool inFrame() const { return inFrame_; }
  // Runs once the current frame has ended, outside it (so it may run frames of its own).
  void RunAfterFrame(std::function<void()> step) { afterFrame_.push_back(std::move(step)); }
  // A component made since the last frame still waits for its before-first-frame step (one on an
  // inactive object waits for its activation and does not count).
  bool HasPendingStarts() const {
    for (const auto& h : startQueue_)
      if (Component* c = h.get(); c && !c->gameObject().IsDestroyed() && c->gameObject().activeInHierarchy())
        return true;
    return false;
  }

  // While a batch is open, added components wait; closing it runs their creation steps in hierarchy order.
  void BeginBatch() { ++batchDepth_; }
  void EndBatch(Transform* subtreeRoot, Scene* wholeScene);

  uint64_t NextObjectId() { return ++lastObjectId_; }

  // Counts changes of any loaded scene's hierarchy (objects made, destroyed, re-parented, moved
  // between scenes), so that what is derived from the order is made again only after one.
  uint64_t hierarchyVersion() const { return hierarchyVersion_; }
  void HierarchyChanged() { ++hierarchyVersion_; }
  // A component with a per-frame step was attached.
  void FrameStepsChanged() { frameStepsStale_ = true; }
  // Counts changes of any object's own active flag.
  uint64_t activationVersion() const { return activationVersion_; }
  void ActivationChanged() { ++activationVersion_; }

 private:
  friend class GameObject;
  void OnComponentAdded(Component& c);
  void OnBecameActive(GameObject& o);
  void AwakeSubtree(GameObject& o);
  void AwakeComponent(Component& c);
  void RunStarts();
  void RunUpdates();
  void EndOfFrame();
  void EndOfFrameSteps();
  void ApplyLoad(int index);
  void ApplyLoadSteps(int index);
  void MarkDestroyed(GameObject& o);

  static Engine* current_;
  Time time_;
  Input input_;
  Screen screen_;
  Random random_;
  Trace trace_;
  Prefs prefs_;
  Resources resources_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<Physics> physics_;
  std::unique_ptr<AudioManager> audio_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  std::vector<std::shared_ptr<void>> serviceOrder_;
  std::unordered_map<std::type_index, Handle<Component>> singletons_;

  std::vector<SceneEntry> build_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;
  int pendingLoad_ = -1;
  std::string lastSceneError_;
  std::vector<Handle<GameObject>> destroyQueue_;
  std::vector<Handle<Component>> startQueue_;
  int batchDepth_ = 0;
  // Depth of lifecycle code the engine runs outside Frame() (creation steps, OnDestroy,
  // scene builders); while above 0, Destroy and LoadScene wait for a frame end.
  int stepDepth_ = 0;
  bool inFrame_ = false;
  std::vector<std::function<void()>> afterFrame_;
  uint64_t lastObjectId_ = 0;
  uint64_t hierarchyVersion_ = 0;
  uint64_t activationVersion_ = 0;
  // Components that override Update, in hierarchy order, as of frameStepsVersion_; and the ones
  // that run in this frame (raw pointers: nothing is freed inside a frame's per-frame steps).
  std::vector<Component*> frameSteps_;
  uint64_t frameStepsVersion_ = UINT64_MAX;
  bool frameStepsStale_ = true;
  std::vector<Component*> running_;
  // What running_ was chosen under; and how many components have started so far.
  uint64_t runningStarts_ = UINT64_MAX;
  uint64_t runningActivation_ = UINT64_MAX;
  uint64_t runningHierarchy_ = UINT64_MAX;
  uint64_t startsVersion_ = 0;
  // The first waitingCount_ entries of startQueue_ were found inactive under these versions.
  size_t waitingCount_ = 0;
  uint64_t waitingActivation_ = UINT64_MAX;
  uint64_t waitingHierarchy_ = UINT64_MAX;
};

}  // namespace engine
