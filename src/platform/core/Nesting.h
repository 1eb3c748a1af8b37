#pragma once
// A recursive-descent parser takes one level of nesting per bracket, call or prefix; text nested
// past a limit is refused instead of exhausting the stack. Each parser keeps its own depth counter
// and reports the refusal in its own words.
#include <functional>

namespace tav::core {

class NestingLevel {
 public:
  // Enters a level of `depth`; calls `tooDeep` once the count passes `limit`.
  NestingLevel(int& depth, int limit, const std::function<void()>& tooDeep) : depth_(depth) {
    if (++depth_ > limit) tooDeep();
  }
  ~NestingLevel() { --depth_; }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;

 private:
  int& depth_;
};

}  // namespace tav::core
