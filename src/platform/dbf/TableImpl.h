#pragma once
// The state of an open table, shared by the parts of the table layer: the header and field
// descriptors (TableHeader.cpp), the records and their writes (TableRecords.cpp), pack and zap
// (TablePack.cpp), opening and the production index (Table.cpp). Private to the engine.
#include <QDate>
#include <QHash>
#include <QSet>
#include <memory>
#include <cstdlib>
#include <optional>
#include <vector>

#include "dbf/DbfIo.h"
#include "dbf/DbtFile.h"
#include "dbf/ReadMemory.h"
#include "dbf/Mdx.h"
#include "dbf/Table.h"

namespace tav::dbf {

constexpr int kAutoIncOffset = 42;  // next value inside a level-7 field descriptor
// Our change counter, in bytes reserved for multi-user use of the table header (written zero by
// the others, ignored by every reader): every shared write of the table or its index advances
// it, in the header write the write makes anyway, so that what another handle cached of either
// file is checked with one read of it.
constexpr int kChangeCounter = 24;
constexpr int kHeadBytes = 28;  // the header bytes a shared write reads and writes back

QString baseNameOf(const QString& path);
QString dbfPathFor(const QString& path);
// Companion file (.DBT, .MDX) of a table: an existing one in any case, else a new name whose
// extension follows the case of the table's own extension.
QString companionPath(const QString& dbfPath, const char* upperExt, const io::Folder& folder = {});

// Header bytes.
bool isFoxVersion(std::uint8_t v);      // FoxBASE / FoxPro: other encodings under the same letters
bool isForeignVersion(std::uint8_t v);  // dBASE IV SQL tables and system files: never written
bool isLevel7Version(std::uint8_t v);
// The header and field descriptors of a new table (no end-of-file mark), after checking the
// definition; `fields` gets the definition as stored (names, lengths, offsets).
QByteArray buildHeader(const QString& name, const TableDef& def, QVector<FieldDef>& fields,
                       bool& hasMemo);

struct Table::Impl {
  struct AutoIncStep {  // a counter in a field descriptor and the value it is to hold
    qint64 at;
    std::uint32_t next;
  };
  QString path, name, dbtPath, mdxPath;
  OpenMode mode = OpenMode::Shared;
  io::File file;
  io::Journal journal;  // writable opens, once the file is there (see needJournal)
  int level = 4;
  std::uint8_t version = 0x03;
  std::uint8_t ldid = 0;
  core::CodePage cp = core::CodePage::Cp1252;
  core::CodePage noDriverCodePage = core::CodePage::Cp1252;
  io::FaultInjector* faults = nullptr;  // tests only
  // The folder of the table's files, held when it was opened below a base (OpenOptions::base):
  // every file of the table is reached through it.
  io::Folder folder;
  QVector<FieldDef> fields;
  QHash<QString, int> byName;  // upper-case name -> first field of that name
  // The same for names of 1 to 16 ASCII characters (every name a program asks for), packed into
  // two words and sorted: a look-up that builds no string, for every read of a field by name.
  struct PackedName {
    std::uint64_t high, low;
    int field;
  };
  std::vector<PackedName> packedNames;
  // `name` in upper case packed as above; false when it is not such a name.
  static bool packName(QStringView name, std::uint64_t& high, std::uint64_t& low);
  void indexFieldNames();
  int fieldIndex(QStringView name) const;
  std::uint32_t headerLength = 0;
  std::uint32_t recordLength = 0;
  int descStart = 32, descSize = 32;
  bool foreign = false;
  bool hasMemoFields = false;
  DbtFile dbt;
  std::unique_ptr<MdxFile> mdx;
  bool indexBroken = false;       // a write failed half-way: the index stays marked dirty
  std::uint32_t cachedCount = 0;  // exclusive only
  // Shared: whole records the file was last seen to hold. It only grows while the table is
  // shared (pack and zap need it alone), so a header count within it needs no look at the size.
  mutable std::uint32_t physicalSeen = 0;
  // Shared: the first bytes of the header as read when the table-write lock was taken (count,
  // date, change counter), written back with the new count and counter by the write.
  char head[kHeadBytes] = {};
  bool writeLocked = false;
  // Shared and read-only opens: the first page of the file mapped for reading, so that the count
  // and the change counter are looked at without a system call (null: read them from the file).
  const char* headMap = nullptr;
  // The first `size` bytes of the header as the file holds them now.
  void readHead(char* out, int size) const;
  // Lets the index take the table's lock and counter as its own (MdxFile::Guard).
  struct IndexGuard final : MdxFile::Guard {
    explicit IndexGuard(Impl& impl) : d(impl) {}
    bool writeHeld() const override { return d.writeLocked; }
    void lockRead() override;
    void unlockRead() noexcept override;
    std::uint32_t counter() override;
    Impl& d;
  };
  IndexGuard indexGuard{*this};
  // The change counter as the file holds it now (read under the write lock: as read then).
  std::uint32_t changeCounter() const;
  std::uint64_t changeStamp() const {
    return exclusive() ? serial : (std::uint64_t(changeCounter()) << 32) ^ serial;
  }
  // Records read by Table::read, isDeleted and cursors, a page of the file at a time, into one
  // buffer laid out as the file (so that a record's place is a multiplication and a walk that
  // jumps all over it stays within few memory pages), kept while the change stamp stays. A few
  // reads between writes read their record alone: the buffer serves passes over many rows.
  mutable memory::Block cache;
  mutable std::uint32_t cacheCapacity = 0, perChunk = 0;  // records it holds, and a chunk
  mutable std::vector<std::uint32_t> chunkGot;            // records read per chunk; kNotRead
  mutable std::uint64_t cacheStamp = 0;
  mutable std::uint32_t readsSinceChange = 0;
  // Read-ahead: a chunk read right where the previous read ended doubles the chunks read in
  // one go (up to kReadRunBytes), as a walk along a tag that follows the file's order does.
  mutable std::uint32_t nextRunChunk = UINT32_MAX, runChunks = 1;
  static constexpr std::uint32_t kNotRead = UINT32_MAX;
  // The image of `recno` from that buffer; null when the record is to be read alone, or the
  // file does not hold it whole. Valid until the next read or write of the table.
  const char* cachedRecord(std::uint32_t recno, std::uint64_t* stampRead = nullptr) const;
  // The address of `recno` in the buffer when its page was read already, else null.
  const char* cachedIfRead(std::uint32_t recno) const {
    if (recno == 0 || recno > cacheCapacity || !cache) return nullptr;
    const std::uint32_t c = (recno - 1) / perChunk;
    if (chunkGot[c] == kNotRead || (recno - 1) - c * perChunk >= chunkGot[c]) return nullptr;
    return cache.get() + size_t(recno - 1) * recordLength;
  }
  // After a write of ours that stored `image` as record `recno`: when the buffer was current
  // before it (`wereCurrent`), it is mended and stays current; else it goes at the next read.
  bool readCacheCurrent() const { return cacheStamp == changeStamp(); }
  void wroteRecord(bool wereCurrent, std::uint32_t recno, const QByteArray& image);
  QSet<std::uint32_t> heldLocks;
  std::uint64_t serial = 0;
  QDate lastDateWritten;
  io::DayClock clock;
  QByteArray writeBuf;
  // Read-only opens: the old image of a record that a killed writer left half-rewritten, shown
  // in its place while the journal still holds it (a read-only open writes nothing, so the
  // next writer puts it back).
  mutable qint64 pendingAt = -1;
  mutable QByteArray pendingImage;
  QVector<AutoIncStep> autoIncSteps;
  // Exclusive appends outside a batch go through a shared mapping of the file: the record and
  // then the header count are stored in the page cache without a system call each, and a killed
  // process loses nothing stored there. The file is grown ahead in steps and cut back to its
  // records on flush or close.
  char* map = nullptr;
  qint64 mapCapacity = 0;
  qint64 fileLength = -1;  // exclusive: the file's size as this object made it (-1: not known)
  bool grown = false;      // grown ahead of its records
  // Exclusive, inside a batch: the records appended from `heldFirst` on, kept here and written
  // a few hundred kilobytes at a time and at the batch's end, when their count follows. A fresh
  // page of a mapping costs a fault each, which on thousands of rows costs more than the rows;
  // and the batch's rows stay uncounted until its end, as on a shared open. Reads show them.
  std::vector<char> held;
  std::uint32_t heldFirst = 0;
  bool heldCount = false;  // the header's count is behind cachedCount

