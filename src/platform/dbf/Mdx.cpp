#include "dbf/Mdx.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDate>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "dbf/Collation.h"
#include "dbf/DbfIo.h"
#include "dbf/Errors.h"
#include "dbf/KeyExpression.h"
#include "dbf/MdxKeys.h"

namespace tav::dbf {

namespace {

constexpr int kPage = 512;
constexpr int kHeaderSize = 2048;      // pages 0-3: file header and tag table
constexpr int kTagTable = 544;
constexpr int kTagEntry = 32;
constexpr int kMaxTags = (kHeaderSize - kTagTable) / kTagEntry;  // 47
constexpr int kTagHeaderSize = 1024;
constexpr int kForExpression = 762;
constexpr int kMaxDepth = 24;          // deeper than any sound tree; stops cycles
// Our own bytes in the reserved part of the file header: the stale-index mark and a 32-bit
// count of modifications (the tag change counter byte wraps too soon to trust across processes).
constexpr int kDirtyByte = 47;
constexpr int kGeneration = 48;
constexpr int kRevalidateBytes = 64;
constexpr off_t kLockOffset = 0xEFFFFFFE;
constexpr int kLockRetries = 300;      // 10 ms apart: three seconds
constexpr size_t kCacheLimit = 64u << 20;
// Opened for writing exclusively, the pages held are the pending writes too: dropping them means
// writing them out and reading them back, so a larger share of memory is worth it.
constexpr size_t kWriteBackCacheLimit = 256u << 20;
constexpr size_t kFlushRun = 1u << 20;  // pages written back together, at most
// Cached nodes are carved from slabs that double from the first size up to the last: a table
// opened to read a few nodes takes little memory, a large tree gets slabs of one huge page.
constexpr size_t kFirstSlab = 64u << 10;
constexpr size_t kHugeSlab = 2u << 20;

std::uint32_t get32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return std::uint32_t(u[0]) | std::uint32_t(u[1]) << 8 | std::uint32_t(u[2]) << 16 | std::uint32_t(u[3]) << 24;
}
std::uint16_t get16(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return std::uint16_t(u[0] | u[1] << 8);
}
void put32(char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void put16(char* p, std::uint16_t v) {
  p[0] = static_cast<char>(v & 0xFF);
  p[1] = static_cast<char>(v >> 8);
}
void putDate(char* p, const QDate& today) {
  p[0] = static_cast<char>(today.year() - 1900);
  p[1] = static_cast<char>(today.month());
  p[2] = static_cast<char>(today.day());
}

QString cString(const char* p, int max) {
  int n = 0;
  while (n < max && p[n]) ++n;
  return QString::fromLatin1(p, n);
}

[[noreturn]] void corrupt(const QString& path, const QString& what) {
  throw DbfError(ErrorKind::Corrupt,
                 QStringLiteral("El índice «%1» está dañado (%2). Reconstruya los índices.")
                     .arg(QFileInfo(path).fileName(), what),
                 QFileInfo(path).completeBaseName());
}

[[noreturn]] void ioError(const QString& path, const char* op) {
  throw DbfError(ErrorKind::Io,
                 QStringLiteral("Error de entrada/salida (%1) en «%2»: %3")
                     .arg(QString::fromLatin1(op), QFileInfo(path).fileName(),
                          QString::fromLocal8Bit(std::strerror(errno))),
                 QFileInfo(path).completeBaseName());
}

// Thrown by a read running without the lock that needs a node it has not cached.
struct NeedLock {};

bool validTagName(const QString& name) {
  if (name.isEmpty() || name.size() > 10 || !name[0].isLetter()) return false;
  for (QChar c : name)
    if (!(c.isDigit() || c == u'_' || (c >= u'A' && c <= u'Z'))) return false;
  return true;
}

}  // namespace

struct MdxFile::Impl {
  struct Tag {
    TagInfo info;
    int slot = 0;
    std::uint32_t headerPage = 0;
    std::optional<KeyExpression> expr, forExpr;
    QString exprError;  // why a foreign expression cannot be evaluated
    Collation coll = Collation::forLdid(0);
    std::uint32_t root = 0, firstLeaf = 0, lastLeaf = 0;
    int keyLen = 0, itemLen = 0, maxLeaf = 0, maxInterior = 0;
    std::uint32_t capacity = 0;  // entries a block can hold: (blockSize - 8) / itemLen
    QByteArray header;  // first 256 bytes of the tag header as on disk (or to be written)
    bool headerPending = false;  // write-back: `header` not yet written
  };
  struct CachedPage {
    char* bytes = nullptr;  // one block, inside one of `slabs`
    bool pending = false;   // write-back: changed and not yet written
  };

  QString path, tableName;
  int fd = -1;
  bool writable = false, exclusive = false;
  std::uint8_t ldid = 0;
  core::CodePage codePage = core::CodePage::Cp1252;
  QVector<FieldDef> fields;
  QByteArray hdr;  // 2048 bytes
  int blockSize = 1024, pagesPerBlock = 2;
  std::uint32_t totalPages = 4;
  std::vector<Tag> tags;
  // Cached nodes by page number (a node's first page): a direct table, as every insert and
  // search looks up a node per level.
  std::vector<CachedPage> cache;
  size_t cacheBytes = 0;
  // Memory of the cached nodes. One malloc per node made every node read or split pay for
  // malloc's consolidation of its free lists (block-sized requests trigger it), and scattered
  // the nodes over many small pages, so a tree larger than the CPU caches paid a TLB miss on top
  // of the cache miss at every level. Nodes are never freed one by one: only all at once.
  std::vector<char*> slabs;
  size_t slabSize = 0, slabUsed = 0;
  io::DayClock clock;
  // Write-back (exclusive, writable): nobody else can read the file, so changed pages, tag
  // headers and the file header stay in memory until flush(). The stale mark goes to disk at
  // the first change and is cleared only after everything else is written, so a kill in
  // between leaves the index marked stale.
  std::vector<std::uint32_t> pendingPages;
  bool headerPending = false;  // generation, date and page count to be written
  bool dirtyOnDisk = false;    // byte 47 as on disk
  bool cleanPending = false;   // the table finished its writes: clear byte 47 at the flush
  std::uint64_t stamp = 1;  // changes whenever cached positions may be wrong
  std::function<bool(std::uint32_t)> isDeleted;
  std::function<std::uint32_t()> sourceCount;
  RecordSource source;

  // Lock state: depth of nested operations and whether the write lock is held.
  int opDepth = 0;
  bool cachedOnly = false;  // a read running without the lock (see MdxOp)
  bool lockedForWrite = false;
  bool headerDirty = false, tableDirty = false;

  ~Impl() {
    releaseSlabs();
    if (fd >= 0) ::close(fd);
  }

  // Room for one block, uninitialised.
  char* carveBlock() {
    const size_t bs = size_t(blockSize);
    if (slabs.empty() || slabUsed + bs > slabSize) {
      const size_t size = std::max(bs, slabs.empty() ? kFirstSlab : std::min(slabSize * 2, kHugeSlab));
      const size_t align = size >= kHugeSlab ? kHugeSlab : 4096;
      void* m = std::aligned_alloc(align, (size + align - 1) / align * align);
      if (!m) throw std::bad_alloc();
      if (size >= kHugeSlab) ::madvise(m, size, MADV_HUGEPAGE);  // a hint: fine if refused
      slabs.push_back(static_cast<char*>(m));
      slabSize = size;
      slabUsed = 0;
    }
    char* at = slabs.back() + slabUsed;
    slabUsed += bs;
    return at;
  }
  void releaseSlabs() {
    for (char* m : slabs) std::free(m);
    slabs.clear();
    slabSize = slabUsed = 0;
  }

  bool writeBack() const { return exclusive && writable; }

  // ---- file access -------------------------------------------------------------------------

  void readAt(char* buf, size_t len, off_t off) const {
    size_t done = 0;
    while (done < len) {
      const ssize_t n = ::pread(fd, buf + done, len - done, off + off_t(done));
      if (n < 0) {
        if (errno == EINTR) continue;
        ioError(path, "lectura");
      }
      if (n == 0) corrupt(path, QStringLiteral("el fichero termina antes de lo indicado"));
      done += size_t(n);
    }
  }
  void writeAt(const char* buf, size_t len, off_t off) {
    if (!writable)
      throw DbfError(ErrorKind::ReadOnly, QStringLiteral("El índice «%1» está abierto sólo para lectura.")
                                               .arg(QFileInfo(path).fileName()), tableName);
    size_t done = 0;
    while (done < len) {
      const ssize_t n = ::pwrite(fd, buf + done, len - done, off + off_t(done));
      if (n < 0) {
        if (errno == EINTR) continue;
        ioError(path, "escritura");
      }
      done += size_t(n);
    }
  }

  bool lockRange(short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = kLockOffset;
    fl.l_len = 1;
    fl.l_pid = 0;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
  }
  void takeLock(bool write) {
    for (int i = 0; i < kLockRetries; ++i) {
      if (lockRange(write ? F_WRLCK : F_RDLCK)) return;
      if (errno != EAGAIN && errno != EACCES && errno != EINTR) ioError(path, "bloqueo");
      QThread::msleep(10);
    }
    throw DbfError(ErrorKind::Locked,
                   QStringLiteral("El índice de la tabla «%1» está bloqueado por otro usuario.").arg(tableName),
                   tableName);
  }
  void releaseLock() { lockRange(F_UNLCK); }

