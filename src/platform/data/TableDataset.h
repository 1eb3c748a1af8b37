#pragma once
// A dataset over one dBASE table: the object every form is written against.
//
//   TableDataset alumnos(&ctx.databases());
//   alumnos.setDatabaseName(kTavDatos);
//   alumnos.setTableName("ALUMNOS");
//   alumnos.setTagName("EXPED");
//   alumnos.open();
//   if (alumnos.findKey("1234")) { alumnos.edit(); alumnos.field("NOMBRE")->setValue("ANA");
//   alumnos.post(); }
//
// States: Inactive (closed), Browse, Edit, Insert. edit() locks the record in the engine until
// post() or cancel(); append()/insert() start a new row that post() appends. Moving to another
// row (first/next/…/findKey/locate/bookmarks) posts a row being edited first; if that post fails
// the move does not happen. A failed post (a rule, a key violation, a locked record) leaves the
// dataset in its edit or insert state with the user's values.
//
// The current order is the active tag (or record order), limited by a range, a master link and
// the filters; deleted records are never seen. Rows in that order can also be read by position
// (rowCount/valueAt) without moving, for grid models. That list of record numbers is read as far
// as it is asked for (a grid's first screen reads the first rows only; rowCount() reads it
// whole), kept, and dropped after any change made through this dataset; refresh() drops it when
// another dataset or workstation may have changed the table.
//
// Observers: the Qt signals below, suspended between disableControls() and enableControls()
// (the calls nest) together with master-detail refreshes; the std::function events still run.
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "data/Condition.h"
#include "data/Databases.h"
#include "data/Field.h"
#include "dbf/Cursor.h"
#include "dbf/Table.h"

namespace tav::data {

enum class DatasetState { Inactive, Browse, Edit, Insert };

struct LocateOptions {
  bool caseInsensitive = false;
  bool partialKey = false;  // text fields match by prefix
};

// The switches TableDataset::openOn() sets before opening.
struct DatasetOpenOptions {
  bool readOnly = false;
  bool exclusive = false;
};

// How the row a dataset is editing takes part in a search among the saved rows of its table.
enum class CurrentRow {
  AsSaved,  // it counts with its saved value: the check of a value as it is typed
  Skipped,  // the current row is left out: the check of a row as it is saved, which must not
            // clash with itself (a row being inserted has no saved value to leave out)
};

class TableDataset : public QObject, private RowSource {
  Q_OBJECT

 public:
  using Event = std::function<void(TableDataset&)>;

  explicit TableDataset(const Databases* databases = nullptr, QObject* parent = nullptr);
  ~TableDataset() override;

  // ---- opening ----
  // A named database (TavDatos, …) or a folder path.
  void setDatabaseName(const QString& name) { databaseName_ = name; }
  const QString& databaseName() const { return databaseName_; }
  void setTableName(const QString& name) { tableName_ = name; }
  const QString& tableName() const { return tableName_; }
  // Read-only and exclusive take effect at the next open().
  void setReadOnly(bool r) { readOnly_ = r; }
  bool isReadOnly() const { return readOnly_; }
  void setExclusive(bool e) { exclusive_ = e; }
  bool isExclusive() const { return exclusive_; }
  // The active tag; empty = record order. Switching keeps the current record and drops a range.
  void setTagName(const QString& tag);
  const QString& tagName() const { return tagName_; }

  void open();   // throws dbf::DbfError (not found, in use, …); positions on the first row
  void close();  // cancels a pending edit

  // The set-up forms repeat, in one call: a dataset over `table` of `database` (a named database
  // or a folder) in the order of `tag`, named after the table, owned by `owner` (by the caller
  // when null) and open. Throws as open() does, and then leaves no dataset behind.
  static TableDataset* openOn(const Databases* databases, QObject* owner, const QString& database,
                              const QString& table, const QString& tag = {},
                              DatasetOpenOptions options = {});

  bool isActive() const { return state_ != DatasetState::Inactive; }
  DatasetState state() const { return state_; }
  // Edit or Insert: a row is open for changes.
  bool isEditing() const { return state_ == DatasetState::Edit || state_ == DatasetState::Insert; }
  dbf::Table* table() const { return table_.get(); }
  QString tablePath() const;

