#include "zip/ZipArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include "core/PlainFile.h"
#include "core/PlainFolder.h"
#include "core/PrivateFiles.h"
#include "zip/AesArchive.h"
#include "zip/Libraries.h"

namespace tav::zip {

namespace {

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

QString libzipText(zip_error_t* error) {
  return QString::fromLocal8Bit(libzip().error_strerror(error));
}

QString codeText(int code) {
  zip_error_t error;
  libzip().error_init_with_code(&error, code);
  const QString text = libzipText(&error);
  libzip().error_fini(&error);
  return text;
}

bool isPasswordCode(int code) { return code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD; }

[[noreturn]] void throwEntryError(const QString& archive, const QString& entry, int code,
                                  const QString& text) {
  if (isPasswordCode(code))
    throw ZipPasswordError(
        code == ZIP_ER_NOPASSWD
            ? QStringLiteral("La copia %1 está cifrada: hace falta su contraseña.").arg(native(archive))
            : QStringLiteral("La contraseña no es la de la copia %1.").arg(native(archive)));
  throw ZipError(QStringLiteral("No se puede leer %1 de la copia %2: %3")
                     .arg(entry, native(archive), text));
}

struct ProgressState {
  const Progress* progress;
};

void onProgress(zip_t*, double done, void* state) {
  const auto* s = static_cast<ProgressState*>(state);
  if (*s->progress) (*s->progress)(done, QString());
}

constexpr qint64 kBlock = 1 << 16;

// An encrypted backup is a plain archive of the files held, encrypted whole, as the one entry of
// the archive, stored under this name with this comment.
const QString kSealedEntry = QStringLiteral("CONTENIDO.ZIP");
const char* const kSealedComment = "Copia cifrada: el archivo de la copia, entero";
// Up to this size the archive within is read into memory; a larger one goes through a file.
constexpr std::uint64_t kInMemory = std::uint64_t(256) << 20;

// Whether the attributes the archive keeps for an entry say it is a plain file. Unix archivers
// keep the file's mode in the high half (a link or a folder has its own type there), DOS and
// Windows ones the attribute bits in the low byte (folder 0x10, reparse point 0x400). Other
// systems' attributes, and none at all, say nothing against it.
bool regularEntry(const QString& name, zip_uint8_t system, zip_uint32_t attributes) {
  if (name.endsWith(u'/') || name.endsWith(u'\\')) return false;
  const zip_uint32_t mode = attributes >> 16;
  if (system == ZIP_OPSYS_UNIX && mode != 0 && (mode & S_IFMT) != S_IFREG) return false;
  if (system == ZIP_OPSYS_DOS || system == ZIP_OPSYS_WINDOWS_NTFS || system == ZIP_OPSYS_VFAT ||
      system == ZIP_OPSYS_UNIX)
    return (attributes & 0x410) == 0;
  return true;
}

}  // namespace

bool isPlainFileName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  for (const QChar c : name)
    if (c == u'/' || c == u'\\' || c == u':' || c == u'\0') return false;
  return true;
}

bool isCompressedFormat(const QString& name) {
  static const QStringList kSuffixes = {
      QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".png"), QStringLiteral(".gif"),
      QStringLiteral(".zip"), QStringLiteral(".gz"),   QStringLiteral(".7z"),  QStringLiteral(".pdf")};
  for (const QString& s : kSuffixes)
    if (name.endsWith(s, Qt::CaseInsensitive)) return true;
  return false;
}

bool aesSupported() { return libzip().encryption_method_supported(ZIP_EM_AES_256, 1) != 0; }

