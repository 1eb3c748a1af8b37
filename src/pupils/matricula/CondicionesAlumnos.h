#pragma once
// The conditions typed per field of ALUMNOS by the bulk replacement and the bulk deletion of
// pupils, and the two pieces of work themselves.
//
// A condition is the text typed for one field, trimmed; an empty one sets none. Its first
// character says what it asks: "=" equal, "#" different, ">" strictly greater, "<" strictly
// less, the rest of the text being the value compared; any other first character asks that the
// field contains the whole text. The comparison follows the field's type: numbers as numbers
// ("9" < "10", a decimal comma or point), dates as dates (dd/mm/yyyy), logical values as S/N (or
// T/F), text as text without trailing blanks, case-sensitive. An empty value never contains a
// text. A value typed that is no number or date for its field is refused before anything is read.
#include <QString>
#include <QStringList>
#include <QVector>

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::dbf {
class Record;
class Table;
}  // namespace tav::dbf

namespace tav::pupils {

// The text typed for one field: a condition, or a new content.
struct TextoCampo {
  QString Campo;
  QString Texto;
};

// The conditions of a grid, ready to test rows of ALUMNOS.
class CondicionesAlumnos {
 public:
  // Throws core::UserError "El filtro del campo <field> no es válido" for a value that does not
  // fit its field, or one for a field ALUMNOS has not.
  CondicionesAlumnos(const dbf::Table& Alumnos, const QVector<TextoCampo>& Condiciones);
  ~CondicionesAlumnos();
  CondicionesAlumnos(const CondicionesAlumnos&) = delete;
  CondicionesAlumnos& operator=(const CondicionesAlumnos&) = delete;

  bool Vacias() const;                        // no condition at all
  bool Cumple(const dbf::Record& Fila) const;  // every condition holds

 private:
  struct Condicion;
  QVector<Condicion*> condiciones_;
};

// The pupils of the current year (p.PathDatos) that satisfy the conditions, by EXPED in TNCG
// order. Throws core::UserError "No se ha indicado ninguna condición: se borrarían todos los
// alumnos" when there is none.
QStringList AlumnosParaBorrar(const common::ContextoPrincipal& p,
                              const QVector<TextoCampo>& Condiciones);

// Bulk replacement: every pupil of the current year that satisfies the conditions (every pupil
// when there is none) gets each field of Contenidos whose text is not empty set to that text
// (converted by the field's type: a text that does not fit is refused first); when a surname,
// the name or the shift, level, course or group changed, the stored keys TNCG, AAN and TNCGAAN
// are recomputed (common::EscribeClavesAlumno). The table is rebuilt aside and swapped in, so the
// change is whole or not at all; it needs ALUMNOS exclusively. Returns how many pupils changed.
int SustituyeDatosAlumnos(common::ContextoPrincipal& p, const QVector<TextoCampo>& Condiciones,
                          const QVector<TextoCampo>& Contenidos);

// Replacement of text in one field of every pupil: the first occurrence of Buscar in the value
// becomes Sustituir; keys recomputed as above. Throws for a field ALUMNOS has not or an empty
// Buscar. Returns how many pupils changed.
int SustituyeTextoAlumnos(common::ContextoPrincipal& p, const QString& Campo,
                          const QString& Buscar, const QString& Sustituir);

}  // namespace tav::pupils
