/*
 * Fills two tables of function pointers, one for libzip and one for libcrypto, by looking up each
 * symbol by name at run time. A caller asks libzip() or libcrypto() for a reference and calls
 * through its fields. The first call runs a lambda that resolves the names one after another into
 * a local table, which loaded() then keeps in a static. Later calls return that same table, and
 * neither accessor depends on the other's having been called.
 */
#include "zip/Libraries.h"

#include "core/LazyLibrary.h"
#include "zip/ZipArchive.h"

namespace tav::zip {

namespace {

// The library's functions, filled once (a static's initialisation runs once whatever the
// threads; one that throws, the library missing, is tried again at the next call). The loader's
// Spanish text is thrown again as a ZipError, which the callers of this folder already handle.
template <class Functions, class Fill>
const Functions& loaded(Fill fill) {
  try {
    // Each lambda has a type of its own, so each accessor gets its own instantiation and its own
    // static table. A failed fill stores nothing here, so no caller sees a half-filled table.
    static const Functions functions = fill();
    return functions;
  } catch (const ZipError&) {
    // This handler has to stay ahead of the one for UserError: a ZipError leaves as it is, not
    // rebuilt from its message alone.
    throw;
  } catch (const core::UserError& e) {
    throw ZipError(e.message());
  }
}

}  // namespace

const LibZip& libzip() {
  // Being static, it can be used by the lambda without a capture, and a retry after a failure uses
  // the same object.
  static core::LazyLibrary library(TAV_SONAME_LIBZIP, QStringLiteral("las copias de seguridad"));
  return loaded<LibZip>([] {
    // The braces set every pointer to null. A field added to LibZip without a resolve line here
    // would compile, stay null and fail only when called.
    LibZip f{};
    // The field's type comes from zip.h but the symbol is plain text, so the compiler cannot
    // notice a pair that does not match.
    library.resolve(f.close, "zip_close");
    library.resolve(f.compression_method_supported, "zip_compression_method_supported");
    library.resolve(f.discard, "zip_discard");
    library.resolve(f.encryption_method_supported, "zip_encryption_method_supported");
    library.resolve(f.error_code_zip, "zip_error_code_zip");
    library.resolve(f.error_fini, "zip_error_fini");
    library.resolve(f.error_init, "zip_error_init");
    library.resolve(f.error_init_with_code, "zip_error_init_with_code");
    library.resolve(f.error_set, "zip_error_set");
    library.resolve(f.error_strerror, "zip_error_strerror");
    library.resolve(f.error_to_data, "zip_error_to_data");
    library.resolve(f.fclose, "zip_fclose");
    library.resolve(f.file_add, "zip_file_add");
    library.resolve(f.file_get_comment, "zip_file_get_comment");
    library.resolve(f.file_get_error, "zip_file_get_error");
    library.resolve(f.file_get_external_attributes, "zip_file_get_external_attributes");
    library.resolve(f.file_set_comment, "zip_file_set_comment");
    library.resolve(f.file_set_encryption, "zip_file_set_encryption");
    library.resolve(f.fopen_index_encrypted, "zip_fopen_index_encrypted");
    library.resolve(f.fread, "zip_fread");
    library.resolve(f.get_archive_comment, "zip_get_archive_comment");
    library.resolve(f.get_error, "zip_get_error");
    library.resolve(f.get_num_entries, "zip_get_num_entries");
    library.resolve(f.open, "zip_open");
    library.resolve(f.open_from_source, "zip_open_from_source");
    library.resolve(f.register_progress_callback_with_state,
                    "zip_register_progress_callback_with_state");
    library.resolve(f.set_archive_comment, "zip_set_archive_comment");
    library.resolve(f.set_file_compression, "zip_set_file_compression");
    library.resolve(f.source_buffer_create, "zip_source_buffer_create");
    library.resolve(f.source_free, "zip_source_free");
    library.resolve(f.source_function, "zip_source_function");
    library.resolve(f.source_function_create, "zip_source_function_create");
    library.resolve(f.stat_index, "zip_stat_index");
    library.resolve(f.stat_init, "zip_stat_init");
    return f;
  });
}

const LibCrypto& libcrypto() {
  static core::LazyLibrary library(TAV_SONAME_CRYPTO,
                                   QStringLiteral("el cifrado de las copias de seguridad"));
  return loaded<LibCrypto>([] {
    LibCrypto f{};
    library.resolve(f.EVP_CIPHER_CTX_free, "EVP_CIPHER_CTX_free");
    library.resolve(f.EVP_CIPHER_CTX_new, "EVP_CIPHER_CTX_new");
    library.resolve(f.EVP_CIPHER_CTX_set_padding, "EVP_CIPHER_CTX_set_padding");
    library.resolve(f.EVP_EncryptInit_ex, "EVP_EncryptInit_ex");
    library.resolve(f.EVP_EncryptUpdate, "EVP_EncryptUpdate");
    library.resolve(f.EVP_MAC_CTX_free, "EVP_MAC_CTX_free");
    library.resolve(f.EVP_MAC_CTX_new, "EVP_MAC_CTX_new");
    library.resolve(f.EVP_MAC_fetch, "EVP_MAC_fetch");
    library.resolve(f.EVP_MAC_final, "EVP_MAC_final");
    library.resolve(f.EVP_MAC_free, "EVP_MAC_free");
    library.resolve(f.EVP_MAC_init, "EVP_MAC_init");
    library.resolve(f.EVP_MAC_update, "EVP_MAC_update");
    library.resolve(f.EVP_aes_256_ecb, "EVP_aes_256_ecb");
    library.resolve(f.EVP_sha1, "EVP_sha1");
    library.resolve(f.OPENSSL_cleanse, "OPENSSL_cleanse");
    // EVP_MAC_init reads its parameters up to an end element, so an array built with the function
    // below must finish with this one's result.
    library.resolve(f.OSSL_PARAM_construct_end, "OSSL_PARAM_construct_end");
    library.resolve(f.OSSL_PARAM_construct_utf8_string, "OSSL_PARAM_construct_utf8_string");
    library.resolve(f.PKCS5_PBKDF2_HMAC, "PKCS5_PBKDF2_HMAC");
    library.resolve(f.RAND_bytes, "RAND_bytes");
    return f;
  });
}

}  // namespace tav::zip