  ~Impl();

  bool exclusive() const { return mode == OpenMode::Exclusive; }
  qint64 recordOffset(std::uint32_t recno) const {
    return qint64(headerLength) + qint64(recno - 1) * recordLength;
  }
  qint64 exactLength(std::uint32_t records) const {
    return qint64(headerLength) + qint64(records) * recordLength + 1;
  }
  // Under the table-write lock the count is the one read when it was taken, with the rows
  // appended since (a batch writes it to the header only at its commit).
  std::uint32_t count() const {
    return exclusive() ? cachedCount : writeLocked ? lockedCount() : diskCount();
  }

  void requireWritable() const;
  void requireExclusive() const;

  // ---- header (TableHeader.cpp) ----
  void parseHeader(const QByteArray& h);
  // The header count capped to the complete records in the file.
  std::uint32_t diskCount() const;
  // The header count capped to the complete records in the file, from the header bytes read
  // under the table-write lock.
  std::uint32_t lockedCount() const;
  // Writes the date of the last update when it has changed, together with the count when given.
  void writeHeaderCount(std::uint32_t count);
  // Shared, under the table-write lock: the date, `count` and the change counter advanced, in
  // one write; the index is told, so that what it holds stays current.
  void writeHead(std::uint32_t count);
  void touchDate();
  void writeFieldFlag(int field, bool flag);
  void writeIndexFlag(bool present);
  void refreshFieldFlags();
  // Gives each blank auto-increment field of a new record the next value of its descriptor;
  // `steps` gets the counters to store once the row is sure to be written (a refused row takes
  // no number).
  void fillAutoIncrement(QByteArray& image, QVector<AutoIncStep>& steps);
  void advanceAutoIncrement(const QVector<AutoIncStep>& steps);

