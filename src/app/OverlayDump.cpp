/*
 * Writes the active engine's widget pictures as one JSON member with a leading comma, so it can
 * only follow an earlier member of an object, and judges clicks by each picture's nearest button.
 */
#include "app/OverlayDump.h"

#include <sstream>

#include "platform/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/trace/Trace.h"
#include "platform/widgets/UiWidgets.h"

namespace app {

std::string OverlayDump(const std::function<std::string(engine::GameObject&)>& pathOf) {
  engine::Engine& e = engine::Engine::Current();
  std::vector<engine::UiGraphic*> graphics = e.FindObjectsOfType<engine::UiGraphic>();
  if (graphics.empty()) return "";
  std::ostringstream out;
  out << ",\"overlay\":[";
  bool first = true;
  for (engine::UiGraphic* g : graphics) {
    const bool shown = g->gameObject().activeInHierarchy() && g->enabled && g->alpha() > 0;
    // A click on the picture goes to the first button on its object or above it.
    engine::UiButton* button = nullptr;
    // The walk ends at the nearest button even if that one is not interactable, so an interactable
    // button further up does not count.
    for (engine::Transform* t = &g->transform(); t && !button; t = t->parent())
      button = t->gameObject().GetComponent<engine::UiButton>();
    // Alpha plays no part here: a picture at alpha 0 can have shown false and takesClicks true.
    const bool takesClicks =
        g->gameObject().activeInHierarchy() && g->enabled && g->raycastTarget && button && button->interactable;
    out << (first ? "" : ",") << "{\"path\":" << engine::JsonQuote(pathOf(g->gameObject()))
        << ",\"shown\":" << (shown ? "true" : "false") << ",\"alpha\":" << g->alpha()
        << ",\"takesClicks\":" << (takesClicks ? "true" : "false") << "}";
    first = false;
  }
  out << "]";
  return out.str();
}

}  // namespace app
