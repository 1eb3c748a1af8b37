#pragma once
// A disk that fills up under the code being tested: while the object lives, every file this
// process writes may grow to `bytes` and no further, a write beyond failing with EFBIG as it
// would with ENOSPC on a full disk. Works for root too, where a read-only folder would not.
#include <sys/resource.h>

#include <csignal>

namespace tavtest {

class DiscoLleno {
 public:
  explicit DiscoLleno(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &antes_);
    senal_ = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
    rlimit l = antes_;
    l.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &l);
  }
  ~DiscoLleno() {
    setrlimit(RLIMIT_FSIZE, &antes_);
    std::signal(SIGXFSZ, senal_);
  }
  DiscoLleno(const DiscoLleno&) = delete;
  DiscoLleno& operator=(const DiscoLleno&) = delete;

 private:
  rlimit antes_{};
  void (*senal_)(int) = nullptr;
};

}  // namespace tavtest
