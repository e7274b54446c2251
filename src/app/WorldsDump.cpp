/*
 * Builds a piece of JSON text describing the current world, the boxes, the switches and the
 * portals. It starts with a comma and has no outer braces, so the caller must place it inside an
 * open object, after at least one member. Paths and camera tags go through JsonQuote, which keeps
 * quotes in a name from breaking the text.
 */
#include "app/WorldsDump.h"

#include <sstream>

#include "features/blackwhite/BlackAndWhiteSwitch.h"
#include "features/blackwhite/BoxScript.h"
#include "level/Camera_Manager.h"
#include "mechanics/portal/Guzik_Portal.h"
#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/trace/Trace.h"

namespace app {

std::string WorldsDump(engine::Engine& e, const std::function<std::string(engine::GameObject&)>& pathOf) {
  auto flag = [](bool b) { return b ? "true" : "false"; };
  std::ostringstream out;
  Camera_Manager* cameras = Camera_Manager::Get();
  out << ",\"world\":" << (cameras ? cameras->GetCurrentWorld() : 1);
  out << ",\"boxes\":[";
  // Puts a comma before every entry but the first; it must be set again before each list, or the
  // next one would open with a comma.
  bool first = true;
  for (BoxScript* b : e.FindObjectsOfType<BoxScript>()) {
    out << (first ? "" : ",") << "{\"path\":" << engine::JsonQuote(pathOf(b->gameObject())) << ",\"black\":" << flag(b->isBlack)
        << "}";
    first = false;
  }
  out << "],\"switches\":[";
  first = true;
  for (BlackAndWhiteSwitch* s : e.FindObjectsOfType<BlackAndWhiteSwitch>()) {
    out << (first ? "" : ",") << "{\"path\":" << engine::JsonQuote(pathOf(s->gameObject())) << ",\"turning\":" << flag(s->block)
        << "}";
    first = false;
  }
  out << "],\"portals\":[";
  first = true;
  for (Guzik_Portal* p : e.FindObjectsOfType<Guzik_Portal>()) {
    // A portal without a camera gives a bare null, which a reader can tell from a camera tagged
    // "null".
    auto camTag = [](const engine::Camera* c) {
      return c ? engine::JsonQuote(c->gameObject().tag()) : std::string("null");
    };
    out << (first ? "" : ",") << "{\"path\":" << engine::JsonQuote(pathOf(p->gameObject())) << ",\"type\":" << p->portalType
        << ",\"cam1\":" << camTag(p->cam1.get()) << ",\"cam2\":" << camTag(p->cam2.get())
        << ",\"teleporting\":" << flag(p->isTeleporting) << "}";
    first = false;
  }
  out << "]";
  return out.str();
}

}  // namespace app
