/*
 * Writes a scene's object placements as text and finds the first line where two such texts part,
 * so a mismatch reads as one object's path and numbers.
 */
#include "support/Placements.h"

#include <cstdio>
#include <sstream>

#include "platform/Engine.h"

namespace test_support {

std::string Placements(engine::Engine& engine) {
  std::ostringstream out;
  char buf[256];
  for (engine::GameObject* o : engine.activeScene().ObjectsInHierarchyOrder()) {
    engine::Vector3 p = o->transform().position();
    engine::Quaternion q = o->transform().rotation();
    // %a prints a float's exact value, so equal text means equal numbers, with no rounding to hide
    // a small drift.
    std::snprintf(buf, sizeof buf, " %a %a %a %a %a %a %a %d", p.x, p.y, p.z, q.x, q.y, q.z, q.w,
                  o->activeInHierarchy() ? 1 : 0);
    out << o->HierarchyPath() << buf << '\n';
  }
  return out.str();
}

std::string FirstDifference(const std::string& got, const std::string& want) {
  std::istringstream sa(got), sb(want);
  std::string la, lb;
  while (true) {
    const bool ga = static_cast<bool>(std::getline(sa, la)), gb = static_cast<bool>(std::getline(sb, lb));
    if (!ga && !gb) return "";
    if (!ga || !gb || la != lb) {
      size_t at = 0;
      while (ga && gb && at < la.size() && at < lb.size() && la[at] == lb[at]) ++at;
      // Keeps 80 characters before the difference: at 200 the cut runs from 120 to 359, at 50 it
      // starts at 0.
      const size_t from = at > 80 ? at - 80 : 0;
      return "got  " + (ga ? la.substr(from, 240) : "<end>") + "\nwant " + (gb ? lb.substr(from, 240) : "<end>");
    }
  }
}

}  // namespace test_support
