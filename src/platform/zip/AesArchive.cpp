#include "zip/AesArchive.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

#include "core/PlainFile.h"
#include "zip/Libraries.h"

namespace tav::zip {

namespace {

constexpr int kKeyBytes = 32;  // AES-256
constexpr int kSaltBytes = 16;
constexpr int kVerifierBytes = 2;
constexpr int kMacBytes = 10;
constexpr int kRounds = 1000;
constexpr int kBlock = 16;
// Keystream made per call of the cipher: enough blocks for the AES instructions to run several
// side by side, few enough to stay in the processor's cache.
constexpr int kBlocksAtOnce = 4096;
// Contents read, encrypted and written a piece at a time.
constexpr qint64 kPiece = qint64(1) << 20;
constexpr std::uint32_t kMax32 = 0xffffffffu;

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

struct CipherFree {
  void operator()(EVP_CIPHER_CTX* c) const { libcrypto().EVP_CIPHER_CTX_free(c); }
};
struct MacFree {
  void operator()(EVP_MAC* m) const { libcrypto().EVP_MAC_free(m); }
};
struct MacCtxFree {
  void operator()(EVP_MAC_CTX* c) const { libcrypto().EVP_MAC_CTX_free(c); }
};

// data ^= key, eight bytes at a time.
void xorInto(unsigned char* data, const unsigned char* key, std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t d, k;
    std::memcpy(&d, data + i, 8);
    std::memcpy(&k, key + i, 8);
    d ^= k;
    std::memcpy(data + i, &d, 8);
  }
  for (; i < n; ++i) data[i] ^= key[i];
}

// Encrypts in WinZip's AES counter mode and keeps the authentication code of what it wrote.
class Encryptor {
 public:
  Encryptor(const QByteArray& password, const QString& archive)
      : crypto_(libcrypto()), archive_(archive) {
    if (crypto_.RAND_bytes(salt_.data(), kSaltBytes) != 1) fail();
    std::array<unsigned char, 2 * kKeyBytes + kVerifierBytes> keys{};
    if (crypto_.PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()), salt_.data(),
                                  kSaltBytes, kRounds, crypto_.EVP_sha1(), int(keys.size()),
                                  keys.data()) != 1)
      fail();
    std::memcpy(verifier_.data(), keys.data() + 2 * kKeyBytes, kVerifierBytes);
    // Counter mode built on single blocks: OpenSSL's own counter counts the other way round
    // (big-endian, over the whole block).
    aes_.reset(crypto_.EVP_CIPHER_CTX_new());
    if (!aes_ ||
        crypto_.EVP_EncryptInit_ex(aes_.get(), crypto_.EVP_aes_256_ecb(), nullptr, keys.data(),
                                   nullptr) != 1 ||
        crypto_.EVP_CIPHER_CTX_set_padding(aes_.get(), 0) != 1)
      fail();
    mac_.reset(crypto_.EVP_MAC_fetch(nullptr, "HMAC", nullptr));
    if (mac_) macCtx_.reset(crypto_.EVP_MAC_CTX_new(mac_.get()));
    char digest[] = "SHA1";
    const OSSL_PARAM params[] = {
        crypto_.OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
        crypto_.OSSL_PARAM_construct_end()};
    if (!macCtx_ ||
        crypto_.EVP_MAC_init(macCtx_.get(), keys.data() + kKeyBytes, kKeyBytes, params) != 1)
      fail();
    crypto_.OPENSSL_cleanse(keys.data(), keys.size());
  }

  const std::array<unsigned char, kSaltBytes>& salt() const { return salt_; }
  const std::array<unsigned char, kVerifierBytes>& verifier() const { return verifier_; }

  // Encrypts `n` bytes at `data` in place; any length, continuing where the last call stopped.
  void encrypt(char* data, qint64 n) {
    auto* p = reinterpret_cast<unsigned char*>(data);
    for (qint64 done = 0; done < n;) {
      if (used_ == keystream_.size()) refill();
      const qint64 take = std::min<qint64>(n - done, qint64(keystream_.size() - used_));
      xorInto(p + done, keystream_.data() + used_, std::size_t(take));
      used_ += std::size_t(take);
      done += take;
    }
    if (crypto_.EVP_MAC_update(macCtx_.get(), p, std::size_t(n)) != 1) fail();
  }

  // The authentication code of everything encrypted.
  std::array<unsigned char, kMacBytes> code() {
    unsigned char full[EVP_MAX_MD_SIZE];
    std::size_t length = 0;
    if (crypto_.EVP_MAC_final(macCtx_.get(), full, &length, sizeof full) != 1 || length < kMacBytes)
      fail();
    std::array<unsigned char, kMacBytes> out{};
    std::memcpy(out.data(), full, kMacBytes);
    return out;
  }

 private:
  // The next kBlocksAtOnce blocks of keystream: the counters, as WinZip numbers them, encrypted.
  void refill() {
    std::memset(counters_.data(), 0, counters_.size());
    for (int b = 0; b < kBlocksAtOnce; ++b) {
      ++counter_;
      for (int i = 0; i < 8; ++i)
        counters_[std::size_t(b * kBlock + i)] = static_cast<unsigned char>(counter_ >> (8 * i));
    }
    int length = 0;
    if (crypto_.EVP_EncryptUpdate(aes_.get(), keystream_.data(), &length, counters_.data(),
                                  int(counters_.size())) != 1 ||
        length != int(keystream_.size()))
      fail();
    used_ = 0;
  }

  [[noreturn]] void fail() const {
    throw ZipError(QStringLiteral("No se puede cifrar la copia %1.").arg(native(archive_)));
  }

  const LibCrypto& crypto_;
  QString archive_;
  std::array<unsigned char, kSaltBytes> salt_{};
  std::array<unsigned char, kVerifierBytes> verifier_{};
  std::unique_ptr<EVP_CIPHER_CTX, CipherFree> aes_;
  std::unique_ptr<EVP_MAC, MacFree> mac_;
  std::unique_ptr<EVP_MAC_CTX, MacCtxFree> macCtx_;
  std::uint64_t counter_ = 0;
  std::array<unsigned char, kBlocksAtOnce * kBlock> counters_{};
  std::array<unsigned char, kBlocksAtOnce * kBlock> keystream_{};
  std::size_t used_ = kBlocksAtOnce * kBlock;
};