namespace {

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Opens a file to be archived or checked against an archive: the plain file at its name (in its
// folder held open, when it has one), never a link followed nor a pipe waited on (the folders
// backed up are written by every workstation), and only when it has no other name: a hard link
// planted at the name may be any file of the same disk, one of the owner's alone included.
// Returns the descriptor and what it says of the file in `st`, or -1 with the Spanish text of
// the failure in `what`.
int openSource(const SourceFile& f, QString& what, struct stat& st) {
  int error = 0;
  const int fd = f.folder ? f.folder->openFile(f.name, O_RDONLY, 0, error)
                          : core::openPlainFile(QFile::encodeName(f.path), O_RDONLY, 0, error);
  if (fd < 0) {
    what = core::isNotAPlainFile(error)
               ? core::notAPlainFileMessage(f.path)
               : QStringLiteral("No se puede leer %1: %2").arg(native(f.path), systemText(error));
    return -1;
  }
  if (::fstat(fd, &st) != 0) {
    what = QStringLiteral("No se puede leer %1: %2").arg(native(f.path), systemText(errno));
  } else if (st.st_nlink > 1) {
    what = QStringLiteral(
               "No se copia %1: tiene también otro nombre (es un enlace duro) y puede ser "
               "cualquier fichero del disco.")
               .arg(native(f.path));
  } else {
    return fd;
  }
  ::close(fd);
  return -1;
}

int openSource(const SourceFile& f, struct stat& st) {
  QString what;
  const int fd = openSource(f, what, st);
  if (fd < 0) throw ZipError(what);
  return fd;
}

// The CRC-32 of the open file `fd` read to its end (`path` names it), the file then closed.
std::uint32_t crcOf(int fd, const QString& path) {
  uLong crc = crc32(0L, Z_NULL, 0);
  QByteArray buffer(kBlock, Qt::Uninitialized);
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), kBlock);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      throw ZipError(
          QStringLiteral("No se puede leer %1: %2").arg(native(path), systemText(error)));
    }
    if (n == 0) break;
    crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.constData()), static_cast<uInt>(n));
  }
  ::close(fd);
  return static_cast<std::uint32_t>(crc);
}

// A file libzip reads when it comes to it while writing the archive (one open at a time, however
// many files), through openSource. Its size and date are those of the file when it was added,
// and no more than that size is read of it.
struct SourceState {
  SourceFile file;
  zip_uint64_t size = 0;
  time_t mtime = 0;
  zip_uint64_t left = 0;  // what may still be read
  int fd = -1;
  zip_error_t error;
  QString* failure;  // the text of a file that could not be opened, for the writer to throw
};

