// Without libFuzzer (g++ builds): replays every file of the corpus folders given on the command line,
// plus a fixed set of byte-level mutations of each, so CTest keeps the fuzz target honest.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  std::mt19937 rng(12345);
  size_t runs = 0;
  for (int a = 1; a < argc; ++a) {
    for (const auto& entry : std::filesystem::directory_iterator(argv[a])) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
      ++runs;
      for (int m = 0; m < 200; ++m) {
        std::vector<uint8_t> mutated = bytes;
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits && !mutated.empty(); ++e) {
          const size_t at = rng() % mutated.size();
          switch (rng() % 3) {
            case 0: mutated[at] = static_cast<uint8_t>(rng()); break;
            case 1: mutated.erase(mutated.begin() + static_cast<std::ptrdiff_t>(at)); break;
            default: mutated.insert(mutated.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint8_t>("{}[]\",:0a"[rng() % 9]));
          }
        }
        LLVMFuzzerTestOneInput(mutated.data(), mutated.size());
        ++runs;
      }
    }
  }
  std::printf("replayed %zu inputs\n", runs);
  return runs > 0 ? 0 : 1;
}
