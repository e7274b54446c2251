/*
 * Registers the solution manager, the two bootstraps and the splash component for use in level
 * files.
 */
#include "content/registry/RegisterAll.h"
#include "level/BootstrapScript.h"
#include "level/BootstrapScriptVendra.h"
#include "level/SolutionManager.h"
#include "level/SplashVendra.h"

namespace content {

void RegisterLevelComponents(ComponentRegistry& registry) {
  registry.Register<SolutionManager>("SolutionManager");
  registry.Register<BootstrapScript>("BootstrapScript");
  // SplashVendra below repeats the keys "vp" and "clip" for its own members, so each component
  // needs its own values.
  registry.Register<BootstrapScriptVendra>("BootstrapScriptVendra")
      .Field("vp", &BootstrapScriptVendra::vp)
      .Field("clip", &BootstrapScriptVendra::clip);
  registry.Register<SplashVendra>("SplashVendra").Field("vp", &SplashVendra::vp).Field("clip", &SplashVendra::clip);
}

}  // namespace content