  // ---- fields ----
  int fieldCount() const { return int(fields_.size()); }
  Field* field(int index) const;                // throws ValidationError when out of range
  Field* field(const QString& name) const;      // throws ValidationError "Campo '%s' no encontrado"
  Field* findField(const QString& name) const;  // null when missing
  // The field of that name (whatever its kind) when there is one, else a new calculated field.
  // Never throws: a field that cannot be made (empty name) gives null. A number is shown with
  // `decimals` decimals, as a stored field is (an amount of money: 2).
  Field* ensureCalculatedField(const QString& name, dbf::FieldType type, int size,
                               int decimals = 0);
  // A look-up field: shows `resultField` of the row of `source` whose `sourceKeyField` equals this
  // dataset's `keyField`. Read-only; a widget changes `keyField` instead. `source` must outlive
  // this dataset (forms own both).
  Field* addLookupField(const QString& name, const QString& keyField, TableDataset* source,
                        const QString& sourceKeyField, const QString& resultField, int size);
  // The value of `resultField` in the saved row whose `keyField` equals `key`, without moving the
  // dataset; null when there is none. Searched as findSavedRow() searches.
  QVariant lookup(const QString& keyField, const QVariant& key, const QString& resultField) const;

  // ---- navigation ----
  bool first();
  bool last();
  bool next();        // false (and eof) at the end, staying on the last row
  bool prior();       // false (and bof) at the start
  int moveBy(int n);  // rows moved
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  bool isEmpty() const {
    return !isActive() || (state_ != DatasetState::Insert && buf_.recno() == 0);
  }
  int recordCount() const;      // rows in the current order, range and filters
  std::uint32_t recno() const;  // 0 on a new row or an empty dataset
  std::uint32_t bookmark() const { return recno(); }
  bool gotoBookmark(std::uint32_t recno);  // false when the row is gone or filtered out

  // Keyed searches on the active tag: a list of values for a tag over several fields.
  bool findKey(const QVariant& key);      // exact key; false and unmoved when missing
  void findNearest(const QVariant& key);  // first row whose key is not before `key`
  // The same for a text, without a QVariant to make and take apart: a walk seeks once a key.
  void findNearestText(QStringView key);
  bool locate(const QString& field, const QVariant& value, LocateOptions options = {});
  bool locate(const QStringList& fields, const QVariantList& values, LocateOptions options = {});
  // Inclusive range of keys of the active tag; a null bound leaves that end open.
  void setRange(const QVariant& from, const QVariant& to);
  void cancelRange();
  // The field the active tag is keyed on when its key is one field of the table; null without a
  // tag or with a computed key ("NIVEL+CURSO", "DTOS(FECHA)").
  Field* keyField() const;

  // ---- saved rows ----
  // The record number of the first saved row of the table, whether this dataset shows it or not,
  // whose `fields` hold `values`; 0 when there is none. Values compare as conditions do: exactly,
  // trailing blanks aside. A blank value of the first field is in no row (the required flag deals
  // with blanks). The row being edited is not seen as typed: `current` says whether its saved
  // value counts. The table is read through a cursor of its own, on a tag keyed on one of the
  // fields when the table has one that indexes every row, else in stored order.
  std::uint32_t findSavedRow(const QStringList& fields, const QVariantList& values,
                             CurrentRow current = CurrentRow::AsSaved) const;
  // "Is this value already stored in another row?": the look-up behind the checks of key fields.
  bool valueStoredInOtherRow(const QString& field, const QVariant& value,
                             CurrentRow current = CurrentRow::AsSaved) const {
    return findSavedRow({field}, {value}, current) != 0;
  }

  // ---- rows by position (grid models) ----
  int rowCount() const { return recordCount(); }
  // The row count without reading the whole list: exact once the list was read to its end or
  // when a filter, a range or a tag that leaves rows out is in force; otherwise the table's
  // record count, which may still hold deleted rows (a grid's scroll bar is sized with it and
  // shrinks when the end is reached).
  int estimatedRowCount() const;
  bool rowCountIsExact() const { return rowsComplete_; }
  std::uint32_t recnoAt(int row) const;  // 0 when out of range
  int rowOf(std::uint32_t recno) const;  // -1 when not in the current order
  int currentRow() const { return rowOf(recno()); }
  bool moveToRow(int row);
  // Value of a field in a row, calculated and look-up fields included, without moving. The row
  // being edited shows the values being edited.
  QVariant valueAt(int row, int field) const;
  // Visits every row in the current order without moving and without events; inside `visit` the
  // fields read that row. `visit` returns false to stop.
  void forEachRow(const std::function<bool()>& visit) const;
  void refresh();  // re-reads the current row and rebuilds the row list
  // Whether the current row (or, inside forEachRow, the visited row) meets the condition.
  bool test(const Condition& condition) const { return condition.test(*this); }

