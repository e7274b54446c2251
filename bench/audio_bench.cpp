// The synthesis the window game once did before its first frame (now on a worker after it), and
// what the made sounds hold in memory as floats and as the 16-bit samples the game keeps; the
// music as the game streams it: the one pass that makes a piece ready, the heap a streamed piece
// keeps (mallinfo2, measured), and reading a whole loop as the device does.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "content/sound/Playlists.h"
#include "content/sound/SoundLibrary.h"
#include "platform/audio/AudioClip.h"

namespace {

constexpr double kMiB = 1024.0 * 1024.0;

void BM_SynthesiseSoundGroups(benchmark::State& state) {
  std::size_t samples = 0;
  for (auto _ : state) {
    samples = 0;
    for (const sound::SoundGroup& group : sound::RenderSoundGroups())
      for (const engine::AudioClip& clip : group.variations) samples += clip.samples.size();
    benchmark::DoNotOptimize(samples);
  }
  state.counters["float_MiB"] = static_cast<double>(samples * sizeof(float)) / kMiB;
  state.counters["int16_MiB"] = static_cast<double>(samples * sizeof(int16_t)) / kMiB;
}
BENCHMARK(BM_SynthesiseSoundGroups)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SynthesisePlaylists(benchmark::State& state) {
  std::size_t samples = 0;
  for (auto _ : state) {
    samples = 0;
    for (const sound::PlaylistPlan& plan : sound::PlaylistPlans()) samples += sound::RenderPlaylist(plan).samples.size();
    benchmark::DoNotOptimize(samples);
  }
  state.counters["float_MiB"] = static_cast<double>(samples * sizeof(float)) / kMiB;
  state.counters["int16_MiB"] = static_cast<double>(samples * sizeof(int16_t)) / kMiB;
}
BENCHMARK(BM_SynthesisePlaylists)->Unit(benchmark::kMillisecond)->Iterations(3);

double HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd);
}

void BM_MakeStreamedPlaylists(benchmark::State& state) {
  double held = 0;
  for (auto _ : state) {
    const double before = HeapInUse();
    std::vector<engine::AudioClip> clips;
    for (const sound::PlaylistPlan& plan : sound::PlaylistPlans()) clips.push_back(sound::StreamPlaylist(plan));
    held = HeapInUse() - before;
    benchmark::DoNotOptimize(clips);
  }
  state.counters["held_MiB"] = held / kMiB;
}
BENCHMARK(BM_MakeStreamedPlaylists)->Unit(benchmark::kMillisecond)->Iterations(3);

// One whole loop of the level music, 8192 frames a read: the main thread's work for that many
// seconds of music, and the heap of a reader that has gone past the kept start.
void BM_StreamLevelMusicLoop(benchmark::State& state) {
  const engine::AudioClip clip = sound::StreamPlaylist(sound::PlaylistPlans()[0]);
  std::vector<int16_t> buffer(8192 * 2);
  double readerHeap = 0;
  for (auto _ : state) {
    const double before = HeapInUse();
    std::unique_ptr<engine::ClipReader> reader = clip.stream->Open();
    int frames = 0;
    while (const int n = reader->Read(buffer)) {
      frames += n;
      if (frames > clip.frames() / 2 && readerHeap == 0) readerHeap = HeapInUse() - before;
    }
    benchmark::DoNotOptimize(frames);
  }
  state.counters["music_s"] = clip.seconds();
  state.counters["reader_MiB"] = readerHeap / kMiB;
}
BENCHMARK(BM_StreamLevelMusicLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
