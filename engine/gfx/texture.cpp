#include "engine/gfx/texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/gfx/png_decoder.h"
#include "engine/log/log.h"
#include "engine/platform/files.h"
#include "engine/platform/process_state.h"
#include "engine/platform/threads.h"

namespace cw {

namespace {
std::atomic<uint64_t> g_nextSerial{1};

// Every picture opened with OpenPng, for ReleaseUnusedPictures.
struct OpenPictures {
  std::mutex mutex;
  std::unordered_set<Texture*> all;
};
// The run's (a picture that outlives its run, as only a test's may, leaves from the next one's
// list, where it is not: nothing happens).
OpenPictures& Pictures() { return ProcessState::Get<OpenPictures>("Open pictures"); }

uint64_t LoadsBegun() {
  Engine* e = Engine::TryGet();
  return e ? e->scenes().loadsBegun() : 0;
}

// Width and height from a PNG resource's header (signature, then the IHDR chunk), read through
// the mounted sources (a packed archive has no file to open); false when it is none or its sides
// are outside 1..kMaxImageSide (checked here, before anything is decoded).
bool PngSize(const std::string& name, int& w, int& h) {
  if (Resources::Find(name, {}).empty()) return false;
  const auto head = Resources::ReadHead(name, 24);
  if (!head || head->size() < 24) return false;
  const auto* b = reinterpret_cast<const uint8_t*>(head->data());
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (std::memcmp(b, kSignature, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return false;
  auto be = [&](int at) {
    return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
           static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
  };
  const uint32_t pw = be(16), ph = be(20);
  if (pw < 1 || ph < 1 || pw > Texture::kMaxImageSide || ph > Texture::kMaxImageSide) return false;
  w = static_cast<int>(pw);
  h = static_cast<int>(ph);
  return true;
}

// The resource's pixels as RGBA8 rows from the bottom into `out` (w x h x 4); false, with one
// error line, when it cannot be read or is not w x h.
bool ReadPixels(const std::string& file, int w, int h, std::vector<uint8_t>& out, bool log = true);

// Files read ahead on a worker thread, by file name, until a picture takes them.
class Prefetcher {
 public:
  ~Prefetcher() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
      queue_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
  }

  void Add(const std::string& file, uint64_t load) {
    // No worker where threads cannot start: the picture is read when first drawn.
    if (!Threads::Available()) return;
    int w = 0, h = 0;
    if (!PngSize(file, w, h)) return;
    std::lock_guard lock(mutex_);
    if (entries_.count(file)) return;
    entries_[file] = {w, h, load, false, {}};
    queue_.push_back(file);
    if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
    wake_.notify_all();
  }

  // The pixels read ahead for `file` (waiting if they are being read now); false when the file
  // was never queued, or queued but not started (the caller then reads it itself).
  bool Take(const std::string& file, int w, int h, std::vector<uint8_t>& out) {
    std::unique_lock lock(mutex_);
    auto it = entries_.find(file);
    if (it == entries_.end()) return false;
    if (!it->second.done && file != current_) {  // still queued: not worth the wait
      std::erase(queue_, file);
      entries_.erase(it);
      return false;
    }
    done_.wait(lock, [&] { return entries_.at(file).done; });
    it = entries_.find(file);
    const bool ok = it->second.w == w && it->second.h == h && !it->second.pixels.empty();
    if (ok) out = std::move(it->second.pixels);
    entries_.erase(it);
    return ok;
  }

  // Drops what was read ahead before scene load `sinceLoad` and not taken.
  size_t Drop(uint64_t sinceLoad) {
    std::lock_guard lock(mutex_);
    size_t freed = 0;
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (it->second.done && it->second.load < sinceLoad) {
        freed += it->second.pixels.capacity();
        it = entries_.erase(it);
      } else {
        ++it;
      }
    }
    return freed;
  }

 private:
  struct Entry {
    int w, h;
    uint64_t load;
    bool done;
    std::vector<uint8_t> pixels;
  };

  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      current_ = queue_.front();
      queue_.pop_front();
      const Entry e = {entries_[current_].w, entries_[current_].h, 0, false, {}};
      lock.unlock();
      std::vector<uint8_t> pixels;
      if (!ReadPixels(current_, e.w, e.h, pixels, /*log=*/false)) pixels.clear();
      lock.lock();
      if (auto it = entries_.find(current_); it != entries_.end()) {
        it->second.pixels = std::move(pixels);
        it->second.done = true;
      }
      current_.clear();
      done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<std::string> queue_;
  std::unordered_map<std::string, Entry> entries_;
  std::string current_;
  bool stop_ = false;
  std::thread worker_;
};

Prefetcher& Ahead() { return ProcessState::Get<Prefetcher>("Texture prefetcher"); }

uint8_t ToByte(float v) {
  if (!(v > 0)) return 0;  // also NaN
  if (v >= 1) return 255;
  return static_cast<uint8_t>(std::lround(v * 255.f));
}
}  // namespace

namespace {
uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// A resource's bytes, refused when there are more than `limit` (only limit + 1 are read to know);
// false with the reason. Logs nothing (the read-ahead thread uses it too).
bool ReadSmallResource(const std::string& name, size_t limit, std::vector<uint8_t>* out, std::string* error) {
  const auto bytes = Resources::ReadHead(name, limit + 1, error);
  if (!bytes) return false;
  if (bytes->size() > limit) {
    *error = "is more than the " + std::to_string(limit) + " bytes allowed";
    return false;
  }
  out->assign(bytes->begin(), bytes->end());
  return true;
}
}  // namespace

std::shared_ptr<Texture> Texture::DecodePng(std::span<const uint8_t> bytes, const std::string& name,
                                            std::string* error) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // Signature, then the IHDR chunk: length 13, "IHDR", width, height.
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) {
    *error = "not a PNG file (no PNG signature)";
    return nullptr;
  }
  if (bytes.size() < 33 || BigEndian32(bytes.data() + 8) != 13 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
    *error = "a damaged PNG file (no image header)";
    return nullptr;
  }
  const uint32_t w = BigEndian32(bytes.data() + 16), h = BigEndian32(bytes.data() + 20);
  if (w == 0 || h == 0 || w > kMaxImageSide || h > kMaxImageSide) {
    *error = "a PNG of " + std::to_string(w) + " x " + std::to_string(h) + " pixels; sides from 1 to " +
             std::to_string(kMaxImageSide) + " are allowed";
    return nullptr;
  }
  // Every chunk must lie inside the bytes, up to IEND: past the end SDL_image's reader hands libpng
  // nothing without an error, and a chunk that claims more than there is makes it loop for minutes.
  size_t end = 8;
  bool sawEnd = false, sawData = false, overrun = false;
  while (!sawEnd && end + 12 <= bytes.size()) {
    const uint32_t length = BigEndian32(bytes.data() + end);
    if (length > bytes.size() - end - 12) {
      overrun = true;
      break;
    }
    const uint8_t* type = bytes.data() + end + 4;
    end += 12 + length;
    sawData = sawData || std::memcmp(type, "IDAT", 4) == 0;
    sawEnd = std::memcmp(type, "IEND", 4) == 0;
  }
  if (overrun || !sawEnd || !sawData) {
    *error = overrun   ? "a damaged PNG file (a chunk runs past the end)"
             : !sawEnd ? "a damaged PNG file (no end chunk)"
                       : "a damaged PNG file (no image data)";
    return nullptr;
  }
  return DecodeCheckedPng(bytes.first(end), name, error);
}

