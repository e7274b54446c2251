/*
 * Measures levels by playing them without a window, then prints a table and, on request, writes
 * JSON. Run collects the level files and hands them to MeasureAll, which shares them out among
 * forked worker processes or takes them one by one. Measure starts a level twice, on a portrait
 * screen for the fit and on a wide one for everything else, and then lets PlayOnce tap at random,
 * run after run. A trace listener in Measure raises the flag that tells PlayOnce the level is
 * solved. Workers send their figures back through pipes as text lines, which the parent puts in
 * the order of the files.
 */
#include "app/LevelReport.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <sys/wait.h>
#include <unistd.h>
// Worker processes need fork, pipe and waitpid. Without this macro Encode, Decode and the forking
// branch drop out, and MeasureAll measures the levels one after another.
#define CUBEPRESS_REPORT_FORKS 1
#endif

#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "app/ScreenFit.h"
#include "app/Script.h"
#include "app/TapTargets.h"
#include "content/ContentLoader.h"
#include "features/arrow/GuzikArrow.h"
#include "features/blackwhite/BlackAndWhiteSwitch.h"
#include "features/blackwhite/BoxScript.h"
#include "features/connection/ConnectionLine.h"
#include "features/jigsaw/GuzikJigsaw.h"
#include "features/math/GuzikMath.h"
#include "features/order/GuzikOrder.h"
#include "features/shape/GuzikShape.h"
#include "input/Guzik.h"
#include "input/GuzikTouchBlock.h"
#include "level/Camera_Manager.h"
#include "mechanics/innercube/GuzikInnerCubePress.h"
#include "mechanics/innercube/InnerCube.h"
#include "mechanics/mover/MoverButton.h"
#include "mechanics/portal/Guzik_Portal.h"
#include "mechanics/rotator/Rotator.h"
#include "mechanics/shapeanimator/ShapeAnimator.h"
#include "mechanics/tumbling/TumblingCube.h"
#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/trace/Trace.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// A player looks at a level for a while before the first wrong tap; a level that is still busy
// this long after a tap hangs.
constexpr int kRestLimitFrames = 30 * 60;
// Upper bounds for --runs and --jobs, tested while the number is still a long, so that the cast to
// int loses nothing.
constexpr int kMaxRuns = 100000;
constexpr int kMaxJobs = 256;
// The levels that may be solved by chance: they teach what a tap does.
constexpr size_t kOpeningLevels = 5;

// Components of a kind anywhere in the loaded scenes, inactive objects too (a closed inner
// cube or another world may hold them switched off).
template <class T>
int CountAll(engine::Engine& e) {
  // Counts components, not objects: an object that carries two of the kind adds two.
  int n = 0;
  for (engine::Scene* s : e.LoadedScenes())
    for (engine::GameObject* o : s->ObjectsInHierarchyOrder())
      if (!o->IsDestroyed()) n += static_cast<int>(o->GetComponents<T>().size());
  return n;
}

// The presence of a BoxScript is not enough; at least one must be black for the level to count as
// black-white.
bool AnyBlackBox(engine::Engine& e) {
  for (engine::Scene* s : e.LoadedScenes())
    for (engine::GameObject* o : s->ObjectsInHierarchyOrder())
      if (!o->IsDestroyed())
        if (const BoxScript* box = o->GetComponent<BoxScript>(); box && box->isBlack) return true;
  return false;
}

// The order of the calls is the order of the names in the table and the JSON. A name must hold no
// space or tab, because Encode joins the names with spaces and Decode splits them there.
std::vector<std::string> Features(engine::Engine& e) {
  std::vector<std::string> out;
  auto add = [&out](bool present, const char* name) {
    if (present) out.emplace_back(name);
  };
  add(CountAll<GuzikShape>(e) > 0, "shape");
  add(CountAll<GuzikOrder>(e) > 0, "order");
  add(CountAll<GuzikMath>(e) > 0, "math");
  add(CountAll<GuzikJigsaw>(e) > 0, "jigsaw");
  add(AnyBlackBox(e), "black-white");
  add(CountAll<BlackAndWhiteSwitch>(e) > 0, "switch");
  add(CountAll<GuzikArrow>(e) > 0, "arrows");
  add(CountAll<ConnectionLine>(e) > 0, "lines");
  add(CountAll<GuzikTouchBlock>(e) > 0, "touch-blocks");
  add(CountAll<Rotator>(e) > 0, "rotators");
  add(CountAll<InnerCube>(e) > 0, "inner-cubes");
  add(CountAll<GuzikInnerCubePress>(e) > 0, "openers");
  add(CountAll<ShapeAnimator>(e) > 0, "shape-animators");
  add(CountAll<MoverButton>(e) > 0, "movers");
  add(CountAll<TumblingCube>(e) > 0, "tumbling");
  add(CountAll<Guzik_Portal>(e) > 0, "portals");
  return out;
}

