// Rules of the shape feature: groups pressed in uninterrupted runs.
#pragma once

#include <vector>

#include "core/Enums.h"
#include "platform/scene/Component.h"

class Guzik;
class GuzikShape;

class FeatureShapeManager : public engine::Component {
 public:
  std::vector<GuzikShape*> guziki;
  std::vector<GuzikShape*> guzikiTriangle, guzikiSquare, guzikiCircle, guzikiEmpty;
  bool isTriangleComplete = false, isSquareComplete = false, isCircleComplete = false, isEmptyComplete = false;
  int blackOrWhite = -1;
  Guzik* lastTouchedGuzik = nullptr;
  EGuzikShapeType lastTouchedGuzikType = EGuzikShapeType::NONE;

  static FeatureShapeManager* Get();

  void Start() override;

  void HandleGuzikClick(EGuzikShapeType guzikType, Guzik* guzik);
  bool IsGuzikTypeCompleted(EGuzikShapeType guzikType) const;
  void SetLastTouchedGuzikType(EGuzikShapeType guzikType, Guzik* lastTouchedGuzikIn);
  bool CheckLastGuzikIsTheSameAs(EGuzikShapeType guzikType) const;
  bool CheckSolutionReadyOfGuziki(EGuzikShapeType guzikType);
  void BlinkOnCompleteOfType(EGuzikShapeType guzikType);
  void PopBackGuziksOfType(EGuzikShapeType guzikType);
  void PopBackLastGuziks();
  void Check();
  void UpdateIsBlackAndWhite();
  void DetectFeatureBlackAndWhite(EGuzikShapeType featureTypeIn);
  void SwitchBlackAndWhite();
};
