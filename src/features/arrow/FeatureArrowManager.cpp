#include "features/arrow/FeatureArrowManager.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "core/AudioConfig.h"
#include "core/LayersAndTags.h"
#include "features/arrow/GuzikArrow.h"
#include "features/arrow/LastTouchedArrow.h"
#include "features/shape/BlackAndWhiteHelper.h"
#include "input/Guzik.h"
#include "level/SolutionManager.h"
#include "mechanics/edge/EdgeDetectorNode.h"
#include "mechanics/edge/EdgeDetectorRaycastPoint.h"
#include "platform/Engine.h"
#include "platform/audio/AudioManager.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/trace/Trace.h"

namespace {

using engine::Quaternion;
using engine::RaycastHit;
using engine::Vector3;
using Tag = LayersAndTags::Tag;

constexpr float kBlinkStep = 0.1f;
constexpr float kRayLength = 100;
constexpr float kNoBox = 400;
constexpr float kNoNode = 1000;
// Nodes this near the ray's origin are the one the path bends at (or its neighbours on the edge).
constexpr float kNodeMinDistance = 0.2f;
// A taken node counts when the box behind it is at most this far beyond it.
constexpr float kWallReach = 0.2f;
constexpr float kQuarterTurn = 90;

// The colour asked for after a press: the other one than the arrow's.
int OppositeColour(const GuzikArrow* g) { return BlackAndWhiteHelper::GetBlackOrWhiteFromGuzik(g->guzik, false); }

bool IsDouble(const GuzikArrow* a) { return a != nullptr && a->skip == 2; }
bool IsPressed(const GuzikArrow* a) { return a->guzik->pressed; }
bool IsMarked(const GuzikArrow* a) { return a->guzik->isFeatureBlackAndWhite; }

EdgeDetectorNode* NodeOf(const RaycastHit& hit) {
  return hit.object->CompareTag(Tag::EDGE_DETECTOR_NODE) ? hit.object->GetComponent<EdgeDetectorNode>() : nullptr;
}

// The hits of a ray in an order that depends on the scene's geometry alone, never on the order
// the colliders were made in: by distance; at equal distance taken nodes before free ones (a box
// stands there), then by world position, then by name.
void SortByGeometry(std::vector<RaycastHit>& hits) {
  auto key = [](const RaycastHit& h) {
    const EdgeDetectorNode* node = NodeOf(h);
    const int rank = node == nullptr ? 1 : (node->IsFree() ? 2 : 0);
    const Vector3 p = h.object->transform().position();
    return std::make_tuple(h.distance, rank, p.x, p.y, p.z);
  };
  std::stable_sort(hits.begin(), hits.end(), [&](const RaycastHit& a, const RaycastHit& b) {
    auto ka = key(a), kb = key(b);
    if (ka != kb) return ka < kb;
    return a.object->name() < b.object->name();
  });
}

}  // namespace

FeatureArrowManager* FeatureArrowManager::Get() { return engine::Engine::Current().Singleton<FeatureArrowManager>(); }

void FeatureArrowManager::Start() {
  engine().SeatSingleton(*this);
  pressedGuziksArrowsCircleOne.clear();
  pressedGuziksArrowsCircleTwo.clear();
  guziki.clear();
  // A component without a button beside it is a level-data slip; it takes no part in the rules.
  for (GuzikArrow* g : engine().FindObjectsOfType<GuzikArrow>())
    if (g->guzik != nullptr) guziki.push_back(g);
  UpdateIsBlackAndWhite();
}

std::vector<GuzikArrow*>* FeatureArrowManager::ListOf(EGuzikArrowType type) {
  return type == EGuzikArrowType::CIRCLE_TWO ? &pressedGuziksArrowsCircleTwo : &pressedGuziksArrowsCircleOne;
}

bool* FeatureArrowManager::SolvedFlagOf(EGuzikArrowType type) {
  return type == EGuzikArrowType::CIRCLE_TWO ? &isArrowsCircleTwoSolved : &isArrowsCircleOneSolved;
}