// The same taps for a level wherever it stands in a build, renumbered or not ("07-x" and "12-x"
// are both "x"); another seed, other taps.
uint64_t RunSeed(const std::string& level, uint64_t seed, int run) {
  std::string name = level;
  // The number is cut off only when the name starts with a digit: "07-x" becomes "x", while
  // "bonus-3" stays whole.
  if (const size_t dash = name.find('-'); !name.empty() && std::isdigit(static_cast<unsigned char>(name[0])) &&
                                          dash != std::string::npos)
    name = name.substr(dash + 1);
  // Written out by hand in wrapping 64-bit arithmetic, so that a name gives the same value on
  // every platform, which std::hash does not promise.
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
  // Multiplying by large odd constants spreads neighbouring seeds and run numbers over many bits.
  // For run 0 the last term is zero, so the first run depends on the name and the seed alone.
  return h ^ (seed * 0xD1B54A32D192ED03ull) ^ (static_cast<uint64_t>(run) * 0x9E3779B97F4A7C15ull);
}

// Rounds to the nearest whole number, halves upwards: 1 of 8 is 12.5 and gives "13 %". A whole of
// zero gives "-" instead of a division by zero.
std::string Percent(int part, int whole) {
  if (whole <= 0) return "-";
  return std::to_string(static_cast<int>(std::lround(100.0 * part / whole))) + " %";
}

