// A box of an assembly, white or black. Buttons read its colour through a ray into the box
// under them; the black-and-white switch turns it to the other colour.
#pragma once

#include <memory>

#include "platform/scene/Component.h"

namespace engine {
class Material;
class Renderer;
}  // namespace engine

class BoxScript : public engine::Component {
 public:
  static constexpr const char* kWhiteMaterialPath = "Assets/Materials/boxo.mat";
  static constexpr const char* kBlackMaterialPath = "Assets/Materials/boxoBlack.mat";
  // The child that carries the visible mesh when the box's own mesh is only its body.
  static constexpr const char* kInsiderName = "INSIDER";
  static constexpr float kSwitchSeconds = 0.2f;

  const char* FRONT_COLOR = "_FrontColor";
  const char* TOP_COLOR = "_TopColor";
  const char* RIGHT_COLOR = "_RightColor";
  const char* RIM_COLOR = "_RimColor";
  std::shared_ptr<engine::Material> materialBoxDark;
  std::shared_ptr<engine::Material> materialBoxWhite;
  bool isBlack = false;               // level data
  bool leaveScaleFromEditor = false;  // level data; read by nothing

  // Loads the two box materials.
  void Start() override;

  bool IsBlack() const { return isBlack; }
  // Turns the box to the other colour: a 0.2 s blend of its own material copy (never the
  // shared material), then every button on it reads the new colour.
  void SwitchBlackAndWhite();
  // Level-authoring tool: only notes the request in the trace.
  void CallToggleBlackBoxInEditor();
  // The renderer a switch colours: the "INSIDER" child's mesh renderer, else the box's own.
  engine::Renderer* ColouredRenderer() const;
};
