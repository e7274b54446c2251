// Sound made as it is played, for clips too long to hold whole (music): each play opens its own
// reader, which gives the frames in order from the start, a chunk at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace engine {

class ClipReader {
 public:
  virtual ~ClipReader() = default;
  // Writes the next frames into `out` as interleaved 16-bit samples (out.size() is a whole number
  // of frames) and returns how many frames it wrote: fewer than fit only at the end, then 0.
  virtual int Read(std::span<int16_t> out) = 0;
};

class ClipStream {
 public:
  virtual ~ClipStream() = default;
  // A reader at the first frame. Streams are shared between threads only while nothing reads
  // them; a reader belongs to the thread that reads it.
  virtual std::unique_ptr<ClipReader> Open() const = 0;
};

}  // namespace engine
