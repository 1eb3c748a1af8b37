#pragma once
// What the dataset's own source files share, not for use outside it: the read-only refusal and
// the row swap that row tests use.
#include <QString>
#include <QVariant>
#include <QVector>

#include "data/TableDataset.h"

namespace tav::data {

// Said to the user who opened a form for reading only, so it speaks of his permission.
inline const char* const kReadOnly =
    "Sólo tiene permiso de consulta: estos datos no se pueden modificar";

inline QString tr8(const char* s) { return QString::fromUtf8(s); }

// Puts another row into the dataset's buffer (with its calculated fields) for as long as it lives,
// so field reads, conditions and filter callbacks see that row.
class TableDataset::RowSwap {
 public:
  RowSwap(const TableDataset& ds, const dbf::Record& r)
      : ds_(ds), buf_(ds.buf_), calc_(ds.calcValues_) {
    ds_.buf_ = r;
    ds_.computeCalcFields();
  }
  ~RowSwap() {
    ds_.buf_ = std::move(buf_);
    ds_.calcValues_ = std::move(calc_);
  }
  RowSwap(const RowSwap&) = delete;
  RowSwap& operator=(const RowSwap&) = delete;

 private:
  const TableDataset& ds_;
  dbf::Record buf_;
  QVector<QVariant> calc_;
};

}  // namespace tav::data
