// Placing things on the faces of a box without typing a quaternion.
//
// The camera looks along +Z with no rotation. An assembly root gets the standard
// orientation, under which a box's +X, +Y and -Z faces point (0.7, 0.5, -0.5),
// (-0.7, 0.5, -0.5) and (0, -0.7, -0.7): the three faces the camera sees. Face
// names are those of an unturned box in such an assembly, as the player sees it:
//
//                +
//            .-' | '-.
//         +'     |     '+        "left"   = box +Y, upper left on screen
//         |  left| right|        "right"  = box +X, upper right on screen
//         |      +      |        "bottom" = box -Z, the lower face
//         |  .-'   '-.  |
//         +'  bottom   '+        hidden: "back-left" (-X, behind "right"),
//            '-.   .-'           "back-right" (-Y, behind "left"), "back-top" (+Z)
//                +               axis names "+x" "-x" "+y" "-y" "+z" "-z" work too
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace content {

struct Face {
  std::string name;
  engine::Vector3 normal;  // outward, in the box's own axes
  engine::Vector3 up;      // the placed object's local +Y before any turn
};

// The faces by name; nullptr for an unknown name.
const Face* FindFace(std::string_view name);
std::vector<std::string> FaceNames();

// Rotation of an object on the face: local +X is the face normal, then a turn of
// turnDegrees about that normal (clockwise as seen looking at the face).
engine::Quaternion FaceRotation(const Face& face, int turnDegrees);

// The standard orientation of an assembly root.
engine::Quaternion AssemblyRotation();

}  // namespace content
