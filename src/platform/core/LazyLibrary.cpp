/*
 * available() and address() both reach the library through open(), which loads it under the mutex
 * and either returns a non-null handle or throws UserError.
 */
#include "core/LazyLibrary.h"

#include <dlfcn.h>

#include "core/UserError.h"

namespace tav::core {

void* LazyLibrary::open() {
  std::lock_guard lock(mutex_);
  // A failed load leaves handle_ null, so the next call tries again and can succeed once the
  // library is installed, without a restart.
  if (!handle_) {
    // RTLD_LOCAL: the library's symbols stay its own and cannot stand in for another's.
    handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
      throw UserError(QStringLiteral("No se puede usar %1: no se puede cargar la biblioteca del "
                                     "sistema «%2» (no está instalada o está dañada).\n"
                                     "Instálela y vuelva a intentarlo.")
                          .arg(use_, QString::fromLatin1(soname_)));
  }
  return handle_;
}

bool LazyLibrary::available() {
  try {
    open();
    return true;
  } catch (const UserError&) {
    return false;
  }
}

void* LazyLibrary::address(const char* name) {
  void* handle = open();
  // Looked up outside the mutex: handle_ no longer changes once set, and nothing here closes it.
  void* f = dlsym(handle, name);
  if (!f)
    throw UserError(QStringLiteral("No se puede usar %1: la biblioteca del sistema «%2» no tiene "
                                   "la función %3; es de una versión que este programa no admite.")
                        .arg(use_, QString::fromLatin1(soname_), QString::fromLatin1(name)));
  return f;
}

}  // namespace tav::core
