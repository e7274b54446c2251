// The overlay in a dump: every widget picture (images and texts) with whether it shows, its alpha
// and whether a click on it reaches an interactable button.
#pragma once

#include <functional>
#include <string>

namespace engine {
class GameObject;
}

namespace app {

// `,"overlay":[{"path":...,"shown":...,"alpha":...,"takesClicks":...},...]`, left out when no
// widget exists. pathOf names an object as the dump does everywhere else.
std::string OverlayDump(const std::function<std::string(engine::GameObject&)>& pathOf);

}  // namespace app
