// The synthesis the window game once did before its first frame (now on a worker after it), and
// what the made sounds hold in memory as floats and as the 16-bit samples the game keeps.
#include <benchmark/benchmark.h>

#include <cstddef>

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

}  // namespace