zip_int64_t readSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* s = static_cast<SourceState*>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN: {
      struct stat st = {};
      s->fd = openSource(s->file, *s->failure, st);
      s->left = s->size;
      if (s->fd >= 0) return 0;
      libzip().error_set(&s->error, ZIP_ER_OPEN, 0);
      return -1;
    }
    case ZIP_SOURCE_READ:
      for (;;) {
        const ssize_t n = ::read(s->fd, data, size_t(std::min(length, s->left)));
        if (n >= 0) s->left -= zip_uint64_t(n);
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        libzip().error_set(&s->error, ZIP_ER_READ, errno);
        return -1;
      }
    case ZIP_SOURCE_CLOSE:
      ::close(s->fd);
      s->fd = -1;
      return 0;
    case ZIP_SOURCE_STAT: {
      if (length < sizeof(zip_stat_t)) {
        libzip().error_set(&s->error, ZIP_ER_INVAL, 0);
        return -1;
      }
      auto* st = static_cast<zip_stat_t*>(data);
      st->size = s->size;
      st->mtime = s->mtime;
      st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return libzip().error_to_data(&s->error, data, length);
    case ZIP_SOURCE_FREE:
      if (s->fd >= 0) ::close(s->fd);
      libzip().error_fini(&s->error);
      delete s;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return ZIP_SOURCE_SUPPORTS_READABLE;
    default:
      libzip().error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

// The archive's own file, read and written by libzip through a descriptor (a copy of the
// caller's, closed with the source) at places of its own: the archive is never opened by a path,
// so whatever is at its name or its folder's meanwhile is never where it goes.
struct ArchiveFile {
  int fd = -1;
  bool writable = false;
  zip_uint64_t readAt = 0, writtenAt = 0;
  zip_error_t error;
};

zip_int64_t archiveFailure(ArchiveFile* a, int code, int system = 0) {
  libzip().error_set(&a->error, code, system);
  return -1;
}

// Where a seek (`data`, as libzip gives it) leads from `at` in a file of `size` bytes; false when
// it leads before the start or the arguments are not a seek's.
bool seekTo(const void* data, zip_uint64_t length, zip_uint64_t at, zip_uint64_t size,
            zip_uint64_t& to) {
  if (length < sizeof(zip_source_args_seek_t)) return false;
  const auto* seek = static_cast<const zip_source_args_seek_t*>(data);
  zip_int64_t from = 0;
  switch (seek->whence) {
    case SEEK_SET:
      break;
    case SEEK_CUR:
      from = zip_int64_t(at);
      break;
    case SEEK_END:
      from = zip_int64_t(size);
      break;
    default:
      return false;
  }
  if (from + seek->offset < 0) return false;
  to = zip_uint64_t(from + seek->offset);
  return true;
}

zip_int64_t archiveFile(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* a = static_cast<ArchiveFile*>(state);
  struct stat st = {};
  switch (command) {
    case ZIP_SOURCE_OPEN:
      a->readAt = 0;
      return 0;
    case ZIP_SOURCE_READ:
      for (;;) {
        const ssize_t n = ::pread(a->fd, data, size_t(length), off_t(a->readAt));
        if (n >= 0) a->readAt += zip_uint64_t(n);
        if (n >= 0) return n;
        if (errno != EINTR) return archiveFailure(a, ZIP_ER_READ, errno);
      }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_COMMIT_WRITE:  // flushed by whoever puts the file at its name
      return 0;
    case ZIP_SOURCE_STAT: {
      if (length < sizeof(zip_stat_t)) return archiveFailure(a, ZIP_ER_INVAL);
      if (::fstat(a->fd, &st) != 0) return archiveFailure(a, ZIP_ER_READ, errno);
      auto* out = static_cast<zip_stat_t*>(data);
      out->size = zip_uint64_t(st.st_size);
      out->mtime = st.st_mtime;
      out->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_SEEK:
      if (::fstat(a->fd, &st) != 0) return archiveFailure(a, ZIP_ER_SEEK, errno);
      if (!seekTo(data, length, a->readAt, zip_uint64_t(st.st_size), a->readAt))
        return archiveFailure(a, ZIP_ER_INVAL);
      return 0;
    case ZIP_SOURCE_TELL:
      return zip_int64_t(a->readAt);
    case ZIP_SOURCE_BEGIN_WRITE:
    case ZIP_SOURCE_ROLLBACK_WRITE:
    case ZIP_SOURCE_REMOVE:
      // The archive is written from its start; one given up, or with no entries (libzip then
      // removes the file), leaves the file empty: the file itself is its owner's to remove.
      if (::ftruncate(a->fd, 0) != 0) return archiveFailure(a, ZIP_ER_WRITE, errno);
      a->writtenAt = 0;
      return 0;
    case ZIP_SOURCE_WRITE:
      if (!writeAt(a->fd, static_cast<const char*>(data), qint64(length), qint64(a->writtenAt)))
        return archiveFailure(a, ZIP_ER_WRITE, errno);
      a->writtenAt += length;
      return zip_int64_t(length);
    case ZIP_SOURCE_SEEK_WRITE:
      if (::fstat(a->fd, &st) != 0) return archiveFailure(a, ZIP_ER_SEEK, errno);
      if (!seekTo(data, length, a->writtenAt, zip_uint64_t(st.st_size), a->writtenAt))
        return archiveFailure(a, ZIP_ER_INVAL);
      return 0;
    case ZIP_SOURCE_TELL_WRITE:
      return zip_int64_t(a->writtenAt);
    case ZIP_SOURCE_ERROR:
      return libzip().error_to_data(&a->error, data, length);
    case ZIP_SOURCE_FREE:
      ::close(a->fd);
      libzip().error_fini(&a->error);
      delete a;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return a->writable ? ZIP_SOURCE_SUPPORTS_WRITABLE : ZIP_SOURCE_SUPPORTS_SEEKABLE;
    default:
      return archiveFailure(a, ZIP_ER_OPNOTSUPP);
  }
}

// The archive in the open file `fd`, opened by libzip with `flags` through archiveFile. Throws
// ZipError naming it as `shown`.
zip_t* openDescriptor(int fd, int flags, const QString& shown) {
  const bool writing = (flags & ZIP_RDONLY) == 0;
  const auto cannot = [&](const QString& why) {
    return ZipError((writing ? QStringLiteral("No se puede crear la copia %1: %2")
                             : QStringLiteral("No se puede abrir la copia %1: %2"))
                        .arg(native(shown), why));
  };
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) throw cannot(systemText(errno));
  auto* file = new ArchiveFile{copy, writing, 0, 0, {}};
  libzip().error_init(&file->error);
  zip_error_t error;
  libzip().error_init(&error);
  zip_source_t* source = libzip().source_function_create(&archiveFile, file, &error);
  if (!source) {
    ::close(copy);
    libzip().error_fini(&file->error);
    delete file;
  }
  zip_t* za = source ? libzip().open_from_source(source, flags, &error) : nullptr;
  if (!za) {
    if (source) libzip().source_free(source);  // frees `file` too
    const QString text = libzipText(&error);
    libzip().error_fini(&error);
    throw cannot(text);
  }
  libzip().error_fini(&error);
  return za;
}

// Writes `files` as the entries of a new archive into the open file `fd`, each encrypted under
// `password` when it is not empty; `entryComment`, when given, is the comment of every entry.
void writeEntries(int fd, const QString& shown, const QList<SourceFile>& files,
                  const QString& archiveComment, const QByteArray& password,
                  const Progress& progress, const char* entryComment = nullptr) {
  zip_t* za = openDescriptor(fd, ZIP_CREATE | ZIP_TRUNCATE, shown);
  QString failure;  // set by a source that cannot be opened when libzip reads it
  auto fail = [&](const QString& what) {
    const QString text = libzipText(libzip().get_error(za));
    libzip().discard(za);  // frees the sources: nothing refers to `failure` after this
    if (!failure.isEmpty()) throw ZipError(failure);
    throw ZipError(QStringLiteral("%1: %2").arg(what, text));
  };
  for (const SourceFile& f : files) {
    if (!isPlainFileName(f.name))
      fail(QStringLiteral("Nombre no válido en la copia: %1").arg(f.name));
    // Looked at now, so that a file that is not there or is not a plain file stops the archive
    // with its own name before libzip writes anything.
    struct stat st = {};
    const int opened = openSource(f, failure, st);
    if (opened < 0) fail(QStringLiteral("No se puede leer %1").arg(native(f.path)));
    ::close(opened);
    zip_uint64_t size = zip_uint64_t(st.st_size);
    if (f.size >= 0) size = std::min(size, zip_uint64_t(f.size));
    auto* state = new SourceState{f, size, st.st_mtime, 0, -1, {}, &failure};
    libzip().error_init(&state->error);
    zip_source_t* source = libzip().source_function(za, &readSource, state);
    if (!source) {
      libzip().error_fini(&state->error);
      delete state;
      fail(QStringLiteral("No se puede leer %1").arg(native(f.path)));
    }
    const zip_int64_t index = libzip().file_add(za, f.name.toUtf8().constData(), source,
                                                ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      libzip().source_free(source);
      fail(QStringLiteral("No se puede añadir %1 a la copia").arg(native(f.path)));
    }
    // Deflating what is already compressed costs time and gains nothing. Others are deflated at
    // zlib's usual level 6: libzip's own default (9) takes twice as long for a few per cent.
    const bool store = isCompressedFormat(f.name);
    if (libzip().set_file_compression(za, static_cast<zip_uint64_t>(index),
                                      store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, store ? 0 : 6) < 0)
      fail(QStringLiteral("No se puede añadir %1 a la copia").arg(native(f.path)));
    if (!password.isEmpty() &&
        libzip().file_set_encryption(za, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256,
                                     password.constData()) < 0)
      fail(QStringLiteral("No se puede cifrar %1").arg(f.name));
    if (entryComment &&
        libzip().file_set_comment(za, static_cast<zip_uint64_t>(index), entryComment,
                                  static_cast<zip_uint16_t>(qstrlen(entryComment)), 0) < 0)
      fail(QStringLiteral("No se puede añadir %1 a la copia").arg(native(f.path)));
  }
  const QByteArray comment = archiveComment.toUtf8();
  if (libzip().set_archive_comment(za, comment.isEmpty() ? nullptr : comment.constData(),
                                   static_cast<zip_uint16_t>(comment.size())) < 0)
    fail(QStringLiteral("No se puede poner el comentario de la copia"));
  ProgressState state{&progress};
  if (progress &&
      libzip().register_progress_callback_with_state(za, 0.01, &onProgress, nullptr, &state) < 0)
    fail(QStringLiteral("No se puede seguir el avance de la copia"));
  // An archive with no entries is not written by libzip at all (it empties the file): the empty
  // archive is wanted.
  if (libzip().close(za) < 0)
    fail(QStringLiteral("No se puede escribir la copia %1").arg(native(shown)));
  if (files.isEmpty()) {
    // The end-of-central-directory record alone, with the comment.
    QByteArray eocd("PK\x05\x06", 4);
    eocd.append(16, '\0');
    eocd.append(static_cast<char>(comment.size() & 0xff));
    eocd.append(static_cast<char>((comment.size() >> 8) & 0xff));
    eocd.append(comment);
    if (::ftruncate(fd, 0) != 0 || !writeAt(fd, eocd.constData(), eocd.size(), 0))
      throw ZipError(QStringLiteral("No se puede escribir la copia %1: %2")
                         .arg(native(shown), systemText(errno)));
  }
}

}  // namespace

