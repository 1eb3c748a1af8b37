#include "common/ClavesAlumno.h"

#include <functional>

#include "data/Field.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"

namespace tav::common {

namespace {

// Widths of the key columns of ALUMNOS.
constexpr int kAnchoTNCG = 11;
constexpr int kAnchoAAN = 50;
constexpr int kAnchoTNCGAAN = 61;
constexpr int kAnchoDni = 10;

// A value as read: the blanks that pad a character field are not part of it.
QString leido(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1) == u' ') --n;
  return s.left(n);
}

// The one place where a row's values become its keys, whatever holds the row.
void escribe(const std::function<QString(const char*)>& lee,
             const std::function<void(const char*, const QString&)>& pon) {
  const QString exped = lee("EXPED").trimmed();
  pon("EXPED", exped);
  const ClavesAlumno c = ClavesAlumno::De({lee("TURNO"), lee("NIVEL"), lee("CURSO"), lee("GRUPO"),
                                           lee("APELLIDO1"), lee("APELLIDO2"), lee("NOMBRE")});
  pon("TNCG", c.TNCG);
  pon("AAN", c.AAN);
  pon("TNCGAAN", c.TNCGAAN);
  if (lee("DNI").trimmed().isEmpty())
    pon("DNI", DniProvisional(exped, lee("CURSO"), lee("NIVEL"), lee("GRUPO")));
}

}  // namespace

ClavesAlumno ClavesAlumno::De(const ValoresAlumno& v) {
  const QString tncg = leido(v.Turno) + leido(v.Nivel) + leido(v.Curso) + leido(v.Grupo);
  ClavesAlumno c;
  c.TNCG = tncg.left(kAnchoTNCG);
  c.AAN = (leido(v.Apellido1) + u' ' + leido(v.Apellido2) + u' ' + leido(v.Nombre)).left(kAnchoAAN);
  c.TNCGAAN =
      (tncg + leido(v.Apellido1) + leido(v.Apellido2) + leido(v.Nombre)).left(kAnchoTNCGAAN);
  return c;
}

QString DniProvisional(const QString& Exped, const QString& Curso, const QString& Nivel,
                       const QString& Grupo) {
  return (leido(Exped) + leido(Curso) + leido(Nivel) + leido(Grupo)).left(kAnchoDni);
}

void EscribeClavesAlumno(tav::data::TableDataset& Alumnos) {
  escribe([&](const char* f) { return Alumnos.field(QLatin1String(f))->asString(); },
          [&](const char* f, const QString& v) {
            tav::data::Field* campo = Alumnos.field(QLatin1String(f));
            // Writing an unchanged value would still run the field's handlers (the DNI check).
            if (campo->asString() != v) campo->setValue(v);
          });
}

void EscribeClavesAlumno(tav::dbf::Record& Alumno) {
  escribe([&](const char* f) { return Alumno.value(QLatin1String(f)).toString(); },
          [&](const char* f, const QString& v) { Alumno.setValue(QLatin1String(f), v); });
}

bool HayAlumno(tav::data::TableDataset& Alumnos, const QString& Exped) {
  return Alumnos.findKey(Exped) &&
         tav::data::text(Alumnos, QStringLiteral("EXPED")).trimmed() == Exped;
}

}  // namespace tav::common