  // ---- editing ----
  void edit();  // on an empty dataset, inserts
  void append();
  void insert();  // as append: dBASE rows always go at the end
  void post();  // a new row with nothing typed in it is cancelled instead (see newRowIsEmpty)
  void cancel();
  void remove();  // deletes the current row and moves to the next one
  bool isModified() const { return modified_; }
  // Counts the row being edited as changed by something the form keeps outside its fields (a new
  // password typed in a box of its own, written by beforePost), so that closing asks about it.
  void markModified() {
    if (isEditing()) modified_ = true;
  }
  bool canModify() const { return isActive() && !readOnly_; }

  // ---- filters ----
  void setFilter(const Condition& condition);
  // Stored filter text only (a designed report, a saved listing); see parseFilter().
  void setFilterText(const QString& text);
  void setFilterCallback(std::function<bool(TableDataset&)> accept);
  void clearFilter();
  const Condition& filter() const { return filter_; }

  // ---- master-detail ----
  // This dataset shows only the rows whose `detailFields` equal the master's `masterFields`,
  // follows the master as it moves, fills those fields on a new row, and posts a pending row
  // before the master moves. When the active tag is keyed on exactly those fields the link
  // works as a range (taking the place of a range set by hand).
  void setMaster(TableDataset* master, const QStringList& masterFields,
                 const QStringList& detailFields);
  void clearMaster();
  TableDataset* master() const { return master_; }

  void disableControls();
  void enableControls();
  bool controlsDisabled() const { return controlsDisabled_ > 0; }

  // Posts when editing or inserting (the step every move takes first); also posts details first.
  // Every step of a walk passes here: a row being browsed without details has nothing to post.
  void checkBrowseMode() {
    if (isEditing() || !details_.empty()) postPending();
  }

  // ---- events ----
  Event onNewRecord, beforeInsert, afterInsert, beforeEdit, afterEdit, beforePost, afterPost,
      beforeCancel, afterCancel, beforeDelete, afterDelete, afterScroll, onCalcFields;
  // With the field that changed, or null when the whole row did (a move, a post, a cancel).
  std::function<void(TableDataset&, Field*)> onDataChange;
  // Runs inside post() once the row has passed its checks (required fields, masks), right before
  // it is written: the place for a value that must be read and written under one lock (a running
  // number). Whatever it throws leaves the row being edited, as a failed post does.
  Event beforeWrite;

 signals:
  void dataChanged();  // rows added, removed, reordered or re-read
  void scrolled();     // another row became current
  void stateChanged();
  void fieldChanged(int field);

 protected:
  void connectNotify(const QMetaMethod& signal) override;

 private:
  friend class Field;
  struct SavedRow;
  class RowSwap;

  // RowSource over the current buffer
  int fieldIndex(const QString& name) const override;
  dbf::FieldType fieldType(int index) const override;
  QVariant fieldValue(int index) const override;