void FeatureArrowManager::ShowMarker(GuzikArrow* arrow) {
  if (arrow && arrow->lastTouchedArrowSprite) arrow->lastTouchedArrowSprite->FadeIn();
}

void FeatureArrowManager::HideMarker(GuzikArrow* arrow) {
  if (arrow && arrow->lastTouchedArrowSprite) arrow->lastTouchedArrowSprite->FadeOut();
}

void FeatureArrowManager::HandleGuzikClick(GuzikArrow* g) {
  GuzikArrow* const last = lastTouchedArrow;
  if (isSolutionReady) return;
  if (*SolvedFlagOf(g->arrowType)) return;

  // The first touch of the level is taken, whatever the arrow.
  if (last == nullptr) {
    lastTouchedArrow = g;
    ShowMarker(g);
    AddGuzikToList(g);
    g->guzik->PressThis();
    if (blackOrWhite == -1) blackOrWhite = OppositeColour(g);
    return;
  }

  // A starting arrow, or the other circle: everything comes up and a new run starts here.
  if (g->isStartingArrow || g->arrowType != last->arrowType) {
    PopBackLastGuziksOfType(EGuzikArrowType::CIRCLE_ONE);
    PopBackLastGuziksOfType(EGuzikArrowType::CIRCLE_TWO);
    HideMarker(last);
    g->guzik->PressThis();
    ShowMarker(g);
    AddGuzikToList(g);
    lastTouchedArrow = g;
    blackOrWhite = OppositeColour(g);
    return;
  }

  // Undo of the run's end: the highlight goes back to the arrow before it.
  if (GetLastGuzikFromList(g->arrowType) == g) {
    g->guzik->PressThis();
    RemoveGuzikFromList(g);
    HideMarker(last);
    lastTouchedArrow = GetLastGuzikFromList(g->arrowType);
    if (lastTouchedArrow != nullptr) {
      blackOrWhite = OppositeColour(lastTouchedArrow);
      ShowMarker(lastTouchedArrow);
    } else {
      blackOrWhite = -1;
    }
    return;
  }

  const int askedBefore = blackOrWhite;
  if (blackOrWhite == -1) {
    blackOrWhite = OppositeColour(g);
  } else if (!BlackAndWhiteHelper::IsBlackAndWhiteOk(g->guzik, blackOrWhite)) {
    // The wrong colour: the circle comes up and the run starts again here.
    PopBackLastGuziksOfType(g->arrowType);
    g->guzik->PressThis();
    AddGuzikToList(g);
    HideMarker(last);
    lastTouchedArrow = g;
    ShowMarker(g);
    blackOrWhite = OppositeColour(g);
    return;
  }

  // Does the end of the run point at g?
  pathBoundHit_ = false;
  bool linked = false;
  if (!IsDouble(last)) {
    linked = LookForLastPressedArrow(g, last) != nullptr;
  } else {
    detectedMiddleArrow = nullptr;
    RaycastFirstSegment(last, last, RaycastDirection::UP, detectedMiddleArrow, false);
    if (detectedMiddleArrow != nullptr) {
      GuzikArrow* const middle = detectedMiddleArrow;
      GuzikArrow* found = LookForLastPressedArrow(g, middle);
      if (found != nullptr) {
        GuzikArrow* result = nullptr;
        RaycastFirstSegment(middle, middle, RaycastDirection::UP, result, true);
        linked = result == g || found == middle;
      }
    }
  }
  if (pathBoundHit_) {
    // A path that never ends is a fault of the level, not a move: the touch changes nothing.
    blackOrWhite = askedBefore;
    if (!pathBoundLogged_) {
      pathBoundLogged_ = true;
      engine().trace().Emit("log", {{"message", "arrow path of \"" + g->gameObject().name() + "\" cut at " +
                                                    std::to_string(kMaxPathSegments) + " segments; touch refused"}});
    }
    return;
  }

  if (linked && IsPressed(g)) {
    // A pressed arrow the run's end points at: the run starts again at it.
    HideMarker(last);
    PopBackLastGuziksOfType(g->arrowType);
    g->guzik->PressThis();
    ShowMarker(g);
    blackOrWhite = OppositeColour(g);
    AddGuzikToList(g);
    lastTouchedArrow = g;
    return;
  }
  if (linked) {
    // The right next arrow.
    HideMarker(last);
    g->guzik->PressThis();
    ShowMarker(g);
    AddGuzikToList(g);
    blackOrWhite = OppositeColour(g);
    if (!isSolutionReady && IsSolved()) isSolutionReady = true;
    // A completed circle has cleared the run already.
    if (IsTypeSolved(g->arrowType)) return;
    lastTouchedArrow = g;
    return;
  }

  // The wrong arrow: both circles come up and a new run starts here.
  PopBackLastGuziksOfType(EGuzikArrowType::CIRCLE_ONE);
  PopBackLastGuziksOfType(EGuzikArrowType::CIRCLE_TWO);
  HideMarker(last);
  g->guzik->PressThis();
  ShowMarker(g);
  AddGuzikToList(g);
  blackOrWhite = OppositeColour(g);
  lastTouchedArrow = g;
}