  // ---- header and tags ---------------------------------------------------------------------

  void loadHeader() {
    QByteArray h(kHeaderSize, '\0');
    struct stat st {};
    if (::fstat(fd, &st) != 0) ioError(path, "estado");
    if (st.st_size < kHeaderSize) corrupt(path, QStringLiteral("cabecera incompleta"));
    readAt(h.data(), kHeaderSize, 0);
    const char* p = h.constData();
    const int ppb = get16(p + 20), bs = get16(p + 22);
    if (p[0] != 2 && p[0] != 3) corrupt(path, QStringLiteral("versión %1 desconocida").arg(int(p[0])));
    if (ppb < 1 || ppb > 64 || bs != ppb * kPage) corrupt(path, QStringLiteral("tamaño de bloque"));
    const int entryLen = static_cast<unsigned char>(p[26]);
    const int count = get16(p + 28);
    if (entryLen != kTagEntry) corrupt(path, QStringLiteral("entradas de etiqueta de %1 bytes").arg(entryLen));
    if (count > kMaxTags) corrupt(path, QStringLiteral("%1 etiquetas").arg(count));
    const std::uint32_t total = get32(p + 32);
    if (total < 4 || std::uint64_t(total) * kPage > std::uint64_t(st.st_size) + std::uint64_t(bs))
      corrupt(path, QStringLiteral("número de páginas"));
    hdr = h;
    dirtyOnDisk = p[kDirtyByte] != 0;
    blockSize = bs;
    pagesPerBlock = ppb;
    totalPages = total;
    tableName = cString(p + 4, 16);
    std::vector<Tag> loaded;
    for (int i = 0; i < count; ++i) loaded.push_back(loadTag(i));
    tags = std::move(loaded);
    dropCache();
  }

  Tag loadTag(int slot) {
    const char* e = hdr.constData() + kTagTable + slot * kTagEntry;
    Tag t;
    t.slot = slot;
    t.headerPage = get32(e);
    t.info.def.name = cString(e + 4, 11).toUpper();
    if (t.headerPage < 4 || t.headerPage + 2 > totalPages) corrupt(path, QStringLiteral("cabecera de la etiqueta %1").arg(t.info.def.name));
    QByteArray th(kTagHeaderSize, '\0');
    readAt(th.data(), kTagHeaderSize, off_t(t.headerPage) * kPage);
    const char* p = th.constData();
    const auto flags = static_cast<unsigned char>(p[8]);
    t.info.keyType = p[9];
    t.keyLen = get16(p + 12);
    const int maxKeys = get16(p + 14);
    t.itemLen = get16(p + 18);
    if (t.info.keyType != 'C' && t.info.keyType != 'N' && t.info.keyType != 'D')
      corrupt(path, QStringLiteral("tipo de clave de %1").arg(t.info.def.name));
    if (t.keyLen < 1 || t.keyLen > 240 || t.itemLen < t.keyLen + 4 || 8 + t.itemLen * 2 + 4 > blockSize ||
        (t.info.keyType == 'N' && t.keyLen != kNumericKeyLength) || (t.info.keyType == 'D' && t.keyLen != kDateKeyLength))
      corrupt(path, QStringLiteral("longitud de clave de %1").arg(t.info.def.name));
    t.maxLeaf = (blockSize - 8) / t.itemLen;
    t.capacity = std::uint32_t(t.maxLeaf);
    t.maxInterior = (blockSize - 12) / t.itemLen;
    if (maxKeys >= 2) {
      t.maxLeaf = std::min(t.maxLeaf, maxKeys);
      t.maxInterior = std::min(t.maxInterior, maxKeys);
    }
    t.info.keyLength = t.keyLen;
    t.info.def.descending = flags & 0x08;
    t.info.def.distinct = (flags & 0x20) || p[23] == 0x21;
    t.info.def.unique = !t.info.def.distinct && ((flags & 0x40) || p[23] == 0x01);
    t.info.def.expression = cString(p + 24, 220).trimmed();
    if (p[245]) t.info.def.forExpression = cString(p + kForExpression, kTagHeaderSize - kForExpression).trimmed();
    t.root = get32(p);
    t.firstLeaf = get32(p + 248);
    t.lastLeaf = get32(p + 252);
    if (!validPage(t.root)) corrupt(path, QStringLiteral("raíz de %1").arg(t.info.def.name));
    t.header = th.left(256);
    t.coll = Collation::forLdid(ldid);
    try {
      t.expr.emplace(t.info.def.expression, fields, codePage);
      if (t.expr->keyType() != t.info.keyType || (t.info.keyType == 'C' && t.expr->keyLength() != t.keyLen)) {
        t.exprError = QStringLiteral("la expresión «%1» no corresponde a la clave guardada").arg(t.info.def.expression);
        t.expr.reset();
      }
      if (!t.info.def.forExpression.isEmpty()) t.forExpr.emplace(t.info.def.forExpression, fields, codePage);
    } catch (const DbfError& e) {
      t.exprError = e.message();
      t.expr.reset();
      t.forExpr.reset();
    }
    return t;
  }

  bool validPage(std::uint32_t page) const {
    return page >= 4 && std::uint64_t(page) + std::uint64_t(pagesPerBlock) <= totalPages;
  }

  void dropCache() {
    flushPages();
    cache.clear();
    cache.shrink_to_fit();
    releaseSlabs();
    cacheBytes = 0;
    ++stamp;
  }

  // Called at the start of every public operation: in shared mode another process may have
  // changed the file since our last look.
  void revalidate() {
    if (hdr.size() != kHeaderSize) {
      loadHeader();
      return;
    }
    if (exclusive) {
      if (cacheBytes > (writeBack() ? kWriteBackCacheLimit : kCacheLimit)) dropCache();
      return;
    }
    // Every writer of ours bumps the generation at offset 48 (with the page count at 32 and the
    // stale mark at 47 in the same bytes), so one read tells whether anything cached is stale.
    char now[kRevalidateBytes];
    readAt(now, kRevalidateBytes, 0);
    if (std::memcmp(now, hdr.constData(), kRevalidateBytes) != 0) loadHeader();
  }

  // ---- nodes -------------------------------------------------------------------------------

  char* node(std::uint32_t page) {
    if (page < cache.size() && cache[page].bytes) return cache[page].bytes;
    if (cachedOnly) throw NeedLock{};
    if (!validPage(page)) corrupt(path, QStringLiteral("página %1 fuera del fichero").arg(page));
    char* buf = carveBlock();
    readAt(buf, size_t(blockSize), off_t(page) * kPage);
    return remember(page, buf);
  }
  char* remember(std::uint32_t page, char* bytes) {
    if (page >= cache.size()) cache.resize(std::max<size_t>(size_t(page) + 1, size_t(totalPages)));
    cacheBytes += size_t(blockSize);
    cache[page] = CachedPage{bytes, false};
    return bytes;
  }
  void writeNode(std::uint32_t page) {
    char* n = node(page);
    if (!writeBack()) {
      writeAt(n, size_t(blockSize), off_t(page) * kPage);
      return;
    }
    CachedPage& c = cache[page];
    if (!c.pending) {
      c.pending = true;
      pendingPages.push_back(page);
    }
  }

  // Writes the pages changed since the last flush in file order, neighbours in one write.
  void flushPages() {
    if (pendingPages.empty()) return;
    std::sort(pendingPages.begin(), pendingPages.end());
    std::vector<char> run;
    std::uint32_t runStart = 0, runEnd = 0;
    auto writeRun = [&] {
      if (!run.empty()) writeAt(run.data(), run.size(), off_t(runStart) * kPage);
      run.clear();
    };
    for (std::uint32_t page : pendingPages) {
      CachedPage& c = cache[page];
      if (run.empty() || page != runEnd || run.size() >= kFlushRun) {
        writeRun();
        runStart = page;
      }
      run.insert(run.end(), c.bytes, c.bytes + blockSize);
      runEnd = page + std::uint32_t(pagesPerBlock);
      c.pending = false;
    }
    writeRun();
    pendingPages.clear();
  }

  // Write-back: everything held in memory goes to disk; the stale mark is cleared last, and only
  // when the table said its writes are complete.
  void flush() {
    if (!writeBack()) return;
    flushPages();
    for (Tag& t : tags)
      if (t.headerPending) {
        writeAt(t.header.constData(), 256, off_t(t.headerPage) * kPage);
        t.headerPending = false;
      }
    if (headerPending) {
      put32(hdr.data() + kGeneration, get32(hdr.constData() + kGeneration) + 1);
      putDate(hdr.data() + 44, clock.today());
      writeAt(hdr.constData(), kRevalidateBytes, 0);
      headerPending = false;
    }
    if (cleanPending && dirtyOnDisk) {
      hdr[kDirtyByte] = 0;
      writeAt(hdr.constData() + kDirtyByte, 1, kDirtyByte);
      dirtyOnDisk = false;
    }
  }

