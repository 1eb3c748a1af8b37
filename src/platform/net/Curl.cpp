#include "net/Curl.h"

#include "core/LazyLibrary.h"

namespace tav::net {

const Curl& libcurl() {
  static core::LazyLibrary library(TAV_SONAME_CURL, QStringLiteral("el envío por correo o FTP"));
  // A static's initialisation runs once even with several threads sending; one that throws
  // (the library missing) is tried again at the next call.
  static const Curl functions = [] {
    Curl f{};
    library.resolve(f.easy_init, "curl_easy_init");
    library.resolve(f.easy_cleanup, "curl_easy_cleanup");
    library.resolve(f.easy_setopt, "curl_easy_setopt");
    library.resolve(f.easy_perform, "curl_easy_perform");
    library.resolve(f.easy_getinfo, "curl_easy_getinfo");
    library.resolve(f.slist_append, "curl_slist_append");
    library.resolve(f.slist_free_all, "curl_slist_free_all");
    library.function<decltype(::curl_global_init)>("curl_global_init")(CURL_GLOBAL_DEFAULT);
    return f;
  }();
  return functions;
}

}  // namespace tav::net
