#pragma once
// The official end-of-year record of an ESO group (record kinds 2 to 5 on A4 with 20 subject
// columns, 14 to 17 on A3 with 30): the school's data and a statistics box above the pupils, the
// ordinary grade of each subject and the promotion per pupil, then the observations, the place
// and date and the signatures. Texts of section ACTAESO of TEXTOS.INI.
#include <QStringList>
#include <QVector>
#include <array>
#include <memory>

#include "records/MarcoActa.h"

namespace tav::records {

// What the statistics box of an ESO record counts. An exempt or validated subject, a subject
// the pupil does not take and an ungraded cell count neither as passed nor as failed; a grade
// text the level's scale does not have counts as failed and is listed in `desconocidas`.
struct EstadisticaEso {
  int alumnos = 0, promocionan = 0, noPromocionan = 0;
  // Whether any pupil has a promotion decision ("S" or "N"): the evaluations before the last
  // have none, and then there is no promotion to count.
  bool hayPromocion = false;
  std::array<int, 5> promocionanConSuspensos{};  // promoted with 0, 1, 2, 3, 4 or more failed
  QVector<int> aprobados, suspensos;             // per subject column
  QStringList desconocidas;                      // "«Z» (pupil)" for each unknown grade text
};
EstadisticaEso ContarActaEso(const MarcoActa& marco, int columnas);

class TActaEso {
 public:
  // Kinds 14 to 17 are laid out on A3, the others on A4. `avisos` are what the preparation of
  // the work table could not place; the record prints them.
  TActaEso(const data::Databases& bases, const DatosActa& datos, int ano,
           const QStringList& avisos = {});
  ~TActaEso();

  // `areas` is the dialog's "Imprimir" choice: 0 every subject, 1 without the diversification
  // areas (a note takes the second observations line), 2 the complementary record of the areas.
  void ConstruirActa(int areas);

  MarcoActa& Marco() { return *marco_; }
  // The built record, for whoever prints it after the form is gone.
  std::unique_ptr<MarcoActa> Soltar() { return std::move(marco_); }
  const report::Report& Informe() const { return marco_->Informe(); }
  const EstadisticaEso& Estadistica() const { return estadistica_; }

  struct Diseno;  // the measures that differ between A4 and A3

 private:
  void ConstruirRegistro(int areas);
  const Diseno& d_;
  std::unique_ptr<MarcoActa> marco_;
  EstadisticaEso estadistica_;
};

// The complementary record of the diversification areas, on A4 landscape, with the texts of
// section ACTAESO (of the ESO records and of the June and September record): the pupils who take
// an area, the first six areas, and the signatures placed by subject or by teacher; the summary
// is drawn (N + suma) / 5 x 15 + 40 high and grows with the signatures.
void ConstruirActaComplementaria(MarcoActa& marco, FirmasPor firmas, double suma);

// Kinds laid out on A3.
bool EsActaEsoGrande(int tipo);

}  // namespace tav::records
