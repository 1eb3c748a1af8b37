#pragma once
// The functions of libzip and of OpenSSL's libcrypto, for the archives of this folder. Both are
// opened when the first archive is written or read, not at the program's start: libzip brings
// compression and TLS libraries of its own, and nothing before a backup or a restore needs them.
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <zip.h>

namespace tav::zip {

struct LibZip {
  decltype(&::zip_close) close;
  decltype(&::zip_compression_method_supported) compression_method_supported;
  decltype(&::zip_discard) discard;
  decltype(&::zip_encryption_method_supported) encryption_method_supported;
  decltype(&::zip_error_code_zip) error_code_zip;
  decltype(&::zip_error_fini) error_fini;
  decltype(&::zip_error_init) error_init;
  decltype(&::zip_error_init_with_code) error_init_with_code;
  decltype(&::zip_error_set) error_set;
  decltype(&::zip_error_strerror) error_strerror;
  decltype(&::zip_error_to_data) error_to_data;
  decltype(&::zip_fclose) fclose;
  decltype(&::zip_file_add) file_add;
  decltype(&::zip_file_get_comment) file_get_comment;
  decltype(&::zip_file_get_error) file_get_error;
  decltype(&::zip_file_get_external_attributes) file_get_external_attributes;
  decltype(&::zip_file_set_comment) file_set_comment;
  decltype(&::zip_file_set_encryption) file_set_encryption;
  decltype(&::zip_fopen_index_encrypted) fopen_index_encrypted;
  decltype(&::zip_fread) fread;
  decltype(&::zip_get_archive_comment) get_archive_comment;
  decltype(&::zip_get_error) get_error;
  decltype(&::zip_get_num_entries) get_num_entries;
  decltype(&::zip_open) open;
  decltype(&::zip_open_from_source) open_from_source;
  decltype(&::zip_register_progress_callback_with_state) register_progress_callback_with_state;
  decltype(&::zip_set_archive_comment) set_archive_comment;
  decltype(&::zip_set_file_compression) set_file_compression;
  decltype(&::zip_source_buffer_create) source_buffer_create;
  decltype(&::zip_source_free) source_free;
  decltype(&::zip_source_function) source_function;
  decltype(&::zip_source_function_create) source_function_create;
  decltype(&::zip_stat_index) stat_index;
  decltype(&::zip_stat_init) stat_init;
};

// The functions of libzip. Throws ZipError, in Spanish, when libzip is not installed.
const LibZip& libzip();

struct LibCrypto {
  decltype(&::EVP_CIPHER_CTX_free) EVP_CIPHER_CTX_free;
  decltype(&::EVP_CIPHER_CTX_new) EVP_CIPHER_CTX_new;
  decltype(&::EVP_CIPHER_CTX_set_padding) EVP_CIPHER_CTX_set_padding;
  decltype(&::EVP_EncryptInit_ex) EVP_EncryptInit_ex;
  decltype(&::EVP_EncryptUpdate) EVP_EncryptUpdate;
  decltype(&::EVP_MAC_CTX_free) EVP_MAC_CTX_free;
  decltype(&::EVP_MAC_CTX_new) EVP_MAC_CTX_new;
  decltype(&::EVP_MAC_fetch) EVP_MAC_fetch;
  decltype(&::EVP_MAC_final) EVP_MAC_final;
  decltype(&::EVP_MAC_free) EVP_MAC_free;
  decltype(&::EVP_MAC_init) EVP_MAC_init;
  decltype(&::EVP_MAC_update) EVP_MAC_update;
  decltype(&::EVP_aes_256_ecb) EVP_aes_256_ecb;
  decltype(&::EVP_sha1) EVP_sha1;
  decltype(&::OPENSSL_cleanse) OPENSSL_cleanse;
  decltype(&::OSSL_PARAM_construct_end) OSSL_PARAM_construct_end;
  decltype(&::OSSL_PARAM_construct_utf8_string) OSSL_PARAM_construct_utf8_string;
  decltype(&::PKCS5_PBKDF2_HMAC) PKCS5_PBKDF2_HMAC;
  decltype(&::RAND_bytes) RAND_bytes;
};

// The functions of libcrypto. Throws ZipError, in Spanish, when libcrypto is not installed.
const LibCrypto& libcrypto();

}  // namespace tav::zip
