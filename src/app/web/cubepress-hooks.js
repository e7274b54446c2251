// The page's view of the running game, for the browser test and for anyone at the console:
//   Module.cubepressState()        frame, scene, settled, frames drawn, canvas, stored progress
//   Module.cubepressTrace(from)    the trace's events from line `from` on, as objects
//   Module.cubepressLocate(name)   where a scene object shows, in CSS pixels of the canvas
//   Module.cubepressLocateWidget(name)   the same for an interface widget's centre
// The state is null until the game's runtime is up; the others need it up.
Module["cubepressState"] = function () {
  return runtimeInitialized ? JSON.parse(UTF8ToString(_cubepress_state())) : null;
};
Module["cubepressTrace"] = function (from) {
  return UTF8ToString(_cubepress_trace(from || 0))
    .split("\n")
    .filter(function (line) { return line.length > 0; })
    .map(function (line) { return JSON.parse(line); });
};
Module["cubepressLocate"] = function (name) {
  return JSON.parse(ccall("cubepress_locate", "string", ["string"], [name]));
};
Module["cubepressLocateWidget"] = function (name) {
  return JSON.parse(ccall("cubepress_locate_widget", "string", ["string"], [name]));
};
