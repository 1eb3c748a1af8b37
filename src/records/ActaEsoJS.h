#pragma once
// The ESO record of June and September (record kinds 25 to 28): per pupil the June and the
// September grade, reduced to its number, of up to twenty subjects, the promotion and a
// counselling code; above the pupils the group's promotion box and the distribution of the
// grades per subject; below them the observations, place and date and the signatures. Always
// A4 landscape. Texts of section ACTAESOJS; the complementary record reads ACTAESO.
#include <QStringList>
#include <QVector>
#include <array>
#include <memory>

#include "records/MarcoActa.h"

namespace tav::records {

// A grade text as this record prints it: "10" when it holds "10"; else its first digit; "NP" in
// any case stays "NP"; the empty text for a text without digits.
QString ReducirNota(const QString& texto);
// The band a reduced grade is counted in: 0 insufficient ("0" to "4" and "NP"), 1 sufficient,
// 2 good, 3 notable ("7", "8"), 4 outstanding ("9", "10"); -1 for a text counted nowhere.
int CategoriaNota(const QString& reducida);
// A cell that holds no grade: the subject not taken, exempt or validated.
bool SinCalificacion(const QString& celda);
// Whether the subject `asig` of the pupil of `fila`, graded `junio` and `septiembre`, is failed:
// neither grade passes in the level's scale. A subject not taken, exempt or validated is never
// failed, nor one without any grade (which the record lists); a grade the scale lacks is no
// pass, and the record lists it too.
bool AsignaturaSuspensa(MarcoActa& marco, const FilaActa& fila, const QString& asig,
                        const QString& junio, const QString& septiembre);
// The promotion code as these records print it: "S" "SI", "L" "SI-Ley", "N" "NO"; others as
// they are.
QString TextoPromocion(const QString& promo);

struct EstadisticaEsoJS {
  int alumnos = 0, bajas = 0;
  int promocionan = 0, promocionanPorLey = 0, otros = 0;  // PROMO "S", "L", anything else
  std::array<int, 5> porSuspensos{};                      // pupils with 0, 1, 2, 3, 4+ failed
  // Per subject column 1 to 20 and category (insufficient, sufficient, good, notable,
  // outstanding): how many June and September grades.
  QVector<std::array<int, 5>> junio, septiembre;
  std::array<double, 5> medias{};
};

class TActaEsoJS {
 public:
  static constexpr int kColumnas = 20;
  TActaEsoJS(const data::Databases& bases, const DatosActa& datos, int ano,
             const QStringList& avisos = {});
  ~TActaEsoJS();

  // `areas` below 2: the June and September record; 2: the complementary record.
  void ConstruirActa(int areas);

  MarcoActa& Marco() { return *marco_; }
  // The built record, for whoever prints it after the form is gone.
  std::unique_ptr<MarcoActa> Soltar() { return std::move(marco_); }
  const report::Report& Informe() const { return marco_->Informe(); }
  const EstadisticaEsoJS& Estadistica() const { return estadistica_; }

 private:
  void ConstruirActaJunioSeptiembre();
  void Contar();
  const data::Databases& bases_;
  DatosActa datos_;
  int ano_;
  QStringList avisos_;
  std::unique_ptr<MarcoActa> marco_;
  EstadisticaEsoJS estadistica_;
};

}  // namespace tav::records
