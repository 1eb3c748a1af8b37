#pragma once
// The vocational-training records (record kinds 10 ordinary, 11 extraordinary, 12 ordinary end of
// cycle, 13 extraordinary end of cycle): one line per pupil with the grade of each module of the
// cycle (fourteen columns), the work placement (the subject "FCT") in a column of its own, the
// promotion and, at the end of the cycle, the proposal for the diploma and the cycle's final
// mark; the legend of the module codes at the foot of every page. The cycle's name, grade, start
// date and decree are the school's (section ActasCF of TAV32.INI). Texts of section ACTACF.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

#include "records/MarcoActa.h"

namespace tav::records {

inline const QString kFct = QStringLiteral("FCT");
inline constexpr int kModulosCF = 14;

// The work placement's promotion code: the last row of PROMO whose description mentions it.
// Empty when none does.
QString CodigoPromocionFct(const data::Databases& bases);

class TActaCF {
 public:
  TActaCF(const data::Databases& bases, const DatosActa& datos, int ano,
          const QStringList& avisos = {});
  ~TActaCF();

  // Builds the record; when it cannot be made as it should, nothing is built and the reason is
  // returned, for a message.
  QString ConstruirActa();

  // The grade of place n in the kind's examination period, slot s of its cell.
  QString NotaConvocatoria(const FilaActa& fila, int n, int s = 1) const;
  // The calculated fields of a row, by name.
  QHash<QString, QString> CalcularCampos(const FilaActa& fila) const;
  // The width of a module column: the printable width left by the fixed columns, in fourteen.
  double AnchoModulo() const;
  // The legend of the module codes of the level and course.
  QString Leyenda() const;

  MarcoActa& Marco() { return *marco_; }
  std::unique_ptr<MarcoActa> Soltar() { return std::move(marco_); }

  // What the calculated fields read, kept by them for as long as the record lives.
  struct Calculo;

 private:
  QString Filtrar();
  bool Aprobada(const QString& nota) const;
  int PrimeraFct() const;
  // The places of the modules (every subject but the work placement), in the order of their
  // columns.
  QVector<int> Modulos() const;
  const data::Databases& bases_;
  std::unique_ptr<MarcoActa> marco_;
  QString ciclo_, grado_, fechaInicio_, realDecreto_;
  QStringList codigosActa_;  // COD_ACTA of each place
  std::shared_ptr<Calculo> calculo_;
};

}  // namespace tav::records
