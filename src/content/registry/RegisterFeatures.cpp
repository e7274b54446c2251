/*
 * Registers the shape feature and the black-and-white box classes, so that level files can name
 * them and set their fields.
 */
#include "content/registry/RegisterAll.h"
#include "core/EnumNames.h"
#include "features/blackwhite/BlackAndWhiteSwitch.h"
#include "features/blackwhite/BoxBlock.h"
#include "features/blackwhite/BoxScript.h"
#include "features/shape/FeatureShapeManager.h"
#include "features/shape/GuzikShape.h"

namespace content {

void RegisterFeatureComponents(ComponentRegistry& registry) {
  registry.Register<FeatureShapeManager>("FeatureShapeManager");
  // The shape names come from the shared EnumNameTable, so a shape added there becomes usable here
  // without an edit.
  registry.Register<GuzikShape>("GuzikShape").Field("type", &GuzikShape::type, EnumNameTable<EGuzikShapeType>());
  registry.Register<BoxScript>("BoxScript")
      .Field("isBlack", &BoxScript::isBlack)
      .Field("leaveScaleFromEditor", &BoxScript::leaveScaleFromEditor);
  // Rotator has the keys "rotateTrans" and "is180" too, but those set members of a different
  // class.
  registry.Register<BlackAndWhiteSwitch>("BlackAndWhiteSwitch")
      .Field("rotateTrans", &BlackAndWhiteSwitch::rotateTrans)
      .Field("is180", &BlackAndWhiteSwitch::is180);
  registry.Register<BoxBlock>("BoxBlock").Field("hideMe", &BoxBlock::hideMe);
}

}  // namespace content