void writeArchive(const QString& archivePath, const QList<SourceFile>& files,
                  const WriteOptions& options) {
  const bool encrypted = !options.password.isEmpty();
  // Written beside its name and renamed over it once whole; an encrypted one, like its plain
  // archive within, readable by its owner alone.
  core::PlainFileReplacement archive(archivePath, encrypted);
  std::optional<core::PlainFileReplacement> inner;
  if (encrypted) inner.emplace(archivePath, true);
  writeArchive(archive.fd(), archivePath, files, options, inner ? inner->fd() : -1);
  inner.reset();
  archive.commit();
}

std::uint64_t writeArchive(int fd, const QString& shown, const QList<SourceFile>& files,
                           const WriteOptions& options, int scratch) {
  if (options.password.isEmpty()) {
    writeEntries(fd, shown, files, options.comment, {}, options.progress);
  } else {
    if (!aesSupported())
      throw ZipError(QStringLiteral("Esta instalación no puede cifrar copias (AES-256)."));
    if (scratch < 0)
      throw ZipError(QStringLiteral("No se puede crear la copia %1: falta dónde escribirla antes "
                                    "de cifrarla.")
                         .arg(native(shown)));
    // The files go into a plain archive first, which the archive then holds as its one
    // encrypted entry: the key is derived from the password once for the archive, where an entry
    // of its own for each file would derive it once per file (a thousand times for a year with
    // its photographs), and again for each when the archive is read back.
    const auto part = [&](double from, double to) -> Progress {
      if (!options.progress) return {};
      return [&options, from, to](double done, const QString& name) {
        options.progress(from + (to - from) * done, name);
      };
    };
    writeEntries(scratch, shown, files, options.comment, {}, part(0.0, 0.9));
    // The archive within is stored as it is: its files are compressed already.
    writeAesArchive(fd, shown, scratch, options.password.toUtf8(),
                    {kSealedEntry.toUtf8(), kSealedComment, options.comment.toUtf8()},
                    part(0.9, 1.0));
  }
  struct stat st = {};
  if (::fstat(fd, &st) != 0)
    throw ZipError(
        QStringLiteral("No se puede leer la copia %1: %2").arg(native(shown), systemText(errno)));
  return std::uint64_t(st.st_size);
}