  std::uint32_t allocBlock() {
    const std::uint32_t page = totalPages;
    totalPages += std::uint32_t(pagesPerBlock);
    put32(hdr.data() + 32, totalPages);
    headerDirty = true;
    char* bytes = carveBlock();
    std::memset(bytes, 0, size_t(blockSize));
    remember(page, bytes);
    return page;
  }

  int count(const Tag& t, const char* n) const {
    const std::uint32_t c = get32(n);
    if (c > t.capacity) corrupt(path, QStringLiteral("nodo con %1 claves").arg(c));
    return int(c);
  }
  bool isInterior(const Tag& t, const char* n) const {
    const int c = count(t, n);
    if (8 + c * t.itemLen + 4 > blockSize) return false;
    return get32(n + 8 + c * t.itemLen) != 0;
  }
  static char* entry(const Tag& t, char* n, int i) { return n + 8 + i * t.itemLen; }
  static const char* entry(const Tag& t, const char* n, int i) { return n + 8 + i * t.itemLen; }
  // Child i of an interior node (i == count: the trailing pointer).
  std::uint32_t child(const Tag& t, const char* n, int i) const { return get32(entry(t, n, i)); }

  int cmp(const Tag& t, const char* a, const char* b, int len) const {
    int c;
    switch (t.info.keyType) {
      case 'N': c = compareNumericKeys(a, b); break;
      case 'D': c = compareDateKeys(a, b); break;
      default: c = t.coll.compare(a, b, len); break;
    }
    return t.info.def.descending ? -c : c;
  }

  // ---- positions ---------------------------------------------------------------------------

  struct Level {
    std::uint32_t page;
    int idx;
  };
  using Path = std::vector<Level>;

  // The search in a node probes lines all over it one after the other; asking for all of them
  // at once turns a chain of cache misses into one wait.
  const char* fetchNode(std::uint32_t page) {
    const char* n = node(page);
    for (int at = 0; at < blockSize; at += 64) __builtin_prefetch(n + at);
    return n;
  }
  // Descends from `page` taking child `pick(node)` in interior nodes, down to a leaf.
  template <class Pick>
  void descend(const Tag& t, Path& path, std::uint32_t page, Pick pick) {
    for (;;) {
      if (path.size() >= size_t(kMaxDepth)) corrupt(this->path, QStringLiteral("árbol demasiado profundo"));
      const char* n = fetchNode(page);
      const bool interior = isInterior(t, n);
      const int idx = pick(n, interior);
      path.push_back({page, idx});
      if (!interior) return;
      page = child(t, n, idx);
    }
  }
  // Index of the first entry of node `n` not before `key` over `len` bytes (strict: after it).
  int searchNode(const Tag& t, const char* n, const char* key, int len, bool strict) const {
    int lo = 0, hi = count(t, n);
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      const int r = cmp(t, entry(t, n, mid) + 4, key, len);
      if (r < 0 || (strict && r == 0)) lo = mid + 1;
      else hi = mid;
    }
    return lo;
  }
  // First position not before `key` over `len` bytes (strict: first after it).
  void lowerBound(const Tag& t, Path& path, const char* key, int len, bool strict) {
    path.clear();
    descend(t, path, t.root, [&](const char* n, bool) { return searchNode(t, n, key, len, strict); });
  }
  // Strict lower bounds of one key in each of several tags, found level by level together. A
  // tree larger than the CPU caches misses at nearly every node; descending the trees one after
  // the other waits for those misses in turn, while fetching the nodes of one level of every
  // tree before searching any of them waits for them all at once.
  struct Probe {
    Tag* tag;
    const char* key;
    Path path;
    std::uint32_t page = 0;
    bool done = false;
  };
  void lowerBoundsTogether(std::vector<Probe>& probes) {
    for (Probe& p : probes) {
      p.path.clear();
      p.page = p.tag->root;
      p.done = false;
    }
    for (bool any = true; any;) {
      any = false;
      for (Probe& p : probes) {
        if (p.done) continue;
        if (p.path.size() >= size_t(kMaxDepth)) corrupt(this->path, QStringLiteral("árbol demasiado profundo"));
        fetchNode(p.page);
        any = true;
      }
      for (Probe& p : probes) {
        if (p.done) continue;
        const Tag& t = *p.tag;
        const char* n = node(p.page);
        const bool interior = isInterior(t, n);
        const int idx = searchNode(t, n, p.key, t.keyLen, true);
        p.path.push_back({p.page, idx});
        if (interior) p.page = child(t, n, idx);
        else p.done = true;
      }
    }
  }
  void leftmost(const Tag& t, Path& path) {
    path.clear();
    descend(t, path, t.root, [](const char*, bool) { return 0; });
  }
  void rightmost(const Tag& t, Path& path, bool pastEnd) {
    path.clear();
    descend(t, path, t.root, [&](const char* n, bool interior) {
      const int c = count(t, n);
      return interior ? c : (pastEnd ? c : c - 1);
    });
  }
  bool atEntry(const Tag& t, const Path& path) {
    return !path.empty() && path.back().idx >= 0 && path.back().idx < count(t, node(path.back().page));
  }
  // Moves past-end leaf positions to the next entry; false at the end of the tag (the path is
  // then left at the end of the last leaf).
  bool settleForward(const Tag& t, Path& path) {
    for (int guard = 0; !atEntry(t, path); ++guard) {
      if (guard > (1 << 24)) corrupt(this->path, QStringLiteral("recorrido sin fin"));
      Path saved = path;
      path.pop_back();
      while (!path.empty() && path.back().idx >= count(t, node(path.back().page))) path.pop_back();
      if (path.empty()) {
        path = saved;
        return false;
      }
      ++path.back().idx;
      const std::uint32_t page = child(t, node(path.back().page), path.back().idx);
      descend(t, path, page, [](const char*, bool) { return 0; });
    }
    return true;
  }
  bool stepForward(const Tag& t, Path& path) {
    if (path.empty()) return false;
    ++path.back().idx;
    return settleForward(t, path);
  }
  bool stepBackward(const Tag& t, Path& path) {
    for (int guard = 0;; ++guard) {
      if (guard > (1 << 24)) corrupt(this->path, QStringLiteral("recorrido sin fin"));
      if (path.empty()) return false;
      if (path.back().idx > 0) {
        --path.back().idx;
        if (atEntry(t, path)) return true;
        continue;
      }
      Path saved = path;
      path.pop_back();
      while (!path.empty() && path.back().idx == 0) path.pop_back();
      if (path.empty()) {
        path = saved;
        path.back().idx = -1;
        return false;
      }
      --path.back().idx;
      const std::uint32_t page = child(t, node(path.back().page), path.back().idx);
      descend(t, path, page, [&](const char* n, bool interior) {
        const int c = count(t, n);
        return interior ? c : c;  // leaf: one past the last, stepped back by the loop
      });
    }
  }
  const char* keyAt(const Tag& t, const Path& path) { return entry(t, node(path.back().page), path.back().idx) + 4; }
  std::uint32_t recnoAt(const Tag& t, const Path& path) { return get32(entry(t, node(path.back().page), path.back().idx)); }

  // Position of (key, recno): the first entry not before it in (key, record number) order.
  bool findComposite(const Tag& t, Path& path, const char* key, std::uint32_t recno) {
    lowerBound(t, path, key, t.keyLen, false);
    while (settleForward(t, path)) {
      if (cmp(t, keyAt(t, path), key, t.keyLen) != 0 || recnoAt(t, path) >= recno) return true;
      ++path.back().idx;
    }
    return false;
  }
  bool hasKey(const Tag& t, const char* key) {
    Path path;
    lowerBound(t, path, key, t.keyLen, false);
    return settleForward(t, path) && cmp(t, keyAt(t, path), key, t.keyLen) == 0;
  }

  // ---- modifications -----------------------------------------------------------------------

  void touchTag(Tag& t) {
    char* h = t.header.data();
    put32(h, t.root);
    h[20] = static_cast<char>(h[20] + 1);
    h[246] = 1;
    put32(h + 248, t.firstLeaf);
    put32(h + 252, t.lastLeaf);
    if (writeBack()) t.headerPending = true;
    else writeAt(h, 256, off_t(t.headerPage) * kPage);
  }
  void addTagPages(Tag& t, int blocks) {
    put32(t.header.data() + 4, get32(t.header.constData() + 4) + std::uint32_t(blocks * pagesPerBlock));
  }
  void refreshLeafEnds(Tag& t) {
    Path p;
    leftmost(t, p);
    t.firstLeaf = p.back().page;
    rightmost(t, p, true);
    t.lastLeaf = p.back().page;
  }

  // Sets the separators above level `level` of `path` after the maximum of that subtree became
  // `key` (separators are subtree maxima).
  void raiseMax(Tag& t, const Path& path, int level, const char* key) {
    for (int l = level - 1; l >= 0; --l) {
      char* n = node(path[size_t(l)].page);
      const int ci = path[size_t(l)].idx;
      if (ci < count(t, n)) {
        char* sep = entry(t, n, ci) + 4;
        if (std::memcmp(sep, key, size_t(t.keyLen)) != 0) {
          std::memcpy(sep, key, size_t(t.keyLen));
          writeNode(path[size_t(l)].page);
        }
        return;
      }
    }
  }

