// Tag and layer names by which scene objects are recognised in queries.
#pragma once

struct LayersAndTags {
  // Collision layers the edge-detection and connection-line probes cast against.
  struct Layer {
    static constexpr const char* EDGE_DETECTOR_NODE = "EdgeDetectorNode";
    static constexpr const char* CONNECTION_LINE_NODE = "ConnectionLineNode";
  };
  struct Tag {
    static constexpr const char* BOX = "Box";
    static constexpr const char* GUZIK = "Guzik";
    static constexpr const char* TOUCH_DETECTOR = "TouchDetector";
    static constexpr const char* BOX_BLOCK = "BoxBlock";
    static constexpr const char* GO_UP = "GoUp";
    static constexpr const char* GUZIK_ARROW = "GuzikArrow";
    static constexpr const char* EDGE_DETECTOR_NODE = "EdgeDetectorNode";
    static constexpr const char* EDGE_DETECTOR_RAYCAST_POINT = "EdgeDetectorRaycastPoint";
    static constexpr const char* CONNECTION_LINE_NODE = "ConnectionLineNode";
    static constexpr const char* CONNECTION_LINE = "ConnectionLine";
    static constexpr const char* CONNECTION_LINE_VISIBILITY_CHECK = "ConnectionLineVisibilityCheck";
  };
};