bool FeatureArrowManager::IsTypeSolved(EGuzikArrowType type) {
  bool* flag = SolvedFlagOf(type);
  if (*flag) return true;
  const auto count =
      std::count_if(guziki.begin(), guziki.end(), [type](const GuzikArrow* g) { return g->arrowType == type; });
  if (count == 0) {
    *flag = true;
    return true;
  }
  std::vector<GuzikArrow*>& list = *ListOf(type);
  if (static_cast<size_t>(count) != list.size()) return false;
  HideMarker(list.back());
  *flag = true;
  BlinkOnCompleteOfType(type);
  blackOrWhite = -1;
  lastTouchedArrow = nullptr;
  return true;
}

bool FeatureArrowManager::IsSolved() {
  if (isSolutionReady) return true;
  // Both are asked, without short-circuit, so that each full circle gets its flag now.
  const bool one = IsTypeSolved(EGuzikArrowType::CIRCLE_ONE);
  const bool two = IsTypeSolved(EGuzikArrowType::CIRCLE_TWO);
  return one && two;
}

void FeatureArrowManager::Check() {
  if (!IsSolved()) return;
  if (SolutionManager* solution = SolutionManager::Get()) solution->SetFeatureSolved(EFeatureType::ARROW);
}

void FeatureArrowManager::PopBackLastGuziksOfType(EGuzikArrowType type) {
  if (IsSolved() || IsTypeSolved(type)) return;
  bool anyReleased = false;
  for (GuzikArrow* g : guziki) {
    if (g->arrowType != type || !IsPressed(g)) continue;
    HideMarker(g);
    g->guzik->UnPress();
    RemoveGuzikFromList(g);
    anyReleased = true;
  }
  if (anyReleased)
    if (SolutionManager* solution = SolutionManager::Get()) solution->BlinkCameraError();
  blackOrWhite = -1;
}

void FeatureArrowManager::PopBackLastGuziks() {
  PopBackLastGuziksOfType(EGuzikArrowType::CIRCLE_ONE);
  PopBackLastGuziksOfType(EGuzikArrowType::CIRCLE_TWO);
}

void FeatureArrowManager::BlinkOnCompleteOfType(EGuzikArrowType type) {
  if (guziki.empty()) return;
  engine().audio().PlaySound(AudioConfig::GUZIKI_OK, 1);
  if (SolutionManager* solution = SolutionManager::Get()) solution->BlinkCamera();
  float delay = 0;
  for (GuzikArrow* g : guziki) {
    if (g->arrowType != type) continue;
    g->guzik->Blink(delay);
    delay += kBlinkStep;
  }
}

void FeatureArrowManager::AddGuzikToList(GuzikArrow* g) { ListOf(g->arrowType)->push_back(g); }

void FeatureArrowManager::RemoveGuzikFromList(GuzikArrow* g) {
  std::vector<GuzikArrow*>& list = *ListOf(g->arrowType);
  if (auto it = std::find(list.begin(), list.end(), g); it != list.end()) list.erase(it);
}

GuzikArrow* FeatureArrowManager::GetLastGuzikFromList(EGuzikArrowType type) {
  std::vector<GuzikArrow*>& list = *ListOf(type);
  return list.empty() ? nullptr : list.back();
}

