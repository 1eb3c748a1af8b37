#include "dbf/ReadMemory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace tav::dbf::memory {

namespace {

// Blocks come in sizes of a power of two from 64 KiB, so that tables of about one size find one
// another's; a large block is aligned to a huge page and asked to be backed by one.
constexpr std::size_t kSmallest = 64u << 10;
constexpr std::size_t kHugePage = 2u << 20;
// What the idle blocks may hold, at most: a few tables' worth, little beside what a statistic
// holds open anyway. A block given back over this is freed.
constexpr std::size_t kIdleLimit = 96u << 20;

std::size_t sizeClass(std::size_t bytes) {
  std::size_t s = kSmallest;
  while (s < bytes) s *= 2;
  return s;
}

struct Idle {
  std::mutex mutex;
  std::vector<std::pair<char*, std::size_t>> blocks;  // the newest last
  std::size_t bytes = 0;
};

// Never destroyed: a table closed by a static's destructor may still give its block back.
Idle& idle() {
  static Idle* const i = new Idle;
  return *i;
}

}  // namespace

Block take(std::size_t bytes, std::size_t align) {
  const std::size_t size = sizeClass(std::max<std::size_t>(bytes, 1));
  Block b;
  {
    Idle& i = idle();
    std::lock_guard<std::mutex> g(i.mutex);
    // The newest block of the class: its pages are the likeliest to be in the caches still.
    for (auto it = i.blocks.rbegin(); it != i.blocks.rend(); ++it) {
      if (it->second != size) continue;
      b.at_ = it->first;
      b.size_ = size;
      i.bytes -= size;
      i.blocks.erase(std::next(it).base());
      return b;
    }
  }
  // Every class is a multiple of 64 KiB, so any alignment up to it holds; a huge page's for the
  // large ones, where it may save the kernel one fault per 4 KiB.
  const std::size_t a = size >= kHugePage ? kHugePage : std::max<std::size_t>(align, 4096);
  void* m = std::aligned_alloc(a, size);
  if (!m) throw std::bad_alloc();
  if (size >= kHugePage) ::madvise(m, size, MADV_HUGEPAGE);  // a hint: fine if refused
  b.at_ = static_cast<char*>(m);
  b.size_ = size;
  return b;
}

void Block::reset() {
  if (!at_) return;
  char* const at = std::exchange(at_, nullptr);
  const std::size_t size = std::exchange(size_, 0);
  {
    Idle& i = idle();
    std::lock_guard<std::mutex> g(i.mutex);
    if (size <= kIdleLimit) {
      // Room made by freeing the oldest blocks: the newest are those a pass is using again.
      while (i.bytes + size > kIdleLimit && !i.blocks.empty()) {
        std::free(i.blocks.front().first);
        i.bytes -= i.blocks.front().second;
        i.blocks.erase(i.blocks.begin());
      }
      i.blocks.emplace_back(at, size);
      i.bytes += size;
      return;
    }
  }
  std::free(at);
}

std::size_t idleBytes() {
  Idle& i = idle();
  std::lock_guard<std::mutex> g(i.mutex);
  return i.bytes;
}

}  // namespace tav::dbf::memory