namespace {

// Reads entry `index` whole, handing each block to `sink`.
void readEntry(zip_t* za, const QString& archive, zip_uint64_t index, const QString& name,
               const QByteArray& password, const std::function<void(const char*, qint64)>& sink) {
  // An entry whose cipher or compression libzip does not know is refused before it is opened:
  // opening one with a password leaks what libzip set up for it, and could not read it anyway.
  zip_stat_t st;
  libzip().stat_init(&st);
  if (libzip().stat_index(za, index, 0, &st) < 0) {
    zip_error_t* e = libzip().get_error(za);
    throwEntryError(archive, name, libzip().error_code_zip(e), libzipText(e));
  }
  if (((st.valid & ZIP_STAT_ENCRYPTION_METHOD) &&
       !libzip().encryption_method_supported(st.encryption_method, 0)) ||
      ((st.valid & ZIP_STAT_COMP_METHOD) &&
       !libzip().compression_method_supported(st.comp_method, 0)))
    throw ZipError(QStringLiteral("No se puede leer %1 de la copia %2: está comprimido o cifrado "
                                  "de una forma que este programa no conoce.")
                       .arg(name, native(archive)));
  zip_file_t* zf = libzip().fopen_index_encrypted(
      za, index, 0, password.isEmpty() ? nullptr : password.constData());
  if (!zf) {
    zip_error_t* e = libzip().get_error(za);
    const int code = libzip().error_code_zip(e);
    throwEntryError(archive, name, code, libzipText(e));
  }
  QByteArray buffer(kBlock, Qt::Uninitialized);
  for (;;) {
    const zip_int64_t n = libzip().fread(zf, buffer.data(), kBlock);
    if (n < 0) {
      zip_error_t* e = libzip().file_get_error(zf);
      const int code = libzip().error_code_zip(e);
      const QString text = libzipText(e);
      libzip().fclose(zf);
      throwEntryError(archive, name, code, text);
    }
    if (n == 0) break;
    try {
      sink(buffer.constData(), n);
    } catch (...) {
      libzip().fclose(zf);
      throw;
    }
  }
  const int closed = libzip().fclose(zf);
  if (closed != 0) throwEntryError(archive, name, closed, codeText(closed));
}

}  // namespace

