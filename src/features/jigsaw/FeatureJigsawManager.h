// Rules of the jigsaw feature: the two buttons of a type are pressed one right after the other.
#pragma once

#include <vector>

#include "features/IFeatureRules.h"
#include "platform/scene/Component.h"

class GuzikJigsaw;

class FeatureJigsawManager : public engine::Component, public IFeatureRules {
 public:
  // Types that are marked black-and-white before the first frame: 0 .. kBlackAndWhiteTypes-1.
  static constexpr int kBlackAndWhiteTypes = 16;

  // Every jigsaw button of the scene, in scene lookup order (collected before the first frame).
  std::vector<GuzikJigsaw*> guziki;
  int newType = 0;  // read by nothing
  // The type of the run in progress; -1 before the first touch.
  int lastType = -1;
  // Completed types; only grows.
  std::vector<int> completed;
  // Colour asked of the next press in a black-and-white pair: -1 any, 0 white, 1 black.
  // The black-and-white switch does not flip it (the rules interface's empty default).
  int blackOrWhite = -1;

  // The manager of the loaded scene, or nullptr when it has none.
  static FeatureJigsawManager* Get();
  EFeatureType GetFeatureType() const override { return EFeatureType::JIGSAW; }

  // Collects the jigsaw buttons and marks the two-coloured types 0 to 15.
  void Start() override;

  bool IsGuzikTypeCompleted(int guzikType) const;
  void DetectFeatureBlackAndWhite(int featureTypeIn);
  // The jigsaw rules for one touch.
  void HandleGuzikClick(int guzikType, GuzikJigsaw* guzik);
  // Completion test: exactly two buttons of the type count as pressed; completes the type then.
  bool CheckSolutionReadyOfGuziki(int guzikType);
  void BlinkOnCompleteOfType(int guzikType);
  // Releases an unfinished type, with the error sound and flash.
  void PopBackGuziksOfType(int guzikType);
  void PopBackLastGuziks() override;
  // Reports JIGSAW solved to the solution manager when every jigsaw button is pressed.
  void Check() override;
};
