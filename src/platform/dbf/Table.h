#pragma once
// A dBASE table (.DBF with its .DBT memos and production .MDX), opened read-only, shared or
// exclusive. Several Table objects may have one file open, in one process or in several.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVarLengthArray>
#include <QVector>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "dbf/Errors.h"
#include "dbf/Types.h"

namespace tav::core {
class InstallRoot;
}

namespace tav::dbf {

class MdxFile;
class Table;
namespace io {
class FaultInjector;
}

enum class OpenMode { ReadOnly, Shared, Exclusive };

// What a pack did. Rows found past the header's count (an append killed before it counted its
// row) are kept when whole; bytes after them that make no whole row are dropped and counted.
struct PackResult {
  std::uint32_t kept = 0;      // rows in the packed table
  std::uint32_t removed = 0;   // deleted rows dropped
  std::uint32_t adopted = 0;   // whole rows past the header's count, kept (or dropped if deleted)
  qint64 strayBytes = 0;       // bytes past the last whole row dropped, the end-of-file mark aside
};

struct OpenOptions {
  OpenMode mode = OpenMode::Shared;
  // Open without the production index even when byte 28 says there is one (the rebuild uses it).
  bool withoutIndex = false;
  // Code page of a table that names no language driver (LDID 0): old DOS folders hold 437/850.
  core::CodePage noDriverCodePage = core::CodePage::Cp1252;
  // Tests only: every write of this open (table, memo and index files) asks it first, and every
  // read tells it.
  io::FaultInjector* faults = nullptr;
  // The folder of the installation the table lies in or below (the data folder, for a table of
  // its photographs' folder), below which no name is followed. Given, every folder from it down
  // to the table's is opened name by name without following a link (core::HeldFolder), and every
  // file of the table (memos, index, journal, what a pack or a rebuild of the index makes) is
  // then reached only through the folder so opened: a folder on the way exchanged for a link
  // meanwhile is refused (core::NotAPlainFolderError), never followed. Empty: the path is taken
  // as it is, only a link at a file's own name refused.
  QString base = {};
  // With a base: the installation whose names ("C:\...") the refusal of a folder in the way
  // gives, as the school knows it; the host path without.
  const core::InstallRoot* names = nullptr;
};

// One record image with typed access. Values above the engine: QString for C and M (text in the
// table's code page converted), double for N/F/O, qint32 for I/+, bool for L, QDate for D,
// QDateTime for @, QByteArray for B/G. A blank stored value reads as a null QVariant.
class Record {
 public:
  Record() = default;
  std::uint32_t recno() const { return recno_; }  // 0 for a record not yet appended
  bool isDeleted() const;
  int fieldCount() const;
  QVariant value(int field) const;
  QVariant value(const QString& name) const;
  // value(field) as text, without a QVariant for a C field (null when blank): what every read of
  // a text field by a walk asks for.
  QString text(int field) const;
  // Text stored into a narrower C field is cut to the width. A number that does not fit
  // throws Invalid. A null QVariant stores the blank form.
  void setValue(int field, const QVariant& v);
  void setValue(const QString& name, const QVariant& v);
  bool isNull(int field) const;
  const QByteArray& raw() const { return raw_; }
  const FieldDef& field(int field) const;  // its definition, as the table has it
  // Copies the stored bytes of field `fromField` of `from` into `field` when both are laid out
  // alike (type, width, decimals; not a memo, whose bytes point into its own table's file) in
  // tables of one code page: the same value, without decoding and encoding it again. Says
  // false, leaving the field as it was, otherwise.
  bool copyStored(int field, const Record& from, int fromField);

 private:
  friend class Table;
  const Table* table_ = nullptr;
  std::uint32_t recno_ = 0;
  QByteArray raw_;
  // Memo and blob values set or loaded, by field index; written to the .DBT on post.
  QVector<QVariant> memos_;
  QVector<bool> memoLoaded_, memoChanged_;
};

class Table {
 public:
  ~Table();
  static void create(const QString& path, const TableDef& def);  // replaces files of that name
  static void remove(const QString& path);                       // .DBF with .MDX and .DBT
  static bool exists(const QString& path);                       // case-insensitive lookup
  // Finishes a pack killed after it committed to its new files, or removes the files of one
  // killed before; true when there was one. Throws InUse while a pack is at work. Opening does
  // the finishing too; start-up calls this to clear the leftovers as well.
  static bool recoverInterruptedPack(const QString& path);
  // `path` names the .DBF, with or without extension, any case.
  static std::unique_ptr<Table> open(const QString& path, OpenOptions options = {});

