// What the headless runner and the browser page's test hooks ask of a running game: an object by
// name or path, where an object or an interface widget is on the screen, and whether the level
// is idle. Reads only.
#pragma once

#include <optional>
#include <string>

#include "platform/Engine.h"
#include "platform/widgets/UiSystem.h"

namespace app {

// The object NAME or path a/b/c (matched from the end), first match in hierarchy order over the
// loaded scenes; null when there is none.
engine::GameObject* FindObjectByPath(engine::Engine& engine, const std::string& name);

// The screen pixel (origin bottom-left) where the object's world centre shows through the active
// camera. Nothing, with a reason in *error, when there is no such object or it lies beyond the
// screen (an orthographic ray from there would reach what the camera does not show).
std::optional<engine::Vector2> ObjectScreenPoint(engine::Engine& engine, const std::string& name, std::string* error);

// The screen rectangle of the first shown interface widget of that name or path.
std::optional<engine::Rect> WidgetScreenRect(engine::Engine& engine, const std::string& name);

// The level accepts taps and nothing finite is pending: no scene load, no start steps, no drop-in
// or move-out, no finite tween, no timed step, no splash video.
bool IsLevelSettled(engine::Engine& engine);

}  // namespace app
