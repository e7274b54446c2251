/*
 * Collects the outcome of one tap between Handing() and Handed() and writes it as a single trace
 * line; Dropped() writes its line without touching that state.
 */
#include "input/PickReport.h"

#include "input/ITouchable.h"
#include "platform/Engine.h"

void PickReport::Refuse(const engine::GameObject& object, const char* reason) {
  // Only the pointer to the reason is kept, so the text must outlive the hand-over, as a literal
  // does.
  PickReport& report = object.engine().service<PickReport>();
  if (report.handedTo_ == &object && !report.refusal_) report.refusal_ = reason;
}

void PickReport::Handing(ITouchable& touchable) {
  engine::GameObject& object = touchable.GetTransform().gameObject();
  // The path is copied before OnClick() runs, so Handed() never has to follow the object.
  path_ = object.HierarchyPath();
  handedTo_ = &object;
  refusal_ = nullptr;
}

void PickReport::Handed(const char* via) {
  std::string path = std::move(path_);
  const char* refusal = refusal_;
  handedTo_ = nullptr;
  refusal_ = nullptr;
  if (refusal)
    engine_.trace().Emit("pick", {{"result", refusal}, {"path", path}, {"via", via}});
  else
    engine_.trace().Emit("pick", {{"result", via}, {"path", path}});
}

void PickReport::Dropped(const char* result, const engine::GameObject* object, const engine::GameObject* by) {
  std::vector<std::pair<std::string, engine::TraceValue>> fields{
      {"result", result}, {"path", object ? engine::TraceValue(object->HierarchyPath()) : engine::TraceValue()}};
  if (by) fields.emplace_back("by", by->HierarchyPath());
  engine_.trace().Emit("pick", std::move(fields));
}