void put16(QByteArray& b, std::uint32_t v) {
  b.append(char(v & 0xff));
  b.append(char((v >> 8) & 0xff));
}
void put32(QByteArray& b, std::uint32_t v) {
  put16(b, v & 0xffff);
  put16(b, v >> 16);
}
void put64(QByteArray& b, std::uint64_t v) {
  put32(b, std::uint32_t(v & kMax32));
  put32(b, std::uint32_t(v >> 32));
}
std::uint32_t fit32(std::uint64_t v, bool zip64) { return zip64 ? kMax32 : std::uint32_t(v); }

constexpr std::uint16_t kMethodAes = 99;
constexpr std::uint16_t kVersionNeeded = 51;             // AES encryption
constexpr std::uint16_t kVersionMadeBy = (3 << 8) | 63;  // Unix, format 6.3
constexpr std::uint16_t kFlagEncrypted = 1;

// What the local header and the central directory say of the entry.
struct Header {
  std::uint16_t time = 0, date = 0;
  std::uint32_t crc = 0;
  std::uint64_t size = 0, stored = 0;
  bool zip64 = false;
};

// The extra fields: the sizes when they take zip64's, then WinZip's AES field.
QByteArray extraFields(const Header& h) {
  QByteArray e;
  if (h.zip64) {
    put16(e, 0x0001);
    put16(e, 16);
    put64(e, h.size);
    put64(e, h.stored);
  }
  put16(e, 0x9901);
  put16(e, 7);
  put16(e, 2);  // AE-2
  e.append("AE", 2);
  e.append(char(3));  // AES-256
  put16(e, 0);        // the contents are stored
  return e;
}

// The fields the local header and the central directory share, from "version needed" to the
// lengths of the name and the extra fields.
void sharedFields(QByteArray& b, const Header& h, const QByteArray& name, const QByteArray& extra) {
  put16(b, kVersionNeeded);
  put16(b, kFlagEncrypted);
  put16(b, kMethodAes);
  put16(b, h.time);
  put16(b, h.date);
  put32(b, h.crc);
  put32(b, fit32(h.stored, h.zip64));
  put32(b, fit32(h.size, h.zip64));
  put16(b, std::uint32_t(name.size()));
  put16(b, std::uint32_t(extra.size()));
}

QByteArray localHeader(const Header& h, const QByteArray& name) {
  const QByteArray extra = extraFields(h);
  QByteArray b;
  put32(b, 0x04034b50);
  sharedFields(b, h, name, extra);
  return b + name + extra;
}

// The central directory of the one entry, at offset 0, and the end records after it at
// `offset`.
QByteArray directory(const Header& h, const QByteArray& name, const AesEntry& entry,
                     std::uint64_t offset) {
  const QByteArray extra = extraFields(h);
  QByteArray b;
  put32(b, 0x02014b50);
  put16(b, kVersionMadeBy);
  sharedFields(b, h, name, extra);
  put16(b, std::uint32_t(entry.comment.size()));
  put16(b, 0);                             // disk
  put16(b, 0);                             // internal attributes
  put32(b, std::uint32_t(0100600) << 16);  // a plain file, its owner's alone
  put32(b, 0);                             // the local header's offset
  b += name + extra + entry.comment;
  const std::uint64_t size = std::uint64_t(b.size());
  const bool zip64 = h.zip64 || offset >= kMax32;
  if (zip64) {
    const std::uint64_t at = offset + size;
    put32(b, 0x06064b50);  // zip64 end of central directory
    put64(b, 44);
    put16(b, kVersionMadeBy);
    put16(b, kVersionNeeded);
    put32(b, 0);
    put32(b, 0);
    put64(b, 1);
    put64(b, 1);
    put64(b, size);
    put64(b, offset);
    put32(b, 0x07064b50);  // its locator
    put32(b, 0);
    put64(b, at);
    put32(b, 1);
  }
  put32(b, 0x06054b50);
  put16(b, 0);
  put16(b, 0);
  put16(b, 1);
  put16(b, 1);
  put32(b, std::uint32_t(size));
  put32(b, fit32(offset, zip64));
  put16(b, std::uint32_t(entry.archiveComment.size()));
  return b + entry.archiveComment;
}

