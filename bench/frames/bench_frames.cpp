// bench_frames: the whole autoplay (consent to the clean vehicle driving away) on one core with
// the portable drawing loops an ARM phone gets, at the full 1920x1080, timed frame by frame through
// carwash's --frame-log. Reports per scene the frame count, p50, p99, p99.9 and the longest frame;
// the shower's frames (autoplay step "washing: tool 2"); the frames of every scene change (the
// swap frame and the one after it, where a new scene's first draw lands); and the peak resident
// memory of the play. Exit code 1 when a goal is missed: shower p50 <= 3.3 ms, no scene change
// over 100 ms, peak RSS <= 200 MB.
//
//   bench_frames [--carwash PATH] [--core N] [--native] [--keep DIR]
// --native keeps the vector loops of this CPU; --carwash times another build (a before/after).
// The frame log and the screenshot go to a temporary folder (or DIR with --keep).

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Frame {
  long number = 0;
  std::string scene, step;
  double ms = 0;
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t rank = static_cast<size_t>(std::ceil(p / 100.0 * static_cast<double>(v.size())));
  return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}

void Row(const std::string& name, const std::vector<double>& ms) {
  std::printf("  %-22s %6zu  %8.2f  %8.2f  %8.2f  %8.2f\n", name.c_str(), ms.size(),
              Percentile(ms, 50), Percentile(ms, 99), Percentile(ms, 99.9),
              ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()));
}

// The first CPU this process may run on.
int FirstAllowedCore() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    for (int c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &set)) return c;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string carwash = CW_CARWASH, keep;
  int core = FirstAllowedCore();
  bool native = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--carwash" && i + 1 < argc) {
      carwash = argv[++i];
    } else if (a == "--core" && i + 1 < argc) {
      core = std::atoi(argv[++i]);
    } else if (a == "--keep" && i + 1 < argc) {
      keep = argv[++i];
    } else if (a == "--native") {
      native = true;
    } else {
      std::fprintf(stderr, "usage: bench_frames [--carwash PATH] [--core N] [--native] [--keep DIR]\n");
      return 2;
    }
  }
  fs::path dir;
  if (keep.empty()) {
    std::string tmpl = (fs::temp_directory_path() / "cw-bench-frames-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
      std::perror("bench_frames: mkdtemp");
      return 2;
    }
    dir = tmpl;
  } else {
    dir = keep;
    fs::create_directories(dir);
  }
  const std::string log = (dir / "frames.tsv").string(), data = (dir / "data").string(),
                    shot = (dir / "last.png").string(), playLog = (dir / "play.log").string();
  fs::remove_all(data);
  // The screenshot makes the headless surface the full 1920x1080 (otherwise 1280x720).
  std::vector<std::string> args = {carwash,    "--headless", "--autoplay", "--data-dir", data,
                                   "--frame-log", log,       "--screenshot", shot};
  if (!native) args.push_back("--portable-paths");
  std::printf("bench_frames: %s on core %d, %s loops\n", carwash.c_str(), core,
              native ? "this CPU's vector" : "portable");
  std::fflush(stdout);

  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("bench_frames: fork");
    return 2;
  }
  if (pid == 0) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) std::perror("bench_frames: one core");
    std::vector<char*> cargs;
    for (auto& s : args) cargs.push_back(s.data());
    cargs.push_back(nullptr);
    // The play logs every step; only the figures below matter here (its log stays in the folder).
    if (std::freopen("/dev/null", "w", stdout) == nullptr ||
        std::freopen(playLog.c_str(), "w", stderr) == nullptr)
      _exit(127);
    execv(cargs[0], cargs.data());
    std::perror("bench_frames: cannot start carwash");
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) {
    std::perror("bench_frames: wait");
    return 2;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "bench_frames: the autoplay did not end with 0 (status %d); see %s\n",
                 status, playLog.c_str());
    return 1;
  }

  std::ifstream in(log);
  std::vector<Frame> frames;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    Frame f;
    std::string number, ms;
    if (!std::getline(fields, number, '\t') || !std::getline(fields, f.scene, '\t') ||
        !std::getline(fields, ms, '\t')) {
      std::fprintf(stderr, "bench_frames: bad frame-log line \"%s\"\n", line.c_str());
      return 1;
    }
    std::getline(fields, f.step, '\t');
    f.number = std::atol(number.c_str());
    f.ms = std::atof(ms.c_str());
    frames.push_back(std::move(f));
  }
  if (frames.empty()) {
    std::fprintf(stderr, "bench_frames: the frame log %s is empty\n", log.c_str());
    return 1;
  }

  std::vector<std::string> order;
  std::map<std::string, std::vector<double>> byScene;
  std::vector<double> shower, all;
  for (const Frame& f : frames) {
    if (!byScene.count(f.scene)) order.push_back(f.scene);
    byScene[f.scene].push_back(f.ms);
    all.push_back(f.ms);
    if (f.step == "washing: tool 2") shower.push_back(f.ms);
  }
  std::printf("\n  %-22s %6s  %8s  %8s  %8s  %8s   (ms)\n", "scene", "frames", "p50", "p99", "p99.9",
              "longest");
  for (const std::string& s : order) Row(s, byScene[s]);
  Row("shower (tool 2)", shower);
  Row("whole play", all);

  std::printf("\n  scene changes (the swap frame and the next):\n");
  double worstChange = 0;
  for (size_t i = 1; i < frames.size(); ++i) {
    if (frames[i].scene == frames[i - 1].scene) continue;
    const double ms = std::max(frames[i].ms, i + 1 < frames.size() ? frames[i + 1].ms : 0.0);
    worstChange = std::max(worstChange, ms);
    std::printf("    frame %6ld  %-10s -> %-10s %8.1f ms\n", frames[i].number,
                frames[i - 1].scene.c_str(), frames[i].scene.c_str(), ms);
  }
  const double rssMb = usage.ru_maxrss / 1024.0;
  const double showerP50 = Percentile(shower, 50);
  std::printf("\n  play %.1f s wall, %zu frames; peak RSS %.0f MB\n", seconds, frames.size(), rssMb);
  const bool showerOk = !shower.empty() && showerP50 <= 3.3, changeOk = worstChange <= 100,
             rssOk = rssMb <= 200;
  std::printf("  shower p50 %.2f ms %s; longest scene change %.1f ms %s; peak RSS %.0f MB %s\n",
              showerP50, showerOk ? "ok (<= 3.3)" : "MISSED (> 3.3)", worstChange,
              changeOk ? "ok (<= 100)" : "MISSED (> 100)", rssMb,
              rssOk ? "ok (<= 200)" : "MISSED (> 200)");
  if (keep.empty()) fs::remove_all(dir);
  return showerOk && changeOk && rssOk ? 0 : 1;
}
