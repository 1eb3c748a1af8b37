// The dataset's fields: building them from the table, reading and writing their values, and the
// searches over the saved rows by field values.
#include <utility>

#include "TableDatasetInternal.h"
#include "core/CodePage.h"
#include "core/Text.h"
#include "data/Errors.h"
#include "data/TableDataset.h"
#include "dbf/DbfRecordCodec.h"
#include "dbf/Mdx.h"

namespace tav::data {

namespace {

const char* const kNotEditing = "El conjunto de datos no está en modo de edición o inserción";

QString rangeNumber(double d) { return QString::asprintf("%g", d).replace(u'.', u','); }

// Whether two names are the same ASCII letters, case aside.
bool sameAsciiName(QStringView a, QStringView b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    char16_t x = a[i].unicode(), y = b[i].unicode();
    if (x >= 0x80 || y >= 0x80) return false;
    if (x >= 'a' && x <= 'z') x = char16_t(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = char16_t(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// A value as a key of a tag on a field of `type`, to search the rows holding it; null when it has
// no such key (a blank or unconvertible number or date, a logical). A text key shorter than the
// field matches by prefix: the rows found must still be compared whole.
QVariant tagKey(dbf::FieldType type, const QVariant& v) {
  if (isTextType(type)) return core::trimRight(v.toString());
  if (isNumberType(type)) {
    const auto n = toNumber(v);
    return n ? QVariant(*n) : QVariant();
  }
  if (type == dbf::FieldType::Date) {
    const auto d = toDate(v);
    return d ? QVariant(*d) : QVariant();
  }
  return QVariant();
}

}  // namespace

void TableDataset::buildFields() {
  std::vector<std::unique_ptr<Field>> list;
  auto take = [&](const QString& name) -> std::unique_ptr<Field> {
    for (auto* pool : {&fields_, &retired_})
      for (auto it = pool->begin(); it != pool->end(); ++it)
        if ((*it)->name_.compare(name, Qt::CaseInsensitive) == 0) {
          std::unique_ptr<Field> f = std::move(*it);
          pool->erase(it);
          return f;
        }
    return nullptr;
  };
  const auto& defs = table_->fields();
  for (int i = 0; i < defs.size(); ++i) {
    const dbf::FieldDef& def = defs[i];
    std::unique_ptr<Field> f = take(def.name);
    if (!f) {
      f.reset(new Field(this, def.name, Field::Kind::Data, def.type, def.length, def.decimals));
      f->declared_ = Field::Kind::Data;
    }
    f->name_ = def.name;
    f->kind_ = Field::Kind::Data;
    f->type_ = def.type;
    f->size_ = def.length;
    f->decimals_ = def.decimals;
    f->dataIndex_ = i;
    f->textOffset_ = def.type == dbf::FieldType::Character ? def.offset : -1;
    f->textLength_ = def.length;
    list.push_back(std::move(f));
  }
  for (auto& f : fields_) {
    f->dataIndex_ = f->textOffset_ = -1;
    if (f->declared_ == Field::Kind::Data) {
      retired_.push_back(std::move(f));
    } else {
      f->kind_ = f->declared_;
      list.push_back(std::move(f));
    }
  }
  fields_ = std::move(list);
  renumberFields();
}

void TableDataset::renumberFields() {
  forgetFoundFields();
  hasCalculated_ = false;
  for (size_t i = 0; i < fields_.size(); ++i) {
    fields_[i]->position_ = int(i);
    hasCalculated_ = hasCalculated_ || fields_[i]->kind_ == Field::Kind::Calculated;
  }
  for (auto& f : retired_) f->position_ = -1;
  calcValues_.resize(int(fields_.size()));
}

Field* TableDataset::field(int index) const {
  if (index < 0 || index >= int(fields_.size()))
    throw ValidationError(QStringLiteral("Campo %1 fuera de los límites").arg(index));
  return fields_[size_t(index)].get();
}

Field* TableDataset::findField(const QString& name) const {
  // A name given as a literal is the same text as the one kept the last time: its characters
  // need no comparison.
  for (const FoundField& e : found_)
    if (e.field && e.name.size() == name.size() &&
        (e.name.constData() == name.constData() || e.name == name))
      return e.field;
  Field* f = searchField(name);
  if (f) {
    found_[foundNext_] = {name, f};
    foundNext_ = (foundNext_ + 1) % found_.size();
  }
  return f;
}

void TableDataset::forgetFoundFields() {
  found_.fill({});
  foundNext_ = 0;
}

Field* TableDataset::searchField(const QString& name) const {
  const QString n = name.trimmed();
  // Every read of a field by name passes here: a field of the table is found through the
  // table's look-up, which builds no string, when the names are the same ASCII letters (what a
  // comparison ignoring case says of them too); anything else is compared one by one below.
  if (table_) {
    const int i = table_->fieldIndex(n);
    if (i >= 0 && size_t(i) < fields_.size() && fields_[size_t(i)]->dataIndex_ == i &&
        sameAsciiName(fields_[size_t(i)]->name_, n))
      return fields_[size_t(i)].get();
  }
  for (const auto& f : fields_)
    if (f->name_.compare(n, Qt::CaseInsensitive) == 0) return f.get();
  return nullptr;
}

Field* TableDataset::field(const QString& name) const {
  Field* f = findField(name);
  if (!f) throw ValidationError(QStringLiteral("Campo '%1' no encontrado").arg(name.trimmed()));
  return f;
}

Field* TableDataset::ensureCalculatedField(const QString& name, dbf::FieldType type, int size,
                                           int decimals) {
  const QString n = name.trimmed();
  if (n.isEmpty()) return nullptr;
  if (Field* f = findField(n)) return f;
  try {
    fields_.emplace_back(new Field(this, n, Field::Kind::Calculated, type, size, decimals));
    renumberFields();
    return fields_.back().get();
  } catch (...) {
    return nullptr;
  }
}

Field* TableDataset::addLookupField(const QString& name, const QString& keyField,
                                    TableDataset* source, const QString& sourceKeyField,
                                    const QString& resultField, int size) {
  const QString n = name.trimmed();
  if (n.isEmpty() || !source)
    throw ValidationError(QStringLiteral("Campo de búsqueda '%1' mal definido").arg(n));
  if (findField(n)) throw ValidationError(QStringLiteral("El campo '%1' ya existe").arg(n));
  auto* f = new Field(this, n, Field::Kind::Lookup, dbf::FieldType::Character, size, 0);
  f->lookupKey_ = keyField.trimmed();
  f->lookupDs_ = source;
  f->lookupDsKey_ = sourceKeyField.trimmed();
  f->lookupResult_ = resultField.trimmed();
  fields_.emplace_back(f);
  renumberFields();
  return f;
}

QVariant TableDataset::readField(const Field& f) const {
  switch (f.kind_) {
    case Field::Kind::Data:
      if (!table_ || f.dataIndex_ < 0) return QVariant();
      return buf_.value(f.dataIndex_);
    case Field::Kind::Calculated:
      return f.position_ >= 0 && f.position_ < calcValues_.size() ? calcValues_[f.position_]
                                                                  : QVariant();
    case Field::Kind::Lookup: {
      const Field* key = findField(f.lookupKey_);
      if (!key || !f.lookupDs_) return QVariant();
      return f.lookupDs_->lookup(f.lookupDsKey_, key->value(), f.lookupResult_);
    }
  }
  return QVariant();
}

QString TableDataset::readText(const Field& f) const {
  const std::optional<QByteArrayView> bytes = storedText(f);
  if (!bytes || bytes->isEmpty()) return QString();
  return core::decode(table_->codePage(), bytes->data(), bytes->size());
}

std::optional<QByteArrayView> TableDataset::storedText(const Field& f) const {
  if (f.textOffset_ < 0 || !table_ || buf_.raw().size() < f.textOffset_ + f.textLength_)
    return std::nullopt;
  return dbf::codec::storedText(buf_.raw().constData() + f.textOffset_, f.textLength_);
}

void TableDataset::writeField(Field& f, const QVariant& v) {
  if (f.kind_ == Field::Kind::Calculated) {
    if (f.position_ >= 0 && f.position_ < calcValues_.size())
      calcValues_[f.position_] = f.convert(v);
    return;
  }
  requireActive();
  if (!isEditing()) throw ValidationError(tr8(kNotEditing));
  if (readOnly_) throw ValidationError(tr8(kReadOnly));
  if (f.readOnly() || f.dataIndex_ < 0)
    throw ValidationError(
        QStringLiteral("El campo '%1' no se puede modificar").arg(f.displayLabel()));
  const QVariant value = f.convert(v);
  if (!value.isNull() && isNumberType(f.type_) && (f.min_ != 0 || f.max_ != 0)) {
    const double d = value.toDouble();
    if (d < f.min_ || d > f.max_)
      throw ValidationError(
          QStringLiteral(
              "%1 no es un valor permitido para el campo '%2'. El rango válido es de %3 a %4")
              .arg(rangeNumber(d), f.displayLabel(), rangeNumber(f.min_), rangeNumber(f.max_)));
  }
  const dbf::Record saved = buf_;
  const QVector<QVariant> savedCalc = calcValues_;
  try {
    buf_.setValue(f.dataIndex_, value);
    if (f.onValidate) f.onValidate(f);
  } catch (...) {
    buf_ = saved;
    calcValues_ = savedCalc;
    throw;
  }
  modified_ = true;
  computeCalcFields();
  if (f.onChange) f.onChange(f);
  if (!controlsDisabled()) {
    if (onDataChange) onDataChange(*this, &f);
    emit fieldChanged(f.position_);
  }
}

void TableDataset::recomputeCalcFields() const {
  // Only calculated fields hold values: the others are left alone (and the list unshared) rather
  // than cleared one by one, and without calculated fields there is nothing to clear.
  if (calcValues_.size() != qsizetype(fields_.size()))
    calcValues_.resize(qsizetype(fields_.size()));
  if (hasCalculated_)
    for (qsizetype i = 0; i < calcValues_.size(); ++i)
      if (std::as_const(calcValues_)[i].isValid()) calcValues_[i] = QVariant();
  if (!onCalcFields || inCalc_ || !table_) return;
  inCalc_ = true;
  try {
    onCalcFields(const_cast<TableDataset&>(*this));
  } catch (...) {
    inCalc_ = false;
    throw;
  }
  inCalc_ = false;
}

int TableDataset::fieldIndex(const QString& name) const {
  const Field* f = findField(name);
  return f ? f->position_ : -1;
}

dbf::FieldType TableDataset::fieldType(int index) const { return fields_[size_t(index)]->type_; }

QVariant TableDataset::fieldValue(int index) const { return fields_[size_t(index)]->value(); }

QVariant TableDataset::lookup(const QString& keyField, const QVariant& key,
                              const QString& resultField) const {
  if (!isActive()) return QVariant();
  const int ri = table_->fieldIndex(resultField.trimmed());
  if (ri < 0)
    throw ValidationError(QStringLiteral("Campo '%1' no encontrado").arg(resultField.trimmed()));
  dbf::Record found;
  return findSaved({keyField}, {key}, 0, &found) ? found.value(ri) : QVariant();
}

std::uint32_t TableDataset::findSavedRow(const QStringList& fields, const QVariantList& values,
                                         CurrentRow current) const {
  requireActive();
  dbf::Record found;
  const std::uint32_t skip = current == CurrentRow::Skipped ? recno() : 0;
  return findSaved(fields, values, skip, &found) ? found.recno() : 0;
}

// The search behind lookup() and findSavedRow(): the first saved row but `skip` whose `fields`
// hold `values`, into `found`.
bool TableDataset::findSaved(const QStringList& fields, const QVariantList& values,
                             std::uint32_t skip, dbf::Record* found) const {
  if (!isActive() || fields.isEmpty()) return false;
  QVector<int> columns;
  for (const QString& name : fields) {
    const int i = table_->fieldIndex(name.trimmed());
    if (i < 0)
      throw ValidationError(QStringLiteral("Campo '%1' no encontrado").arg(name.trimmed()));
    columns << i;
  }
  const auto valueOf = [&](int k) { return k < values.size() ? values[k] : QVariant(); };
  const auto& defs = table_->fields();
  const QVariant first = valueOf(0);
  if (first.isNull() || (isTextType(defs[columns[0]].type) && first.toString().trimmed().isEmpty()))
    return false;

  // A tag keyed on one of the fields narrows the search to that field's key. A tag with a
  // condition leaves rows out; so does a unique tag, which indexes one row per key: enough to
  // find a key, but not once other fields or a skipped row may rule that row out. Descending
  // tags are passed over too: a scan is slower but cannot miss a row.
  const bool anyRowWillDo = fields.size() == 1 && skip == 0;
  QString tag;
  QVariant key;
  if (dbf::MdxFile* idx = table_->index())
    for (int k = 0; k < fields.size() && tag.isEmpty(); ++k) {  // the first field's tag first
      const QVariant fieldKey = tagKey(defs[columns[k]].type, valueOf(k));
      for (int t = 0; t < idx->tagCount() && tag.isEmpty() && !fieldKey.isNull(); ++t) {
        const dbf::TagDef& def = idx->tag(t).def;
        if (def.forExpression.trimmed().isEmpty() && !def.descending &&
            (!def.unique || anyRowWillDo) &&
            def.expression.trimmed().compare(fields[k].trimmed(), Qt::CaseInsensitive) == 0) {
          tag = def.name;
          key = fieldKey;
        }
      }
    }
  if (!lookupCursor_ || lookupCursorTag_ != tag) {
    lookupCursor_ = std::make_unique<dbf::Cursor>(*table_, tag);
    lookupCursorTag_ = tag;
  }
  dbf::Cursor& c = *lookupCursor_;
  if (!tag.isEmpty()) c.setRange(key, key);
  for (bool ok = c.first(); ok; ok = c.next()) {
    if (c.recno() == skip) continue;
    const dbf::Record r = c.record();
    bool same = true;
    for (int k = 0; k < columns.size() && same; ++k) {
      const auto cmp = compareFieldValue(defs[columns[k]].type, r.value(columns[k]), valueOf(k));
      same = cmp && *cmp == 0;
    }
    if (same) {
      *found = r;
      return true;
    }
  }
  return false;
}

}  // namespace tav::data