  const QString& path() const;
  QString name() const;  // base name, as on disk
  OpenMode mode() const;
  int level() const;  // 3, 4 or 7
  std::uint8_t ldid() const;
  core::CodePage codePage() const;
  const QVector<FieldDef>& fields() const;
  int fieldIndex(const QString& name) const;  // -1 when missing; case-insensitive

  // Records counted in the file now (another process may have appended), deleted ones included.
  std::uint32_t recordCount() const;
  Record blank() const;
  Record read(std::uint32_t recno) const;
  bool isDeleted(std::uint32_t recno) const;

  // Writes. The record, then the header count, then the index: a kill at any point leaves the
  // table readable with every earlier post intact; the index is then reported stale.
  std::uint32_t append(Record& r);  // sets r.recno()
  void update(Record& r);           // r must hold the record lock (lockRecord) in shared mode
  void setDeleted(std::uint32_t recno, bool deleted);
  // The delete flag of many records (any order, repeats ignored) set as one batch: the images of
  // records near one another read together and their flags written with one write (the records
  // between are written back as they are, under the table-write lock that every writer of a
  // record holds), so that thousands of flags cost a few reads and writes rather than two each.
  // The record locks the caller does not hold are taken before the table and let go after. A
  // kill leaves some of the flags set, as the single writes one after the other would.
  void setDeleted(const std::vector<std::uint32_t>& recnos, bool deleted);

  // Record lock held while a row is edited. Throws Locked when another holder has it.
  void lockRecord(std::uint32_t recno);
  void unlockRecord(std::uint32_t recno);
  // Record locks taken for a span of work and let go when it ends, however it ends. take() leaves
  // alone a record this handle holds already: only the locks taken here are let go.
  class RecordLocks {
   public:
    explicit RecordLocks(Table& table) : table_(table) {}
    ~RecordLocks();
    RecordLocks(const RecordLocks&) = delete;
    RecordLocks& operator=(const RecordLocks&) = delete;
    void take(std::uint32_t recno);  // throws Locked as lockRecord does
    // Many records (any order, repeats ignored) taken as few calls: each run of consecutive
    // records none of which this handle holds is locked, and let go, with one call (their lock
    // bytes are one span), so the rows a batch appended together cost one lock however many they
    // are. Throws Locked as lockRecord does; what was taken before is let go at the end as ever.
    void take(std::vector<std::uint32_t> recnos);

   private:
    Table& table_;
    QVarLengthArray<std::uint32_t, 4> taken_;  // one lock, mostly: no allocation for it
    QVarLengthArray<std::pair<std::uint32_t, std::uint32_t>, 2> runs_;  // first, last
  };

  // Many writes of this handle saved as one: appends, updates and delete flags made while a
  // Batch lives take the table-write lock once (the batch takes it, waiting for another writer as
  // a single write does) and write their records at once, while the header (count, date, change
  // counter) and the index's changed pages are written once each by commit(). Until then other
  // handles see the table as it was before the batch, but for the records rewritten in place,
  // each whole, the old image or the new one; readers of the index wait for the commit, so that
  // none sees an entry before its record. Record locks are the caller's as for single updates;
  // take them before the batch (a lock taken inside it waits while holding the table). A kill
  // inside a batch leaves the rows it appended uncounted and the index as it was, unless it had
  // rewritten records under other keys (then the index is rebuilt, as after a killed write).
  // Leaving a batch without commit() (an exception) saves what its writes did all the same.
  // Exclusive, it keeps the rows appended in memory (reads see them) to write them at its end.
  class Batch {
   public:
    explicit Batch(Table& table);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    void commit();  // throws when the header or the index cannot be written

