#pragma once
// A cursor over one open table: natural (record) order or the order of a tag, ranges, keyed
// searches, bookmarks. Deleted records are invisible. A cursor reads through: a row saved by
// another cursor or process is seen at the next move. In natural order it reads ahead in large
// blocks, in tag order it reads the records in blocks as the walk reaches them; what it read
// stands for the file while the table's change stamp stays (Table::changeStamp), and the record
// count is read again at the end of what was read.
#include <QString>
#include <QVariant>
#include <QVector>
#include <cstdint>
#include <memory>

#include "dbf/Table.h"

namespace tav::dbf {

class Cursor {
 public:
  explicit Cursor(Table& table, const QString& tag = {});
  ~Cursor();

  Table& table() const;
  // Switches the active tag keeping the current record; empty = natural order.
  void setTag(const QString& tag);
  const QString& tag() const;

  bool first();
  bool last();
  bool next();
  bool prior();
  int skip(int n);  // returns how many rows it moved
  bool eof() const;
  bool bof() const;
  std::uint32_t recno() const;  // 0 when on no record
  Record record() const;
  // The same into `into`, whose storage is reused when it is its own and of the record's size: a
  // walk that takes every row into one record allocates nothing per row.
  void readRecord(Record& into) const;
  // The current record's image (byte 0 = delete flag, Table::recordLength() bytes) without a copy;
  // valid until the cursor moves or the table is written.
  const char* rawRecord() const;
  bool goTo(std::uint32_t recno);  // bookmarks are record numbers

  // Keyed searches on the active tag. The values of a key given as a list are joined as the tag
  // expression joins its fields; a text shorter than the key, or with its trailing blanks
  // trimmed, matches by prefix.
  bool findKey(const QVariant& key);      // exact: true and positioned, or false and unmoved
  void findNearest(const QVariant& key);  // first row whose key is not before `key`
  // The same for a text, without a QVariant to make and take apart: a walk seeks once a key.
  void findNearestText(QStringView key);
  void setRange(const QVariant& from, const QVariant& to);  // inclusive; null = open end
  void cancelRange();

  // Record numbers of the rows in the current order and range, taken now: a walk that rewrites
  // the key of the active tag uses it to visit each row once.
  QVector<std::uint32_t> snapshot();

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace tav::dbf