void FeatureArrowManager::UpdateIsBlackAndWhite() {
  DetectFeatureBlackAndWhite(EGuzikArrowType::CIRCLE_ONE);
  DetectFeatureBlackAndWhite(EGuzikArrowType::CIRCLE_TWO);
}

void FeatureArrowManager::DetectFeatureBlackAndWhite(EGuzikArrowType type) {
  bool black = false, white = false;
  for (const GuzikArrow* g : guziki) {
    if (g->arrowType != type) continue;
    (g->guzik->isBlack ? black : white) = true;
    if (black && white) break;
  }
  if (!(black && white)) return;
  for (GuzikArrow* g : guziki)
    if (g->arrowType == type) g->guzik->isFeatureBlackAndWhite = true;
}

void FeatureArrowManager::SwitchBlackAndWhite() {
  if (blackOrWhite == 0)
    blackOrWhite = 1;
  else if (blackOrWhite == 1)
    blackOrWhite = 0;
}

// --- The path search ---

GuzikArrow* FeatureArrowManager::LookForLastPressedArrow(GuzikArrow* k, GuzikArrow* r) {
  // One slot for the four directions: a direction that finds nothing leaves the last finding.
  GuzikArrow* found = nullptr;
  for (RaycastDirection rd :
       {RaycastDirection::UP, RaycastDirection::DOWN, RaycastDirection::LEFT, RaycastDirection::RIGHT}) {
    RaycastFirstSegment(r, k, rd, found, false);
    if (CheckIsDetectedArrowPointingClickedArrow(found, k, r)) return found;
  }
  return nullptr;
}

bool FeatureArrowManager::CheckIsDetectedArrowPointingClickedArrow(GuzikArrow* dt, GuzikArrow* k, GuzikArrow* r) {
  if (dt == nullptr) return false;
  GuzikArrow* back = nullptr;
  RaycastFirstSegment(r, dt, RaycastDirection::UP, back, true);
  if (IsDouble(lastTouchedArrow)) return back == k && back != r;
  return back == k && dt == lastTouchedArrow;
}

void FeatureArrowManager::RaycastFirstSegment(GuzikArrow* reference, GuzikArrow* from, RaycastDirection rd,
                                              GuzikArrow*& slot, bool isCheckBack) {
  if (from->raycastPoint == nullptr) return;  // an arrow without its point has no path
  const engine::Transform& point = from->raycastPoint->transform();
  const engine::Transform& button = from->transform();
  Vector3 d;
  switch (rd) {
    case RaycastDirection::UP:
      d = -button.up();
      break;
    case RaycastDirection::DOWN:
      d = button.up();
      break;
    case RaycastDirection::LEFT:
      d = point.forward();
      break;
    case RaycastDirection::RIGHT:
      d = -point.forward();
      break;
  }
  pathSegments_ = 0;
  RaycastForArrow(reference, from, rd, point.position(), d, button.right(), -1, true, slot, isCheckBack);
}

