/*
 * Turns a level run into JSON text and reads it back. Writing folds neighbouring equal steps into
 * [step, count] pairs; reading unfolds them into one step per frame. The reader works through the
 * fields in a fixed order, with steps before taps, because a tap's frame is checked against the
 * number of steps already read. It fills a local record and hands it over only at the end, so the
 * first field that does not fit ends the read and leaves the caller's record as it was.
 */
#include "level/LevelRecord.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// Returns false in every case, so a check can report and leave in one statement. `error` may be
// null; a null `found` stands for a missing field and leaves out the "found" part.
bool Fail(std::string* error, const std::string& pointer, const std::string& expected, const Json* found) {
  if (error) *error = pointer + ": expected " + expected + (found ? ", found " + found->dump() : "");
  return false;
}

// A whole number in [lo, hi].
bool ReadInt(const Json& v, long long lo, long long hi, long long* out) {
  // The library counts a number written with a fraction or exponent as a float, so 3.0 is refused
  // even though its value is whole.
  if (!v.is_number_integer()) return false;
  // Compared while still unsigned: 2^64 - 1 would turn into -1 if it were cast first. The cast of
  // `hi` needs it to be zero or more.
  if (v.is_number_unsigned()) {
    unsigned long long u = v.get<unsigned long long>();
    if (u > static_cast<unsigned long long>(hi)) return false;
    *out = static_cast<long long>(u);
  } else {
    *out = v.get<long long>();
  }
  // When `hi` is below `lo` nothing passes. `out` may have been written even though the result is
  // false.
  return *out >= lo && *out <= hi;
}

}  // namespace