namespace {

zip_t* openArchive(const QString& file, const QString& shown) {
  int code = 0;
  zip_t* za = libzip().open(QFile::encodeName(file).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!za)
    throw ZipError(code == ZIP_ER_NOENT
                       ? QStringLiteral("No existe la copia %1").arg(native(shown))
                       : QStringLiteral("No se puede abrir la copia %1: %2")
                             .arg(native(shown), codeText(code)));
  return za;
}

QList<EntryInfo> listEntries(zip_t* za, const QString& shown) {
  QList<EntryInfo> entries;
  const zip_int64_t n = libzip().get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    libzip().stat_init(&st);
    if (libzip().stat_index(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS, &st) < 0)
      throw ZipError(QStringLiteral("No se puede leer la copia %1: %2")
                         .arg(native(shown), libzipText(libzip().get_error(za))));
    EntryInfo e;
    e.name = QString::fromUtf8(st.name);
    e.size = st.size;
    e.crc = st.crc;
    e.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (libzip().file_get_external_attributes(za, static_cast<zip_uint64_t>(i), 0, &system,
                                              &attributes) == 0)
      e.regular = regularEntry(e.name, system, attributes);
    else
      e.regular = regularEntry(e.name, ZIP_OPSYS_DEFAULT, 0);
    entries << e;
  }
  return entries;
}

// Whether the archive is an encrypted backup held whole: one entry, stored and encrypted, of the
// name and comment writeArchive gives it. Anything else is read entry by entry as it is.
bool isSealed(zip_t* za, const QList<EntryInfo>& entries) {
  if (entries.size() != 1 || entries[0].name != kSealedEntry || !entries[0].encrypted) return false;
  zip_stat_t st;
  libzip().stat_init(&st);
  if (libzip().stat_index(za, 0, 0, &st) < 0 || !(st.valid & ZIP_STAT_COMP_METHOD) ||
      st.comp_method != ZIP_CM_STORE)
    return false;
  zip_uint32_t length = 0;
  const char* comment = libzip().file_get_comment(za, 0, &length, ZIP_FL_ENC_RAW);
  return comment && QByteArray(comment, qsizetype(length)) == kSealedComment;
}

}  // namespace

struct ZipReader::Impl {
  zip_t* za = nullptr;
  QString comment;
  // The archive is an encrypted backup held whole (see writeArchive): `bytes` or `file` hold the
  // archive within, decrypted, while the reader lives; without the password `locked` stays true
  // and its contents cannot be read.
  bool sealed = false;
  bool locked = false;
  QByteArray bytes;
  std::unique_ptr<QTemporaryFile> file;
  ~Impl() {
    if (za) libzip().discard(za);
  }
};

ZipReader::ZipReader(const QString& archivePath, const QString& password)
    : path_(archivePath), impl_(std::make_unique<Impl>()) {
  impl_->za = openArchive(archivePath, archivePath);
  open(password, std::uint64_t(QFileInfo(archivePath).size()));
}

ZipReader::ZipReader(int fd, const QString& shown, const QString& password)
    : path_(shown), impl_(std::make_unique<Impl>()) {
  impl_->za = openDescriptor(fd, ZIP_RDONLY | ZIP_CHECKCONS, shown);
  struct stat st = {};
  open(password, ::fstat(fd, &st) == 0 ? std::uint64_t(st.st_size) : 0);
}

