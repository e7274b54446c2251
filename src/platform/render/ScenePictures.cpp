/*
 * Holds pictures by cleaned key, in memory and, when a folder is set, as PNG files. Ask queues a
 * request, the renderer collects the queue with TakeRequests and hands each result to Store, and
 * Picture or FromSprite then finds it. One counter numbers every picture stored or read, so a
 * changed version tells a user of the sprite to refresh.
 */
#include "platform/render/ScenePictures.h"

#include <algorithm>
#include <cstdio>

#include "platform/render/PngWriter.h"

#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace engine {

namespace {

// A cached picture larger than this is not one of ours.
constexpr int kMaxSide = 2048;

bool ReadPng(const std::filesystem::path& path, Image* out) {
  int w = 0, h = 0, channels = 0;
  // The final 4 makes the decoder deliver RGBA whatever channels the file has, which the copy
  // below relies on.
  stbi_uc* pixels = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
  if (!pixels) return false;
  const bool ok = w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide;
  if (ok) {
    *out = Image(w, h);
    std::copy(pixels, pixels + static_cast<std::size_t>(w) * h * 4, out->rgba.begin());
  }
  stbi_image_free(pixels);
  return ok;
}

}  // namespace

// Cleaning a key twice changes nothing, so a key taken from SpriteName still finds its picture.
// "../a b" becomes "_.._a_b"; keys that clean to the same text, such as "a b" and "a_b", share one
// picture.
std::string ScenePictures::SafeKey(const std::string& key) {
  std::string out = key;
  for (char& c : out) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    if (!plain) c = '_';
  }
  // Never a hidden file nor a way out of the folder.
  if (out.empty() || out.front() == '.') out.insert(out.begin(), '_');
  return out;
}

void ScenePictures::Ask(const std::string& key, int width, int height, float zoom) {
  // Written as !(zoom >= 1) so that NaN is refused too. The limit applies to the zoomed size: 1024
  // wide at zoom 2 just passes.
  if (width <= 0 || height <= 0 || !(zoom >= 1) || width * zoom > kMaxSide || height * zoom > kMaxSide) return;
  const std::string k = SafeKey(key);
  requests_.erase(std::remove_if(requests_.begin(), requests_.end(), [&](const Request& r) { return r.key == k; }),
                  requests_.end());
  requests_.push_back({k, width, height, zoom});
}

const Image* ScenePictures::Picture(const std::string& key) {
  const std::string k = SafeKey(key);
  auto it = pictures_.find(k);
  if (it != pictures_.end()) return &it->second.image;
  if (folder_.empty() || readTried_[k]) return nullptr;
  // Set before reading, so a missing or bad file costs one disk attempt and not one per call.
  readTried_[k] = true;
  Image image;
  if (!ReadPng(folder_ / (k + ".png"), &image)) return nullptr;
  Kept& kept = pictures_[k];
  kept.image = std::move(image);
  kept.version = nextVersion_++;
  return &kept.image;
}

std::vector<ScenePictures::Request> ScenePictures::TakeRequests() {
  std::vector<Request> out;
  // The swap empties the queue, so anything asked for later waits for the next call.
  out.swap(requests_);
  return out;
}

void ScenePictures::Store(const std::string& key, Image image) {
  const std::string k = SafeKey(key);
  Kept& kept = pictures_[k];
  // Overwrites the image in place: a pointer got from Picture earlier now shows the new picture,
  // but its old pixel data is gone.
  kept.image = std::move(image);
  kept.version = nextVersion_++;
  if (folder_.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  // A picture that cannot be kept is only made again next time.
  if (!WritePng((folder_ / (k + ".png")).string(), kept.image))
    std::fprintf(stderr, "cubepress: cannot keep the picture %s in %s\n", k.c_str(), folder_.string().c_str());
}

const Image* ScenePictures::FromSprite(const std::string& sprite, std::uint64_t* version) {
  const std::string prefix = kSpritePrefix;
  if (sprite.compare(0, prefix.size(), prefix) != 0) return nullptr;
  const Image* image = Picture(sprite.substr(prefix.size()));
  if (image && version) *version = pictures_[SafeKey(sprite.substr(prefix.size()))].version;
  return image;
}

}  // namespace engine
