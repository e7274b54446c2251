// Parse time of a level file against its size: arrays of many empty objects, and one object of
// many keys, so that any growth faster than the text shows up as a rising time per item.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>

#include "content/JsonReader.h"

namespace {

std::string ArrayOfObjects(long n) {
  std::string text = "{\"objects\": [";
  for (long i = 0; i < n; ++i) text += i ? ",{}" : "{}";
  return text + "]}";
}

std::string ObjectOfKeys(long n) {
  std::string text = "{";
  for (long i = 0; i < n; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
  return text + "}";
}

void BM_ParseArrayOfObjects(benchmark::State& state) {
  const std::string text = ArrayOfObjects(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(content::ParseJson(text, "bench.json"));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<long>(text.size()));
}
BENCHMARK(BM_ParseArrayOfObjects)->RangeMultiplier(8)->Range(6250, 400000)->Unit(benchmark::kMillisecond);

void BM_ParseObjectOfKeys(benchmark::State& state) {
  const std::string text = ObjectOfKeys(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(content::ParseJson(text, "bench.json"));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseObjectOfKeys)->RangeMultiplier(8)->Range(6250, 400000)->Unit(benchmark::kMillisecond);

}  // namespace