  // ---- records (TableRecords.cpp) ----
  QByteArray readRaw(std::uint32_t recno) const;
  bool deletedOnDisk(std::uint32_t recno) const;
  // Reads [offset, offset + size) of the table with a record pending in the journal shown as
  // it was (read-only opens).
  qint64 readTable(char* buf, qint64 size, qint64 offset) const;
  void lookForPendingImage() const;
  void lockTable();
  void unlockTable();
  // The table-write lock held for the span of one write, with the index held for writing
  // inside it (one lock of each and one look at each header per write). Inside a batch the
  // batch holds both, and a write's lock takes nothing.
  struct TableWriteLock {
    explicit TableWriteLock(Impl& impl);
    ~TableWriteLock();
    TableWriteLock(const TableWriteLock&) = delete;
    TableWriteLock& operator=(const TableWriteLock&) = delete;
    // Publishes the change of the index; throws when that fails.
    void finish() {
      if (index) index->finish();
    }
    Impl& d;
    bool inBatch;
    std::optional<MdxFile::WriteSpan> index;
  };
  // Delete flags changed by one write: each record's image before and after, in record order.
  struct FlagChange {
    std::uint32_t recno;
    QByteArray old, image;
  };
  // Writes the flags of `changes` from `run`, the images of the records from `first` on as
  // read (the records between the changed ones are written back as they are: every writer of a
  // record holds the table-write lock `lock`), then the header and the index, as one write.
  // `cacheWasCurrent`: the read buffer was current before the images were read.
  void writeFlags(const char* run, std::uint32_t first, const std::vector<FlagChange>& changes,
                  bool cacheWasCurrent, TableWriteLock& lock);
  // A batch of this handle (Table::Batch), shared opens: the table-write lock and the index's
  // write span held from its start to its commit. Its writes store their records at once; the
  // header (count, date, change counter) and the index's changed pages wait for the commit.
  std::optional<TableWriteLock> batchLock;
  int batchDepth = 0;
  bool batch = false;         // batchLock is held
  bool headPending = false;   // a write of the batch changed the table: the header is due
  bool batchMarked = false;   // the batch has marked the index write in the journal
  void beginBatch();
  // Writes what the batch left for its end and releases its locks, even when a write fails.
  void endBatch();
  // Writes a record image over record `recno`, whose image is `old` now, so that a kill leaves
  // the one or the other.
  void rewrite(std::uint32_t recno, const QByteArray& old, const QByteArray& image);
  // Puts back the record a killed writer left half-written, if any. Holds the table-write lock.
  void replayJournal();
  // Opens the journal, making it beside the table if it is not there yet.
  void needJournal();
  // Stores the memo values set on `r` and puts their block numbers into `image`.
  void writeMemos(Record& r, QByteArray& image);
  // Makes [0, end) of the file writable through the mapping.
  void reserve(qint64 end);
  void unmap();
  // Exclusive append of a record image: the record and its end-of-file mark, then the count.
  void storeAppended(std::uint32_t recno, const QByteArray& image);
  // The same inside a batch: kept in `held` (written when it grows large).
  void holdAppended(std::uint32_t recno, const QByteArray& image);
  // Writes the held records with their end-of-file mark, past the header's count.
  void writeHeld();
  // Writes the held records, then the count that takes them in.
  void countHeld();
  // Writes back what exclusive use keeps in memory: the index pages, and the file cut to its
  // records plus the end-of-file mark.
  void flush();

