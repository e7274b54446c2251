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

// Which local axis of an object on a face points out of it. Buttons stand on their +X (its
// X scale is their depth); pieces that turn or move about their own up stand on their +Y.
enum class FaceMount { Right, Up };

// The mount by its name in level files ("right", "up"); nullopt for an unknown name.
std::optional<FaceMount> FindFaceMount(std::string_view name);
std::vector<std::string> FaceMountNames();

// Rotation of an object on the face, before the turn:
//   Right: local +X is the face normal, +Y the face's up, +Z normal x up;
//   Up:    local +Y is the face normal, +Z the face's up, +X normal x up.
// Then a turn of turnDegrees about the normal (clockwise as seen looking at the face).
engine::Quaternion FaceRotation(const Face& face, int turnDegrees, FaceMount mount = FaceMount::Right);

// The standard orientation of an assembly root.
engine::Quaternion AssemblyRotation();

}  // namespace content
