// The base pad under a turnable piece: it squeezes and springs back on every quarter turn.
#pragma once

#include "platform/scene/Component.h"

class ConnectionLinePodkladka : public engine::Component {
 public:
  static constexpr float kSqueezedScale = 0.8f;
  static constexpr float kSqueezeSeconds = 0.1f;

  float originalLocalPositionY = 0;  // nothing reads it
  bool isVisible = false;            // nothing reads or writes it

  void Start() override;

  // Local scale X and Z to 0.8 over 0.1 s, then PushOut().
  void PushInOut();
  // Local scale X and Z back to 1 over 0.1 s.
  void PushOut();
};
