#pragma once
// The words every form reads tables with: the text of a field as stored, a table opened for one
// task, and the rows of one key.
//
//   auto asignaturas = data::openTable(bases, kTavDatos, "ALUMASG", "EXPED");
//   for (TableDataset& fila : data::walk(*asignaturas, "EXPED", exped))
//     lista << data::text(fila, "ASIG");
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <memory>

#include "data/Databases.h"
#include "data/TableDataset.h"

namespace tav::data {

// The text of `field` of the current row without the blanks that pad it at the end (leading
// blanks are part of the value). Throws as TableDataset::field() does for a missing field.
QString text(const TableDataset& ds, const QString& field);

enum class Access { ReadOnly, Writable };

// `table` of `database` (a named database or a folder) in the order of `tag`, open and owned by
// the caller: the dataset a routine reads or fills and drops when it returns. Throws as open()
// does. A dataset a form keeps for as long as it lives is made with TableDataset::openOn and the
// form as owner, so that the form's read-only mode finds it; one of these lives inside a call,
// where a read-only form's hold on the shared tables refuses its writes all the same.
std::unique_ptr<TableDataset> openTable(const Databases& databases, const QString& database,
                                        const QString& table, const QString& tag = {},
                                        Access access = Access::ReadOnly);

// Whether `table` of `database` (a named database or a folder) is there, whatever the case of its
// file name: the tables that only some years, schools or workstations have are looked for first.
bool tableExists(const Databases& databases, const QString& database, const QString& table);

// The rows of one key, in the order of the active tag:
//
//   for (TableDataset& row : data::walk(ds, "EXPED", exped)) { ... }
//
// Starting the loop moves the dataset to the nearest key (findNearest) and each step to the next
// row; the loop ends at the first row whose key fields are not the given values (compared as
// text(), trailing blanks aside on both sides) or at the end. A key blank in every part has no rows
// (save in a prefix walk): a key left empty names nothing, not the rows where it was left empty.
// One blank part among others is a value like any other (the shift of a school without shifts). The
// dataset stays where the loop left it (on the row after the key, at the end, or where a break left
// it): nothing is restored. The nearest key sought is the values joined as they are given: padded
// where the active tag pads its fields (a tag over NIVEL+CURSO wants the level filled to its
// width), bare where the key is a stored field made of bare parts (TNCG).
class KeyWalk {
 public:
  enum class Match {
    Equal,   // every field equals its value
    Prefix,  // the one field starts with the value
  };

  KeyWalk(TableDataset& ds, const QStringList& fields, const QStringList& values, Match match);
  // One field: what walk() and walkPrefix() of one field make, with no list to build for it.
  KeyWalk(TableDataset& ds, const QString& field, const QString& value, Match match);

  struct End {};
  class Iterator {
   public:
    TableDataset& operator*() const { return *walk_->ds_; }
    Iterator& operator++();
    bool operator==(End) const { return done_; }

   private:
    friend class KeyWalk;
    explicit Iterator(const KeyWalk* walk);
    const KeyWalk* walk_;
    bool done_;
  };

  Iterator begin() const { return Iterator(this); }
  End end() const { return {}; }
  // Whether the key has no rows. It starts the walk: the dataset is left on the key's first row.
  bool empty() const { return begin() == end(); }
  // How many rows the key has, walking them all: the dataset is left after them.
  int count() const;

  // Whether the dataset's current row is one of the key.
  bool matches() const;

 private:
  // One field of the key as compared: found in the dataset when first compared and, for a text
  // field of the table, its value (without trailing blanks when Equal) in the table's code page,
  // which the stored bytes are compared with. A walk is made for every key of a listing: the
  // bytes of a key of usual length are kept inside the walk rather than allocated.
  struct Part {
    const Field* field = nullptr;
    bool stored = false;   // a text field of the table: compared as bytes
    bool encoded = false;  // the code page holds the value (else no stored text equals it)
    QVarLengthArray<char, 40> bytes;
  };
  TableDataset* ds_;
  // A walk is made for every key of a listing: one or two fields are kept without a list.
  QVarLengthArray<QString, 2> fields_, values_;
  void prepare();
  mutable QVarLengthArray<Part, 2> parts_;  // one per field of the key
  const Part& part(qsizetype i) const;
  bool equals(qsizetype i) const;
  bool startsWith(qsizetype i) const;
  QString sought_;
  Match match_;
  bool blank_;  // every value blank: an Equal walk has no rows
};

// The rows whose `field` equals `value`.
KeyWalk walk(TableDataset& ds, const QString& field, const QString& value);
// The rows whose `fields` equal `values`, one each, sought by the values joined (the active tag
// is over those fields in that order).
KeyWalk walk(TableDataset& ds, const QStringList& fields, const QStringList& values);
// The rows whose `field` (without its trailing blanks) starts with `prefix`, taken as it is:
// blanks at the end of a prefix count, and an empty prefix walks the whole order.
KeyWalk walkPrefix(TableDataset& ds, const QString& field, const QString& prefix);

}  // namespace tav::data
