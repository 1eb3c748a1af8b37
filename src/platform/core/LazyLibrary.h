#pragma once
// A system library opened when it is first used instead of when the program starts. The scanner
// (SANE), mail and FTP (libcurl) and the zip archives (libzip, OpenSSL's libcrypto) bring some
// thirty further libraries with them, none of which the login or most sessions need: linked into
// the program they were all loaded and relocated before the first window, on every start.
//
// The layers hold one LazyLibrary per library and take its functions with function<F>(name),
// typed from the library's own header (`decltype(&::sane_init)`), so a call through the pointer
// is checked by the compiler as the direct call was. The library is opened on the first such
// call and stays loaded until the process ends: these libraries start threads and register exit
// handlers of their own, and closing them under a live handle would crash.
//
// When the library or one of its functions is missing the call throws core::UserError with a
// Spanish text naming the file, what it is for and what to do, so that the feature fails where
// the user asked for it and the rest of the program goes on.
#include <QString>
#include <mutex>

namespace tav::core {

class LazyLibrary {
 public:
  // `soname`: the file the dynamic loader looks for ("libsane.so.1"); `use`: what it serves,
  // as it ends "No se puede usar ..." ("el scanner", "el correo").
  LazyLibrary(const char* soname, QString use) : soname_(soname), use_(std::move(use)) {}
  LazyLibrary(const LazyLibrary&) = delete;
  LazyLibrary& operator=(const LazyLibrary&) = delete;

  // The function `name` of the library, opening the library first if need be. Throws
  // core::UserError when the library cannot be opened or lacks the function. Safe from any
  // thread.
  template <class F>
  F* function(const char* name) {
    return reinterpret_cast<F*>(address(name));
  }
  // The same into a pointer of the function's own type: `lib.resolve(f.init, "sane_init")`.
  template <class F>
  void resolve(F*& pointer, const char* name) {
    pointer = function<F>(name);
  }
  // Opens the library if need be; whether it could be, without throwing.
  bool available();

  const char* soname() const { return soname_; }

 private:
  void* address(const char* name);
  void* open();  // the handle; throws when the library is missing

  const char* soname_;
  QString use_;
  std::mutex mutex_;
  void* handle_ = nullptr;
};

}  // namespace tav::core