  // The checks and events every move passes, inline in front of the work they guard: a walk
  // over a dataset without filters, details, calculated fields or listeners steps thousands of
  // times and needs none of that work.
  void requireActive() const {
    if (!isActive()) throwInactive();
  }
  [[noreturn]] void throwInactive() const;
  void postPending();
  void requireModifiable() const;
  void setState(DatasetState s);
  void buildFields();
  void renumberFields();
  QVariant readField(const Field& f) const;
  QString readText(const Field& f) const;  // a data field of type C, as readField gives it
  std::optional<QByteArrayView> storedText(const Field& f) const;  // see Field::storedText
  void writeField(Field& f, const QVariant& v);
  void computeCalcFields() const {
    if (hasCalculated_ || onCalcFields || calcValues_.size() != qsizetype(fields_.size()))
      recomputeCalcFields();
  }
  void recomputeCalcFields() const;
  bool accepts(const dbf::Record& r) const;
  bool hasRowFilter() const {
    return !linkCondition_.isEmpty() || !filter_.isEmpty() || bool(filterCallback_);
  }
  bool seekAccepted(bool forward);
  void resetToFirst();
  void notifyDetails();
  void loadCurrent(bool onRow);
  void landNearest();  // what findNearest does once the cursor has sought
  void afterMove();
  void invalidateRows();
  const QVector<std::uint32_t>& rows() const;
  void fetchRows(int upTo) const;
  void fetchTail(int count) const;
  void mergeTail() const;
  bool everyRecordInOrder() const;
  void validateRow();
  // A new row with nothing typed in it since it was started (what the master link and the new-row
  // event filled does not count) and every required field blank.
  bool newRowIsEmpty() const;
  void releaseLock();
  // Runs a write of the table; when it is refused because a writer killed inside the table lock
  // left the index stale, rebuilds the index if this dataset is alone with the table and runs
  // the write again. Otherwise the refusal, which says when the rebuild will come, goes on.
  void writeRepairingIndex(const std::function<void()>& write);
  void applyMasterLink();
  void masterMoved();
  bool linkUsesRange() const;
  QString activeTagExpression() const;
  bool findSaved(const QStringList& fields, const QVariantList& values, std::uint32_t skip,
                 dbf::Record* found) const;
  enum class KeyMatch { Exact, Prefix, Other };
  KeyMatch matchKey(const dbf::Record& r, const QVariant& key) const;
  void emitDataChanged();
  void emitScrolled() {
    if (controlsDisabled())
      pendingScroll_ = true;
    else if (scrolledConnected_)
      emit scrolled();
  }
  void emitState();

  const Databases* databases_;
  QString databaseName_, tableName_, tagName_;
  bool readOnly_ = false, exclusive_ = false;
  DatasetState state_ = DatasetState::Inactive;
  std::unique_ptr<dbf::Table> table_;
  std::unique_ptr<dbf::Cursor> cursor_;
  mutable std::unique_ptr<dbf::Cursor> lookupCursor_;
  mutable QString lookupCursorTag_;

  std::vector<std::unique_ptr<Field>> fields_;   // data fields, then added fields
  std::vector<std::unique_ptr<Field>> retired_;  // fields of an earlier table, kept for pointers
  mutable dbf::Record buf_;
  mutable QVector<QVariant> calcValues_;  // by field position
  bool hasCalculated_ = false;            // a calculated field is among fields_
  mutable bool inCalc_ = false;
  std::uint32_t lockedRecno_ = 0;
  std::uint32_t beforeInsertRecno_ = 0;
  bool modified_ = false, eof_ = true, bof_ = true;

  Condition filter_;
  std::function<bool(TableDataset&)> filterCallback_;
  bool userRange_ = false;
  QVariant rangeFrom_, rangeTo_;  // the user's range, while userRange_

  TableDataset* master_ = nullptr;
  QStringList masterFields_, detailFields_;
  Condition linkCondition_;
  std::vector<TableDataset*> details_;

  int controlsDisabled_ = 0;
  bool pendingData_ = false, pendingScroll_ = false, pendingState_ = false;
  // Whether anything was ever connected to scrolled(): a walk moves thousands of times with
  // nothing listening, and an emission costs a lookup through the meta-objects each time.
  bool scrolledConnected_ = false;

  // The rows of the current order read so far, and whether that is all of them.
  mutable QVector<std::uint32_t> rows_;
  mutable bool rowsComplete_ = false;
  mutable QHash<std::uint32_t, int> rowIndex_;
  // The rows read from the end of the order, the last one first, while the rows read from the
  // start have not reached them: a jump to the end of a large table reads its last screen only.
  // Their positions count back from tailBase_, the table's record count when the first of them
  // was read (deleted rows included: the positions are exact once both ends meet).
  mutable QVector<std::uint32_t> tail_;
  mutable QHash<std::uint32_t, int> tailIndex_;
  mutable int tailBase_ = 0;
  mutable std::uint32_t rowCacheRecno_ = 0;  // last row read by valueAt, all its fields
  mutable QVector<QVariant> rowCache_;

  // The fields found last by name, by the name as given: a walk reads the same few fields by
  // name row after row. Emptied whenever the list of fields changes (opening a table renews it).
  struct FoundField {
    QString name;
    Field* field = nullptr;
  };
  mutable std::array<FoundField, 8> found_;
  mutable size_t foundNext_ = 0;
  void forgetFoundFields();
  Field* searchField(const QString& name) const;
};

}  // namespace tav::data
