// Rules object of a feature (see its source for the rules).
#pragma once

#include "platform/scene/Component.h"

class FeatureMathManager : public engine::Component {
 public:
  static FeatureMathManager* Get();

  // Releases the unfinished run of the feature, with its error feedback.
  void PopBackLastGuziks();
  // Reports the feature solved to the solution manager when it is.
  void Check();
};
