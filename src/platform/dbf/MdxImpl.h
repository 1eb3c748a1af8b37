#pragma once
// The state of an open production index, shared by its parts: the file with its header, tag
// table, lock and stale mark (Mdx.cpp), the page cache (MdxPageCache.cpp), the B-tree with its
// search, insert, delete and walker (MdxTree.cpp), the bulk builder (MdxBuild.cpp) and the
// checker (MdxCheck.cpp). Private to the engine.
#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <QVector>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "dbf/Coding.h"
#include "dbf/Collation.h"
#include "dbf/DbfIo.h"
#include "dbf/Errors.h"
#include "dbf/KeyExpression.h"
#include "dbf/Mdx.h"
#include "dbf/MdxKeys.h"
#include "dbf/ReadMemory.h"

namespace tav::dbf {

namespace mdx {

constexpr int kPage = 512;
constexpr int kHeaderSize = 2048;  // pages 0-3: file header and tag table
// Tag-table entries: 32 bytes with 11-byte names in version-2 files, 43 bytes with 33-byte names
// in version-3 files (level-7 tables). Entry k (k = 1, 2, ...) starts at 512 + k * length.
constexpr int kTagEntry = 32;
constexpr int kTagEntry7 = 43;
constexpr int kTagHeaderSize = 1024;
constexpr int kForExpression = 762;
constexpr int kMaxDepth = 24;  // deeper than any sound tree; stops cycles
// Our own bytes in the reserved part of the file header: the stale-index mark and a 32-bit
// count of modifications (the tag change counter byte wraps too soon to trust across processes).
constexpr int kDirtyByte = 47;
constexpr int kGeneration = 48;
constexpr int kRevalidateBytes = 64;

[[noreturn]] void corrupt(const QString& path, const QString& what);

// Thrown by a read running without the lock that needs a node it has not cached.
struct NeedLock {};

}  // namespace mdx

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
    QByteArray header;           // first 256 bytes of the tag header as on disk (or to be written)
    bool headerPending = false;  // write-back: `header` not yet written
    // Write-back, a tag found empty: the keys of the rows appended are gathered here and laid
    // out as a tree in one go (settle) before anything reads the tag or the file is written,
    // instead of being inserted one by one, shifting keys and searching the tree per row.
    std::vector<char> gatheredKeys;
    std::vector<std::uint32_t> gatheredRecnos;
    int gathering = -1;  // -1: not decided yet; 1: gathering; 0: inserting
  };
  struct CachedPage {
    char* bytes = nullptr;  // one block, inside one of `slabs`
    bool pending = false;   // write-back: changed and not yet written
    bool used = false;      // looked up since the eviction hand last passed
  };

  QString path, tableName;
  io::File file;
  bool writable = false, exclusive = false;
  std::uint8_t ldid = 0;
  core::CodePage codePage = core::CodePage::Cp1252;
  QVector<FieldDef> fields;
  QByteArray hdr;  // 2048 bytes
  int entryLen = mdx::kTagEntry;  // tag-table entry length: 32, or 43 in a version-3 file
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
  std::vector<memory::Block> slabs;
  size_t slabSize = 0, slabUsed = 0;
  // Over its limit the cache evicts gradually, a clock hand giving each node looked up since its
  // last pass a second chance: the root and upper levels, used by every search, stay. The blocks
  // of evicted nodes are reused before new ones are carved.
  size_t cacheLimit = 0;  // 0: the default for the open mode
  std::vector<char*> freeBlocks;
  std::uint32_t hand = 0;
  std::uint64_t pageReads = 0;  // reads of nodes from the file (a run read ahead counts once)
  // Read-ahead: a node read right where an earlier read ended doubles the nodes read in one go,
  // as a walk along the leaves of a tree laid out in file order does. The leaves and each level
  // above them are runs of their own, read in turn: a few runs are followed at once.
  struct ReadRun {
    std::uint32_t next = 0, blocks = 0, used = 0;
  };
  std::array<ReadRun, 4> readRuns{};
  std::uint32_t readRunClock = 0;
  std::vector<char> readAheadBuf;
  size_t currentCacheLimit() const;
  std::uint32_t afterCached(std::uint32_t page) const;
  io::DayClock clock;
  // Write-back (exclusive, writable): nobody else can read the file, so changed pages, tag
  // headers and the file header stay in memory until flush(). The stale mark goes to disk at
  // the first change and is cleared only after everything else is written, so a kill in
  // between leaves the index marked stale.
  std::vector<std::uint32_t> pendingPages;
  bool headerPending = false;  // generation, date and page count to be written
  // Shared, a table's batch at work under its write lock: changed pages and tag headers are held
  // as in write-back until MdxFile::writeHeld().
  bool holding = false;
  std::uint64_t nodeWrites = 0;  // nodes changed by this handle, counted
  bool dirtyOnDisk = false;    // byte 47 as on disk
  bool cleanPending = false;   // the table finished its writes: clear byte 47 at the flush
  std::uint64_t stamp = 1;     // changes whenever cached positions may be wrong
  std::function<bool(std::uint32_t)> isDeleted;
  std::function<std::uint32_t()> sourceCount;
  RecordSource source;

  // Opened through a table (see MdxFile::Guard): the counter value what is cached stands for.
  MdxFile::Guard* guard = nullptr;
  std::uint32_t seenCounter = 0;
  bool counterKnown = false;
  bool guardLocked = false;  // this operation took the table's lock for reading

  // Lock state: depth of nested operations and whether the write lock is held.
  int opDepth = 0;
  bool cachedOnly = false;  // a read running without the lock (see MdxOp)
  bool lockedForWrite = false;
  bool headerDirty = false, tableDirty = false;
  bool nodesWritten = false;  // the current write changed a node
  bool readFresh = false;     // the current operation read the header and tag table itself
  // The file's state (first header bytes and the table's change counter) when damage last made
  // this handle read everything again. Damage found again in the same state is damage for good:
  // without it, a walk through a damaged tree would read it again at every step and could go
  // round the damage for ever.
  QByteArray damageReloadState;
  QByteArray fileState() const {
    QByteArray s = hdr.left(mdx::kRevalidateBytes);
    const std::uint32_t c = guard && counterKnown ? guard->counter() : 0;
    s.append(reinterpret_cast<const char*>(&c), sizeof c);
    return s;
  }
  // A write failed half-way and could not be undone: the trees may be half changed. The stale
  // mark is set (on disk when it can be written, here in any case) and every later operation of
  // this handle reports the index as stale.
  bool broken = false;

  ~Impl();

  bool writeBack() const { return exclusive && writable; }

  // ---- the tag table ---------------------------------------------------------------------------
  // The name runs from byte 4 of an entry (11 bytes, or 33); the bytes after it keep the same
  // order in both layouts: key format, the three name threads, a reserved byte, the key type.
  // The 32-byte entry ends with 11 reserved bytes, the 43-byte one with the key type.
  int nameSize() const { return entryLen == mdx::kTagEntry7 ? 33 : 11; }
  int maxTagName() const { return entryLen == mdx::kTagEntry7 ? 32 : 10; }
  int maxTags() const { return (mdx::kHeaderSize - mdx::kPage) / entryLen - 1; }  // 47, or 34
  char* tagEntry(int slot) { return hdr.data() + mdx::kPage + (slot + 1) * entryLen; }
  const char* tagEntry(int slot) const { return hdr.constData() + mdx::kPage + (slot + 1) * entryLen; }

  // ---- the file (Mdx.cpp) --------------------------------------------------------------------

  void readAt(char* buf, size_t len, off_t off) const;
  void writeAt(const char* buf, size_t len, off_t off);
  void takeLock(bool write);
  void releaseLock();
  void loadHeader();
  Tag loadTag(int slot);
  bool validPage(std::uint32_t page) const {
    return page >= 4 && std::uint64_t(page) + std::uint64_t(pagesPerBlock) <= totalPages;
  }
  // Publishes the end of a write: generation, date and page count in the header.
  void finishWrite();
  // After a write that failed half-way: marks the index stale and drops what this handle
  // cached, publishing the mark with a new generation so that other handles drop theirs.
  // Never throws: it runs while the failure is being reported.
  void abandonWrite() noexcept;
  [[noreturn]] void violation(const Tag& t) const;
  // Writes the tag table (and what it points at first).
  void writeTagTable();

  bool passes(const Tag& t, const QByteArray& record) const {
    return !t.forExpr || t.forExpr->test(record);
  }
  const KeyExpression& expr(const Tag& t) const;

  // ---- page cache (MdxPageCache.cpp) ----------------------------------------------------------

  // Room for one block, uninitialised.
  char* carveBlock();
  void releaseSlabs();
  void dropCache();
  // Called at the start of every public operation: in shared mode another process may have
  // changed the file since our last look.
  void revalidate();
  // Reads the header and tag table again and drops every cached node; under the lock.
  void reload();
  // Runs `read` (a part of an operation that has written nothing yet) and, when it finds the
  // index damaged, once more after reading everything again from the file under the lock that
  // the operation holds: only damage found there is reported. A shared handle keeps the header
  // and nodes it read between operations, trusting the table's change counter to tell it of any
  // change; a node read now that does not fit what was kept is a torn read, not damage. What was
  // all read in this operation, under its lock, is damaged for good: no second look.
  template <class Read>
  decltype(auto) confirmingDamage(Read read) {
    try {
      return read();
    } catch (const DbfError& e) {
      if (e.kind() != ErrorKind::Corrupt || exclusive || cachedOnly || readFresh || broken ||
          nodesWritten || tableDirty || headerDirty || fileState() == damageReloadState)
        throw;
    }
    reload();
    damageReloadState = fileState();
    return read();
  }
  // The node whose first page is `page`, read through the cache.
  char* node(std::uint32_t page) {
    if (page < cache.size() && cache[page].bytes) {
      cache[page].used = true;
      return cache[page].bytes;
    }
    return loadNode(page);
  }
  // Called between operations only: no node pointer is held then.
  void evict();
  char* loadNode(std::uint32_t page);
  char* remember(std::uint32_t page, char* bytes);
  // A node was changed: written at once, or (write-back) when the cache is flushed.
  void writeNode(std::uint32_t page);
  // Writes the pages changed since the last flush in file order, neighbours in one write.
  void flushPages();
  // Writes the tag headers changed since the last flush (they point at the pages written first).
  void flushTagHeaders();
  // Write-back: everything held in memory goes to disk; the stale mark is cleared last, and only
  // when the table said its writes are complete.
  void flush();
  std::uint32_t allocBlock();

  // ---- the tree (MdxTree.cpp) -----------------------------------------------------------------

  // Whether the keys of new rows of tag `t` are gathered rather than inserted (decided at the
  // first insert: a write-back handle, a tag found empty, not distinct).
  bool gathers(Tag& t);
  // A number that orders as the keys of `t` do, over their first bytes: a < b implies the key
  // of a comes first; equal numbers say nothing.
  std::uint64_t sortPrefix(const Tag& t, const char* key) const;
  // Lays the gathered keys of `t` out as its tree; every path into a tag starts with ready().
  void settle(Tag& t);
  void ready(const Tag& t) {
    if (!t.gatheredRecnos.empty()) settle(const_cast<Tag&>(t));
  }

  // The ends of a tree laid out bottom-up.
  struct TreeEnds {
    std::uint32_t firstLeaf = 0, lastLeaf = 0, root = 0;
  };
  // Lays a tag's tree out bottom-up, as a tag made in one go is laid: the entries `order`
  // (indexes into `recnos` and into `keys`, keyLen bytes each, in tag order) fill the leaves left
  // to right (one empty leaf when there are none), then each interior level is spread evenly over
  // as few nodes as hold the level below. `newNode()` gives the page of a zeroed node and its
  // bytes; `filled(page)` is told when a node is complete.
  template <typename NewNode, typename Filled>
  static TreeEnds layOutTree(const Tag& t, const std::vector<std::uint32_t>& recnos,
                             const char* keys, const std::vector<std::uint32_t>& order,
                             NewNode newNode, Filled filled) {
    struct Ref {
      std::uint32_t page;
      const char* max;  // the node's last key, in `keys`
    };
    const size_t kl = size_t(t.keyLen), item = size_t(t.itemLen);
    std::vector<Ref> level;
    size_t pos = 0;
    do {
      auto [page, n] = newNode();
      const size_t take = std::min(order.size() - pos, size_t(t.maxLeaf));
      coding::putLE32(n, std::uint32_t(take));
      for (size_t i = 0; i < take; ++i) {
        char* e = n + 8 + i * item;
        coding::putLE32(e, recnos[order[pos + i]]);
        std::memcpy(e + 4, keys + size_t(order[pos + i]) * kl, kl);
      }
      filled(page);
      level.push_back({page, take ? keys + size_t(order[pos + take - 1]) * kl : nullptr});
      pos += take;
    } while (pos < order.size());
    TreeEnds ends{level.front().page, level.back().page, 0};
    while (level.size() > 1) {
      const size_t fan = size_t(t.maxInterior) + 1;
      const size_t nodes = (level.size() + fan - 1) / fan;
      std::vector<Ref> up;
      size_t at = 0;
      for (size_t k = 0; k < nodes; ++k) {
        const size_t take = (level.size() - at) / (nodes - k);
        auto [page, n] = newNode();
        coding::putLE32(n, std::uint32_t(take - 1));
        for (size_t i = 0; i + 1 < take; ++i) {
          char* e = n + 8 + i * item;
          coding::putLE32(e, level[at + i].page);
          std::memcpy(e + 4, level[at + i].max, kl);
        }
        coding::putLE32(n + 8 + (take - 1) * item, level[at + take - 1].page);
        filled(page);
        up.push_back({page, level[at + take - 1].max});
        at += take;
      }
      level = std::move(up);
    }
    ends.root = level.front().page;
    return ends;
  }

  int count(const Tag& t, const char* n) const {
    const std::uint32_t c = coding::getLE32(n);
    if (c > t.capacity) mdx::corrupt(path, QStringLiteral("nodo con %1 claves").arg(c));
    return int(c);
  }
  bool isInterior(const Tag& t, const char* n) const {
    const int c = count(t, n);
    if (8 + c * t.itemLen + 4 > blockSize) return false;
    return coding::getLE32(n + 8 + c * t.itemLen) != 0;
  }
  static char* entry(const Tag& t, char* n, int i) { return n + 8 + i * t.itemLen; }
  static const char* entry(const Tag& t, const char* n, int i) { return n + 8 + i * t.itemLen; }
  // Child i of an interior node (i == count: the trailing pointer).
  std::uint32_t child(const Tag& t, const char* n, int i) const {
    return coding::getLE32(entry(t, n, i));
  }
  int cmp(const Tag& t, const char* a, const char* b, int len) const {
    int c;
    switch (t.info.keyType) {
      case 'N':
        c = compareNumericKeys(a, b);
        break;
      case 'D':
        c = compareDateKeys(a, b);
        break;
      case 'I':
      case '+':
        c = std::memcmp(a, b, size_t(len));  // stored bytes sort as the numbers do
        break;
      default:
        c = t.coll.compare(a, b, len);
        break;
    }
    return t.info.def.descending ? -c : c;
  }

  struct Level {
    std::uint32_t page;
    int idx;
  };
  using Path = std::vector<Level>;
  // Strict lower bounds of one key in each of several tags, found level by level together.
  struct Probe {
    Tag* tag;
    const char* key;
    Path path;
    std::uint32_t page = 0;
    bool done = false;
  };
  struct Interior {
    std::vector<std::uint32_t> children;
    std::vector<QByteArray> seps;
  };

  // The search in a node probes lines all over it one after the other; asking for all of them
  // at once turns a chain of cache misses into one wait.
  const char* fetchNode(std::uint32_t page) {
    const char* n = node(page);
    for (int at = 0; at < blockSize; at += 64) __builtin_prefetch(n + at);
    return n;
  }
  // Descends from `page` taking child `pick(node)` in interior nodes, down to a leaf.
  template <class Pick>
  void descend(const Tag& t, Path& path, std::uint32_t page, Pick pick);
  // Index of the first entry of node `n` not before `key` over `len` bytes (strict: after it).
  int searchNode(const Tag& t, const char* n, const char* key, int len, bool strict) const;
  // First position not before `key` over `len` bytes (strict: first after it).
  void lowerBound(const Tag& t, Path& path, const char* key, int len, bool strict);
  void lowerBoundsTogether(std::vector<Probe>& probes);
  void leftmost(const Tag& t, Path& path);
  void rightmost(const Tag& t, Path& path, bool pastEnd);
  bool atEntry(const Tag& t, const Path& path);
  // Moves past-end leaf positions to the next entry; false at the end of the tag (the path is
  // then left at the end of the last leaf).
  bool settleForward(const Tag& t, Path& path);
  bool stepForward(const Tag& t, Path& path);
  bool stepBackward(const Tag& t, Path& path);
  const char* keyAt(const Tag& t, const Path& path) {
    return entry(t, node(path.back().page), path.back().idx) + 4;
  }
  std::uint32_t recnoAt(const Tag& t, const Path& path) {
    return coding::getLE32(entry(t, node(path.back().page), path.back().idx));
  }
  // Position of (key, recno): the first entry not before it in (key, record number) order.
  bool findComposite(const Tag& t, Path& path, const char* key, std::uint32_t recno);
  bool hasKey(const Tag& t, const char* key);
  // Whether a live record other than `recno` holds `key` in tag `t`.
  bool liveHolder(const Tag& t, const char* key, std::uint32_t recno);

  void touchTag(Tag& t);
  void addTagPages(Tag& t, int blocks);
  void refreshLeafEnds(Tag& t);
  // Sets the separators above level `level` of `path` after the maximum of that subtree became
  // `key` (separators are subtree maxima).
  void raiseMax(Tag& t, const Path& path, int level, const char* key);
  Interior readInterior(const Tag& t, std::uint32_t page);
  void writeInterior(const Tag& t, std::uint32_t page, const Interior& in, size_t from, size_t to);
  // After the child at position path[level].idx of node path[level] was split in two, records
  // the new right half. `leftMax` is the maximum of the left half; `rightMax` that of the right
  // half, or empty when it is the unchanged maximum of the old child.
  void insertChild(Tag& t, const Path& path, int level, const QByteArray& leftMax,
                   std::uint32_t right, const QByteArray& rightMax);
  // Inserts (key, recno) at the leaf position `path` points at.
  void insertAt(Tag& t, Path& path, const char* key, std::uint32_t recno);
  // Removes child path[level].idx of the interior node at `level` (that child became empty).
  void removeChild(Tag& t, Path& path, int level);
  void removeAt(Tag& t, Path& path);
  void collapseRoot(Tag& t);

  Path insertPath;            // reused by insertEntry: one descent per tag and record
  std::vector<char> keyBuf;   // keys of the record being inserted, one per tag
  std::vector<Probe> probes;  // reused by MdxFile::insert

  // The keys of record `recno` into every tag (MdxFile::insert).
  void insertKeys(std::uint32_t recno, const QByteArray& record);
  // `strictBound`: the strict lower bound of `key` when the caller found it already.
  void insertEntry(Tag& t, const char* key, std::uint32_t recno, Path* strictBound = nullptr);
  bool removeEntry(Tag& t, const char* key, std::uint32_t recno);
  // A unique tag lost the entry of its key: index the next record that has that key.
  void promote(Tag& t, const char* key, std::uint32_t except);

  // ---- checker (MdxCheck.cpp) -----------------------------------------------------------------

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
  MdxOp(MdxFile::Impl& d, bool write, bool withoutLock = false);
  // Ends a write that changed the trees: publishes it in the file header (generation, date, page
  // count), so that other processes drop what they cached. Throws when that write fails. Without
  // it (a write that ends in an exception, already being reported), the destructor marks the
  // index stale if anything was changed: the trees may be half changed.
  void finish();
  ~MdxOp();
  MdxOp(const MdxOp&) = delete;
  MdxOp& operator=(const MdxOp&) = delete;

 private:
  void release();
  MdxFile::Impl& d_;
  bool write_ = false;
  int uncaught_ = 0;  // exceptions in flight when the operation began
  std::uint64_t nodeWritesBefore_ = 0;
  bool optimistic_ = false;
  bool finished_ = false;
};

}  // namespace tav::dbf
