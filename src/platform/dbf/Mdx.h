#pragma once
// Production index (.MDX): B-tree tags over a table's records, kept correct on every write.
// The table layer (Table.h) owns the .DBF and calls this class inside its table-write lock;
// this class owns everything inside the .MDX file, including its own lock at 0xEFFFFFFE.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVector>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "dbf/DbfIo.h"
#include "dbf/Types.h"

namespace tav::dbf {

class KeyExpression;  // KeyExpression.h
class Collation;      // Collation.h

struct TagInfo {
  TagDef def;
  char keyType = 'C';  // 'C', 'N', 'D', or 'I' / '+' for level-7 long and auto-increment fields
  int keyLength = 0;
};

// Gives the raw record image (byte 0 = delete flag) of record `recno` (1-based).
using RecordSource = std::function<QByteArray(std::uint32_t recno)>;

class MdxOp;  // MdxImpl.h

class MdxFile {
 public:
  ~MdxFile();
  // Creates an empty production index (no tags) for table `tableBaseName`, replacing a file there.
  static std::unique_ptr<MdxFile> create(const QString& path, const QString& tableBaseName,
                                         std::uint8_t ldid);
  // The same, knowing the table's fields, so that tags can be added to the new file at once.
  // `faults` (tests only): asked before every write, see DbfIo.h. A level-7 table gets the
  // version-3 layout its other readers expect (43-byte tag entries, names up to 32 characters).
  // A file of either layout is read and maintained whatever the table's level.
  static std::unique_ptr<MdxFile> create(const QString& path, const QString& tableBaseName,
                                         std::uint8_t ldid, const QVector<FieldDef>& fields,
                                         io::FaultInjector* faults = nullptr, int tableLevel = 4,
                                         const io::Folder& folder = {});
  class Guard;  // below
  // `exclusive`: the caller holds the table exclusively, so pages may be cached between calls.
  // A layout this engine does not know throws StaleIndex ("formato de índice no admitido"): the
  // table opens without its index (OpenOptions::withoutIndex) and the rebuild writes a new one.
  // `guard`: the table a shared index is opened through (see Guard), from the first read on, so
  // that the open waits for a writer at work instead of reading its change half made.
  static std::unique_ptr<MdxFile> open(const QString& path, const QVector<FieldDef>& fields,
                                       std::uint8_t ldid, bool writable, bool exclusive,
                                       io::FaultInjector* faults = nullptr, Guard* guard = nullptr,
                                       const io::Folder& folder = {});

  int formatVersion() const;  // byte 0: 2, or 3 for the level-7 layout
  int tagCount() const;
  const TagInfo& tag(int i) const;
  int tagIndex(const QString& name) const;  // -1 when missing; case-insensitive

  // Adds a tag and builds it from all `recordCount` records (bulk build: sort, fill leaves).
  void addTag(const TagDef& def, std::uint32_t recordCount, const RecordSource& records);
  void removeTag(const QString& name);

  // Stale-index protocol: markDirty() before the table writes anything, markClean() after the
  // index is updated. A dirty mark found while nobody holds the table-write lock means a writer
  // died half-way: isDirty() then tells the table to report StaleIndex. Shared, markDirty()
  // (called inside the table-write lock) finding the mark already set throws StaleIndex and
  // leaves it: the write before did not finish, and its rows may be missing from the tags.
  // Opened exclusively, the index writes back: changes stay in memory until flush() or the
  // close, and markClean() takes effect on disk only then, after everything else is written.
  void markDirty();
  void markClean();
  bool isDirty() const;
  void flush();

  // Holds the index for writing across several calls (a table's check of a row, then its
  // change, and isDirty()): one lock and one look at the header instead of one per call.
  // finish() publishes the change to other handles and throws when that fails; a span left by
  // an exception marks the index stale if it changed anything.
  class WriteSpan {
   public:
    explicit WriteSpan(MdxFile& index);
    ~WriteSpan();
    WriteSpan(const WriteSpan&) = delete;
    WriteSpan& operator=(const WriteSpan&) = delete;
    void finish();

   private:
    std::unique_ptr<MdxOp> op_;
  };