  struct Interior {
    std::vector<std::uint32_t> children;
    std::vector<QByteArray> seps;
  };
  Interior readInterior(const Tag& t, std::uint32_t page) {
    const char* n = node(page);
    Interior in;
    const int c = count(t, n);
    for (int i = 0; i < c; ++i) {
      in.children.push_back(get32(entry(t, n, i)));
      in.seps.emplace_back(entry(t, n, i) + 4, t.keyLen);
    }
    in.children.push_back(get32(entry(t, n, c)));
    return in;
  }
  void writeInterior(const Tag& t, std::uint32_t page, const Interior& in, size_t from, size_t to) {
    // Children [from, to], separators [from, to).
    char* n = node(page);
    std::memset(n, 0, size_t(blockSize));
    const int c = int(to - from);
    put32(n, std::uint32_t(c));
    for (int i = 0; i < c; ++i) {
      put32(entry(t, n, i), in.children[from + size_t(i)]);
      std::memcpy(entry(t, n, i) + 4, in.seps[from + size_t(i)].constData(), size_t(t.keyLen));
    }
    put32(entry(t, n, c), in.children[to]);
    writeNode(page);
  }

  // After the child at position path[level].idx of node path[level] was split in two, records
  // the new right half. `leftMax` is the maximum of the left half; `rightMax` that of the right
  // half, or empty when it is the unchanged maximum of the old child.
  void insertChild(Tag& t, const Path& path, int level, const QByteArray& leftMax, std::uint32_t right,
                   const QByteArray& rightMax) {
    if (level < 0) {  // the root split: a new root above it
      const std::uint32_t rootPage = allocBlock();
      addTagPages(t, 1);
      Interior in;
      in.children = {t.root, right};
      in.seps = {leftMax};
      writeInterior(t, rootPage, in, 0, 1);
      t.root = rootPage;
      return;
    }
    const std::uint32_t page = path[size_t(level)].page;
    const size_t ci = size_t(path[size_t(level)].idx);
    {
      // Room in this node (the usual case, once per leaf split): shift the items after the split
      // child up by one in place.
      char* n = node(page);
      const int c = count(t, n);
      if (c < t.maxInterior) {
        const bool wasLast = int(ci) == c;
        char* left = entry(t, n, int(ci));
        std::memmove(left + t.itemLen, left, size_t((c - int(ci)) * t.itemLen + 4));
        std::memcpy(left + 4, leftMax.constData(), size_t(t.keyLen));
        char* rightItem = left + t.itemLen;
        put32(rightItem, right);
        if (!wasLast && !rightMax.isEmpty()) std::memcpy(rightItem + 4, rightMax.constData(), size_t(t.keyLen));
        put32(n, std::uint32_t(c + 1));
        writeNode(page);
        if (wasLast && !rightMax.isEmpty()) raiseMax(t, path, level, rightMax.constData());
        return;
      }
    }
    Interior in = readInterior(t, page);
    const bool wasLast = ci + 1 == in.children.size();
    in.children.insert(in.children.begin() + std::ptrdiff_t(ci) + 1, right);
    in.seps.insert(in.seps.begin() + std::ptrdiff_t(ci), leftMax);
    if (!wasLast && !rightMax.isEmpty()) in.seps[ci + 1] = rightMax;
    const size_t c = in.seps.size();
    if (int(c) <= t.maxInterior) {
      writeInterior(t, page, in, 0, c);
      if (wasLast && !rightMax.isEmpty()) raiseMax(t, path, level, rightMax.constData());
      return;
    }
    // Split this interior node: children [0, m] stay, [m + 1, c] move to a new block.
    const size_t m = c / 2;
    const std::uint32_t newPage = allocBlock();
    addTagPages(t, 1);
    writeInterior(t, page, in, 0, m);
    writeInterior(t, newPage, in, m + 1, c);
    // This node's maximum changed only when the new child came last.
    insertChild(t, path, level - 1, in.seps[m], newPage, wasLast ? rightMax : QByteArray());
  }

  // Inserts (key, recno) at the leaf position `path` points at.
  void insertAt(Tag& t, Path& path, const char* key, std::uint32_t recno) {
    const std::uint32_t page = path.back().page;
    char* n = node(page);
    const int c = count(t, n);
    const int idx = path.back().idx;
    const int level = int(path.size()) - 1;
    if (c < t.maxLeaf) {
      char* e = entry(t, n, idx);
      std::memmove(e + t.itemLen, e, size_t((c - idx) * t.itemLen));
      std::memset(e, 0, size_t(t.itemLen));
      put32(e, recno);
      std::memcpy(e + 4, key, size_t(t.keyLen));
      put32(n, std::uint32_t(c + 1));
      writeNode(page);
      if (idx == c) raiseMax(t, path, level, key);
      return;
    }
    // Split: the lower half stays, the upper half goes to a new block at the end of the file.
    std::vector<char> all(size_t((c + 1) * t.itemLen), '\0');
    std::memcpy(all.data(), entry(t, n, 0), size_t(idx * t.itemLen));
    put32(all.data() + idx * t.itemLen, recno);
    std::memcpy(all.data() + idx * t.itemLen + 4, key, size_t(t.keyLen));
    std::memcpy(all.data() + (idx + 1) * t.itemLen, entry(t, n, idx), size_t((c - idx) * t.itemLen));
    const int leftCount = (c + 1) / 2, rightCount = c + 1 - leftCount;
    const std::uint32_t right = allocBlock();
    addTagPages(t, 1);
    n = node(page);
    std::memset(n, 0, size_t(blockSize));
    put32(n, std::uint32_t(leftCount));
    std::memcpy(entry(t, n, 0), all.data(), size_t(leftCount * t.itemLen));
    char* r = node(right);
    put32(r, std::uint32_t(rightCount));
    std::memcpy(entry(t, r, 0), all.data() + leftCount * t.itemLen, size_t(rightCount * t.itemLen));
    writeNode(page);
    writeNode(right);
    const QByteArray leftMax(all.data() + (leftCount - 1) * t.itemLen + 4, t.keyLen);
    const QByteArray rightMax(all.data() + c * t.itemLen + 4, t.keyLen);
    // The left half keeps its block, so the first leaf stays; the new block is the last leaf
    // when the split one was, i.e. when the path took the trailing child at every level.
    bool wasLastLeaf = true;
    for (int l = 0; l < level && wasLastLeaf; ++l)
      wasLastLeaf = path[size_t(l)].idx == count(t, node(path[size_t(l)].page));
    insertChild(t, path, level - 1, leftMax, right, rightMax);
    if (wasLastLeaf) t.lastLeaf = right;
  }

  // Removes child path[level].idx of the interior node at `level` (that child became empty).
  void removeChild(Tag& t, Path& path, int level) {
    const std::uint32_t page = path[size_t(level)].page;
    const size_t ci = size_t(path[size_t(level)].idx);
    Interior in = readInterior(t, page);
    if (in.children.size() == 1) {  // nothing left in this node either
      if (level == 0) {
        char* n = node(page);
        std::memset(n, 0, size_t(blockSize));
        writeNode(page);
      } else {
        removeChild(t, path, level - 1);
      }
      return;
    }
    const bool wasLast = ci + 1 == in.children.size();
    in.children.erase(in.children.begin() + std::ptrdiff_t(ci));
    QByteArray newMax;
    if (wasLast) {
      newMax = in.seps.back();
      in.seps.pop_back();
    } else {
      in.seps.erase(in.seps.begin() + std::ptrdiff_t(ci));
    }
    writeInterior(t, page, in, 0, in.seps.size());
    if (wasLast) raiseMax(t, path, level, newMax.constData());
  }

  void removeAt(Tag& t, Path& path) {
    const std::uint32_t page = path.back().page;
    char* n = node(page);
    const int c = count(t, n);
    const int idx = path.back().idx;
    const int level = int(path.size()) - 1;
    char* e = entry(t, n, idx);
    std::memmove(e, e + t.itemLen, size_t((c - idx - 1) * t.itemLen));
    const size_t tail = std::min(size_t(t.itemLen) + 4, size_t(blockSize - 8 - (c - 1) * t.itemLen));
    std::memset(entry(t, n, c - 1), 0, tail);
    put32(n, std::uint32_t(c - 1));
    writeNode(page);
    if (c - 1 == 0 && level > 0) {
      removeChild(t, path, level - 1);  // the empty leaf is left orphaned
      collapseRoot(t);
      refreshLeafEnds(t);
    } else if (idx == c - 1 && c > 1) {
      raiseMax(t, path, level, entry(t, n, c - 2) + 4);
    }
  }
  void collapseRoot(Tag& t) {
    for (int guard = 0; guard < kMaxDepth; ++guard) {
      const char* n = node(t.root);
      if (!isInterior(t, n) || count(t, n) != 0) return;
      t.root = child(t, n, 0);
    }
  }

  bool passes(const Tag& t, const QByteArray& record) const { return !t.forExpr || t.forExpr->test(record); }
  const KeyExpression& expr(const Tag& t) const {
    if (!t.expr)
      throw DbfError(ErrorKind::Invalid,
                     QStringLiteral("La etiqueta «%1» no se puede mantener: %2").arg(t.info.def.name, t.exprError),
                     tableName, t.info.def.name);
    return *t.expr;
  }

