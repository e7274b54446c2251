// Rules of the shape feature: groups pressed in uninterrupted runs.
#pragma once

#include <vector>

#include "core/Enums.h"
#include "features/IFeatureRules.h"
#include "platform/scene/Component.h"

class Guzik;
class GuzikShape;

class FeatureShapeManager : public engine::Component, public IFeatureRules {
 public:
  // Every shape button of the scene, in the order the scene lookup returns them.
  std::vector<GuzikShape*> guziki;
  // The four groups in guziki order; NONE buttons are in none of them.
  std::vector<GuzikShape*> guzikiTriangle, guzikiSquare, guzikiCircle, guzikiEmpty;
  bool isTriangleComplete = false, isSquareComplete = false, isCircleComplete = false, isEmptyComplete = false;
  // The colour the next press of a black-and-white group must have: -1 any, 0 white, 1 black.
  int blackOrWhite = -1;
  // The group whose run is in progress (NONE: no run) and the button that last touched it.
  Guzik* lastTouchedGuzik = nullptr;
  EGuzikShapeType lastTouchedGuzikType = EGuzikShapeType::NONE;

  static FeatureShapeManager* Get();
  EFeatureType GetFeatureType() const override { return EFeatureType::SHAPE; }

  // Collects the shape buttons into their groups and marks the two-coloured groups.
  void Start() override;

  // The shape rules for one touch of the button guzik of group guzikType.
  void HandleGuzikClick(EGuzikShapeType guzikType, Guzik* guzik);
  bool IsGuzikTypeCompleted(EGuzikShapeType guzikType) const;
  void SetLastTouchedGuzikType(EGuzikShapeType guzikType, Guzik* lastTouchedGuzikIn);
  bool CheckLastGuzikIsTheSameAs(EGuzikShapeType guzikType) const;
  // True for NONE and a complete group; a group found all pressed is completed now (with its blink).
  bool CheckSolutionReadyOfGuziki(EGuzikShapeType guzikType);
  void BlinkOnCompleteOfType(EGuzikShapeType guzikType);
  // Releases an unfinished group with the error flash and sound; a complete group stays.
  void PopBackGuziksOfType(EGuzikShapeType guzikType);
  void PopBackLastGuziks() override;
  // Reports SHAPE solved when every shape button is pressed.
  void Check() override;
  void UpdateIsBlackAndWhite();
  void DetectFeatureBlackAndWhite(EGuzikShapeType featureTypeIn);
  // The boxes turned colour: the asked colour flips (0 and 1; -1 stays).
  void SwitchBlackAndWhite() override;

 private:
  // The list and the completion flag of a group; null for NONE.
  std::vector<GuzikShape*>* GroupOf(EGuzikShapeType t);
  bool* CompleteFlagOf(EGuzikShapeType t);
};