void ZipReader::open(const QString& password, std::uint64_t bytes) {
  const QString& archivePath = path_;
  int length = 0;
  const char* c = libzip().get_archive_comment(impl_->za, &length, ZIP_FL_ENC_GUESS);
  impl_->comment = c ? QString::fromUtf8(c, length) : QString();
  entries_ = listEntries(impl_->za, archivePath);
  impl_->sealed = isSealed(impl_->za, entries_);
  if (!impl_->sealed) return;
  if (password.isEmpty()) {
    impl_->locked = true;
    return;
  }
  // Decrypted into memory, never past the size the entry declares (which a stored entry cannot
  // exceed in the archive itself); a larger archive into a file of the user's alone, removed
  // with the reader.
  const std::uint64_t declared = entries_[0].size;
  const bool inMemory = declared <= kInMemory;
  if (!inMemory) {
    impl_->file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/copia-XXXXXX"));
    if (!impl_->file->open())
      throw ZipError(QStringLiteral("No se puede leer la copia %1: %2")
                         .arg(native(archivePath), impl_->file->errorString()));
  } else {
    // A stored entry is no larger than the archive, whatever its header says.
    impl_->bytes.reserve(qsizetype(std::min(declared, bytes)));
  }
  std::uint64_t written = 0;
  readEntry(impl_->za, archivePath, 0, kSealedEntry, password.toUtf8(),
            [&](const char* data, qint64 n) {
              written += static_cast<std::uint64_t>(n);
              if (written > declared)
                throw ZipError(QStringLiteral("La copia %1 está dañada: %2 ocupa más de los %3 "
                                              "bytes que declara. No se ha recuperado nada.")
                                   .arg(native(archivePath), kSealedEntry)
                                   .arg(declared));
              if (inMemory)
                impl_->bytes.append(data, n);
              else if (impl_->file->write(data, n) != n)
                throw ZipError(QStringLiteral("No se puede leer la copia %1: %2")
                                   .arg(native(archivePath), impl_->file->errorString()));
            });
  libzip().discard(impl_->za);
  impl_->za = nullptr;
  if (inMemory) {
    zip_error_t error;
    libzip().error_init(&error);
    zip_source_t* source = libzip().source_buffer_create(
        impl_->bytes.constData(), zip_uint64_t(impl_->bytes.size()), 0, &error);
    if (source) {
      impl_->za = libzip().open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
      if (!impl_->za) libzip().source_free(source);
    }
    if (!impl_->za) {
      const QString text = libzipText(&error);
      libzip().error_fini(&error);
      throw ZipError(QStringLiteral("No se puede abrir la copia %1: %2").arg(native(archivePath), text));
    }
    libzip().error_fini(&error);
  } else {
    if (!impl_->file->flush())
      throw ZipError(QStringLiteral("No se puede leer la copia %1: %2")
                         .arg(native(archivePath), impl_->file->errorString()));
    impl_->za = openArchive(impl_->file->fileName(), archivePath);
  }
  entries_ = listEntries(impl_->za, archivePath);
}

ZipReader::~ZipReader() = default;

QString ZipReader::comment() const { return impl_->comment; }

void ZipReader::checkOpened() const {
  if (impl_->locked) throwEntryError(path_, kSealedEntry, ZIP_ER_NOPASSWD, {});
}

bool ZipReader::encrypted() const {
  if (impl_->sealed) return true;
  for (const EntryInfo& e : entries_)
    if (e.encrypted) return true;
  return false;
}

std::uint64_t ZipReader::declaredSize() const {
  std::uint64_t total = 0;
  for (const EntryInfo& e : entries_) total += e.size;  // each below 2^64 / 2^16 entries
  return total;
}

void ZipReader::checkFlat() const {
  checkOpened();
  QSet<QString> names;
  for (const EntryInfo& e : entries_) {
    if (!isPlainFileName(e.name))
      throw ZipError(QStringLiteral("La copia %1 contiene un nombre no permitido: \"%2\". No se "
                                    "ha recuperado nada.")
                         .arg(native(path_), e.name));
    if (!e.regular)
      throw ZipError(QStringLiteral("La copia %1 contiene un nombre no permitido: \"%2\" no es un "
                                    "fichero normal. No se ha recuperado nada.")
                         .arg(native(path_), e.name));
    if (names.contains(e.name.toUpper()))
      throw ZipError(QStringLiteral("La copia %1 contiene dos veces el fichero %2. No se ha "
                                    "recuperado nada.")
                         .arg(native(path_), e.name));
    names.insert(e.name.toUpper());
  }
}


