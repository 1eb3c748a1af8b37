#pragma once
// libcurl's functions, for the mail and FTP clients of this folder. The library is opened when
// the first message or file is sent, not at the program's start: it brings a score of libraries
// (TLS, Kerberos, LDAP...) that nothing else needs.
#include <curl/curl.h>

namespace tav::net {

struct Curl {
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_perform) easy_perform;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
};

// The functions, with curl_global_init done once before the first of them is handed out.
// Throws core::UserError, in Spanish, when libcurl is not installed.
const Curl& libcurl();

}  // namespace tav::net
