#pragma once
// The process-wide state of one run: every piece a module keeps for the whole process (the mounted
// resources, the component registry, the settings store, the app pause, the back actions, the
// sound device, the SDK backend...) is a member of one ProcessState, and the runtime owns it. A
// module keeps no static of its own; its accessor asks the current ProcessState for its piece,
// which is made (default-constructed) on first use:
//
//   struct Store { std::vector<std::string> mounted; };
//   Store& S() { return ProcessState::Get<Store>("Resources"); }
//
// Destroying a ProcessState destroys its pieces, the last made first, so a second run in one
// process (as Android may do) starts with each piece as a fresh process has it.
//
// With no ProcessState current (no runtime booted, or used after it ended) an accessor writes one
// error line naming its piece and works on a stand-in piece instead of freed memory; the stand-ins
// are thrown away when the next runtime boots.
//
// The lookup is two loads on the way every frame takes; a piece is made under a lock, so a worker
// thread (the texture prefetcher) may ask for one too.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace cw {

class ProcessState {
 public:
  static constexpr int kMaxPieces = 96;  // kinds of piece a process may have

  ProcessState() = default;
  ~ProcessState();
  ProcessState(const ProcessState&) = delete;
  ProcessState& operator=(const ProcessState&) = delete;

  // The state pieces are taken from; nullptr when no runtime is booted.
  static ProcessState* current();
  // Makes `state` current (nullptr: none) and returns the one that was. The runtime calls it when it
  // boots and when it ends; a state made current clears the stand-ins.
  static ProcessState* MakeCurrent(ProcessState* state);

  // The piece of type T of the current state, made on first use. `name` is what the error line
  // says when there is no current state.
  template <class T>
  static T& Get(const char* name);
  // The piece of this state when it was made, else nullptr (nothing is made).
  template <class T>
  T* Find() const;

  // Names of the pieces made so far, in the order they were made.
  std::vector<std::string> pieceNames() const;

  // A point in time to ask "what was made since?" of: each test program sets it as each test
  // starts, so that a harness can tell what the test made in the program's own state before it
  // booted its runtime (and the run, with a state of its own, would never see).
  static void SetMark();
  // Names of this state's pieces made since the last SetMark(), in the order made.
  std::vector<std::string> piecesMadeSinceMark() const;

 private:
  struct Piece {
    virtual ~Piece() = default;
    std::string name;
    uint64_t serial = 0;  // the order pieces are made in, across every state of the process
  };
  static uint64_t NextSerial();
  static uint64_t MarkSerial();
  template <class T>
  struct Holder final : Piece {
    T value{};
  };
  static int NextId();
  template <class T>
  static int IdOf() {
    static const int id = NextId();  // a type's slot number, fixed for the process
    return id;
  }
  // The current state, or the stand-ins after an error line when there is none.
  static ProcessState& CurrentOrStandIn(int id, const char* name);
  template <class T>
  T& Make(int id, const char* name);

  std::array<std::atomic<Piece*>, kMaxPieces> pieces_{};
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<Piece>> made_;  // in the order made
};

template <class T>
T& ProcessState::Get(const char* name) {
  const int id = IdOf<T>();
  ProcessState& state = CurrentOrStandIn(id, name);
  if (Piece* p = state.pieces_[id].load(std::memory_order_acquire)) return static_cast<Holder<T>*>(p)->value;
  return state.Make<T>(id, name);
}

template <class T>
T* ProcessState::Find() const {
  Piece* p = pieces_[IdOf<T>()].load(std::memory_order_acquire);
  return p ? &static_cast<Holder<T>*>(p)->value : nullptr;
}

template <class T>
T& ProcessState::Make(int id, const char* name) {
  std::unique_lock lock(mutex_);
  if (Piece* p = pieces_[id].load(std::memory_order_acquire)) return static_cast<Holder<T>*>(p)->value;
  // Made outside the lock: a piece's constructor may ask for another piece.
  lock.unlock();
  auto holder = std::make_unique<Holder<T>>();
  holder->name = name;
  holder->serial = NextSerial();
  lock.lock();
  if (Piece* p = pieces_[id].load(std::memory_order_acquire)) return static_cast<Holder<T>*>(p)->value;
  Holder<T>* raw = holder.get();
  made_.push_back(std::move(holder));
  pieces_[id].store(raw, std::memory_order_release);
  return raw->value;
}

}  // namespace cw