void dosTime(Header& h, const QDateTime& t) {
  const QDate d = t.date();
  const QTime c = t.time();
  h.date = std::uint16_t(((std::max(d.year(), 1980) - 1980) << 9) | (d.month() << 5) | d.day());
  h.time = std::uint16_t((c.hour() << 11) | (c.minute() << 5) | (c.second() / 2));
}

}  // namespace

bool writeAt(int fd, const char* data, qint64 size, qint64 offset) {
  for (qint64 done = 0; done < size;) {
    const ssize_t n = ::pwrite(fd, data + done, size_t(size - done), off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

void writeAesArchive(const QString& archivePath, const QString& contentPath,
                     const QByteArray& password, const AesEntry& entry, const Progress& progress) {
  QFile in(contentPath);
  if (!in.open(QIODevice::ReadOnly))
    throw ZipError(
        QStringLiteral("No se puede leer %1: %2").arg(native(contentPath), in.errorString()));
  // Created owner-only; renamed into place once whole, so that a failure or a kill leaves any
  // earlier archive as it was.
  core::PlainFileReplacement out(archivePath, true);
  writeAesArchive(out.fd(), archivePath, in.handle(), password, entry, progress);
  out.commit();
}

void writeAesArchive(int archive, const QString& shown, int content, const QByteArray& password,
                     const AesEntry& entry, const Progress& progress) {
  const auto cannotWrite = [&](const QString& why) {
    return ZipError(QStringLiteral("No se puede escribir la copia %1: %2").arg(native(shown), why));
  };
  const auto systemText = [] { return QString::fromLocal8Bit(std::strerror(errno)); };
  if (entry.name.size() > 0xffff || entry.comment.size() > 0xffff ||
      entry.archiveComment.size() > 0xffff)
    throw cannotWrite(QStringLiteral("un nombre o un comentario es demasiado largo."));
  struct stat st = {};
  if (::fstat(content, &st) != 0 || ::ftruncate(archive, 0) != 0) throw cannotWrite(systemText());
  const auto changed = [&] {
    return cannotWrite(QStringLiteral("lo que se cifraba ha cambiado mientras tanto."));
  };

  Encryptor cipher(password, shown);
  Header h;
  h.size = std::uint64_t(st.st_size);
  h.stored = kSaltBytes + kVerifierBytes + h.size + kMacBytes;
  h.zip64 = entry.zip64 || h.stored >= kMax32;
  dosTime(h, QDateTime::currentDateTime());
  // WinZip leaves the CRC of an AE-2 entry at 0, but libzip 1.7 checks it on any entry of 20
  // bytes or more: the real one goes in, once the contents are read.
  const QByteArray local = localHeader(h, entry.name);
  qint64 at = 0;
  const auto write = [&](const char* data, qint64 n) {
    if (!writeAt(archive, data, n, at)) throw cannotWrite(systemText());
    at += n;
  };
  write(local.constData(), local.size());
  write(reinterpret_cast<const char*>(cipher.salt().data()), kSaltBytes);
  write(reinterpret_cast<const char*>(cipher.verifier().data()), kVerifierBytes);
  QByteArray piece(kPiece, Qt::Uninitialized);
  uLong crc = crc32(0L, Z_NULL, 0);
  std::uint64_t done = 0;
  for (;;) {
    const ssize_t n = ::pread(content, piece.data(), size_t(kPiece), off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw cannotWrite(systemText());
    if (n == 0) break;
    done += std::uint64_t(n);
    if (done > h.size) throw changed();
    crc = crc32(crc, reinterpret_cast<const Bytef*>(piece.constData()), uInt(n));
    cipher.encrypt(piece.data(), n);
    write(piece.constData(), n);
    if (progress) progress(double(done) / double(h.size), QString());
  }
  if (done != h.size) throw changed();
  const auto code = cipher.code();
  write(reinterpret_cast<const char*>(code.data()), kMacBytes);
  h.crc = std::uint32_t(crc);
  const QByteArray end = directory(h, entry.name, entry, std::uint64_t(local.size()) + h.stored);
  write(end.constData(), end.size());
  const QByteArray header = localHeader(h, entry.name);  // now with the CRC
  if (!writeAt(archive, header.constData(), header.size(), 0)) throw cannotWrite(systemText());
  if (progress) progress(1.0, QString());
}

}  // namespace tav::zip
