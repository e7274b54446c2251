/*
 * Builds a fragment of JSON from three searches of the current engine: one for inner cubes, one
 * for openers, one for shape animators. The fragment starts with a comma and has no outer braces,
 * so the caller has to append it inside an object that already holds a member. It reads the
 * components and changes none of them. Cubes, openers, partners and animators are all named
 * through the caller's pathOf, so a cube in an opener's list can be matched by its path with its
 * own entry.
 */
#include "app/InnerCubesDump.h"

#include <sstream>

#include "input/Guzik.h"
#include "mechanics/innercube/GuzikInnerCubePress.h"
#include "mechanics/innercube/InnerCube.h"
#include "mechanics/shapeanimator/ShapeAnimator.h"
#include "platform/Engine.h"
#include "platform/trace/Trace.h"

namespace app {

namespace {

// A bool put straight into the stream would come out as 1 or 0; JSON needs the words.
const char* Flag(bool b) { return b ? "true" : "false"; }

void Vec(std::ostream& out, engine::Vector3 v) { out << "[" << v.x << "," << v.y << "," << v.z << "]"; }

const char* KindName(ShapeAnimator::EAnimationType k) {
  switch (k) {
    case ShapeAnimator::EAnimationType::MOVE:
      return "MOVE";
    case ShapeAnimator::EAnimationType::MOVE_LOOP:
      return "MOVE_LOOP";
    case ShapeAnimator::EAnimationType::ROTATE:
      return "ROTATE";
    case ShapeAnimator::EAnimationType::ROTATE_LOOP:
      return "ROTATE_LOOP";
  }
  // Reached only by a value outside the four kinds, which still gives a valid JSON string.
  return "?";
}

}  // namespace

std::string InnerCubesDump(const std::function<std::string(engine::GameObject&)>& pathOf) {
  engine::Engine& e = engine::Engine::Current();
  std::ostringstream out;
  const auto cubes = e.FindObjectsOfType<InnerCube>();
  if (!cubes.empty()) {
    out << ",\"innerCubes\":[";
    bool first = true;
    for (InnerCube* c : cubes) {
      // "place" is where the cube's last move sends it; "moving" covers its delay too.
      out << (first ? "" : ",") << "{\"path\":" << engine::JsonQuote(pathOf(c->gameObject()))
          << ",\"place\":" << (c->IsHidden() ? "\"hidden\"" : "\"shown\"") << ",\"moving\":" << Flag(c->IsMoving())
          << ",\"isOpened\":" << Flag(c->isOpened) << ",\"isInitVisible\":" << Flag(c->isInitVisible)
          << ",\"inceptionLevel\":" << c->inceptionLevel << ",\"moveDelay\":" << c->moveDelay
          << ",\"hideDelay\":" << c->hideDelay << ",\"localPosition\":";
      Vec(out, c->transform().localPosition());
      // Only the x of the scale is written, so a cube scaled unevenly shows no sign of it here.
      out << ",\"scale\":" << c->transform().localScale().x << ",\"buttons\":" << c->guziki.size()
          << ",\"rotators\":" << c->rotatory.size() << "}";
      first = false;
    }
    out << "]";
  }
  const auto openers = e.FindObjectsOfType<GuzikInnerCubePress>();
  if (!openers.empty()) {
    out << ",\"openers\":[";
    bool first = true;
    for (GuzikInnerCubePress* o : openers) {
      out << (first ? "" : ",") << "{\"path\":" << engine::JsonQuote(pathOf(o->gameObject())) << ",\"partner\":";
      if (GuzikInnerCubePress* p = o->entangledButton.get())
        out << engine::JsonQuote(pathOf(p->gameObject()));
      else
        out << "null";
      // An opener without a Guzik reads as false; the first half of the test keeps the null
      // pointer from being followed.
      out << ",\"pressedForever\":" << Flag(o->GetGuzik() && o->GetGuzik()->pressedForever) << ",\"cubes\":[";
      // The list inside the opener needs a comma flag of its own, as "first" still belongs to the
      // list of openers.
      bool f = true;
      for (InnerCube* c : o->GetAllInnerCubes()) {
        out << (f ? "" : ",") << engine::JsonQuote(pathOf(c->gameObject()));
        f = false;
      }
      out << "],\"shapeAnimators\":" << o->shapeAnimators.size() << "}";
      first = false;
    }
    out << "]";
  }
  const auto animators = e.FindObjectsOfType<ShapeAnimator>();
  if (!animators.empty()) {
    out << ",\"shapeAnimators\":[";
    bool first = true;
    for (ShapeAnimator* a : animators) {
      out << (first ? "" : ",") << "{\"path\":" << engine::JsonQuote(pathOf(a->gameObject()))
          << ",\"kind\":\"" << KindName(a->animationType) << "\",\"looping\":" << Flag(a->isLooop)
          << ",\"isReverse\":" << Flag(a->isReverse) << ",\"reverseDirection\":" << a->reverseDirection << "}";
      first = false;
    }
    out << "]";
  }
  return out.str();
}

}  // namespace app