  Path insertPath;            // reused by insertEntry: one descent per tag and record
  std::vector<char> keyBuf;   // keys of the record being inserted, one per tag
  std::vector<Probe> probes;  // reused by MdxFile::insert

  // `strictBound`: the strict lower bound of `key` when the caller found it already.
  void insertEntry(Tag& t, const char* key, std::uint32_t recno, Path* strictBound = nullptr) {
    if (t.info.def.unique && hasKey(t, key)) return;
    Path& path = strictBound ? *strictBound : insertPath;
    // Fast path for the usual case (a new record, so the highest number among equal keys):
    // just after the last entry with this key.
    if (!strictBound) lowerBound(t, path, key, t.keyLen, true);
    char* n = node(path.back().page);
    const int idx = path.back().idx;
    const bool fast = idx > 0 && (cmp(t, entry(t, n, idx - 1) + 4, key, t.keyLen) != 0 ||
                                  get32(entry(t, n, idx - 1)) < recno);
    if (!fast) {
      if (!findComposite(t, path, key, recno)) rightmost(t, path, true);
    }
    insertAt(t, path, key, recno);
    touchTag(t);
    tableDirty = true;
  }
  bool removeEntry(Tag& t, const char* key, std::uint32_t recno) {
    Path path;
    if (!findComposite(t, path, key, recno)) return false;
    if (recnoAt(t, path) != recno || cmp(t, keyAt(t, path), key, t.keyLen) != 0) return false;
    removeAt(t, path);
    touchTag(t);
    tableDirty = true;
    return true;
  }
  // A unique tag lost the entry of its key: index the next record that has that key.
  void promote(Tag& t, const char* key, std::uint32_t except) {
    if (!source || !sourceCount) return;
    const std::uint32_t n = sourceCount();
    QByteArray k(t.keyLen, '\0');
    for (std::uint32_t r = 1; r <= n; ++r) {
      if (r == except) continue;
      const QByteArray rec = source(r);
      if (!passes(t, rec)) continue;
      expr(t).key(rec.constData(), int(rec.size()), k.data());
      if (std::memcmp(k.constData(), key, size_t(t.keyLen)) == 0) {
        insertEntry(t, key, r);
        return;
      }
    }
  }

  void finishWrite() {
    if (!tableDirty && !headerDirty) return;
    tableDirty = headerDirty = false;
    if (writeBack()) {
      headerPending = true;
      return;
    }
    put32(hdr.data() + kGeneration, get32(hdr.constData() + kGeneration) + 1);
    putDate(hdr.data() + 44, clock.today());
    writeAt(hdr.constData(), kRevalidateBytes, 0);
  }

  void violation(const Tag& t) const {
    throw DbfError(ErrorKind::KeyViolation,
                   QStringLiteral("Clave duplicada en el índice «%1» de la tabla «%2»").arg(t.info.def.name, tableName),
                   tableName, t.info.def.name);
  }
  // Whether a live record other than `recno` holds `key` in tag `t`.
  bool liveHolder(const Tag& t, const char* key, std::uint32_t recno) {
    Path path;
    lowerBound(t, path, key, t.keyLen, false);
    for (bool ok = settleForward(t, path); ok; ok = stepForward(t, path)) {
      if (cmp(t, keyAt(t, path), key, t.keyLen) != 0) return false;
      const std::uint32_t r = recnoAt(t, path);
      if (r != recno && !(isDeleted && isDeleted(r))) return true;
    }
    return false;
  }

  void writeTagTable() {
    // The tree and tag headers first: the new tag table must not point at pages not yet written.
    flushPages();
    for (Tag& t : tags)
      if (t.headerPending) {
        writeAt(t.header.constData(), 256, off_t(t.headerPage) * kPage);
        t.headerPending = false;
      }
    headerPending = false;
    // Name threads: a binary search tree of the tags by name, in table order.
    char* base = hdr.data() + kTagTable;
    for (size_t i = 0; i < tags.size(); ++i) std::memset(base + i * kTagEntry + 16, 0, 3);
    for (size_t i = 1; i < tags.size(); ++i) {
      const QByteArray name = tags[i].info.def.name.toLatin1();
      size_t at = 0;
      for (int guard = 0; guard < kMaxTags; ++guard) {
        const QByteArray other = tags[at].info.def.name.toLatin1();
        const int side = name < other ? 16 : 17;
        char* e = base + at * kTagEntry;
        if (e[side] == 0) {
          e[side] = static_cast<char>(i + 1);
          base[i * kTagEntry + 18] = static_cast<char>(at + 1);
          break;
        }
        at = size_t(static_cast<unsigned char>(e[side])) - 1;
      }
    }
    std::memset(base + tags.size() * kTagEntry, 0, size_t((kMaxTags - int(tags.size())) * kTagEntry));
    for (size_t i = 0; i < tags.size(); ++i) tags[i].slot = int(i);
    put16(hdr.data() + 28, std::uint16_t(tags.size()));
    hdr[30] = static_cast<char>(tags.size() + 1);
    put32(hdr.data() + kGeneration, get32(hdr.constData() + kGeneration) + 1);
    putDate(hdr.data() + 44, clock.today());
    writeAt(hdr.constData(), kHeaderSize, 0);
    headerDirty = tableDirty = false;
  }

  // ---- checker -----------------------------------------------------------------------------

  QStringList checkTag(Tag& t, std::uint32_t recordCount, const RecordSource& records);
};

// Every public operation runs inside one of these: the .MDX lock (read or write) at 0xEFFFFFFE in
// shared mode, and a look at the header to drop what another process made stale.
class MdxOp {
 public:
  // `withoutLock`: a read that may run on the cached nodes without the lock, when the header
  // shows that nobody has changed the file since they were read (they were read under the lock,
  // so they are what the last writer finished). Needing a node not cached throws NeedLock; the
  // caller then runs the read again normally.
  MdxOp(MdxFile::Impl& d, bool write, bool withoutLock = false) : d_(d) {
    if (write && !d_.writable)
      throw DbfError(ErrorKind::ReadOnly, QStringLiteral("El índice «%1» está abierto sólo para lectura.")
                                               .arg(QFileInfo(d_.path).fileName()), d_.tableName);
    if (withoutLock && !write && !d_.exclusive && d_.opDepth == 0 && d_.hdr.size() == kHeaderSize) {
      char now[kRevalidateBytes];
      d_.readAt(now, kRevalidateBytes, 0);
      if (std::memcmp(now, d_.hdr.constData(), kRevalidateBytes) == 0) {
        optimistic_ = true;
        d_.cachedOnly = true;
        ++d_.opDepth;
        return;
      }
    }
    if (!d_.exclusive) {
      if (d_.opDepth == 0) {
        d_.takeLock(write);
        d_.lockedForWrite = write;
      } else if (write && !d_.lockedForWrite) {
        d_.takeLock(true);
        d_.lockedForWrite = true;
      }
    }
    if (d_.opDepth++ == 0) {
      try {
        d_.revalidate();
      } catch (...) {
        release();
        throw;
      }
    }
  }
  ~MdxOp() {
    if (optimistic_) {
      d_.cachedOnly = false;
      --d_.opDepth;
      return;
    }
    if (d_.opDepth == 1) {
      try {
        d_.finishWrite();
      } catch (...) {
      }
    }
    release();
  }
  MdxOp(const MdxOp&) = delete;
  MdxOp& operator=(const MdxOp&) = delete;

 private:
  void release() {
    if (--d_.opDepth == 0 && !d_.exclusive) {
      d_.releaseLock();
      d_.lockedForWrite = false;
    }
  }
  MdxFile::Impl& d_;
  bool optimistic_ = false;
};

// ---- MdxFile ---------------------------------------------------------------------------------

MdxFile::MdxFile() : d(std::make_unique<Impl>()) {}
MdxFile::~MdxFile() {
  // A failed write-back leaves the stale mark on disk: the next open reports it.
  try {
    d->flush();
  } catch (...) {
  }
}

void MdxFile::flush() { d->flush(); }

std::unique_ptr<MdxFile> MdxFile::create(const QString& path, const QString& tableBaseName, std::uint8_t ldid) {
  return create(path, tableBaseName, ldid, {});
}

std::unique_ptr<MdxFile> MdxFile::create(const QString& path, const QString& tableBaseName, std::uint8_t ldid,
                                         const QVector<FieldDef>& fields) {
  std::unique_ptr<MdxFile> f(new MdxFile());
  Impl& d = *f->d;
  d.path = path;
  d.writable = d.exclusive = true;
  d.ldid = ldid;
  d.codePage = codePageForLdid(ldid);
  d.fields = fields;
  d.tableName = tableBaseName.toUpper().left(16);
  d.fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (d.fd < 0) ioError(path, "creación");
  d.hdr = QByteArray(kHeaderSize, '\0');
  char* h = d.hdr.data();
  h[0] = 2;
  putDate(h + 1, QDate::currentDate());
  const QByteArray name = d.tableName.toLatin1();
  std::memcpy(h + 4, name.constData(), size_t(std::min<qsizetype>(name.size(), 15)));
  put16(h + 20, 2);
  put16(h + 22, 1024);
  h[24] = 1;
  h[25] = 48;
  h[26] = kTagEntry;
  h[30] = 1;
  h[31] = static_cast<char>(ldid);
  put32(h + 32, 4);
  putDate(h + 44, QDate::currentDate());
  h[529] = 1;
  d.writeAt(h, kHeaderSize, 0);
  return f;
}

