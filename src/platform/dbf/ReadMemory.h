#pragma once
// Memory a table or an index reads its file into, kept by the process when the table closes and
// handed to the next open. A statistic opens and closes tables as it goes: each open used to take
// fresh memory from the system, and the kernel then faulted in every page of it as the first read
// touched it, a cost larger than the read itself. A block given back stays mapped and faulted in;
// the next open of a table of about that size finds it ready.
#include <cstddef>
#include <utility>

namespace tav::dbf::memory {

// A block of at least the size asked for, aligned as asked, owned: given back to the process's
// idle blocks when it goes (or to the system when those hold enough already).
class Block {
 public:
  Block() = default;
  Block(Block&& o) noexcept { *this = std::move(o); }
  Block& operator=(Block&& o) noexcept {
    if (this != &o) {
      reset();
      std::swap(at_, o.at_);
      std::swap(size_, o.size_);
    }
    return *this;
  }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  ~Block() { reset(); }

  char* get() const { return at_; }
  std::size_t size() const { return size_; }
  explicit operator bool() const { return at_ != nullptr; }
  void reset();

 private:
  friend Block take(std::size_t bytes, std::size_t align);
  char* at_ = nullptr;
  std::size_t size_ = 0;
};

// A block of at least `bytes` aligned to `align` (a power of two, at most 2 MiB). Its contents
// are whatever the last user left: callers read into it before they look. Throws bad_alloc.
Block take(std::size_t bytes, std::size_t align);

// The bytes the idle blocks hold now (for tests and benches).
std::size_t idleBytes();

}  // namespace tav::dbf::memory