std::string LevelRecord::ToJson() const {
  // The ordered type keeps the keys as they are added here; the plain one would sort them by name.
  nlohmann::ordered_json doc;
  doc["version"] = kFormatVersion;
  doc["level"] = buildIndex;
  doc["fingerprint"] = fingerprint;
  doc["random"] = nlohmann::ordered_json::array();
  for (uint64_t r : randomAtStart) doc["random"].push_back(r);
  // [step, count] runs; a float written as a double reads back to the same float.
  auto& runs = doc["steps"] = nlohmann::ordered_json::array();
  // `i` jumps from run to run and `j` stops at the first step that differs: steps 0.5, 0.5, 0.25
  // give [0.5, 2] and then [0.25, 1].
  for (size_t i = 0; i < steps.size();) {
    size_t j = i;
    while (j < steps.size() && steps[j] == steps[i]) ++j;
    runs.push_back({static_cast<double>(steps[i]), j - i});
    i = j;
  }
  auto& list = doc["taps"] = nlohmann::ordered_json::array();
  // Inner pairs that begin with a string make the braces an object, while the two numbers of a
  // step run make an array.
  for (const Tap& t : taps)
    list.push_back({{"frame", t.frame},
                    {"path", t.indexPath},
                    {"name", t.namePath},
                    {"detector", t.viaDetector},
                    {"accepted", t.accepted}});
  // Invalid UTF-8 in a name is replaced by a substitute character; the default handler would
  // throw.
  return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool LevelRecord::FromJson(const Json& doc, LevelRecord* out, std::string* error) {
  LevelRecord r;
  long long n = 0;
  // Gives null for a missing key, which Fail accepts as it is. A document that is not an object
  // has no keys to find, so it fails at /level.
  auto field = [&](const char* key) -> const Json* {
    auto it = doc.find(key);
    return it == doc.end() ? nullptr : &*it;
  };

  const Json* level = field("level");
  if (!level || !ReadInt(*level, 1, 1'000'000, &n)) return Fail(error, "/level", "a build index from 1", level);
  r.buildIndex = static_cast<int>(n);

  const Json* fingerprint = field("fingerprint");
  if (!fingerprint || !fingerprint->is_string() || fingerprint->get_ref<const std::string&>().size() > 256)
    return Fail(error, "/fingerprint", "a short string", fingerprint);
  r.fingerprint = fingerprint->get<std::string>();

  const Json* random = field("random");
  if (!random || !random->is_array() || random->size() != 4)
    return Fail(error, "/random", "an array of four whole numbers", random);
  for (size_t i = 0; i < 4; ++i) {
    const Json& v = (*random)[i];
    // ReadInt does not fit here, since a random word may use all 64 bits and pass the signed
    // maximum.
    if (!v.is_number_unsigned()) return Fail(error, "/random/" + std::to_string(i), "a whole number", &v);
    r.randomAtStart[i] = v.get<uint64_t>();
  }
  // The generator never leaves a state of all zeros: such a run would play with no chance at all.
  if (r.randomAtStart == std::array<uint64_t, 4>{})
    return Fail(error, "/random", "a random state that is not all zeros", random);

  const Json* steps = field("steps");
  if (!steps || !steps->is_array()) return Fail(error, "/steps", "an array of [step, count] runs", steps);
  for (size_t i = 0; i < steps->size(); ++i) {
    const Json& run = (*steps)[i];
    const std::string at = "/steps/" + std::to_string(i);
    if (!run.is_array() || run.size() != 2 || !run[0].is_number())
      return Fail(error, at, "a [step, count] pair", &run);
    double step = run[0].get<double>();
    if (!std::isfinite(step) || step < 0 || step > kMaxStep)
      return Fail(error, at + "/0", "a time step from 0 to " + std::to_string(kMaxStep) + " s", &run[0]);
    // The upper bound is the room left: after 999,990 steps a count of 10 passes and 11 fails.
    // Checking before the insert keeps a huge count from allocating memory.
    if (!ReadInt(run[1], 1, kMaxFrames - static_cast<long long>(r.steps.size()), &n))
      return Fail(error, at + "/1", "a count that keeps the level within " + std::to_string(kMaxFrames) + " frames",
                  &run[1]);
    r.steps.insert(r.steps.end(), static_cast<size_t>(n), static_cast<float>(step));
  }

  const Json* taps = field("taps");
  if (!taps || !taps->is_array() || taps->size() > static_cast<size_t>(kMaxTaps))
    return Fail(error, "/taps", "an array of at most " + std::to_string(kMaxTaps) + " taps", taps);
  // Each accepted frame becomes the lower bound for the next tap, so frames 5, 5, 9 pass and 5, 4
  // fails. A run without steps can hold no taps, as the range would be 1 to 0.
  int lastFrame = 1;
  for (size_t i = 0; i < taps->size(); ++i) {
    const Json& t = (*taps)[i];
    const std::string at = "/taps/" + std::to_string(i);
    if (!t.is_object()) return Fail(error, at, "an object", &t);
    Tap tap;
    auto frame = t.find("frame");
    // Taps come in frame order, each in a frame of the run.
    if (frame == t.end() || !ReadInt(*frame, lastFrame, static_cast<long long>(r.steps.size()), &n))
      return Fail(error, at + "/frame", "a frame from " + std::to_string(lastFrame) + " to the run's " +
                                            std::to_string(r.steps.size()),
                  frame == t.end() ? nullptr : &*frame);
    tap.frame = lastFrame = static_cast<int>(n);
    auto path = t.find("path");
    if (path == t.end() || !path->is_array() || path->empty() || path->size() > static_cast<size_t>(kMaxPathDepth))
      return Fail(error, at + "/path", "an array of 1 to " + std::to_string(kMaxPathDepth) + " indexes",
                  path == t.end() ? nullptr : &*path);
    for (size_t k = 0; k < path->size(); ++k) {
      if (!ReadInt((*path)[k], 0, 1'000'000, &n))
        return Fail(error, at + "/path/" + std::to_string(k), "an index", &(*path)[k]);
      tap.indexPath.push_back(static_cast<int>(n));
    }
    auto name = t.find("name");
    if (name == t.end() || !name->is_string()) return Fail(error, at + "/name", "a string", name == t.end() ? nullptr : &*name);
    tap.namePath = name->get<std::string>();
    auto detector = t.find("detector");
    auto accepted = t.find("accepted");
    if (detector == t.end() || !detector->is_boolean())
      return Fail(error, at + "/detector", "true or false", detector == t.end() ? nullptr : &*detector);
    if (accepted == t.end() || !accepted->is_boolean())
      return Fail(error, at + "/accepted", "true or false", accepted == t.end() ? nullptr : &*accepted);
    tap.viaDetector = detector->get<bool>();
    tap.accepted = accepted->get<bool>();
    r.taps.push_back(std::move(tap));
  }
  *out = std::move(r);
  return true;
}
