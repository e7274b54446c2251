// The connection lines: the manager, the pieces, their ends and visual parts.
#include "content/registry/RegisterAll.h"
#include "features/connection/ConnectionLine.h"
#include "features/connection/ConnectionLineNode.h"
#include "features/connection/ConnectionLinePodkladka.h"
#include "features/connection/ConnectionLineVisibilityCheck.h"
#include "features/connection/CylinderGlowScript.h"
#include "features/connection/CylinderScript.h"
#include "features/connection/FeatureConnectionsLineManager.h"
#include "features/connection/LineHalfGlowScript.h"
#include "features/connection/LineHalfScript.h"
#include "features/connection/LineTerminator.h"
#include "features/connection/SphereOutScript.h"

namespace content {

// The piece, its node and its visual parts are separate component types here, and registration
// neither links them nor requires one to accompany another. A level file has to name each one it
// wants.
void RegisterConnectionLineComponents(ComponentRegistry& registry) {
  registry.Register<FeatureConnectionsLineManager>("FeatureConnectionsLineManager")
      .Field("checkedConnectionState", &FeatureConnectionsLineManager::checkedConnectionState);
  // The key "isTerminator" occurs here and again on ConnectionLineNode. They are two members of
  // two classes, so setting one in a level file does not write the other.
  registry.Register<ConnectionLine>("ConnectionLine")
      .Field("isRotable", &ConnectionLine::isRotable)
      .Field("isTerminator", &ConnectionLine::isTerminator);
  registry.Register<ConnectionLineNode>("ConnectionLineNode").Field("isTerminator", &ConnectionLineNode::isTerminator);
  registry.Register<ConnectionLinePodkladka>("ConnectionLinePodkladka");
  registry.Register<ConnectionLineVisibilityCheck>("ConnectionLineVisibilityCheck");
  registry.Register<LineHalfScript>("LineHalfScript");
  registry.Register<SphereOutScript>("SphereOutScript");
  // The normal and down states each have a position and a scale, four independent values, so
  // changing the down position alone leaves the down scale as it was.
  registry.Register<CylinderScript>("CylinderScript")
      .Field("normalPosition", &CylinderScript::normalPosition)
      .Field("downPosition", &CylinderScript::downPosition)
      .Field("normalScale", &CylinderScript::normalScale)
      .Field("downScale", &CylinderScript::downScale);
  // The glows take every value in their own creation step.
  registry.Register<CylinderGlowScript>("CylinderGlowScript");
  registry.Register<LineHalfGlowScript>("LineHalfGlowScript");
  // A component type of its own, apart from the two isTerminator flags above, which are plain
  // fields.
  registry.Register<LineTerminator>("LineTerminator");
}

}  // namespace content
