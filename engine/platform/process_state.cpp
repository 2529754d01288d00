#include "engine/platform/process_state.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/log/log.h"

namespace cw {
namespace {
// The one pointer that is not a piece: which state the accessors read.
std::atomic<ProcessState*> g_current{nullptr};

// What a use with no runtime gets (never freed, so a late use during process exit is safe too);
// emptied whenever a state is made current.
struct StandIns {
  std::mutex mutex;
  std::unique_ptr<ProcessState> state = std::make_unique<ProcessState>();
  std::array<bool, ProcessState::kMaxPieces> reported{};
};
StandIns& Spare() {
  static StandIns* s = new StandIns();
  return *s;
}
}  // namespace

ProcessState::~ProcessState() {
  // The last made first: a piece may lean on one made before it (the prefetcher on the resources).
  // Slots are cleared first, so a piece's destructor that asks for one already gone gets an error
  // line and a stand-in rather than freed memory.
  while (!made_.empty()) {
    std::unique_ptr<Piece> last;
    {
      std::lock_guard lock(mutex_);
      last = std::move(made_.back());
      made_.pop_back();
      for (auto& slot : pieces_)
        if (slot.load() == last.get()) slot.store(nullptr);
    }
    last.reset();
  }
  if (g_current.load() == this) g_current.store(nullptr);
}

ProcessState* ProcessState::current() { return g_current.load(std::memory_order_acquire); }

ProcessState* ProcessState::MakeCurrent(ProcessState* state) {
  ProcessState* previous = g_current.exchange(state, std::memory_order_acq_rel);
  if (state) {
    std::unique_ptr<ProcessState> old;
    StandIns& spare = Spare();
    {
      std::lock_guard lock(spare.mutex);
      old = std::exchange(spare.state, std::make_unique<ProcessState>());
      spare.reported.fill(false);
    }
  }
  return previous;
}

int ProcessState::NextId() {
  static std::atomic<int> next{0};
  const int id = next.fetch_add(1);
  if (id >= kMaxPieces) {
    // A build-time limit met by a new module, on its first use in any test run.
    std::fprintf(stderr, "ProcessState: more than %d kinds of process-wide state; raise kMaxPieces\n", kMaxPieces);
    std::abort();
  }
  return id;
}

ProcessState& ProcessState::CurrentOrStandIn(int id, const char* name) {
  if (ProcessState* s = g_current.load(std::memory_order_acquire)) return *s;
  StandIns& spare = Spare();
  bool first = false;
  ProcessState* state = nullptr;
  {
    std::lock_guard lock(spare.mutex);
    first = !spare.reported[id];
    spare.reported[id] = true;
    state = spare.state.get();
  }
  if (first)
    Log::Error(std::string(name) + ": used with no runtime booted; a stand-in is used until one boots");
  return *state;
}

namespace {
std::atomic<uint64_t> g_serial{0};
std::atomic<uint64_t> g_mark{0};
}  // namespace

uint64_t ProcessState::NextSerial() { return g_serial.fetch_add(1) + 1; }
uint64_t ProcessState::MarkSerial() { return g_mark.load(); }
void ProcessState::SetMark() { g_mark.store(g_serial.load()); }

std::vector<std::string> ProcessState::piecesMadeSinceMark() const {
  const uint64_t mark = MarkSerial();
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& p : made_)
    if (p->serial > mark) out.push_back(p->name);
  return out;
}

std::vector<std::string> ProcessState::pieceNames() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& p : made_) out.push_back(p->name);
  return out;
}

}  // namespace cw
