// The per-level referee: the active-feature rule, completion, the finish, camera flashes,
// the refresh hubs, and the level start and progression.
#pragma once

#include <utility>
#include <vector>

#include "core/Enums.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

class Guzik;
class ParScript;
class RotatorBeam;
class EdgeDetectorNode;
class InnerCube;
class IFeatureRules;

// The lists of buttons, assemblies, beams, nodes and inner cubes are plain pointers: they are
// collected from the level's own objects, which live exactly as long as the level does.
class SolutionManager : public engine::Component {
 public:
  EFeatureType activeFeature = EFeatureType::SHAPE;
  bool isLevelFinishAnimationPlaying = false;
  std::vector<EdgeDetectorNode*> edgeDetectorNodes;
  bool blinking = false;
  engine::Color colorOiginal;
  std::vector<RotatorBeam*> rotatorBeams;
  std::vector<InnerCube*> innerCubes;
  std::vector<ParScript*> pars;
  bool isLastLevel = false;
#ifdef CUBEPRESS_PORTAL_BUILD
  bool isVendraGames = true;
#else
  bool isVendraGames = false;
#endif
  std::vector<std::pair<EFeatureType, bool>> featuresOnLevelComplete;
  std::vector<Guzik*> guziki;
  // The level's rules objects (the first of each kind the scene holds), in the order of the
  // checks after a tap; found when the level is set up, whatever order the scene has them in.
  std::vector<engine::Handle<IFeatureRules>> featureRules;

  static SolutionManager* Get();

  void Awake() override;
  void Start() override;

  bool HandleGuzikClick(EFeatureType featureType);
  void CheckSolutionsComplete();
  void SetFeatureSolved(EFeatureType featureType);
  bool IsFeatureSolved(EFeatureType featureType);
  bool IsLevelComplete() const { return isLevelFinishAnimationPlaying; }
  void BlinkCamera();
  void BlinkCameraError();
  float BlinkOutOnLevelFinish();
  void PlayNextLevelAnimation(float delay);
  void UpdateGuziksVisibility();
  void UpdateRotatorBeams();
  void UpdateRotatorBeamParents();
  void UpdateRotatorBeamsInUpdate(bool state);
  void UpdateEdgeDetectionNodes();
  void TryDetachInnerCubesFromParent();
  void RecalculateParsPosition();
  bool IsLastLevel() const { return isLastLevel; }
  void NextLevel();
  void PreviousLevel();
  void SetActiveFeatureType(EFeatureType featureTypeIn) { activeFeature = featureTypeIn; }
  bool CheckLastFeatureIsTheSameAs(EFeatureType featureTypeIn) const;
  // The black-and-white switch turned the boxes: every rules object that follows it flips the
  // colour it asks of the next press.
  void SwitchBlackAndWhiteOfFeatures();

 private:
  void PopBackFeaturesOfType(EFeatureType featureType);
  void CollectFeatureRules();
  IFeatureRules* FeatureRulesOfType(EFeatureType featureType) const;
  void CheckLevelComplete();
  engine::Color GetRandomColor();
  void BlinkCameraColorBack(engine::Color color, float time);
  void StartFlash(engine::Color flash, const char* kind, float backSeconds);
};