  // An index opened through its table, shared: the table's file carries the lock that readers of
  // the index take (the table's header lock, which the table's writers hold for the whole of a
  // write) and a change counter that every write of the table or of its index advances. The
  // index then takes no lock of its own and publishes no change in its own header (its page
  // count aside, when it grows): one lock and one header for both files, checked once per
  // operation. Every handle of the file must then come through the table.
  class Guard {
   public:
    virtual ~Guard() = default;
    virtual bool writeHeld() const = 0;  // this handle holds the table-write lock
    virtual void lockRead() = 0;         // throws when it cannot be had
    virtual void unlockRead() noexcept = 0;
    // The counter: as read when the write lock was taken, else read from the file now.
    virtual std::uint32_t counter() = 0;
  };
  // The table advanced the counter to `value` for its write in progress: what this handle holds
  // stays current.
  void tableAdvanced(std::uint32_t value);
  // Shared, inside a WriteSpan that a table holds for a batch of its writes: the nodes and tag
  // headers the writes change are held in memory, and writeHeld() writes each of them once (in
  // file order), then the page count. A write that fails half-way meanwhile drops what was held
  // and leaves the index stale. No-ops on an exclusive handle, which holds its writes anyway.
  void holdWrites();
  bool holdsWrites() const;  // something changed is held
  void writeHeld();
  // Whether storing `newRecord` over `oldRecord` changes the entries of any tag.
  bool changesKeys(const QByteArray& oldRecord, const QByteArray& newRecord) const;

  // Index maintenance for one record. Throws KeyViolation (detail = tag name) for a distinct tag,
  // before changing anything: checkInsert/checkUpdate are called first, then insert/update.
  // A distinct tag refuses a key held by a live record only: a deleted record's entry stays in
  // the tree until pack but does not block its key. The table says which records are deleted.
  void setDeletedTest(std::function<bool(std::uint32_t recno)> isDeleted);
  // Optional: lets a UNIQUE tag that loses the entry of a key (the indexed record changed its
  // key) index the next record still holding that key, instead of leaving the key out.
  void setRecordSource(std::function<std::uint32_t()> recordCount, RecordSource records);
  void checkInsert(std::uint32_t recno, const QByteArray& record) const;
  void checkUpdate(std::uint32_t recno, const QByteArray& oldRecord,
                   const QByteArray& newRecord) const;
  void insert(std::uint32_t recno, const QByteArray& record);
  void update(std::uint32_t recno, const QByteArray& oldRecord, const QByteArray& newRecord);

  // Key of a record for a tag, as stored (raw bytes, key length).
  QByteArray keyOf(int tag, const QByteArray& record) const;
  // Key for a search value given by the caller: text in the table's code page for C tags
  // (shorter than the key = prefix search), a number for N, a date for D.
  QByteArray searchKey(int tag, const QVariant& value, int* prefixLength) const;
  // The same for a text, into `key` (its storage reused): a C tag's key is made from the
  // characters straight, the others' as searchKey makes them of the text. Returns the prefix
  // length.
  int textSearchKey(int tag, QStringView text, QByteArray& key) const;
  // Compares two keys of a tag in tag order (collation, descending) over `length` bytes.
  int compareKeys(int tag, const char* a, const char* b, int length) const;

  // The page cache: the memory it may hold (0 = the default of the open mode; evicted gradually,
  // between operations), and what it holds and has read so far. For tuning and tests.
  void setCacheLimit(std::size_t bytes);
  struct CacheStats {
    std::size_t bytes = 0;
    std::uint64_t reads = 0;  // reads of nodes from the file (nodes read ahead with one: once)
  };
  CacheStats cacheStats() const;

  // Ordered traversal of one tag. Positions are (key, recno) pairs in tag order.
  class Walker {
   public:
    virtual ~Walker() = default;
    virtual bool first() = 0;
    virtual bool last() = 0;
    virtual bool next() = 0;
    virtual bool prior() = 0;
    // First entry not before `key` (compared over `length` bytes); false at end.
    virtual bool seek(const QByteArray& key, int length) = 0;
    // Exact entry for (key, recno); false when missing.
    virtual bool seekEntry(const QByteArray& key, std::uint32_t recno) = 0;
    // Where the walker stands, read without a call at every step of a walk: the walker keeps it.
    bool valid() const { return at_.valid; }
    virtual QByteArray key() const = 0;
    // The key's bytes (the tag's key length) while the walker stays where it is; null when
    // not on an entry.
    const char* keyData() const { return at_.valid ? at_.key : nullptr; }
    std::uint32_t recno() const { return at_.valid ? at_.recno : 0; }
    // The record number `n` entries further on when the walker already holds it (its leaf),
    // else 0: a hint for reading ahead, never a position.
    virtual std::uint32_t ahead(int n) const {
      (void)n;
      return 0;
    }

   protected:
    struct Position {
      bool valid = false;
      std::uint32_t recno = 0;
      const char* key = nullptr;  // inside the walker's own copy of its leaf
    };
    Position at_;
  };
  std::unique_ptr<Walker> walker(int tag) const;

  // Consistency check against the table: order under the collation, one entry per live record
  // (deleted records keep theirs until pack), nothing past `recordCount`. Empty string = sound.
  QString check(std::uint32_t recordCount, const RecordSource& records) const;

 private:
  friend class MdxOp;
  friend class MdxTagWalker;
  MdxFile();
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace tav::dbf