  // ---- production index (Table.cpp, TablePack.cpp) ----
  RecordSource source() const {
    return [this](std::uint32_t recno) { return readRaw(recno); };
  }
  // Opens the production index: shared, through the table (IndexGuard), so that it is read
  // under the table's lock from its first read on.
  void openIndex(bool exclusiveOpen);
  // Around every change of the index. Shared, the mark is the journal's; exclusive, the index's
  // own, which stays in memory until the flush. In a batch the index's pages reach the file only
  // at the commit, which marks its write then; a write that stores records whose keys differ
  // from what the index on disk holds (`recordsAhead`) marks it at once, for the batch's span.
  void beginIndexWrite(bool recordsAhead = true) {
    if (!mdx) return;
    if (exclusive()) {
      mdx->markDirty();
    } else if (!batch || (recordsAhead && !batchMarked)) {
      needJournal();
      journal.markIndexWrite(true);
      batchMarked = batch;
    }
  }
  void endIndexWrite() {
    if (!mdx || indexBroken || batch) return;
    if (exclusive())
      mdx->markClean();
    else
      journal.markIndexWrite(false);
  }
  // A writer died while it changed the index (or a write of ours failed there): the index's own
  // stale mark is set for good, for the rebuild to clear.
  void keepIndexStale();
  // Writes a fresh production index holding this one's tags into a new file `to`, built from
  // `records` rows of `rows`.
  void writeIndex(const QString& to, std::uint32_t records, const RecordSource& rows);
  // Finishes the swap of a pack that committed, or (`removeLeftovers`) removes the files of one
  // that did not; true when there was one. Takes the table exclusively for the span.
  static bool settlePack(const QString& dbf, bool removeLeftovers, io::FaultInjector* faults,
                         const io::Folder& folder = {});
  // Replaces the production index by a fresh one holding the same tags, built from the table as
  // it is now. The old file stays (marked dirty) until the new one is complete.
  void rebuildIndex();
  // Writes a fresh production index with the same tags beside the current one and swaps it in,
  // opened exclusively or shared as `exclusiveOpen` says.
  void replaceIndex(bool exclusiveOpen);
  // Replaces a stale production index by a fresh one with the same tags, when this shared (or
  // exclusive) handle is alone with the table; throws indexStaleInUse when it is not.
  void repairStaleAlone();
};

}  // namespace tav::dbf
