// The cover over a button that refuses presses until a connection line reaches the button.
#pragma once

#include <memory>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace engine {
class Material;
}
class Guzik;
class ConnectionLine;

class GuzikTouchBlock : public engine::Component {
 public:
  // Local x of the block while it covers the button; uncovered it sits 0.5 further in.
  static constexpr float kBlockPositionX = -0.04f;
  static constexpr float kUncoverOffset = 0.5f;
  static constexpr float kCoverSeconds = 0.3f;
  static constexpr float kUncoverSeconds = 0.2f;
  static constexpr float kFlashInSeconds = 0.07f;
  static constexpr float kFlashOutSeconds = 0.12f;
  static constexpr const char* kFrontColorProperty = "_FrontColor";

  bool isAnimatingBlockTouch = false;
  bool isBlockMode = true;
  float blockPositionX = kBlockPositionX;
  Guzik* guzik = nullptr;  // the covered button: an ancestor, so it outlives the block
  bool isConnected = false;
  // Recorded for the connection lines; nothing here reads it.
  ConnectionLine* attachedConnectionLine = nullptr;
  std::shared_ptr<engine::Material> flashMaterial;
  std::shared_ptr<engine::Material> basicMaterial;
  engine::Color FrontColor;
  engine::Color FrontColorFlashed;

  void Awake() override;
  void Start() override;

  // Slides the block over the button (true) or away (false); a request for the current state
  // does nothing.
  void SetBlockModeTo(bool shouldBlock);
  // The refusal flash and click of a tap on the covered button.
  void AnimateBlockedTouch();
  void SetIsConnected(bool state) { isConnected = state; }
  bool IsConnected() const { return isConnected; }
  void SetAttachedConnectionLine(ConnectionLine* connectionLineIne) { attachedConnectionLine = connectionLineIne; }
  Guzik* GetGuzik() const { return guzik; }
};