// Never shortens: a text wider than its column is kept whole and pushes the rest of the line to
// the right.
std::string Pad(std::string s, size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

std::string PadLeft(const std::string& s, size_t width) {
  return s.size() < width ? std::string(width - s.size(), ' ') + s : s;
}

std::string Fixed(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

std::string Joined(const std::vector<std::string>& list) {
  std::string out;
  for (const std::string& s : list) out += (out.empty() ? "" : " ") + s;
  return out.empty() ? "-" : out;
}

#ifdef CUBEPRESS_REPORT_FORKS
// One level's figures as a line between a worker process and the report: fields by tabs,
// features by spaces.
std::string Encode(const LevelFigures& l) {
  std::string features;
  for (const std::string& f : l.features) features += (features.empty() ? "" : " ") + f;
  std::ostringstream out;
  // The order of these eleven fields is a contract with the indexes in Decode; a new figure has to
  // be added in both. Floats cross with the stream's default six significant digits, so 123.456789
  // arrives as 123.457, and the report prints two decimals.
  out << l.level << '\t' << features << '\t' << l.buttons << '\t' << l.solutionTaps << '\t' << l.runs << '\t'
      << l.solvedRuns << '\t' << l.height << '\t' << (l.wholeOnPortrait ? 1 : 0) << '\t' << l.shadow << '\t'
      << l.shadowDrop << '\t' << l.shadowShift;
  return out.str();
}

bool Decode(const std::string& line, LevelFigures* l) {
  std::vector<std::string> fields;
  std::stringstream ss(line);
  for (std::string field; std::getline(ss, field, '\t');) fields.push_back(field);
  // An empty features field in the middle still counts, since getline returns empty fields between
  // tabs. Only an empty last field would be lost, and the last one here is a number.
  if (fields.size() != 11) return false;
  *l = LevelFigures{};
  l->level = fields[0];
  std::stringstream features(fields[1]);
  for (std::string f; features >> f;) l->features.push_back(f);
  // stoi and stof throw on text that is no number or is out of range; the line is then refused as
  // a whole.
  try {
    l->buttons = std::stoi(fields[2]);
    l->solutionTaps = std::stoi(fields[3]);
    l->runs = std::stoi(fields[4]);
    l->solvedRuns = std::stoi(fields[5]);
    l->height = std::stof(fields[6]);
    l->shadowDrop = std::stof(fields[9]);
    l->shadowShift = std::stof(fields[10]);
  } catch (const std::exception&) {
    return false;
  }
  l->wholeOnPortrait = fields[7] == "1";
  l->shadow = fields[8];
  return true;
}
#endif

}  // namespace

LevelReport::LevelReport(ReportOptions options) : options_(std::move(options)) {}

// Counts the taps up to the first expect-complete step, or all of them when there is none. The
// steps tap, tap, expect-complete, tap give 2. A ui step counts as a tap too; waits and other
// checks do not. Nothing is returned when the script does not parse.
std::optional<int> LevelReport::SolutionTaps(const std::string& script, const std::string& fileName, std::string* error) {
  auto steps = ParseScript(script, fileName, error);
  if (!steps) return std::nullopt;
  int taps = 0;
  for (const ScriptStep& step : *steps) {
    if (step.kind == ScriptStep::Kind::ExpectComplete) break;
    const bool tap = step.kind == ScriptStep::Kind::TapName || step.kind == ScriptStep::Kind::TapXY ||
                     step.kind == ScriptStep::Kind::Ui;
    taps += tap ? 1 : 0;
  }
  return taps;
}

// The flag comes in by reference on purpose: the trace listener in Measure sets it while TapAt or
// Frame is running, and both loops must see the change. A copy would never turn true. False is
// returned only for a level that hangs; an unsolved run is a normal result with *solved false.
bool LevelReport::PlayOnce(HeadlessRunner& runner, uint64_t seed, int taps, const bool& complete, bool* solved,
                           std::string* error) {
  engine::Engine& e = runner.engine();
  std::mt19937_64 rng(seed);
  *solved = false;
  for (int tap = 0; tap < taps && !complete; ++tap) {
    // Asked again for every tap, because the tap before may have changed what is on screen.
    std::vector<engine::Transform*> targets = TapTargets::OnScreen(e, true);
    Camera_Manager* cameras = Camera_Manager::Get();
    engine::Camera* cam = cameras ? cameras->GetActiveCamera() : nullptr;
    // With nothing to tap or no active camera the run ends early and counts as unsolved, not as an
    // error. The test also keeps the modulo below from dividing by zero.
    if (targets.empty() || !cam) break;
    // The plain modulo is repeatable everywhere: the standard fixes the output of mt19937_64 but
    // not that of its distributions. TapAt wants pixels, hence the projection through the active
    // camera.
    const engine::Vector3 p = cam->WorldToScreenPoint(targets[rng() % targets.size()]->position());
    runner.TapAt(p.x, p.y);
    // The player waits for the level to come to rest before the next tap.
    for (int frame = 0; !complete && !runner.IsSettled(); ++frame) {
      if (frame >= kRestLimitFrames) {
        if (error) *error = "the level was still busy 30 s after a random tap";
        return false;
      }
      runner.Frame();
    }
  }
  *solved = complete;
  return true;
}

// Fills the figures in stages and returns at the first failure, so on false *out may be half
// filled and should not be used.
bool LevelReport::Measure(const std::string& levelFile, LevelFigures* out, std::string* error) {
  *out = LevelFigures{};
  out->level = fs::path(levelFile).stem().string();
  auto fail = [&](const std::string& why) {
    if (error) *error = levelFile + ": " + why;
    return false;
  };

  // The solution beside the level gives the number of taps random play may spend.
  const fs::path solution = fs::path(levelFile).replace_extension(".solution");
  // When the solution cannot be read this is no error: solutionTaps keeps its default and the
  // measuring goes on. A solution that is there but does not parse does fail the level.
  if (std::string text; ReadTextFile(solution.string(), &text)) {
    std::string why;
    std::optional<int> taps = SolutionTaps(text, solution.string(), &why);
    if (!taps) {
      // ParseScript was given the solution's own path, so its message is passed on without the
      // level file in front.
      if (error) *error = why;
      return false;
    }
    out->solutionTaps = *taps;
  }

  // The fields at and scenes stay 0, which asks for the plain build of two scenes: the bootstrap
  // scene at index 0 and the level at index 1. The checks for build index 1 further down rely on
  // this.
  RunnerOptions run;
  run.buildFile = options_.buildFile;
  run.levelFile = levelFile;
  run.assetRoot = options_.assetRoot;
  run.seed = options_.seed;

  // Portrait first: one level start, one look.
  {
    // The enclosing block destroys this runner before the wide one is made, so the two engines
    // never live at the same time.
    RunnerOptions portrait = run;
    portrait.screenWidth = kPortraitWidth;
    portrait.screenHeight = kPortraitHeight;
    HeadlessRunner runner(portrait);
    std::string why;
    if (!runner.Start(&why)) return fail(why);
    if (!runner.Settle()) return fail("the level did not come to rest on a portrait screen");
    std::optional<ScreenFit> fit = ScreenFit::Measure(runner.engine());
    // When no fit can be measured the level is reported as cut.
    out->wholeOnPortrait = fit && fit->whole;
  }

  run.screenWidth = kWideWidth;
  run.screenHeight = kWideHeight;
  HeadlessRunner runner(run);
  std::string why;
  if (!runner.Start(&why)) return fail(why);
  engine::Engine& e = runner.engine();
  bool complete = false;
  // Attached once for all runs, and before the level settles. The listener only ever raises the
  // flag; the loop over the runs has to clear it.
  e.trace().AddListener([&complete](const engine::TraceEvent& ev) {
    if (ev.type == "complete") complete = true;
  });
  if (!runner.Settle()) return fail("the level did not come to rest after coming in");
  if (e.activeSceneBuildIndex() != 1) return fail("the build did not reach the level");
  // Taken before the first tap, so features, button count and fit describe the level as the player
  // meets it.
  out->features = Features(e);
  out->buttons = CountAll<Guzik>(e);
  if (std::optional<ScreenFit> fit = ScreenFit::Measure(e)) {
    out->height = fit->height;
    if (fit->shadowDrop && fit->shadowShift) {
      out->shadowDrop = *fit->shadowDrop;
      out->shadowShift = *fit->shadowShift;
      // The order of the tests decides: a shadow that ShadowUnder rejects and that has a drop of
      // -1 is "above" even if it is also shifted too far. With a drop of 3 it is "aside" beyond
      // the largest allowed shift and "far" within it.
      out->shadow = fit->ShadowUnder()             ? "under"
                    : *fit->shadowDrop <= 0        ? "above"
                    : *fit->shadowShift > ScreenFit::kMaxShadowShift ? "aside"
                                                   : "far";
    }
  }

  // Without a solution, or with one of no taps, there is no budget for random play. The level
  // still succeeds with the figures so far, and its runs show as "-".
  if (out->solutionTaps <= 0) return true;
  for (int r = 0; r < options_.runs; ++r) {
    if (r > 0) {
      // A fresh level for every run: a finished one moves out and loads again by itself (a
      // one-level build goes on at level 1), an unfinished one restarts as a player's would.
      if (!complete) runner.PressKeys({engine::Key::R});
      // Cleared only here, because the line above still needs the result of the last run. Left
      // true, it would end PlayOnce before its first tap and count the run as solved.
      complete = false;
      if (!runner.Settle()) return fail("the level did not come to rest after loading again");
      if (e.activeSceneBuildIndex() != 1) return fail("the level did not load again");
    }
    // Built from the level's name and the run number, not from its place in the file list, so the
    // taps are the same in whichever worker the level is measured.
    const uint64_t seed = RunSeed(out->level, options_.seed, r);
    bool solved = false;
    // The budget is twice the solution: one of 4 taps allows 8 random ones.
    if (!PlayOnce(runner, seed, 2 * out->solutionTaps, complete, &solved, &why)) return fail(why);
    ++out->runs;
    out->solvedRuns += solved ? 1 : 0;
  }
  return true;
}

// Goes over the levels twice: first to find the widest name and feature list, then to print. The
// starting widths 5 and 8 are the lengths of the headings "level" and "features", and the fixed
// widths in the rows follow the other headings.
std::string LevelReport::Table(const std::vector<LevelFigures>& levels) {
  size_t nameWidth = 5, featureWidth = 8;
  for (const LevelFigures& l : levels) {
    nameWidth = std::max(nameWidth, l.level.size());
    featureWidth = std::max(featureWidth, Joined(l.features).size());
  }
  std::ostringstream out;
  out << PadLeft("#", 3) << "  " << Pad("level", nameWidth) << "  " << Pad("features", featureWidth)
      << "  buttons  taps  random solved   height  portrait  shadow\n";
  int index = 0;
  for (const LevelFigures& l : levels) {
    ++index;
    // A negative count means that no solution was found; a solution with no taps prints as 0.
    const std::string taps = l.solutionTaps < 0 ? "-" : std::to_string(l.solutionTaps);
    const std::string random =
        l.runs > 0 ? std::to_string(l.solvedRuns) + "/" + std::to_string(l.runs) + " " + Percent(l.solvedRuns, l.runs) : "-";
    out << PadLeft(std::to_string(index), 3) << "  " << Pad(l.level, nameWidth) << "  " << Pad(Joined(l.features), featureWidth)
        << "  " << PadLeft(std::to_string(l.buttons), 7) << "  " << PadLeft(taps, 4) << "  " << PadLeft(random, 13)
        << "  " << PadLeft(Fixed(l.height), 7) << "  " << Pad(l.wholeOnPortrait ? "whole" : "CUT", 8) << "  " << l.shadow
        << "\n";
  }
  return out.str();
}

// The runs at the top are the number asked for; each level has its own count, which stays 0 when
// random play was skipped.
std::string LevelReport::Json(const std::vector<LevelFigures>& levels, int runs, uint64_t seed) {
  std::ostringstream out;
  out << "{\"runs\":" << runs << ",\"seed\":" << seed << ",\"levels\":[";
  for (size_t i = 0; i < levels.size(); ++i) {
    const LevelFigures& l = levels[i];
    out << (i ? "," : "") << "\n{\"level\":" << engine::JsonQuote(l.level) << ",\"features\":[";
    for (size_t f = 0; f < l.features.size(); ++f) out << (f ? "," : "") << engine::JsonQuote(l.features[f]);
    out << "],\"buttons\":" << l.buttons << ",\"solutionTaps\":" << l.solutionTaps << ",\"runs\":" << l.runs
        << ",\"solvedRuns\":" << l.solvedRuns << ",\"height\":" << Fixed(l.height)
        << ",\"wholeOnPortrait\":" << (l.wholeOnPortrait ? "true" : "false") << ",\"shadow\":" << engine::JsonQuote(l.shadow)
        << ",\"shadowDrop\":" << Fixed(l.shadowDrop) << ",\"shadowShift\":" << Fixed(l.shadowShift) << "}";
  }
  out << "]}\n";
  return out.str();
}

// Each result goes to the index of its file, so the order of the report does not depend on the
// number of jobs or on which worker ends first.
bool LevelReport::MeasureAll(const std::vector<std::string>& files, std::vector<LevelFigures>* out, std::string* error) {
  out->assign(files.size(), LevelFigures{});
  int jobs = options_.jobs > 0 ? options_.jobs : static_cast<int>(std::thread::hardware_concurrency());
  // Never more workers than files: 8 threads and 3 files give 3. The lower bound covers an empty
  // list, and hardware_concurrency, which may return 0 when the number is unknown.
  jobs = std::max(1, std::min(jobs, static_cast<int>(files.size())));
#ifdef CUBEPRESS_REPORT_FORKS
  if (jobs > 1) {
    // One engine per process: each worker measures every jobs-th level and writes one line per
    // level; the figures do not depend on which worker measured them.
    std::fflush(stdout);
    // Text left in the stdio buffers would be copied by fork and printed again when each child
    // exits.
    std::fflush(stderr);
    struct Worker {
      pid_t pid;
      int fd;
    };
    std::vector<Worker> workers;
    for (int w = 0; w < jobs; ++w) {
      int fds[2];
      if (pipe(fds) != 0) break;
      const pid_t pid = fork();
      if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        break;
      }
      if (pid == 0) {
        close(fds[0]);
        std::string lines;
        int code = 0;
        // With 3 jobs and 7 files worker 0 takes 0, 3 and 6, worker 1 takes 1 and 4, worker 2
        // takes 2 and 5. A worker stops at its first failure.
        for (size_t i = static_cast<size_t>(w); i < files.size() && code == 0; i += static_cast<size_t>(jobs)) {
          LevelFigures figures;
          std::string why;
          if (Measure(files[i], &figures, &why)) {
            lines += std::to_string(i) + '\t' + Encode(figures) + '\n';
          } else {
            // A line of figures starts with its index, a digit, so the leading "!" cannot be
            // mistaken for one.
            lines += "!\t" + why + '\n';
            code = kExitBadInput;
          }
        }
        // write may accept only part of the text, so it is repeated from where it stopped.
        for (size_t done = 0; done < lines.size();) {
          const ssize_t n = write(fds[1], lines.data() + done, lines.size() - done);
          if (n <= 0) break;
          done += static_cast<size_t>(n);
        }
        close(fds[1]);
        // The child has to end here. Going on, it would run the rest of the loop and fork workers
        // of its own.
        std::exit(code);
      }
      // Closed before the next fork, so that no later worker inherits it. As long as any copy of
      // the write end is open, the reading loop below cannot reach the end of the file.
      close(fds[1]);
      workers.push_back({pid, fds[0]});
    }
    // The shares are cut for exactly this many workers; with one missing, every level of its share
    // would have no figures.
    if (static_cast<int>(workers.size()) == jobs) {
      std::vector<bool> measured(files.size(), false);
      std::string problem;
      for (const Worker& w : workers) {
        std::string text;
        char buf[4096];
        // Read to the end before waitpid: a worker whose text does not fit in the pipe blocks in
        // write until it is read here, and waiting for it first would hang both.
        for (ssize_t n; (n = read(w.fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
        close(w.fd);
        int status = 0;
        waitpid(w.pid, &status, 0);
        std::stringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
          const size_t tab = line.find('\t');
          if (line.rfind("!\t", 0) == 0) {
            // Only the first problem in the order of the workers is reported; the remaining pipes
            // are still drained and their processes collected.
            if (problem.empty()) problem = line.substr(2);
            continue;
          }
          LevelFigures figures;
          size_t index = 0;
          try {
            index = std::stoul(line.substr(0, tab));
          } catch (const std::exception&) {
            // An index that is no number becomes one past the end, which the range test below
            // refuses.
            index = files.size();
          }
          // A malformed line is skipped without a message of its own; the level stays unmarked and
          // is reported after the loop.
          if (tab == std::string::npos || index >= files.size() || !Decode(line.substr(tab + 1), &figures)) continue;
          (*out)[index] = std::move(figures);
          measured[index] = true;
        }
        // A worker that sent a "!" line also exits with an error code, but its own message is
        // already held. This general one is for a worker that ended without saying why.
        if (problem.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
          problem = "a report worker stopped (status " + std::to_string(status) + ")";
      }
      for (size_t i = 0; problem.empty() && i < files.size(); ++i)
        if (!measured[i]) problem = files[i] + ": no figures from its worker";
      if (!problem.empty() && error) *error = problem;
      return problem.empty();
    }
    // Could not start every worker: finish what started, then measure here.
    for (const Worker& w : workers) {
      // The read end is closed before the wait, so that a worker with much to write fails in write
      // instead of blocking on a full pipe for ever.
      close(w.fd);
      waitpid(w.pid, nullptr, 0);
    }
  }
#endif
  // Starts again from the first file, whatever the workers had done, and stops at the first level
  // that fails.
  for (size_t i = 0; i < files.size(); ++i)
    if (!Measure(files[i], &(*out)[i], error)) return false;
  return true;
}

int LevelReport::Run() {
  std::vector<std::string> files;
  if (!options_.levelFile.empty()) {
    files.push_back(options_.levelFile);
  } else {
    std::string error;
    const std::string build = options_.buildFile.empty() ? content::DefaultBuildFile() : options_.buildFile;
    std::optional<std::vector<std::string>> scenes = content::BuildSceneFiles(build, &error);
    if (!scenes) {
      std::fprintf(stderr, "cubepress: %s\n", error.c_str());
      return kExitBadInput;
    }
    // Scene 0 is the bootstrap scene and no level, so the list must hold at least one scene.
    // Dropping it makes the # column of the table equal to the level's build index.
    files.assign(scenes->begin() + 1, scenes->end());
  }
  std::vector<LevelFigures> levels;
  std::string error;
  if (!MeasureAll(files, &levels, &error)) {
    std::fprintf(stderr, "cubepress: %s\n", error.c_str());
    return kExitBadInput;
  }
  std::printf("%s", Table(levels).c_str());
  std::printf("random: %d seeded runs per level (seed %llu), each at most twice the solution's taps\n", options_.runs,
              static_cast<unsigned long long>(options_.seed));
  if (options_.levelFile.empty()) {
    // The pack's rule: only the first few levels may fall to random taps.
    std::string chance;
    // Index 5 is the sixth level, the first one held to the rule. The test stays in whole numbers:
    // of 100 runs, 10 solved pass and 11 are listed.
    for (size_t i = kOpeningLevels; i < levels.size(); ++i)
      if (levels[i].runs > 0 && levels[i].solvedRuns * 10 > levels[i].runs)
        chance += (chance.empty() ? "" : ", ") + levels[i].level;
    // For information only: levels named here do not change the exit code.
    std::printf("past level %zu, solved by random play in more than 10 %% of runs: %s\n", kOpeningLevels,
                chance.empty() ? "none" : chance.c_str());
  }
  if (!options_.jsonFile.empty()) {
    std::ofstream json(options_.jsonFile, std::ios::trunc);
    json << Json(levels, options_.runs, options_.seed);
    // One test after the write covers a failed open too, since a stream that failed to open stays
    // failed.
    if (!json) {
      std::fprintf(stderr, "cubepress: %s: cannot write the report\n", options_.jsonFile.c_str());
      return kExitBadInput;
    }
  }
  return kExitOk;
}

std::optional<ReportOptions> ParseReportOptions(const std::vector<std::string>& args, std::string* error) {
  ReportOptions o;
  auto fail = [&](const std::string& m) {
    if (error) *error = m;
    return std::nullopt;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // TakeValue gets the address of the index so that it can move past the value; the loop then
    // goes on with the next option.
    auto value = [&](std::string* out) { return TakeValue(args, &i, out); };
    std::string v;
    // These two only choose the mode and carry no value.
    if (a == "--headless" || a == "--report") continue;
    if (a == "--build") {
      if (!value(&o.buildFile)) return fail("--build needs a file");
    } else if (a == "--level") {
      if (!value(&o.levelFile)) return fail("--level needs a file");
    } else if (a == "--assets") {
      if (!value(&o.assetRoot)) return fail("--assets needs a folder");
    } else if (a == "--report-json") {
      if (!value(&o.jsonFile)) return fail("--report-json needs a file");
    } else if (a == "--jobs") {
      char* end = nullptr;
      if (!value(&v)) return fail("--jobs needs a number");
      long n = std::strtol(v.c_str(), &end, 10);
      // strtol stops at the first character that is no digit, so "8x" leaves *end at the x and is
      // refused. A number too large for a long comes back as the largest long and fails the range
      // test.
      if (v.empty() || *end != '\0' || n < 1 || n > kMaxJobs)
        return fail("--jobs needs a whole number from 1 to " + std::to_string(kMaxJobs) + ", got \"" + v + "\"");
      o.jobs = static_cast<int>(n);
    } else if (a == "--runs") {
      char* end = nullptr;
      if (!value(&v)) return fail("--runs needs a number");
      long n = std::strtol(v.c_str(), &end, 10);
      // Unlike --jobs, 0 is allowed: the levels are then measured without any random play.
      if (v.empty() || *end != '\0' || n < 0 || n > kMaxRuns)
        return fail("--runs needs a whole number from 0 to " + std::to_string(kMaxRuns) + ", got \"" + v + "\"");
      o.runs = static_cast<int>(n);
    } else if (a == "--seed") {
      // On failure v holds the message, not a value.
      if (!TakeSeed(args, &i, &o.seed, &v)) return fail(v);
    } else {
      return fail("unknown option \"" + a + "\" with --report (see --help)");
    }
  }
  // Tested after the loop, so the order of the two options does not matter.
  if (!o.buildFile.empty() && !o.levelFile.empty()) return fail("--build and --level cannot be used together");
  return o;
}

}  // namespace app