namespace {
// The resource's pixels as RGBA8 rows from the bottom into `out` (w x h x 4); false, with one
// error line when `log`, when it cannot be read, is not a sound PNG or is not w x h. The read-ahead
// thread reads quietly: what it cannot read is read again at first use, which says why.
bool ReadPixels(const std::string& file, int w, int h, std::vector<uint8_t>& out, bool log) {
  std::vector<uint8_t> bytes;
  std::string error;
  std::shared_ptr<Texture> t;
  if (ReadSmallResource(file, Texture::kMaxImageFileBytes, &bytes, &error))
    t = Texture::DecodePng(bytes, file, &error);
  if (!t) {
    if (log) Log::Error("Texture: cannot load \"" + file + "\": " + error + "; showing magenta");
    return false;
  }
  if (t->width() != w || t->height() != h) {
    if (log)
      Log::Error("Texture: \"" + file + "\" is " + std::to_string(t->width()) + "x" + std::to_string(t->height()) +
               " now, " + std::to_string(w) + "x" + std::to_string(h) + " when it was opened");
    return false;
  }
  out.assign(t->rawData().begin(), t->rawData().end());
  return true;
}
}  // namespace

Color32 ToColor32(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

Color ToColor(Color32 c) { return {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f}; }

Texture::Texture(std::string name, int width, int height)
    : name_(std::move(name)), serial_(g_nextSerial.fetch_add(1)) {
  ResizeStorage(width, height);
}

Texture::~Texture() {
  if (lazy_) {
    std::lock_guard lock(Pictures().mutex);
    Pictures().all.erase(this);
  }
  ExpireHandles();
}

std::unique_ptr<Texture> Texture::OpenPng(std::string name, const std::string& file) {
  int w = 0, h = 0;
  if (!PngSize(file, w, h)) return nullptr;
  auto t = std::make_unique<Texture>(std::move(name), 1, 1);
  t->width_ = w;
  t->height_ = h;
  t->pixels_ = {};
  t->pixelsHere_ = false;
  t->lazy_ = std::make_unique<Lazy>();
  t->lazy_->file = file;
  t->lazy_->readVersion = t->version_;
  t->lazy_->lastUse = LoadsBegun();
  std::lock_guard lock(Pictures().mutex);
  Pictures().all.insert(t.get());
  return t;
}

void Texture::NeedPicture() const {
  lazy_->lastUse = LoadsBegun();
  if (pixelsHere_) return;
  pixelsHere_ = true;
  if (Ahead().Take(lazy_->file, width_, height_, pixels_)) return;
  if (!ReadPixels(lazy_->file, width_, height_, pixels_)) {
    // Damage found only now (the header was fine): the same magenta as a picture refused at once.
    pixels_.resize(static_cast<size_t>(width_) * height_ * 4);
    for (size_t i = 0; i + 3 < pixels_.size(); i += 4) {
      pixels_[i] = 255, pixels_[i + 1] = 0, pixels_[i + 2] = 255, pixels_[i + 3] = 255;
    }
  }
}

void Texture::PrefetchFiles(const std::vector<std::string>& files) {
  std::unordered_set<std::string> here;
  {
    std::lock_guard lock(Pictures().mutex);
    for (const Texture* t : Pictures().all)
      if (t->pixelsHere_) here.insert(t->lazy_->file);
  }
  for (const std::string& f : files)
    if (!here.count(f)) Ahead().Add(f, LoadsBegun());
}

void Texture::ReadAhead() const {
  if (!lazy_) return;
  if (pixelsHere_)
    lazy_->lastUse = LoadsBegun();  // kept: the release after this scene's first frame passes it by
  else
    Ahead().Add(lazy_->file, LoadsBegun());
}

size_t Texture::ReleaseUnusedPictures(uint64_t sinceLoad) {
  size_t freed = Ahead().Drop(sinceLoad);
  std::lock_guard lock(Pictures().mutex);
  for (Texture* t : Pictures().all) {
    if (!t->pixelsHere_ || t->version_ != t->lazy_->readVersion || t->lazy_->lastUse >= sinceLoad)
      continue;
    freed += t->pixels_.capacity();
    std::vector<uint8_t>().swap(t->pixels_);
    t->pixelsHere_ = false;
  }
  return freed;
}

std::shared_ptr<Texture> Texture::Create(std::string name, int width, int height) {
  return std::make_shared<Texture>(std::move(name), width, height);
}

void Texture::ResizeStorage(int width, int height) {
  if (lazy_) {  // new storage: no longer the file's picture
    {
      std::lock_guard lock(Pictures().mutex);
      Pictures().all.erase(this);
    }
    lazy_.reset();
    pixelsHere_ = true;
  }
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
  Touch();
}

std::shared_ptr<Texture> Texture::LoadPng(const std::string& path) {
  std::string name = path;
  if (auto slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
  if (auto dot = name.find_last_of('.'); dot != std::string::npos) name.erase(dot);
  std::string error;
  std::shared_ptr<Texture> tex;
  if (const auto bytes = Files::ReadAtMost(path, kMaxImageFileBytes, &error))
    tex = DecodePng({reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()}, name, &error);
  if (!tex) Log::Error("Texture: cannot load \"" + path + "\": " + error);
  return tex;
}

std::shared_ptr<Texture> Texture::DecodePng(const std::string& bytes, const std::string& path) {
  std::string name = path;
  if (auto slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
  if (auto dot = name.find_last_of('.'); dot != std::string::npos) name.erase(dot);
  std::string error;
  auto tex = DecodePng({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, name, &error);
  if (!tex) Log::Error("Texture: cannot load \"" + path + "\": " + error);
  return tex;
}

std::unique_ptr<Texture> Texture::MakePlaceholder(std::string name) {
  auto t = std::make_unique<Texture>(std::move(name), 128, 128);
  t->Fill({255, 0, 255, 255});
  t->placeholder_ = true;
  return t;
}

const uint8_t* Texture::row(int y) const {
  Need();
  if (y < 0 || y >= height_ || pixels_.empty()) return nullptr;
  return pixels_.data() + static_cast<size_t>(y) * width_ * 4;
}

uint8_t* Texture::mutableRow(int y) {
  Need();
  if (y < 0 || y >= height_ || pixels_.empty()) return nullptr;
  Touch();
  return pixels_.data() + static_cast<size_t>(y) * width_ * 4;
}

Color32 Texture::GetPixel(int x, int y) const {
  const uint8_t* r = row(y);
  if (!r || x < 0 || x >= width_) return {};
  r += x * 4;
  return {r[0], r[1], r[2], r[3]};
}

void Texture::SetPixel(int x, int y, Color32 c) {
  Need();
  if (x < 0 || x >= width_ || y < 0 || y >= height_ || pixels_.empty()) return;
  uint8_t* r = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
  Written(x, y, 1, 1);
  r[0] = c.r;
  r[1] = c.g;
  r[2] = c.b;
  r[3] = c.a;
}

void Texture::Fill(Color32 c) {
  Need();
  for (size_t i = 0; i + 3 < pixels_.size(); i += 4) {
    pixels_[i] = c.r;
    pixels_[i + 1] = c.g;
    pixels_[i + 2] = c.b;
    pixels_[i + 3] = c.a;
  }
  Written(0, 0, width_, height_);
}

}  // namespace cw

namespace cw {
void RegisterTextureLoader() {
  // A picture that is missing or bad is one error line and a magenta placeholder, never a scene
  // that does not load.
  Resources::RegisterLoader<Texture>([](const std::string& path) -> std::unique_ptr<Texture> {
    const std::string file = Resources::Find(path, {".png"});
    if (file.empty()) {
      Log::Error("Texture \"" + path + "\": no such picture among the resources; showing a magenta placeholder");
      return Texture::MakePlaceholder(path);
    }
    // PNG pictures are read when first drawn or sampled: a scene that lists many (every
    // vehicle's layers) pays only for the ones it shows.
    if (auto lazy = Texture::OpenPng(path, file)) return lazy;
    // No PNG header of a size we take: read it whole to say what it is.
    std::string error;
    std::shared_ptr<Texture> shared;
    std::vector<uint8_t> bytes;
    if (ReadSmallResource(file, Texture::kMaxImageFileBytes, &bytes, &error))
      shared = Texture::DecodePng(bytes, path, &error);
    if (!shared) {
      Log::Error("Texture \"" + path + "\" (" + file + "): " + error + "; showing a magenta placeholder");
      return Texture::MakePlaceholder(path);
    }
    auto t = std::make_unique<Texture>(path, shared->width(), shared->height());
    auto dst = t->mutableRawData();
    std::copy(shared->rawData().begin(), shared->rawData().end(), dst.begin());
    return t;
  });
}
}  // namespace cw
