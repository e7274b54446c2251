// What the solution manager asks of every feature rules object. A rules object implements this
// next to engine::Component and is placed in the level base; the solution manager finds it there,
// so a new feature needs no edit of the solution manager.
#pragma once

#include "core/Enums.h"

class IFeatureRules {
 public:
  virtual ~IFeatureRules() = default;
  // The kind of the solved entry this object gets and that its Check() reports; a constant.
  virtual EFeatureType GetFeatureType() const = 0;
  // Release the unfinished group or run, with the feature's error feedback.
  virtual void PopBackLastGuziks() = 0;
  // Call SolutionManager::SetFeatureSolved with GetFeatureType() once the whole feature is
  // solved (also when the level has no button of it); otherwise do nothing.
  virtual void Check() = 0;
  // The boxes turned colour: the colour asked of the next press flips (0 and 1; -1 stays).
  // Rules that do not follow the colour switch (jigsaw, math) keep this empty default.
  virtual void SwitchBlackAndWhite() {}
};
