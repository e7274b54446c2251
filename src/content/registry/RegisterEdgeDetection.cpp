#include "content/registry/RegisterAll.h"
#include "mechanics/edge/EdgeDetector.h"
#include "mechanics/edge/EdgeDetectorNode.h"
#include "mechanics/edge/EdgeDetectorRaycastPoint.h"

namespace content {

void RegisterEdgeDetectionComponents(ComponentRegistry& registry) {
  // isFree is recomputed before the first frame; a value in a level file is overwritten.
  registry.Register<EdgeDetectorNode>("EdgeDetectorNode").Field("isFree", &EdgeDetectorNode::isFree);
  registry.Register<EdgeDetectorRaycastPoint>("EdgeDetectorRaycastPoint");
  registry.Register<EdgeDetector>("EdgeDetector");
}

}  // namespace content
