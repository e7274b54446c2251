// Rules of the order feature: the buttons of each kind go down in rising order of their numbers,
// each kind is its own run, and push-back buttons release every unfinished run.
#pragma once

#include <vector>

#include "core/Enums.h"
#include "features/IFeatureRules.h"
#include "platform/scene/Component.h"

class GuzikOrder;

class FratureOrderManager : public engine::Component, public IFeatureRules {
 public:
  // Every order button of the scene, in scene lookup order (collected before the first frame).
  std::vector<GuzikOrder*> guziki;
  // The whole feature was found solved during a touch; order buttons ignore touches from then on.
  bool isSolutionReady = false;
  // Accepted presses of each run, in press order.
  std::vector<GuzikOrder*> pressedGuziksCircle;
  std::vector<GuzikOrder*> pressedGuziksBars;
  std::vector<GuzikOrder*> pressedGuziksPush;
  bool isBarsSolved = false;
  bool isCirclesSolved = false;
  bool isPushSolved = false;
  // The button that started the run in progress; it shares the scene with the manager.
  GuzikOrder* lastTouchedGuzik = nullptr;
  // Colour the next press must have in a black-and-white run: -1 any, 0 white, 1 black.
  int blackOrWhite = -1;

  // The manager of the loaded scene, or nullptr when it has none.
  static FratureOrderManager* Get();
  EFeatureType GetFeatureType() const override { return EFeatureType::ORDER; }

  // Collects the order buttons and marks the two-coloured kinds.
  void Start() override;

  // The order rules for one touch.
  void HandleGuzikClick(GuzikOrder* guzikPressed);
  bool IsSolutionReady() const { return isSolutionReady; }
  // Completion test of a run; it sets the run's flag and blinks in the call that finds it full.
  bool IsTypeSolved(EGuzikOrderType type);
  // All three runs complete (each is tested, in order, so that each gets its flag and blink).
  bool IsSolved();
  // Reports ORDER solved to the solution manager when it is.
  void Check() override;
  // Releases the unfinished run of one kind, with the error flash when anything came up.
  void PopBackLastGuziksOfType(EGuzikOrderType type);
  // Releases every unfinished run and every pressed push-back button.
  void PopBackLastGuziks() override;
  void BlinkOnCompleteOfType(EGuzikOrderType type);
  // Whether the button may be the next press of its run.
  bool CanAddToListOfType(GuzikOrder* guzik);
  // Every button of the kind with a smaller number is pressed.
  bool AreAllButtonsOfOrderPressed(GuzikOrder* guzik);
  void AddGuzikToList(GuzikOrder* guzik);
  void RemoveGuzikFromList(GuzikOrder* guzik);
  // The last accepted press of the button's run, or nullptr.
  GuzikOrder* GetLastGuzikFromList(GuzikOrder* guzik);
  void UpdateIsBlackAndWhite();
  void DetectFeatureBlackAndWhite(EGuzikOrderType featureTypeIn);
  void SwitchBlackAndWhite() override;

 private:
  // The run list of a kind; nullptr for push-back, which has no run.
  std::vector<GuzikOrder*>* ListOf(EGuzikOrderType type);
  bool* SolvedFlagOf(EGuzikOrderType type);
};
