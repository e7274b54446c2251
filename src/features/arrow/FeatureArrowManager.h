// Rules of the arrow feature: the arrows of a circle go down in the order in which each points at
// the next, around the cube's edges, starting at the circle's starting arrow. Which arrow points
// at which is found by ray casts against boxes, edge nodes and the arrows' ray-cast points.
#pragma once

#include <vector>

#include "core/Enums.h"
#include "features/IFeatureRules.h"
#include "features/arrow/RaycastDirection.h"
#include "features/arrow/RaycastResult.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

class GuzikArrow;

class FeatureArrowManager : public engine::Component, public IFeatureRules {
 public:
  using RaycastDirection = ::RaycastDirection;
  using RaycastResult = ::RaycastResult;

  // Segments one path may have. A path bends at most a few times per box it crosses; only a
  // malformed level (nodes that lead a path round for ever) comes near this.
  static constexpr int kMaxPathSegments = 64;

  // Every arrow of the scene, in scene lookup order (collected before the first frame).
  std::vector<GuzikArrow*> guziki;
  // Both circles were found solved during a touch; arrows ignore touches from then on.
  bool isSolutionReady = false;
  // Accepted presses of each circle's run, in press order.
  std::vector<GuzikArrow*> pressedGuziksArrowsCircleOne;
  std::vector<GuzikArrow*> pressedGuziksArrowsCircleTwo;
  bool isArrowsCircleOneSolved = false;
  bool isArrowsCircleTwoSolved = false;
  // Colour the next press must have in a black-and-white circle: -1 any, 0 white, 1 black.
  int blackOrWhite = -1;
  // The end of the run, whose marker is shown; it shares the scene with the manager.
  GuzikArrow* lastTouchedArrow = nullptr;
  // Working value of the double-arrow test: the arrow a double arrow passes over.
  GuzikArrow* detectedMiddleArrow = nullptr;
  // Working list of the path search, made anew for every ray.
  std::vector<RaycastResult> hitList;

  // The manager of the loaded scene, or nullptr when it has none.
  static FeatureArrowManager* Get();

  EFeatureType GetFeatureType() const override { return EFeatureType::ARROW; }

  // Collects the arrows and marks the two-coloured circles.
  void Start() override;

  // The arrow rules for one touch.
  void HandleGuzikClick(GuzikArrow* guzikPressed);
  // Completion test of a circle: the call that finds it full sets its flag, hides the marker and
  // blinks it. A circle without arrows is solved silently.
  bool IsTypeSolved(EGuzikArrowType type);
  // Both circles solved (each asked, in order, so that each gets its flag now).
  bool IsSolved();
  // Reports ARROW solved to the solution manager when it is.
  void Check() override;
  // Releases the run of one circle, with the error flash when anything came up; no sound.
  void PopBackLastGuziksOfType(EGuzikArrowType type);
  void PopBackLastGuziks() override;
  void BlinkOnCompleteOfType(EGuzikArrowType type);
  void AddGuzikToList(GuzikArrow* guzik);
  void RemoveGuzikFromList(GuzikArrow* guzik);
  // The last accepted press of the circle's run, or nullptr.
  GuzikArrow* GetLastGuzikFromList(EGuzikArrowType guzikArrowType);
  void UpdateIsBlackAndWhite();
  void DetectFeatureBlackAndWhite(EGuzikArrowType type);
  void SwitchBlackAndWhite() override;

  // A path was cut at kMaxPathSegments during the last touch (the touch was refused).
  bool PathBoundHit() const { return pathBoundHit_; }

 private:
  friend class FeatureArrowManagerProbe;  // tests drive the path search directly

  // The path search: the touched arrow K is linked to R when an arrow found on one of K's four
  // forward paths leads back to K on its own path.
  GuzikArrow* LookForLastPressedArrow(GuzikArrow* guzikPressed, GuzikArrow* lastTouchArrowIn);
  bool CheckIsDetectedArrowPointingClickedArrow(GuzikArrow* detectedArrow, GuzikArrow* clickedArrow,
                                                GuzikArrow* lastTouchArrowIn);
  // One straight segment of a path, and at its bend node the rest of the path.
  void RaycastForArrow(GuzikArrow* lastTouchArrowIn, GuzikArrow* guzikPressed, RaycastDirection raycastDirection,
                       engine::Vector3 positionFrom, engine::Vector3 directionIn, engine::Vector3 nextDirection,
                       float upOrDownIn, bool isFirst, GuzikArrow*& detectedArrow, bool isCheckBack);
  // The first segment of a path leaving arrow `from` in direction `rd`.
  void RaycastFirstSegment(GuzikArrow* reference, GuzikArrow* from, RaycastDirection rd, GuzikArrow*& slot,
                           bool isCheckBack);

  std::vector<GuzikArrow*>* ListOf(EGuzikArrowType type);
  bool* SolvedFlagOf(EGuzikArrowType type);
  void ShowMarker(GuzikArrow* arrow);
  void HideMarker(GuzikArrow* arrow);

  int pathSegments_ = 0;
  bool pathBoundHit_ = false;
  bool pathBoundLogged_ = false;
};
