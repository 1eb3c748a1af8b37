#pragma once
// What the two statistics of final results share on top of the family's data routines
// (EstadisticaEvaluacion.h): the final evaluations of a level (its last ordinary "O" and
// extraordinary "E"), the walk over the level's enrolled pupils with the progress counted over
// every row of the level, the grades of a pupil in a final evaluation, and a table of counters
// by row key kept in memory and written to its scratch table once, when the count ends, in the
// order its rows were first reached.
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

#include "common/TWaitForm.h"
#include "dbf/Types.h"
#include "statistics/EstadisticaEvaluacion.h"

namespace tav::data {
class Databases;
}

namespace tav::statistics {

// The codes of the level's last evaluation of type "O" and of type "E" in the order of the NIVEL
// index of EVALUACI (empty when there is none); `definidas` is false when the level has no
// evaluation at all.
struct EvaluacionesFinales {
  QString ordinaria;
  QString extraordinaria;
  bool definidas = false;
};
EvaluacionesFinales LeeEvaluacionesFinales(const data::Databases& bases, const QString& nivel);

// The pass flag of a grade code in the level's scale, nothing when the scale lacks the code.
std::optional<bool> Aprueba(const CodigosNota& escala, const QString& codigo);

// Visits the enrolled pupils of `nivel` (a pupil whose BAJA is not empty is passed over), with
// the progress reported over every row of the level, withdrawn pupils included.
void RecorreAlumnosNivel(const data::Databases& bases, const QString& nivel,
                         const common::Avance& avance,
                         const std::function<void(const AlumnoSeleccionado&)>& visita);

// A pupil's grade rows in an evaluation; none when the level has no such evaluation.
QList<FilaNota> NotasFinales(LectorNotas& lector, const QString& exped, const QString& clave);

// One row of a count: its fixed fields and its counters, both by field name.
struct FilaContadores {
  QVariantMap campos;
  QMap<QString, int> cuentas;
  void suma(const QString& campo) { ++cuentas[campo]; }
};

// The rows of a count by their key, in the order they were first reached.
class TablaContadores {
 public:
  // The row of `clave`; `nueva` fills the fixed fields of a row made now.
  FilaContadores& Fila(const QString& clave, const std::function<void(FilaContadores&)>& nueva);
  const QList<FilaContadores>& Filas() const { return filas_; }
  // Re-creates the scratch table `nombre` of the workstation folder with `campos` and `tags` and
  // writes every row into it: the fixed fields as they are (a text cut to its field's width),
  // the counters above zero (a zero counter is left empty).
  void Escribe(const common::ContextoPrincipal& Principal, const QString& nombre,
               const QVector<dbf::FieldDef>& campos, const QVector<dbf::TagDef>& tags) const;

 private:
  QList<FilaContadores> filas_;
  QHash<QString, int> indice_;
};

// A counter field of a count table.
dbf::FieldDef Contador(const QString& nombre);
// Tags on the fields of the same names.
QVector<dbf::TagDef> TagsDeCampos(const QStringList& campos);
// Re-creates the header table `nombre` of the workstation folder (NIVEL C25, C0 .. C4 C15) and
// writes its one row with `nivel`.
void EscribeCabeceraNivel(const common::ContextoPrincipal& Principal, const QString& nombre,
                          const QString& nivel);

}  // namespace tav::statistics
