/*
 * Builds three listings of a course's incidents: pupils above a threshold of reprimands, pupils
 * above a threshold of absence periods, and a grid of a group's absences by pupil and subject.
 * ContarListFal checks the selection, then hands numbers 1 and 2 to lista and number 3 to cruzada.
 * Both collect the pupils first, walk each one's records by EXPED, and write the rows to the
 * member's table. The result carries a message when there is nothing to show.
 * EscribeCabeceraListFal writes the matching one-row header separately; for number 3 it takes the
 * subjects that the count returned.
 */
#include "absences/ListadosIncidencias.h"

#include <QMap>

#include "absences/RecuentoFaltas.h"
#include "common/BajaAlumno.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "data/Rows.h"
#include "data/TableDataset.h"

namespace tav::absences {

using common::Clipper::AllTrim;
using data::TableDataset;
using dbf::FieldDef;

namespace {

const QString kEXPED = QStringLiteral("EXPED");

// Used only in the texts of the messages. completa has already turned away invalid dates, so it
// never has to print an empty one.
QString fecha(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// Each part is trimmed before joining, so padding in the fields does not open gaps inside the
// name.
QString nombreLista(const TableDataset& a) {
  return AllTrim(data::text(a, QStringLiteral("APELLIDO1"))) + QLatin1Char(' ') +
         AllTrim(data::text(a, QStringLiteral("APELLIDO2"))) + QStringLiteral(", ") +
         AllTrim(data::text(a, QStringLiteral("NOMBRE")));
}

// The field names must match the keys of the row maps that lista fills.
dbf::TableDef definicionLista() {
  return Definicion({FieldDef::C(kEXPED, 6), FieldDef::C(QStringLiteral("NOMBRE"), 40),
                     FieldDef::C(QStringLiteral("GRUPO"), 2), FieldDef::C(QStringLiteral("TNCG"), 11),
                     Entero(QStringLiteral("NUM_FALTAS")), FieldDef::C(QStringLiteral("FALTAS"), 100)},
                    {kEXPED, QStringLiteral("NOMBRE"), QStringLiteral("GRUPO")});
}

// CAMPO0 and the following fields are one per subject. The number is the subject's position in the
// columns cruzada uses, and the header row repeats the same numbering, so the three loops must
// stay in step.
dbf::TableDef definicionCruzada() {
  QVector<FieldDef> campos = {FieldDef::C(kEXPED, 6), FieldDef::C(QStringLiteral("NOMBRE"), 40),
                              Real(QStringLiteral("TOTAL"))};
  for (int i = 0; i < kColumnasCruzadas; ++i) campos << Real(QStringLiteral("CAMPO%1").arg(i));
  return Definicion(campos, {kEXPED, QStringLiteral("NOMBRE")});
}

// The shift may be left empty; level, course and both dates may not, and only number 3 needs the
// group. The order of the dates is not checked here.
bool completa(const MiembroListFal& m, const SeleccionListFal& s) {
  return !AllTrim(s.nivel).isEmpty() && !AllTrim(s.curso).isEmpty() && s.desde.isValid() &&
         s.hasta.isValid() && (m.numero != 3 || !AllTrim(s.grupo).isEmpty());
}

// Pupils with more than n reprimands or absence periods, with the breakdown per subject.
ResultadoListFal lista(const common::ContextoPrincipal& p, const MiembroListFal& m,
                       const SeleccionListFal& s, const common::Avance& avance) {
  ResultadoListFal r;
  const QString turno = AllTrim(s.turno), nivel = AllTrim(s.nivel), curso = AllTrim(s.curso);
  // Number 2 reads absences from FALTASA and adds up periods; number 1 reads DISCIPLI and counts
  // one per row. Every later choice of field in this function hangs on this flag.
  const bool faltas = m.numero == 2;
  auto alumnos =
      data::openTable(p.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"), QStringLiteral("NIVEL"));
  auto fuente =
      data::openTable(p.Bases, data::kTavDatos,
                      faltas ? QStringLiteral("FALTASA") : QStringLiteral("DISCIPLI"), kEXPED);
  // The pupils who attend the course; their groups of the shift (or of none) are listed.
  QList<std::uint32_t> delCurso;
  if (!alumnos->isEmpty()) {
    for (TableDataset& alumno : data::walk(*alumnos, QStringLiteral("NIVEL"), nivel)) {
      if (common::AlumnoDeBaja(alumno) ||
          data::text(alumno, QStringLiteral("CURSO")) != curso)
        continue;
      delCurso << alumno.recno();
      const QString t = data::text(alumno, QStringLiteral("TURNO"));
      const QString g = data::text(alumno, QStringLiteral("GRUPO"));
      // The shift narrows only the list of groups. delCurso, filled just above, takes the pupils
      // of every shift in the course.
      if ((t.isEmpty() || t == turno) && !r.grupos.contains(g)) r.grupos << g;
    }
  }
  // The groups can be empty even when there are pupils, if all of them belong to another shift.
  // This return comes before EscribeTemporal, so the scratch table is not written.
  if (delCurso.isEmpty() || r.grupos.isEmpty()) {
    r.mensaje = kNoExistenAlumnos;
    return r;
  }
  r.grupos.sort();

  QList<QVariantMap> filas;
  int visto = 0;
  for (std::uint32_t recno : delCurso) {
    if (avance) avance(QString(), ++visto, int(delCurso.size()));
    // The walk above has moved the cursor, so each pupil is brought back by record number before
    // any field is read.
    alumnos->gotoBookmark(recno);
    const QString exped = data::text(*alumnos, kEXPED);
    int cuenta = 0;
    QStringList orden;  // the subjects in the order they first occur
    QMap<QString, int> porClave;
    for (TableDataset& registro : data::walk(*fuente, kEXPED, exped)) {
      const QString tipo =
          faltas ? TipoFalta(registro.field(QStringLiteral("JUSTIFICAD"))->asBoolean(),
                             registro.field(QStringLiteral("EXPULSION"))->asBoolean(),
                             registro.field(QStringLiteral("RETRASO"))->asBoolean())
                 : TipoAmonestacion(data::text(registro, QStringLiteral("GRAVEDAD")));
      // "T" accepts every record, even a reprimand whose gravity gives an empty type. An empty
      // code accepts none: without the isEmpty test it would match exactly those untyped
      // reprimands.
      if (s.codigo != QLatin1String("T") && (s.codigo.isEmpty() || s.codigo != tipo)) continue;
      if (!EnPeriodo(
              registro.field(faltas ? QStringLiteral("DIA") : QStringLiteral("FECHA"))->asDate(),
              s.desde, s.hasta))
        continue;
      const int valor = faltas ? registro.field(QStringLiteral("FALTA"))->asInteger() : 1;
      // Absences are grouped by the first four characters of the subject, so subjects that share
      // them are added together. Reprimands are grouped by subject and teacher, joined with a
      // hyphen.
      const QString clave = faltas ? data::text(registro, QStringLiteral("ASIG")).left(4)
                                   : data::text(registro, QStringLiteral("ASIGNATUR")) +
                                         QLatin1Char('-') +
                                         data::text(registro, QStringLiteral("PROFESOR"));
      cuenta += valor;
      // This test must come before the sum below, because porClave[clave] creates the key and the
      // subject would then never reach orden.
      if (!porClave.contains(clave)) orden << clave;
      porClave[clave] += valor;
    }
    // The threshold is strict: with 5, a pupil with 5 is left out and one with 6 is listed. The
    // orden test drops pupils with no matching record even if the threshold is negative.
    if (orden.isEmpty() || cuenta <= s.umbral) continue;
    QString desglose;
    // Goes through orden because the map would give the subjects alphabetically. Three periods of
    // MAT followed by two of LEN give "MAT(3) LEN(2) ".
    for (const QString& c : orden)
      desglose += c + QLatin1Char('(') + QString::number(porClave.value(c)) + QStringLiteral(") ");
    const QString grupo = data::text(*alumnos, QStringLiteral("GRUPO"));
    filas << QVariantMap{
        {kEXPED, exped},
        {QStringLiteral("NOMBRE"), nombreLista(*alumnos)},
        {QStringLiteral("GRUPO"), grupo},
        {QStringLiteral("TNCG"), data::text(*alumnos, QStringLiteral("TURNO")) +
                                     data::text(*alumnos, QStringLiteral("NIVEL")) +
                                     data::text(*alumnos, QStringLiteral("CURSO")) + grupo},
        {QStringLiteral("NUM_FALTAS"), cuenta},
        {QStringLiteral("FALTAS"), desglose}};
  }
  // Written even with no rows; the message is set afterwards, and the groups found are still
  // returned with it.
  EscribeTemporal(p, m.tabla, definicionLista(), filas);
  r.filas = int(filas.size());
  if (filas.isEmpty())
    r.mensaje = QStringLiteral("Ningún alumno del curso tiene más de %1 %2 entre el %3 y el %4")
                    .arg(s.umbral)
                    .arg(faltas ? QStringLiteral("faltas") : QStringLiteral("amonestaciones"),
                         fecha(s.desde), fecha(s.hasta));
  return r;
}

// The group's pupils by subjects.
ResultadoListFal cruzada(const common::ContextoPrincipal& p, const MiembroListFal& m,
                         const SeleccionListFal& s, const common::Avance& avance) {
  ResultadoListFal r;
  const QString curso = AllTrim(s.curso);
  // Same order as the TNCG field of ALUMNOS: shift, level, course, group, with no separators.
  const QString clave = AllTrim(s.turno) + AllTrim(s.nivel) + curso + AllTrim(s.grupo);
  auto alumnos =
      data::openTable(p.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"), QStringLiteral("TNCG"));
  QList<std::pair<QString, QString>> delGrupo;  // record number, name
  {
    auto alumasg = data::openTable(p.Bases, data::kTavDatos, QStringLiteral("ALUMASG"), kEXPED);
    if (!alumnos->isEmpty() && alumnos->findKey(clave)) {
      // Relies on the TNCG order chosen when the table was opened: pupils with the same key are
      // contiguous, so the first different key ends the group.
      for (; !alumnos->eof() && data::text(*alumnos, QStringLiteral("TNCG")) == clave;
           alumnos->next()) {
        // The joined key can be ambiguous: course "1" with group "2C" and course "12" with group
        // "C" both end in "12C". Comparing CURSO tells them apart.
        if (common::AlumnoDeBaja(*alumnos) ||
            data::text(*alumnos, QStringLiteral("CURSO")) != curso)
          continue;
        const QString exped = data::text(*alumnos, kEXPED);
        delGrupo << std::pair{exped, nombreLista(*alumnos)};
        for (TableDataset& registro : data::walk(*alumasg, kEXPED, exped)) {
          const QString a = data::text(registro, QStringLiteral("ASIG"));
          if (!a.isEmpty() && !r.asignaturas.contains(a)) r.asignaturas << a;
        }
      }
    }
  }
  r.asignaturas.sort();
  if (delGrupo.isEmpty()) {
    r.mensaje = kNoExistenAlumnos;
    return r;
  }
  if (r.asignaturas.isEmpty()) {
    r.mensaje = QStringLiteral("Los alumnos no tienen Asignaturas definidas");
    return r;
  }
  // A group with more subjects than columns keeps the first ones; the rest are not counted.
  const QStringList columnas = r.asignaturas.mid(0, kColumnasCruzadas);

  auto faltasa = data::openTable(p.Bases, data::kTavDatos, QStringLiteral("FALTASA"), kEXPED);
  QList<QVariantMap> filas;
  int visto = 0;
  for (const auto& [exped, nombre] : delGrupo) {
    if (avance) avance(QString(), ++visto, int(delGrupo.size()));
    QVariantMap fila;
    double total = 0;
    for (TableDataset& registro : data::walk(*faltasa, kEXPED, exped)) {
      if (!EnPeriodo(registro.field(QStringLiteral("DIA"))->asDate(), s.desde, s.hasta)) continue;
      // The position in the sorted subjects is the column number. An absence in a subject without
      // a column is skipped before the sum, so TOTAL is always the sum of the columns shown.
      const int i = int(columnas.indexOf(data::text(registro, QStringLiteral("ASIG"))));
      if (i < 0) continue;
      const QString campo = QStringLiteral("CAMPO%1").arg(i);
      const int n = registro.field(QStringLiteral("FALTA"))->asInteger();
      fila[campo] = fila.value(campo).toDouble() + n;
      total += n;
    }
    // Must be tested before EXPED and NOMBRE are added, since they would make every row non-empty.
    // A pupil whose only records carry 0 periods does stay, because the column has been created.
    if (fila.isEmpty()) continue;
    fila[kEXPED] = exped;
    fila[QStringLiteral("NOMBRE")] = nombre;
    fila[QStringLiteral("TOTAL")] = total;
    filas << fila;
  }
  EscribeTemporal(p, m.tabla, definicionCruzada(), filas);
  r.filas = int(filas.size());
  if (filas.isEmpty())
    r.mensaje = QStringLiteral("Ningún alumno del grupo tiene faltas entre el %1 y el %2")
                    .arg(fecha(s.desde), fecha(s.hasta));
  return r;
}

}  // namespace

// The list is static, so the reference stays valid for the whole run. The letter codes must be
// those returned by TipoAmonestacion (number 1) and TipoFalta (number 2), plus "T" for all; number
// 3 does not filter by type.
const QList<MiembroListFal>& MiembrosListFal() {
  static const QList<MiembroListFal> miembros = {
      {1, QStringLiteral("TListFal1Form"), QStringLiteral("Alumnos con Amonestaciones"),
       QStringLiteral("TempLFa1"), QStringLiteral("TempLF1a"), QStringLiteral("LisInFa1.TLF"),
       QStringLiteral("más de..."),
       {{QStringLiteral("Todas"), QStringLiteral("T")},
        {QStringLiteral("Leves"), QStringLiteral("L")},
        {QStringLiteral("Graves"), QStringLiteral("G")}}},
      {2, QStringLiteral("TListFal2Form"), QStringLiteral("Alumnos con más de 'n' faltas"),
       QStringLiteral("TempLFa2"), QStringLiteral("TempLF2a"), QStringLiteral("LisInFa2.TLF"),
       QStringLiteral("más de...    faltas"),
       {{QStringLiteral("No Justificadas"), QStringLiteral("N")},
        {QStringLiteral("Justificadas"), QStringLiteral("J")},
        {QStringLiteral("Todas las faltas"), QStringLiteral("T")},
        {QStringLiteral("Retrasos"), QStringLiteral("R")},
        {QStringLiteral("Expulsiones"), QStringLiteral("E")}}},
      {3, QStringLiteral("TListFal3Form"), QStringLiteral("Alumnos y Faltas por Asignaturas"),
       QStringLiteral("TempLFa3"), QStringLiteral("TempLF3a"), QStringLiteral("LisInFa3.TLF"),
       QString(), {}},
  };
  return miembros;
}

// One absence gets a single type, the first mark in this order winning. A justified lateness is
// "J", so it is not counted when "R" is asked for.
QString TipoFalta(bool justificada, bool expulsion, bool retraso) {
  if (justificada) return QStringLiteral("J");
  if (expulsion) return QStringLiteral("E");
  if (retraso) return QStringLiteral("R");
  return QStringLiteral("N");
}

// A gravity that is neither mild nor serious gives an empty text, so the record counts only under
// "T".
QString TipoAmonestacion(const QString& gravedad) {
  switch (GravedadDe(gravedad)) {
    case Gravedad::Leve: return QStringLiteral("L");
    case Gravedad::Grave: return QStringLiteral("G");
    case Gravedad::Otra: break;
  }
  return {};
}

ResultadoListFal ContarListFal(const common::ContextoPrincipal& Principal,
                               const MiembroListFal& miembro, const SeleccionListFal& seleccion,
                               const common::Avance& avance) {
  // Stops before any table is opened or written.
  if (!completa(miembro, seleccion)) return {QStringLiteral("Datos incompletos"), {}, {}, 0};
  return miembro.numero == 3 ? cruzada(Principal, miembro, seleccion, avance)
                             : lista(Principal, miembro, seleccion, avance);
}

// Shift, level, course and group are written as they come in the selection, without the trimming
// the counts apply.
void EscribeCabeceraListFal(const common::ContextoPrincipal& Principal,
                            const MiembroListFal& miembro, const SeleccionListFal& seleccion,
                            const QString& textoTipo, const QStringList& asignaturas) {
  QVector<FieldDef> campos = {FieldDef::C(QStringLiteral("TURNO"), 1),
                              FieldDef::C(QStringLiteral("NIVEL"), 5),
                              FieldDef::C(QStringLiteral("CURSO"), 3)};
  QVariantMap v{{QStringLiteral("TURNO"), seleccion.turno},
                {QStringLiteral("NIVEL"), seleccion.nivel},
                {QStringLiteral("CURSO"), seleccion.curso},
                {QStringLiteral("ENTRE"), seleccion.desde},
                {QStringLiteral("HASTA"), seleccion.hasta}};
  // Done in two steps so that GRUPO falls between CURSO and the dates in the field order.
  if (miembro.numero == 3) {
    campos << FieldDef::C(QStringLiteral("GRUPO"), 2);
    v[QStringLiteral("GRUPO")] = seleccion.grupo;
  }
  campos << FieldDef::D(QStringLiteral("ENTRE")) << FieldDef::D(QStringLiteral("HASTA"));
  if (miembro.numero == 3) {
    for (int i = 0; i < kColumnasCruzadas; ++i) {
      campos << FieldDef::C(QStringLiteral("CAMPO%1").arg(i), 6);
      // value(i) gives an empty text past the end of the list, so spare columns get a blank
      // heading. The list must keep the order in which cruzada returned it, or the headings would
      // stand over the wrong counts.
      v[QStringLiteral("CAMPO%1").arg(i)] = asignaturas.value(i);
    }
  } else {
    // Here NUM_FALTAS is the threshold, as text; in the table of lista the same name is the
    // pupil's count, as an integer.
    campos << FieldDef::C(QStringLiteral("NUM_FALTAS"), 6)
           << FieldDef::C(QStringLiteral("TIPOFALTAS"), 20);  // "Todas las faltas" whole
    v[QStringLiteral("NUM_FALTAS")] = QString::number(seleccion.umbral);
    v[QStringLiteral("TIPOFALTAS")] = textoTipo;
  }
  EscribeTemporal(Principal, miembro.cabecera, Definicion(campos), {v});
}

}  // namespace tav::absences