std::unique_ptr<MdxFile> MdxFile::open(const QString& path, const QVector<FieldDef>& fields, std::uint8_t ldid,
                                       bool writable, bool exclusive) {
  std::unique_ptr<MdxFile> f(new MdxFile());
  Impl& d = *f->d;
  d.path = path;
  d.writable = writable;
  d.exclusive = exclusive;
  d.ldid = ldid;
  d.codePage = codePageForLdid(ldid);
  d.fields = fields;
  d.fd = ::open(QFile::encodeName(path).constData(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (d.fd < 0) {
    if (errno == ENOENT)
      throw DbfError(ErrorKind::NotFound, QStringLiteral("No se encuentra el índice «%1».").arg(QFileInfo(path).fileName()),
                     QFileInfo(path).completeBaseName());
    ioError(path, "apertura");
  }
  d.tableName = QFileInfo(path).completeBaseName().toUpper();
  MdxOp op(d, false);  // takes the lock and reads the header
  if (d.tableName.isEmpty()) d.tableName = QFileInfo(path).completeBaseName().toUpper();
  return f;
}

int MdxFile::tagCount() const { return int(d->tags.size()); }
const TagInfo& MdxFile::tag(int i) const {
  if (i < 0 || i >= tagCount()) throw DbfError(ErrorKind::Invalid, QStringLiteral("Etiqueta %1 inexistente.").arg(i), d->tableName);
  return d->tags[size_t(i)].info;
}
int MdxFile::tagIndex(const QString& name) const {
  for (int i = 0; i < tagCount(); ++i)
    if (d->tags[size_t(i)].info.def.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void MdxFile::addTag(const TagDef& def, std::uint32_t recordCount, const RecordSource& records) {
  MdxOp op(*d, true);
  const QString name = def.name.trimmed().toUpper();
  auto invalid = [&](const QString& why) {
    throw DbfError(ErrorKind::Invalid, QStringLiteral("No se puede crear la etiqueta «%1»: %2").arg(name, why),
                   d->tableName, name);
  };
  if (!validTagName(name)) invalid(QStringLiteral("nombre incorrecto"));
  if (tagIndex(name) >= 0) invalid(QStringLiteral("ya existe"));
  if (int(d->tags.size()) >= kMaxTags) invalid(QStringLiteral("el índice no admite más etiquetas"));
  if (def.expression.toLatin1().size() > 219 || def.forExpression.toLatin1().size() > kTagHeaderSize - kForExpression - 1)
    invalid(QStringLiteral("expresión demasiado larga"));

  Impl::Tag t;
  t.info.def = def;
  t.info.def.name = name;
  t.info.def.expression = def.expression.trimmed();
  t.info.def.forExpression = def.forExpression.trimmed();
  t.info.def.unique = def.unique && !def.distinct;
  t.expr.emplace(t.info.def.expression, d->fields, d->codePage);
  if (!t.info.def.forExpression.isEmpty()) {
    t.forExpr.emplace(t.info.def.forExpression, d->fields, d->codePage);
    if (t.forExpr->valueType() != 'L') invalid(QStringLiteral("la condición FOR no es lógica"));
  }
  t.info.keyType = t.expr->keyType();
  t.keyLen = t.info.keyLength = t.expr->keyLength();
  t.itemLen = (t.keyLen + 4 + 3) / 4 * 4;
  t.maxLeaf = t.maxInterior = (d->blockSize - 12) / t.itemLen;
  t.capacity = std::uint32_t((d->blockSize - 8) / t.itemLen);
  t.coll = Collation::forLdid(d->ldid);

  // Keys of every record, sorted by (key in tag order, record number).
  std::vector<char> keys;
  std::vector<std::uint32_t> recnos;
  std::vector<bool> deleted;
  keys.reserve(size_t(recordCount) * size_t(t.keyLen));
  for (std::uint32_t r = 1; r <= recordCount; ++r) {
    const QByteArray rec = records(r);
    if (!d->passes(t, rec)) continue;
    const size_t at = keys.size();
    keys.resize(at + size_t(t.keyLen));
    t.expr->key(rec.constData(), int(rec.size()), keys.data() + at);
    recnos.push_back(r);
    deleted.push_back(!rec.isEmpty() && rec[0] == '*');
  }
  std::vector<std::uint32_t> order(recnos.size());
  std::iota(order.begin(), order.end(), 0u);
  const char* kb = keys.data();
  const int kl = t.keyLen;
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return d->cmp(t, kb + size_t(a) * size_t(kl), kb + size_t(b) * size_t(kl), kl) < 0;
  });
  std::vector<std::uint32_t> kept;
  kept.reserve(order.size());
  std::optional<std::uint32_t> liveOfKey;
  for (size_t i = 0; i < order.size(); ++i) {
    const bool sameAsPrevious = i > 0 && d->cmp(t, kb + size_t(order[i]) * size_t(kl),
                                                kb + size_t(order[i - 1]) * size_t(kl), kl) == 0;
    if (!sameAsPrevious) liveOfKey.reset();
    if (t.info.def.distinct && !deleted[order[i]]) {
      if (liveOfKey) d->violation(t);
      liveOfKey = order[i];
    }
    if (t.info.def.unique && sameAsPrevious) continue;
    kept.push_back(order[i]);
  }

  // Lay the tree out: tag header block, leaves filled left to right, then each interior level.
  const int bs = d->blockSize, ppb = d->pagesPerBlock;
  std::vector<char> image(size_t(bs), '\0');  // grows block by block
  const std::uint32_t headerPage = d->totalPages;
  std::uint32_t nextPage = headerPage + std::uint32_t(ppb);
  struct Ref {
    std::uint32_t page;
    QByteArray max;
  };
  std::vector<Ref> level;
  auto newBlock = [&]() {
    image.resize(image.size() + size_t(bs), '\0');
    const std::uint32_t page = nextPage;
    nextPage += std::uint32_t(ppb);
    return std::make_pair(page, image.data() + image.size() - size_t(bs));
  };
  size_t pos = 0;
  do {
    auto [page, n] = newBlock();
    const size_t take = std::min(kept.size() - pos, size_t(t.maxLeaf));
    put32(n, std::uint32_t(take));
    for (size_t i = 0; i < take; ++i) {
      char* e = n + 8 + i * size_t(t.itemLen);
      put32(e, recnos[kept[pos + i]]);
      std::memcpy(e + 4, kb + size_t(kept[pos + i]) * size_t(kl), size_t(kl));
    }
    const QByteArray max = take ? QByteArray(n + 8 + (take - 1) * size_t(t.itemLen) + 4, kl) : QByteArray();
    level.push_back({page, max});
    pos += take;
  } while (pos < kept.size());
  const std::uint32_t firstLeaf = level.front().page, lastLeaf = level.back().page;
  while (level.size() > 1) {
    // Spread the children evenly over as few interior nodes as hold them.
    const size_t fan = size_t(t.maxInterior) + 1;
    const size_t nodes = (level.size() + fan - 1) / fan;
    std::vector<Ref> up;
    size_t at = 0;
    for (size_t k = 0; k < nodes; ++k) {
      const size_t take = (level.size() - at) / (nodes - k);
      auto [page, n] = newBlock();
      put32(n, std::uint32_t(take - 1));
      for (size_t i = 0; i + 1 < take; ++i) {
        char* e = n + 8 + i * size_t(t.itemLen);
        put32(e, level[at + i].page);
        std::memcpy(e + 4, level[at + i].max.constData(), size_t(kl));
      }
      put32(n + 8 + (take - 1) * size_t(t.itemLen), level[at + take - 1].page);
      up.push_back({page, level[at + take - 1].max});
      at += take;
    }
    level = std::move(up);
  }
  const std::uint32_t root = level.front().page;
  const std::uint32_t blocks = std::uint32_t(image.size() / size_t(bs)) - 1;

  char* h = image.data();
  put32(h, root);
  put32(h + 4, blocks * std::uint32_t(ppb));
  h[8] = static_cast<char>(0x10 | (t.info.def.descending ? 0x08 : 0) | (t.info.def.unique ? 0x40 : 0) |
                           (t.info.def.distinct ? 0x60 : 0));
  h[9] = t.info.keyType;
  h[11] = static_cast<char>(d->ldid);
  put16(h + 12, std::uint16_t(kl));
  put16(h + 14, std::uint16_t(t.maxLeaf));
  put16(h + 16, t.info.keyType == 'D' ? 1 : 0);
  put16(h + 18, std::uint16_t(t.itemLen));
  h[20] = 1;
  h[23] = t.info.def.distinct ? 0x21 : t.info.def.unique ? 0x01 : 0x00;
  const QByteArray expr = t.info.def.expression.toLatin1();
  std::memcpy(h + 24, expr.constData(), size_t(expr.size()));
  if (t.forExpr) {
    h[245] = 1;
    const QByteArray fe = t.info.def.forExpression.toLatin1();
    std::memcpy(h + kForExpression, fe.constData(), size_t(fe.size()));
  }
  h[246] = kept.empty() ? 0 : 1;
  put32(h + 248, firstLeaf);
  put32(h + 252, lastLeaf);
  putDate(h + 257, d->clock.today());
  h[480] = t.expr->singleField() >= 0 ? 1 : 0;
  d->writeAt(image.data(), image.size(), off_t(headerPage) * kPage);

  // Publish: file size, then the tag table entry.
  d->totalPages = nextPage;
  put32(d->hdr.data() + 32, d->totalPages);
  t.headerPage = headerPage;
  t.root = root;
  t.firstLeaf = firstLeaf;
  t.lastLeaf = lastLeaf;
  t.header = QByteArray(h, 256);
  t.slot = int(d->tags.size());
  char* e = d->hdr.data() + kTagTable + t.slot * kTagEntry;
  std::memset(e, 0, kTagEntry);
  put32(e, headerPage);
  const QByteArray nm = name.toLatin1();
  std::memcpy(e + 4, nm.constData(), size_t(nm.size()));
  e[15] = t.expr->singleField() >= 0 && !t.forExpr ? 0x10 : 0x00;
  e[19] = 2;
  e[20] = t.info.keyType;
  d->tags.push_back(std::move(t));
  d->writeTagTable();
  // The new blocks are in the file; their contents need not be cached.
  d->dropCache();
}

void MdxFile::removeTag(const QString& name) {
  MdxOp op(*d, true);
  const int i = tagIndex(name);
  if (i < 0)
    throw DbfError(ErrorKind::Invalid, QStringLiteral("La etiqueta «%1» no existe.").arg(name), d->tableName, name);
  // Its blocks are left unreferenced; the rebuild writes a compact file.
  char* base = d->hdr.data() + kTagTable;
  std::memmove(base + i * kTagEntry, base + (i + 1) * kTagEntry, size_t((kMaxTags - i - 1) * kTagEntry));
  d->tags.erase(d->tags.begin() + i);
  d->writeTagTable();
  d->dropCache();
}

void MdxFile::markDirty() {
  MdxOp op(*d, true);
  d->cleanPending = false;
  if (d->writeBack() && d->dirtyOnDisk) return;
  d->hdr[kDirtyByte] = 1;
  d->writeAt(d->hdr.constData() + kDirtyByte, 1, kDirtyByte);
  d->dirtyOnDisk = true;
}
void MdxFile::markClean() {
  MdxOp op(*d, true);
  if (d->writeBack()) {
    d->cleanPending = true;  // cleared on disk by the flush, after the pages
    return;
  }
  d->hdr[kDirtyByte] = 0;
  d->writeAt(d->hdr.constData() + kDirtyByte, 1, kDirtyByte);
  d->dirtyOnDisk = false;
}
bool MdxFile::isDirty() const {
  char b = 0;
  d->readAt(&b, 1, kDirtyByte);
  return b != 0;
}

void MdxFile::setDeletedTest(std::function<bool(std::uint32_t)> isDeleted) { d->isDeleted = std::move(isDeleted); }

void MdxFile::setRecordSource(std::function<std::uint32_t()> recordCount, RecordSource records) {
  d->sourceCount = std::move(recordCount);
  d->source = std::move(records);
}

void MdxFile::checkInsert(std::uint32_t recno, const QByteArray& record) const {
  MdxOp op(*d, false);
  QByteArray k;
  for (auto& t : d->tags) {
    if (!t.info.def.distinct || !d->passes(t, record)) continue;
    k = d->expr(t).key(record);
    if (d->liveHolder(t, k.constData(), recno)) d->violation(t);
  }
}

void MdxFile::checkUpdate(std::uint32_t recno, const QByteArray& oldRecord, const QByteArray& newRecord) const {
  MdxOp op(*d, false);
  for (auto& t : d->tags) {
    if (!t.info.def.distinct || !d->passes(t, newRecord)) continue;
    const QByteArray kn = d->expr(t).key(newRecord);
    if (d->passes(t, oldRecord) && d->expr(t).key(oldRecord) == kn) continue;
    if (d->liveHolder(t, kn.constData(), recno)) d->violation(t);
  }
}

void MdxFile::insert(std::uint32_t recno, const QByteArray& record) {
  MdxOp op(*d, true);
  for (auto& t : d->tags) d->expr(t);  // refuse before touching anything
  // Every key first, then the places of all of them in one descent through the trees together
  // (the trees are separate, so inserting into one leaves the places found in the others valid).
  size_t keyBytes = 0;
  for (const auto& t : d->tags) keyBytes += size_t(t.keyLen);
  d->keyBuf.resize(keyBytes);
  std::vector<Impl::Probe>& probes = d->probes;
  size_t used = 0, at = 0;
  for (auto& t : d->tags) {
    if (!d->passes(t, record)) continue;
    char* key = d->keyBuf.data() + at;
    d->expr(t).key(record.constData(), int(record.size()), key);
    at += size_t(t.keyLen);
    if (used == probes.size()) probes.emplace_back();
    probes[used].tag = &t;
    probes[used].key = key;
    ++used;
  }
  if (used < probes.size()) probes.resize(used);
  d->lowerBoundsTogether(probes);
  for (Impl::Probe& p : probes) d->insertEntry(*p.tag, p.key, recno, &p.path);
}

void MdxFile::update(std::uint32_t recno, const QByteArray& oldRecord, const QByteArray& newRecord) {
  MdxOp op(*d, true);
  for (auto& t : d->tags) d->expr(t);
  for (auto& t : d->tags) {
    const bool was = d->passes(t, oldRecord), is = d->passes(t, newRecord);
    const QByteArray ko = d->expr(t).key(oldRecord), kn = d->expr(t).key(newRecord);
    if (was && is && ko == kn) continue;
    if (was) {
      const bool removed = d->removeEntry(t, ko.constData(), recno);
      if (removed && t.info.def.unique) d->promote(t, ko.constData(), recno);
    }
    if (is) d->insertEntry(t, kn.constData(), recno);
  }
}

QByteArray MdxFile::keyOf(int tagNo, const QByteArray& record) const {
  tag(tagNo);
  return d->expr(d->tags[size_t(tagNo)]).key(record);
}

QByteArray MdxFile::searchKey(int tagNo, const QVariant& value, int* prefixLength) const {
  const TagInfo& info = tag(tagNo);
  const auto& t = d->tags[size_t(tagNo)];
  QByteArray key(t.keyLen, '\0');
  int prefix = t.keyLen;
  switch (info.keyType) {
    case 'N': {
      bool ok = false;
      const double v = value.toDouble(&ok);
      if (!ok && !value.isNull())
        throw DbfError(ErrorKind::Invalid, QStringLiteral("Valor de búsqueda no numérico."), d->tableName, info.def.name);
      numericKeyFromDouble(v, key.data());
      break;
    }
    case 'D': {
      const QDate date = value.toDate();
      dateKey(date.isValid() ? date.toJulianDay() : 0, key.data());
      break;
    }
    default: {
      QByteArray text;
      if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
        // The parts joined as the expression joins its fields: each part but the last padded to
        // the width of its field.
        const QVariantList parts = value.toList();
        const QVector<int> widths = t.expr ? t.expr->partWidths() : QVector<int>();
        for (int i = 0; i < parts.size(); ++i) {
          QByteArray part = core::encode(d->codePage, parts[i].toString());
          if (i + 1 < parts.size() && i < widths.size()) part = part.leftJustified(widths[i], ' ', true);
          text += part;
        }
      } else if (value.typeId() == QMetaType::QDate) {
        text = value.toDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
      } else {
        text = core::encode(d->codePage, value.toString());
      }
      while (text.endsWith(' ')) text.chop(1);
      prefix = int(std::min<qsizetype>(text.size(), t.keyLen));
      std::memcpy(key.data(), text.constData(), size_t(prefix));
      std::memset(key.data() + prefix, ' ', size_t(t.keyLen - prefix));
    }
  }
  if (prefixLength) *prefixLength = prefix;
  return key;
}

int MdxFile::compareKeys(int tagNo, const char* a, const char* b, int length) const {
  tag(tagNo);
  const auto& t = d->tags[size_t(tagNo)];
  return d->cmp(t, a, b, std::min(length, t.keyLen));
}

// ---- Walker ----------------------------------------------------------------------------------

class MdxTagWalker : public MdxFile::Walker {
 public:
  MdxTagWalker(MdxFile::Impl& d, int tag) : d_(d), tag_(tag) {}

  bool first() override {
    return positioning([&] {
      d_.leftmost(t(), path_);
      return land(d_.settleForward(t(), path_));
    });
  }
  bool last() override {
    return positioning([&] {
      d_.rightmost(t(), path_, true);
      return land(d_.stepBackward(t(), path_));
    });
  }
  bool next() override {
    if (!valid_) return false;
    MdxOp op(d_, false);
    if (stamp_ != d_.stamp) {
      // The tree changed: find the current entry again, or what took its place.
      if (!d_.findComposite(t(), path_, key_.constData(), recno_)) return land(false);
      if (d_.recnoAt(t(), path_) != recno_ || d_.cmp(t(), d_.keyAt(t(), path_), key_.constData(), t().keyLen) != 0)
        return land(true);
    }
    return land(d_.stepForward(t(), path_));
  }
  bool prior() override {
    if (!valid_) return false;
    MdxOp op(d_, false);
    if (stamp_ != d_.stamp && !d_.findComposite(t(), path_, key_.constData(), recno_)) d_.rightmost(t(), path_, true);
    return land(d_.stepBackward(t(), path_));
  }
  bool seek(const QByteArray& key, int length) override {
    const QByteArray k = key.leftJustified(t().keyLen, ' ', true);
    const int len = std::clamp(length, 0, t().keyLen);
    return positioning([&] {
      d_.lowerBound(t(), path_, k.constData(), len, false);
      bool ok = d_.settleForward(t(), path_);
      // Separators of a foreign tree may be looser than ours: make sure of the result.
      for (int guard = 0; ok && d_.cmp(t(), d_.keyAt(t(), path_), k.constData(), len) < 0 && guard < 1 << 20; ++guard)
        ok = d_.stepForward(t(), path_);
      return land(ok);
    });
  }
  bool seekEntry(const QByteArray& key, std::uint32_t recno) override {
    const QByteArray k = key.leftJustified(t().keyLen, '\0', true);
    return positioning([&] {
      const bool ok = d_.findComposite(t(), path_, k.constData(), recno) && d_.recnoAt(t(), path_) == recno &&
                      d_.cmp(t(), d_.keyAt(t(), path_), k.constData(), t().keyLen) == 0;
      return land(ok);
    });
  }
  bool valid() const override { return valid_; }
  QByteArray key() const override { return valid_ ? key_ : QByteArray(); }
  std::uint32_t recno() const override { return valid_ ? recno_ : 0; }

 private:
  MdxFile::Impl::Tag& t() {
    if (size_t(tag_) >= d_.tags.size())
      throw DbfError(ErrorKind::Invalid, QStringLiteral("La etiqueta ya no existe."), d_.tableName);
    return d_.tags[size_t(tag_)];
  }
  // Runs a move that finds its position from scratch: first on the cached nodes without the
  // lock when nothing changed, else (or when it needs a node not cached) under the lock.
  template <class Move>
  bool positioning(Move move) {
    try {
      MdxOp op(d_, false, true);
      return move();
    } catch (const NeedLock&) {
    }
    MdxOp op(d_, false);
    return move();
  }
  bool land(bool ok) {
    valid_ = ok;
    stamp_ = d_.stamp;
    if (ok) {
      key_ = QByteArray(d_.keyAt(t(), path_), t().keyLen);
      recno_ = d_.recnoAt(t(), path_);
    }
    return ok;
  }

  MdxFile::Impl& d_;
  int tag_;
  MdxFile::Impl::Path path_;
  bool valid_ = false;
  std::uint64_t stamp_ = 0;
  QByteArray key_;
  std::uint32_t recno_ = 0;
};

std::unique_ptr<MdxFile::Walker> MdxFile::walker(int tagNo) const {
  tag(tagNo);
  return std::make_unique<MdxTagWalker>(*d, tagNo);
}

// ---- Checker ---------------------------------------------------------------------------------

QStringList MdxFile::Impl::checkTag(Tag& t, std::uint32_t recordCount, const RecordSource& records) {
  QStringList problems;
  const QString name = t.info.def.name;
  auto problem = [&](const QString& s) {
    if (problems.size() < 20) problems << QStringLiteral("%1: %2").arg(name, s);
  };
  // Structure: depth-first walk collecting the entries in order.
  struct Entry {
    QByteArray key;
    std::uint32_t recno;
  };
  std::vector<Entry> entries;
  QSet<std::uint32_t> seen;
  int leafDepth = -1;
  std::uint32_t firstLeaf = 0, lastLeaf = 0;
  // Returns the subtree maximum (empty for an empty subtree).
  std::function<QByteArray(std::uint32_t, int)> visit = [&](std::uint32_t page, int depth) -> QByteArray {
    if (depth > kMaxDepth) {
      problem(QStringLiteral("árbol demasiado profundo en la página %1").arg(page));
      return {};
    }
    if (!validPage(page) || seen.contains(page)) {
      problem(QStringLiteral("página %1 fuera del fichero o referida dos veces").arg(page));
      return {};
    }
    seen.insert(page);
    const char* n = node(page);
    const std::uint32_t c = get32(n);
    if (c > std::uint32_t((blockSize - 8) / t.itemLen)) {
      problem(QStringLiteral("página %1 con %2 claves").arg(page).arg(c));
      return {};
    }
    if (!isInterior(t, n)) {
      if (leafDepth < 0) leafDepth = depth;
      else if (leafDepth != depth) problem(QStringLiteral("hojas a distinta profundidad (página %1)").arg(page));
      if (c == 0 && page != t.root) problem(QStringLiteral("hoja vacía en la página %1").arg(page));
      if (int(c) > t.maxLeaf) problem(QStringLiteral("hoja %1 con más claves de las admitidas").arg(page));
      if (!firstLeaf) firstLeaf = page;
      lastLeaf = page;
      for (std::uint32_t i = 0; i < c; ++i)
        entries.push_back({QByteArray(entry(t, n, int(i)) + 4, t.keyLen), get32(entry(t, n, int(i)))});
      return c ? QByteArray(entry(t, n, int(c) - 1) + 4, t.keyLen) : QByteArray();
    }
    if (int(c) > t.maxInterior) problem(QStringLiteral("nodo %1 con más claves de las admitidas").arg(page));
    // Copy the node: visiting the children may evict nothing, but keep it simple and safe.
    const QByteArray copy(n, blockSize);
    QByteArray max;
    for (std::uint32_t i = 0; i <= c; ++i) {
      const char* e = copy.constData() + 8 + i * std::uint32_t(t.itemLen);
      max = visit(get32(e), depth + 1);
      if (i < c && max != QByteArray(e + 4, t.keyLen))
        problem(QStringLiteral("el separador %1 de la página %2 no es el máximo de su rama").arg(i).arg(page));
    }
    return max;
  };
  visit(t.root, 0);
  if (firstLeaf != t.firstLeaf || lastLeaf != t.lastLeaf)
    problem(QStringLiteral("primera/última hoja %1/%2 en la cabecera, %3/%4 en el árbol")
                .arg(t.firstLeaf).arg(t.lastLeaf).arg(firstLeaf).arg(lastLeaf));
  for (size_t i = 1; i < entries.size(); ++i) {
    const int c = cmp(t, entries[i - 1].key.constData(), entries[i].key.constData(), t.keyLen);
    if (c > 0 || (c == 0 && entries[i - 1].recno >= entries[i].recno))
      problem(QStringLiteral("claves fuera de orden en la posición %1 (registros %2 y %3)")
                  .arg(i).arg(entries[i - 1].recno).arg(entries[i].recno));
  }
  if (!t.expr) {
    problem(t.exprError);
    return problems;
  }
  // Contents against the table. Keys compare through the tag order (a foreign numeric key may
  // differ in its digit-count bits and still be the same number).
  std::unordered_map<std::uint32_t, QByteArray> expected;  // recno -> key, records passing FOR
  for (std::uint32_t r = 1; r <= recordCount; ++r) {
    const QByteArray rec = records(r);
    if (passes(t, rec)) expected.emplace(r, t.expr->key(rec));
  }
  std::unordered_map<std::uint32_t, int> hits;
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    if (e.recno == 0 || e.recno > recordCount) {
      problem(QStringLiteral("entrada del registro %1, más allá de los %2 registros").arg(e.recno).arg(recordCount));
      continue;
    }
    if (++hits[e.recno] == 2) problem(QStringLiteral("el registro %1 aparece más de una vez").arg(e.recno));
    const auto it = expected.find(e.recno);
    if (it == expected.end()) problem(QStringLiteral("el registro %1 no cumple la condición FOR").arg(e.recno));
    else if (cmp(t, it->second.constData(), e.key.constData(), t.keyLen) != 0)
      problem(QStringLiteral("la clave del registro %1 no corresponde a su contenido").arg(e.recno));
    if (t.info.def.unique && i > 0 && cmp(t, entries[i - 1].key.constData(), e.key.constData(), t.keyLen) == 0)
      problem(QStringLiteral("clave repetida en una etiqueta única (registro %1)").arg(e.recno));
  }
  if (t.info.def.unique) {
    // Every key value of the table appears once.
    for (const auto& [r, key] : expected) {
      Path p;
      lowerBound(t, p, key.constData(), t.keyLen, false);
      if (!settleForward(t, p) || cmp(t, keyAt(t, p), key.constData(), t.keyLen) != 0)
        problem(QStringLiteral("falta la clave del registro %1").arg(r));
    }
  } else {
    for (const auto& [r, key] : expected)
      if (!hits.count(r)) problem(QStringLiteral("falta la entrada del registro %1").arg(r));
  }
  return problems;
}

QString MdxFile::check(std::uint32_t recordCount, const RecordSource& records) const {
  MdxOp op(*d, false);
  QStringList problems;
  try {
    for (auto& t : d->tags) problems += d->checkTag(t, recordCount, records);
  } catch (const DbfError& e) {
    problems << e.message();
  }
  return problems.join(QLatin1Char('\n'));
}

}  // namespace tav::dbf
