#pragma once
// Raw record images for index tests: the index layer is exercised without the table layer.
#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>
#include <cstdint>

#include "dbf/Mdx.h"

namespace tav::dbf::test {

// Field definitions with their offsets in the record laid out after the delete flag.
inline QVector<FieldDef> layout(QVector<FieldDef> fields) {
  int offset = 1;
  for (FieldDef& f : fields) {
    f.offset = offset;
    offset += f.length;
  }
  return fields;
}

// Records built from already formatted field texts (numbers right-aligned, dates YYYYMMDD).
struct RawTable {
  QVector<FieldDef> fields;
  QVector<QByteArray> records;

  int recordLength() const {
    int n = 1;
    for (const FieldDef& f : fields) n += f.length;
    return n;
  }
  QByteArray make(const QList<QByteArray>& values, bool deleted = false) const {
    QByteArray r(deleted ? "*" : " ");
    for (int i = 0; i < fields.size(); ++i) {
      const FieldDef& f = fields[i];
      QByteArray v = i < values.size() ? values[i] : QByteArray();
      if (f.type == FieldType::Numeric || f.type == FieldType::Float)
        v = v.rightJustified(f.length, ' ', true);
      else
        v = v.leftJustified(f.length, ' ', true);
      r += v;
    }
    return r;
  }
  std::uint32_t append(const QList<QByteArray>& values, bool deleted = false) {
    records.push_back(make(values, deleted));
    return std::uint32_t(records.size());
  }
  std::uint32_t count() const { return std::uint32_t(records.size()); }
  RecordSource source() const {
    return [this](std::uint32_t r) { return records.at(int(r) - 1); };
  }
};

// Keys and record numbers of a tag in walking order.
inline QVector<std::uint32_t> walkRecnos(const MdxFile& mdx, int tag, bool backwards = false) {
  QVector<std::uint32_t> out;
  auto w = mdx.walker(tag);
  for (bool ok = backwards ? w->last() : w->first(); ok; ok = backwards ? w->prior() : w->next())
    out.push_back(w->recno());
  return out;
}

}  // namespace tav::dbf::test
