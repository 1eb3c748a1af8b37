#pragma once
// One field of a dataset: a column of the table, a calculated field filled per row by the
// dataset's onCalcFields, or a look-up field showing a value of another dataset found by a key
// stored in this one. Reads and writes go to the dataset's current row.
//
// Writing (setValue/clear) needs the dataset in edit or insert state (calculated fields may be
// written at any time, normally from onCalcFields). A write is checked in this order: read-only
// flags, conversion to the field's type, the min/max range of numbers, then onValidate. A refusal
// throws ValidationError and leaves the old value in place. Required fields and masks are checked
// when the row is posted.
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "data/PictureMask.h"
#include "dbf/Types.h"

namespace tav::data {

class TableDataset;

class Field {
 public:
  enum class Kind { Data, Calculated, Lookup };

  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;

  TableDataset& dataset() const { return *ds_; }
  const QString& name() const { return name_; }
  Kind kind() const { return kind_; }
  dbf::FieldType type() const { return type_; }
  int size() const { return size_; }
  int decimals() const { return decimals_; }
  int index() const;  // position in the dataset's field list

  // Values of the current row. A blank stored value is null.
  QVariant value() const;
  bool isNull() const;
  // Text as shown: numbers with a decimal comma, dates dd/mm/yyyy, logicals "S"/"N"; "" for null.
  QString asString() const;
  int asInteger() const;
  double asFloat() const;
  QDate asDate() const;
  bool asBoolean() const;
  // A text field of the table (type C) as stored in the current row: its bytes in the table's
  // code page without the blanks that pad them, valid until the row changes; nothing for any
  // other field. A code page gives each byte a character of its own, so bytes compare as the
  // texts do: a walk compares keys row after row without decoding them.
  std::optional<QByteArrayView> storedText() const;

  // Accepts a value of the field's type or text to convert ("12,5", "01/09/2026", "S").
  void setValue(const QVariant& v);
  void clear() { setValue(QVariant()); }

  // Attributes: kept while the dataset lives, across close and open.
  QString displayLabel() const { return label_.isEmpty() ? name_ : label_; }
  void setDisplayLabel(const QString& s) { label_ = s; }
  int displayWidth() const { return width_ > 0 ? width_ : defaultWidth(); }
  void setDisplayWidth(int w) { width_ = w; }
  const PictureMask& editMask() const { return mask_; }
  void setEditMask(const QString& picture) { mask_ = PictureMask(picture); }
  bool required() const { return required_; }
  void setRequired(bool r) { required_ = r; }
  bool readOnly() const { return readOnly_ || kind_ == Kind::Lookup; }
  void setReadOnly(bool r) { readOnly_ = r; }
  bool visible() const { return visible_; }
  void setVisible(bool v) { visible_ = v; }
  // Range of numbers. Both 0 (the default) means no range, as in the forms' designs.
  double minValue() const { return min_; }
  double maxValue() const { return max_; }
  void setMinMax(double min, double max) {
    min_ = min;
    max_ = max;
  }

  // Called with the new value already in the field; throwing ValidationError refuses it and the
  // old value comes back.
  std::function<void(Field&)> onValidate;
  // Adds a check to onValidate, run after the ones it already holds (assigning onValidate later
  // replaces them all). A member function serves: addValidator(&Field::checkMask).
  void addValidator(std::function<void(Field&)> check);
  // Refuses text that does not fit the edit mask with the message of the check made when the row
  // is posted, so that a form can refuse it as soon as it is written. Blank text and a field
  // without a mask pass.
  void checkMask() const;
  // The text as the edit mask stores it (upper-cased where the mask says so), trailing blanks
  // removed: what a look-up must search for while the row is still being typed. As it stands
  // when there is no mask or the text does not fit it.
  QString normalisedText() const;
  // Called after a value has been accepted.
  std::function<void(Field&)> onChange;

  // Look-up fields: the key field of this dataset and where its description comes from.
  const QString& lookupKeyField() const { return lookupKey_; }
  TableDataset* lookupDataset() const { return lookupDs_; }
  const QString& lookupDatasetKey() const { return lookupDsKey_; }
  const QString& lookupResultField() const { return lookupResult_; }

 private:
  friend class TableDataset;
  Field(TableDataset* ds, QString name, Kind kind, dbf::FieldType type, int size, int decimals)
      : ds_(ds),
        name_(std::move(name)),
        kind_(kind),
        declared_(kind),
        type_(type),
        size_(size),
        decimals_(decimals) {}
  int defaultWidth() const;
  QVariant convert(const QVariant& v) const;  // throws ValidationError

  TableDataset* ds_;
  QString name_;
  Kind kind_;
  Kind declared_;  // Calculated/Lookup for fields added in code; Data for the table's own
  dbf::FieldType type_;
  int size_ = 0, decimals_ = 0;
  int dataIndex_ = -1;  // column of the table (Data fields of an open dataset)
  // A text field of the table: where its bytes lie in the row image, taken from the table's
  // definition when the fields are built, so that a walk reading it row by row looks nothing up.
  int textOffset_ = -1, textLength_ = 0;
  int position_ = -1;
  QString label_;
  int width_ = 0;
  PictureMask mask_;
  bool required_ = false, readOnly_ = false, visible_ = true;
  double min_ = 0, max_ = 0;
  QString lookupKey_, lookupDsKey_, lookupResult_;
  TableDataset* lookupDs_ = nullptr;
};

}  // namespace tav::data
