#pragma once
// The pending-subjects record (kind 9): the pupils of a level and course (of one group, or of
// every group when none is chosen) who have subjects of the record pending from course CursoPend,
// with their group and one grade per pending subject, shown as the grade mode asks (the
// configurable record's rule on grade kind 1), and on request the closing block with lines for
// the teachers to sign. Pupils with none of the record's subjects pending are taken out of the
// work table before printing. Texts of section ACTAPEND of TEXTOS.INI.
#include <QStringList>
#include <memory>

#include "records/MarcoActa.h"

namespace tav::records {

// The group of a work-table row: characters 10 and 11 of its TNCG (shift, level and course are
// padded to 1, 5 and 3 characters before it).
QString GrupoDeFila(const FilaActa& fila);

class TActaPend {
 public:
  TActaPend(const data::Databases& bases, const DatosActa& datos, int ano,
            const QStringList& avisos = {});
  ~TActaPend();

  void ConstruirActa();

  MarcoActa& Marco() { return *marco_; }
  // The built record, for whoever prints it after the form is gone.
  std::unique_ptr<MarcoActa> Soltar() { return std::move(marco_); }
  const report::Report& Informe() const { return marco_->Informe(); }

 private:
  std::unique_ptr<MarcoActa> marco_;
};

}  // namespace tav::records