QList<std::uint32_t> ZipReader::readCrcs(const QString& password, const Progress& progress) const {
  checkOpened();
  QList<std::uint32_t> crcs;
  const QByteArray pw = password.toUtf8();
  for (qsizetype i = 0; i < entries_.size(); ++i) {
    if (progress) progress(double(i) / double(entries_.size()), entries_[i].name);
    uLong crc = crc32(0L, Z_NULL, 0);
    readEntry(impl_->za, path_, static_cast<zip_uint64_t>(i), entries_[i].name, pw,
              [&](const char* data, qint64 n) {
                crc = crc32(crc, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(n));
              });
    crcs << static_cast<std::uint32_t>(crc);
  }
  if (progress) progress(1.0, QString());
  return crcs;
}

void ZipReader::verifyAgainst(const QList<SourceFile>& files, const QString& password,
                              const Progress& progress) const {
  checkOpened();
  if (entries_.size() != files.size())
    throw ZipError(QStringLiteral("La copia %1 tiene %2 ficheros en lugar de %3.")
                       .arg(native(path_))
                       .arg(entries_.size())
                       .arg(files.size()));
  const QList<std::uint32_t> crcs = readCrcs(password, progress);
  for (qsizetype i = 0; i < files.size(); ++i) {
    // libzip keeps the order in which the files were added.
    if (entries_[i].name != files[i].name)
      throw ZipError(QStringLiteral("La copia %1 no tiene %2 en su sitio.")
                         .arg(native(path_), files[i].name));
    const auto different = [&] {
      return ZipError(QStringLiteral("El fichero %1 de la copia %2 no coincide con el original.")
                          .arg(files[i].name, native(path_)));
    };
    struct stat st = {};
    const int fd = openSource(files[i], st);
    // A file of another size now is not read: it may say it is a terabyte.
    if (std::uint64_t(st.st_size) != entries_[i].size) {
      ::close(fd);
      throw different();
    }
    const std::uint32_t esperado = crcOf(fd, files[i].path);
    // An AES entry may store no CRC (its authentication code stands for it): the contents
    // read back are what counts.
    if (crcs[i] != esperado || (!entries_[i].encrypted && entries_[i].crc != esperado))
      throw different();
  }
}

void ZipReader::extractAll(const core::HeldFolder& folder, const QString& password,
                           const Progress& progress) const {
  checkFlat();
  const QByteArray pw = password.toUtf8();
  for (qsizetype i = 0; i < entries_.size(); ++i) {
    const EntryInfo& e = entries_[i];
    if (progress) progress(double(i) / double(entries_.size()), e.name);
    const QString shown = folder.shown(e.name);
    const auto failed = [&](int error) {
      return ZipError(QStringLiteral("No se puede escribir %1: %2")
                          .arg(shown, QString::fromLocal8Bit(std::strerror(error))));
    };
    // Made new: whatever somebody put at the name meanwhile is refused, never written through.
    int error = 0;
    const int fd = folder.openFile(e.name, O_WRONLY | O_CREAT | O_EXCL, 0666, error);
    if (fd < 0) throw failed(error == core::kNotAPlainFile ? EEXIST : error);
    // Counted as it is written: the check of the size and the CRC at the end of the entry
    // would come only after the disk had filled.
    std::uint64_t written = 0;
    try {
      readEntry(impl_->za, path_, static_cast<zip_uint64_t>(i), e.name, pw,
                [&](const char* data, qint64 n) {
                  written += static_cast<std::uint64_t>(n);
                  if (written > e.size)
                    throw ZipError(QStringLiteral("La copia %1 está dañada: %2 ocupa más de los "
                                                  "%3 bytes que declara. No se ha recuperado "
                                                  "nada.")
                                       .arg(native(path_), e.name)
                                       .arg(e.size));
                  for (qint64 done = 0; done < n;) {
                    const ssize_t w = ::write(fd, data + done, size_t(n - done));
                    if (w < 0 && errno == EINTR) continue;
                    if (w < 0) throw failed(errno);
                    done += w;
                  }
                });
    } catch (...) {
      ::close(fd);
      throw;
    }
    ::close(fd);
  }
  if (progress) progress(1.0, QString());
}

std::uint32_t fileCrc(const QString& path) {
  struct stat st = {};
  return crcOf(openSource({path, {}}, st), path);
}

}  // namespace tav::zip
