// Marks the child whose image is a menu button's picture; fading a button fades that image.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace engine {
class GameObject;
class UiImage;
}  // namespace engine

class InnerImageScript : public engine::Component {
 public:
  // Seconds of a button's fade in or out.
  static constexpr float kFadeSeconds = 0.2f;

  // The image on the first object below the button (the button's own object included) that
  // carries this marker; none when there is no such image.
  static engine::Handle<engine::UiImage> FindImage(const engine::GameObject& button);
};
