// libFuzzer target: any bytes as a level file. Parsing and checking must end in a
// description or in one message naming the file; never a crash, a hang or a leak.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "content/AssetLibrary.h"
#include "content/ContentLoader.h"
#include "content/registry/RegisterAll.h"

namespace {

const content::AssetLibrary& Library() {
  static const std::shared_ptr<const content::AssetLibrary> library = [] {
    std::vector<content::AssetFile> files = {
#include "fuzz_assets.inc"
    };
    return content::BuildAssetLibrary(files, content::GameRegistry());
  }();
  return *library;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (content::SceneKind kind : {content::SceneKind::Level, content::SceneKind::Bootstrap}) {
    std::string error;
    auto scene = content::ParseSceneText(text, "fuzz.json", kind, content::GameRegistry(), Library(), &error);
    // A refusal is one line that names the file.
    if (!scene && (error.rfind("fuzz.json: ", 0) != 0 || error.find('\n') != std::string::npos)) __builtin_trap();
  }
  return 0;
}
