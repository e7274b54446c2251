// Rules of the math feature: equations built button by button (number, operator, number, ...,
// equals, result), read left to right with addition and subtraction only.
#pragma once

#include <vector>

#include "features/math/MathObject.h"
#include "features/IFeatureRules.h"
#include "platform/scene/Component.h"

class GuzikMath;

class FeatureMathManager : public engine::Component, public IFeatureRules {
 public:
  // Every math button of the scene, in scene lookup order (collected before the first frame).
  std::vector<GuzikMath*> guziki;
  int newType = 0;    // read by nothing
  int lastType = -1;  // read by nothing
  // Buttons of correct equations: pressed for the rest of the level.
  std::vector<GuzikMath*> completed;
  // The equation being built, in press order, and the values of its buttons, index by index.
  std::vector<GuzikMath*> inProgress;
  int currentValue = 0;  // read by nothing
  // The button of the last touch that was taken; it shares the scene with the manager.
  GuzikMath* lastGuzik = nullptr;
  std::vector<MathObject> mathObjectsOrder;

  // How long a refused operator stays down.
  static constexpr float kRefusalFlashSeconds = 0.1f;

  // The manager of the loaded scene, or nullptr when it has none.
  static FeatureMathManager* Get();
  EFeatureType GetFeatureType() const override { return EFeatureType::MATH; }

  // Collects the math buttons.
  void Start() override;

  bool IsGuzikTypeCompleted(const GuzikMath* guzikMath) const;
  // The math rules for one touch.
  void HandleGuzikClick(MathObject mathObj, GuzikMath* guzik);
  // Whether the value may come next in the equation being built.
  bool CheckIfClickOrderOk(MathObject mathObj, GuzikMath* guzik) const;
  // The left side of the equation, read left to right; sums wrap as 32-bit two's complement.
  int Calculator() const;
  void RemoveLastFromLists();
  // Refusal flash: the button goes down at once and comes back up after kRefusalFlashSeconds.
  void PressUnpress(GuzikMath* guzik);
  void BlinkOnCompleteOfType();
  // Releases the buttons of the equation in progress (the lists are left as they are).
  void PopBackGuziksOfType();
  // Releases the equation in progress and forgets it.
  void PopBackLastGuziks() override;
  bool CheckSolutionReadyOfGuziki(int guzikType) const;
  // Reports MATH solved to the solution manager when every math button is pressed.
  void Check() override;
};