   private:
    Table& table_;
    bool open_ = true;
  };

  // Exclusive only. A kill at any point of a pack leaves the old table or the packed one, each
  // with its own memo file and index.
  PackResult pack();
  void zap();

  // Production index.
  MdxFile* index() const;  // null when the table has none
  QStringList tagNames() const;
  void addTag(const TagDef& def);       // exclusive; creates the .MDX and sets byte 28 when needed
  void removeTag(const QString& name);  // exclusive
  void dropIndex();  // exclusive; deletes the .MDX, clears byte 28 and field flags

  // A writer killed inside the table-write lock leaves the index stale, and every write of the
  // table is refused (StaleIndex) until it is rebuilt. A shared handle that is alone with the
  // table rebuilds it with the tags it has and goes on; a shared open does that by itself. With
  // the table open elsewhere (another process, or another object of this one) it throws
  // StaleIndex saying the rebuild waits for the others to close it. Cursors on this handle must
  // be made again afterwards: the index is a new file.
  void repairStaleIndex();
  // Told the table's name each time a handle has rebuilt a stale index, so that the program can
  // tell the user; empty by default. Called inside the write, from the thread that writes.
  static void setIndexRepairedNotice(std::function<void(const QString& table)> notice);
  // Told the table's name and the file the image went to each time a writer found in the
  // table's journal an image that is not one of its records (a journal brought from elsewhere:
  // it would have written over the header or beyond the table) and set it aside unapplied, so
  // that the program can tell the user; empty by default. Called inside the write.
  static void setJournalSetAsideNotice(
      std::function<void(const QString& table, const QString& file)> notice);

  // Memo and blob contents (loaded on demand by Record::value). A pointer that leads to no memo,
  // and a memo file missing, empty or cut short, throw naming the table and `recno`.
  QVariant readMemo(int field, std::uint32_t block, std::uint32_t recno = 0) const;
  // The stored bytes of a memo, without code-page conversion.
  QByteArray readMemoRaw(int field, std::uint32_t block, std::uint32_t recno = 0) const;

  // Writes back what an exclusive open keeps in memory (index pages, the file's length); the
  // close does it too.
  void flush();

  // Visits the live records from `from` on in record order with their raw images (byte 0 = delete
  // flag; the pointer is valid during the call only), reading ahead in large blocks and copying
  // nothing per row. Stops when `visit` returns false. The count is read again whenever the walk
  // reaches the end it knew, so rows appended meanwhile are visited too. Returns the rows visited.
  std::uint32_t scan(const std::function<bool(std::uint32_t recno, const char* record)>& visit,
                     std::uint32_t from = 1) const;

  // Fast path for scans: copies the images of up to `count` records from `first` on into `out`
  // (count × record length bytes) with one read; returns how many complete records it copied.
  std::uint32_t readRecords(std::uint32_t first, std::uint32_t count, char* out) const;
  int recordLength() const;
  // A record made from an image read with readRecords.
  Record recordFromRaw(std::uint32_t recno, const char* raw) const;
  // The same into `into`, reusing its storage when it holds an image of that size (an image it
  // shares with another record is unshared first).
  void recordFromRaw(std::uint32_t recno, const char* raw, Record& into) const;
  // Record images from the pages of the file this object keeps while the change stamp stays
  // (see changeStamp): null when the record is better read alone (a few reads between writes)
  // or the file does not hold it whole. Valid until the next read or write through this object.
  // `stamp`, when given, receives the change stamp as read before the image was looked for.
  const char* cachedImage(std::uint32_t recno, std::uint64_t* stamp = nullptr) const;
  std::uint8_t version() const;  // byte 0 of the file
  // Changes whenever this object writes and, on a shared or read-only open, whenever another
  // handle writes the table or its index (the change counter every writer of this engine keeps
  // in the header, looked at without a system call): what was read after taking a stamp stands
  // for the file as long as the stamp is the same.
  std::uint64_t changeStamp() const;

 private:
  Table();
  struct Impl;
  std::unique_ptr<Impl> d;
  friend class Record;
};

}  // namespace tav::dbf