void FeatureArrowManager::RaycastForArrow(GuzikArrow* r, GuzikArrow* o, RaycastDirection rd, Vector3 p, Vector3 d,
                                          Vector3 n, float s, bool isFirst, GuzikArrow*& slot, bool b) {
  if (pathBoundHit_) return;
  if (++pathSegments_ > kMaxPathSegments) {
    pathBoundHit_ = true;
    return;
  }
  GuzikArrow* const t = lastTouchedArrow;
  GuzikArrow* const m = detectedMiddleArrow;

  // 1. Every collider along the segment, in an order fixed by the geometry.
  std::vector<RaycastHit> hits = engine().physics().RaycastAll(p, d * s, kRayLength);
  SortByGeometry(hits);

  // 2. The nearest box ends the segment.
  float boxDistance = kNoBox;
  for (const RaycastHit& hit : hits)
    if (hit.object->CompareTag(Tag::BOX) && hit.distance < boxDistance) boxDistance = hit.distance;

  // 3. The node where the path bends: a free edge, or a taken one right before a wall.
  EdgeDetectorNode* bend = nullptr;
  float nodeDistance = kNoNode;
  bool blocked = false;
  for (const RaycastHit& hit : hits) {
    EdgeDetectorNode* node = NodeOf(hit);
    const float dist = hit.distance;
    if (node == nullptr || !(dist > kNodeMinDistance && dist < nodeDistance && dist < boxDistance)) continue;
    if (node->IsFree()) {
      bend = node;
      nodeDistance = dist;
    } else if (boxDistance - dist <= kWallReach) {
      bend = node;
      nodeDistance = dist;
      blocked = true;
    }
  }

  // 4. The arrows on the way, nearest first.
  hitList.clear();
  for (const RaycastHit& hit : hits) hitList.emplace_back(hit);
  std::stable_sort(hitList.begin(), hitList.end(),
                   [](const RaycastResult& x, const RaycastResult& y) { return x.CompareTo(y) < 0; });

  // 5. Walk them.
  GuzikArrow* current = nullptr;
  bool keep = false;
  const bool referenceMarked = IsMarked(r);
  const bool lastIsDouble = IsDouble(t);
  for (const RaycastResult& result : hitList) {
    const float dist = result.distance;
    GuzikArrow* arrow = nullptr;
    if (result.hit.object->CompareTag(Tag::EDGE_DETECTOR_RAYCAST_POINT))
      arrow = result.hit.object->GetComponentInParent<GuzikArrow>(true);
    if (arrow == nullptr || arrow->guzik == nullptr || arrow->arrowType != r->arrowType ||
        !(dist < boxDistance && dist < nodeDistance))
      continue;
    current = arrow;

    // Pressed arrows are passed over, except the reference arrow outside a back-check.
    if (IsPressed(current) && (current != r || b)) {
      if (current == o) {
        slot = nullptr;
        return;
      }
      if (!b || current != t) {
        current = nullptr;
        keep = false;
        continue;
      }
      // A back-check meets the pressed run's end: a single one ends the search.
      if (!lastIsDouble) {
        slot = nullptr;
        return;
      }
    }

    bool found = false;
    if (b) {
      if (!referenceMarked) {
        found = !lastIsDouble || current != t;
      } else {
        found = BlackAndWhiteHelper::IsBlackAndWhiteOk(current->guzik, blackOrWhite);
      }
      if (!found) {
        keep = false;
        continue;
      }
    } else {
      bool f = false;
      if (!referenceMarked && !IsDouble(r)) {
        found = true;
      } else if (!referenceMarked) {
        if (m == nullptr || current == m)
          found = true;
        else
          slot = nullptr;
      } else if (IsDouble(r)) {
        if (r == t)
          found = BlackAndWhiteHelper::IsBlackAndWhiteOk(current->guzik, blackOrWhite);
        else
          f = true;
      } else if (lastIsDouble) {
        found = BlackAndWhiteHelper::IsBlackAndWhiteOk(current->guzik, blackOrWhite);
      } else {
        found = current == r;
      }
      if (!found) {
        if (current == o) return;
        keep = f;
        continue;
      }
    }
    slot = current;
    return;
  }

  // 6. Nothing found on this segment.
  if (keep) {
    slot = current;
    return;
  }
  if (bend == nullptr) return;
  Vector3 next = n;
  float sign;
  if (isFirst) {
    sign = blocked ? 1.0f : -1.0f;
  } else {
    Vector3 axis;
    const Vector3 pointForward = o->raycastPoint ? o->raycastPoint->transform().forward() : o->transform().forward();
    switch (rd) {
      case RaycastDirection::UP:
        axis = pointForward;
        break;
      case RaycastDirection::DOWN:
        axis = -pointForward;
        break;
      case RaycastDirection::LEFT:
        axis = o->transform().up();
        break;
      case RaycastDirection::RIGHT:
        axis = -o->transform().up();
        break;
    }
    next = Quaternion::AngleAxis(kQuarterTurn, axis) * n;
    sign = blocked ? -s : s;
  }
  RaycastForArrow(r, o, rd, bend->transform().position(), next, next, sign, false, slot, b);
}
