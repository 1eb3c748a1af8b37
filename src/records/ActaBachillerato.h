#pragma once
// The official end-of-year records of Bachillerato: first course (kind 6 on A4 with 18 printed
// subject columns, 18 on A3 with 28) and second course (7 on A4, 19 on A3), the June and the
// September grade of each subject side by side under the school's data and a statistics box; the
// second course adds under each pupil the pending subjects, the proposal for the degree and the
// averages with and without religion. Texts of sections ACTA1BCH and ACTA2BCH of TEXTOS.INI.
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>
#include <memory>

#include "records/MarcoActa.h"
#include "records/MediasBachillerato.h"

namespace tav::records {

// Shown before a second-course record is built.
inline const QString kAvisoNotaMediaAnterior = QStringLiteral(
    "¡ATENCIÓN! Es necesario utilizar la nota media del curso anterior. Se puede calcular "
    "automáticamente en Evaluación/Nota media curso anterior o escribirla en el campo "
    "correspondiente en Matrícula/Datos de alumnos.");

// The statistics box. Exempt and validated cells count only as exempt; an empty June cell is no
// grade and counts nowhere; a grade text the scale does not have fails and is listed.
struct EstadisticaBachillerato {
  int alumnos = 0, promocionan = 0, noPromocionan = 0;
  std::array<int, 5> suspensosJunio{}, suspensosSeptiembre{};  // rows with 0, 1, 2, 3, 4+
  std::array<int, 4> doblesSuspensos{};                        // rows with 0, 1, 2, 3
  QVector<int> aprobJunio, suspJunio, aprobSept, suspSept, exentas;  // per column
  QStringList desconocidas;
};

class TActaBachillerato {
 public:
  TActaBachillerato(const data::Databases& bases, const DatosActa& datos, int ano,
                    const QStringList& avisos = {});
  ~TActaBachillerato();

  // Builds the record; the second course first tells `mensaje` (a message box when none is
  // given) that the previous course's average is needed.
  void ConstruirActa(const std::function<void(const QString&)>& mensaje = {});

  MarcoActa& Marco() { return *marco_; }
  // The built record, for whoever prints it after the form is gone.
  std::unique_ptr<MarcoActa> Soltar() { return std::move(marco_); }
  const report::Report& Informe() const { return marco_->Informe(); }
  const EstadisticaBachillerato& Estadistica() const { return estadistica_; }

  struct Diseno;

 private:
  void Contar();
  const Diseno& d_;
  const data::Databases& bases_;
  bool segundo_;
  std::unique_ptr<MarcoActa> marco_;
  EstadisticaBachillerato estadistica_;
};

// The four forms of the records differ only in the data they are laid out with.
using TActa1bch = TActaBachillerato;
using TActa1bchG = TActaBachillerato;
using TActa2bch = TActaBachillerato;
using TActa2bchg = TActaBachillerato;

}  // namespace tav::records
