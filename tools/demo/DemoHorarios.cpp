/*
 * Turns the demo's timetable into full grids, adds a substitute teacher and exports the result as
 * the tables of an outside timetable program. EscribirHorariosDemo works in steps that build on
 * one another: PROFESOR, CLASPROF, the substitute's copy, the loads and the exports. The data to
 * export pile up in one DatosHorvanta during the first steps, before the copy is made, so the
 * substitute is not among the exported teachers. EscribeExportacionHorvanta then writes that same
 * data once for each edition of the program.
 */
#include "DemoHorarios.h"

#include <QDate>
#include <QDir>
#include <QHash>
#include <algorithm>

#include "common/TableSchema.h"
#include "dbf/Table.h"
#include "staff/HorarioProfesor.h"

namespace tav::demo {

namespace {

using dbf::FieldDef;
using dbf::OpenMode;
using dbf::Table;

QString ruta(const QString& carpeta, const char* tabla) {
  return QDir(carpeta).filePath(QString::fromLatin1(tabla) + QStringLiteral(".DBF"));
}

// The outside program's day and hour of a cell: the last four characters of its key, whatever
// the code before them.
staff::DiaHora diaHora(const QString& claveDH) {
  // For "001  1 3" the last four characters are " 1 3", day 1 and hour 3. With the code already
  // cut off, the day starts at position 0.
  return staff::DiaHoraDeClave(claveDH.right(4), 0);
}

}  // namespace

// The editions differ in what FicherosDe returns, the file names and the name of the subject's
// code field; the remaining columns and the way the rows are filled are common to both.
void EscribeExportacionHorvanta(const QString& carpeta, staff::EdicionHorvanta edicion,
                                const staff::DatosHorvanta& datos) {
  QDir().mkpath(carpeta);
  const staff::FicherosHorvanta f = staff::FicherosDe(edicion);
  // Creates the file with the given columns and opens it again, exclusively, for the caller to
  // fill and own.
  auto crea = [&](const QString& nombre, const QVector<FieldDef>& campos) {
    dbf::TableDef def;
    def.fields = campos;
    def.level = 3;
    const QString r = QDir(carpeta).filePath(nombre);
    Table::create(r, def);
    return Table::open(r, {OpenMode::Exclusive});
  };
  {
    auto t = crea(f.Profesores, {FieldDef::C(QStringLiteral("ABREV"), 4),
                                 FieldDef::C(QStringLiteral("NOMBRE"), 40)});
    for (const auto& p : datos.Profesores) {
      auto r = t->blank();
      r.setValue(QStringLiteral("ABREV"), p.ABREV);
      r.setValue(QStringLiteral("NOMBRE"), p.NOMBRE);
      t->append(r);
    }
  }
  {
    // Only the code is filled in: `Asignaturas` is a plain list of codes, so NOMBRE stays blank.
    auto t = crea(f.Asignaturas,
                  {FieldDef::C(f.CampoAsignatura, 6), FieldDef::C(QStringLiteral("NOMBRE"), 40)});
    for (const QString& a : datos.Asignaturas) {
      auto r = t->blank();
      r.setValue(f.CampoAsignatura, a);
      t->append(r);
    }
  }
  auto t = crea(f.Soluciones,
                {FieldDef::C(QStringLiteral("PROF"), 4), FieldDef::N(QStringLiteral("DIA"), 2),
                 FieldDef::N(QStringLiteral("HORA"), 2), FieldDef::N(QStringLiteral("SESIONES"), 2),
                 FieldDef::C(QStringLiteral("ASIG"), 6), FieldDef::C(QStringLiteral("TURNO"), 1),
                 FieldDef::C(QStringLiteral("NIVEL"), 5), FieldDef::C(QStringLiteral("CURSO"), 3),
                 FieldDef::C(QStringLiteral("GRUPO"), 2), FieldDef::C(QStringLiteral("AULA"), 4)});
  for (const auto& c : datos.Clases) {
    auto r = t->blank();
    r.setValue(QStringLiteral("PROF"), c.PROF);
    r.setValue(QStringLiteral("DIA"), c.DIA);
    r.setValue(QStringLiteral("HORA"), c.HORA);
    r.setValue(QStringLiteral("SESIONES"), c.SESIONES);
    r.setValue(QStringLiteral("ASIG"), c.ASIG);
    r.setValue(QStringLiteral("TURNO"), c.TURNO);
    r.setValue(QStringLiteral("NIVEL"), c.NIVEL);
    r.setValue(QStringLiteral("CURSO"), c.CURSO);
    r.setValue(QStringLiteral("GRUPO"), c.GRUPO);
    r.setValue(QStringLiteral("AULA"), c.AULA);
    t->append(r);
  }
}

void EscribirHorariosDemo(const QString& carpeta, const core::InstallRoot& raiz) {
  // The teachers, and the 38th: a substitute of a teacher on leave.
  QStringList claves;
  staff::DatosHorvanta exportacion;
  {
    // Opened exclusively and released at the end of this block, before CopiaHorarioSustituto and
    // CalcularHorasTodos, which are given just the folder, go to work on its tables.
    auto profesores = Table::open(ruta(carpeta, "PROFESOR"), {OpenMode::Exclusive});
    const QDate desde(2026, 11, 2), hasta(2027, 2, 26);
    const std::uint32_t filas = profesores->recordCount();  // the substitute is appended below
    for (std::uint32_t n = 1; n <= filas; ++n) {
      // Records are numbered from 1, and the count includes those marked as deleted, so each one
      // has to be tested.
      if (profesores->isDeleted(n)) continue;
      auto r = profesores->read(n);
      const QString c = r.value(QStringLiteral("CLAVE")).toString();
      if (c == kSustitutoDemo) return;  // written already
      claves << c;
      exportacion.Profesores.push_back({c, r.value(QStringLiteral("NOMBRE")).toString()});
      // Every teacher, the one on leave included, is already in both lists at this point; what
      // follows is for that one alone.
      if (c != kSustituidoDemo) continue;
      profesores->lockRecord(n);
      // The two records point at each other, SUST_POR here and SUST_A in the substitute's, with
      // the same two dates: a change to one has to be made in the other.
      r.setValue(QStringLiteral("ALTA_BAJA"), QStringLiteral("B"));
      r.setValue(QStringLiteral("SUST_POR"), kSustitutoDemo);
      r.setValue(QStringLiteral("SUST_DESDE"), desde);
      r.setValue(QStringLiteral("SUST_HASTA"), hasta);
      profesores->update(r);
      profesores->unlockRecord(n);
      auto s = profesores->blank();
      s.setValue(QStringLiteral("CLAVE"), kSustitutoDemo);
      s.setValue(QStringLiteral("NOMBRE"), QStringLiteral("SERRANO ORTIZ, LUCÍA"));
      s.setValue(QStringLiteral("PROFACTUAL"), true);
      s.setValue(QStringLiteral("SEXO"), QStringLiteral("M"));
      s.setValue(QStringLiteral("FECHANACIM"), QDate(1991, 4, 17));
      s.setValue(QStringLiteral("CATEGORIA"), QStringLiteral("PES"));
      // Taken from the record of the teacher on leave, still held in `r`, so the substitute
      // belongs to the same department.
      s.setValue(QStringLiteral("DEPARTAMEN"), r.value(QStringLiteral("DEPARTAMEN")));
      s.setValue(QStringLiteral("TITULAR_SUST"), QStringLiteral("S"));
      s.setValue(QStringLiteral("ALTA_BAJA"), QStringLiteral("A"));
      s.setValue(QStringLiteral("SUST_A"), kSustituidoDemo);
      s.setValue(QStringLiteral("SUST_DESDE"), desde);
      s.setValue(QStringLiteral("SUST_HASTA"), hasta);
      profesores->append(s);
    }
  }
  // Added by hand because the loop stops at the rows counted before he was appended; without this
  // the grid below would have no cells for him.
  claves << kSustitutoDemo;

  // Every timetable a full grid under the shared key; the lessons are teaching periods.
  {
    auto clases = Table::open(ruta(carpeta, "CLASPROF"), {OpenMode::Exclusive});
    QHash<QString, staff::CeldaHorario> porClave;
    // Six hours at the least; a single lesson in a seventh hour would widen the grid to seven for
    // every teacher.
    int horas = 6;
    // The whole table goes into memory first, since the rewrite below starts by emptying it.
    const QVector<staff::CeldaHorario> leidas = [&] {
      QVector<staff::CeldaHorario> v;
      for (std::uint32_t n = 1; n <= clases->recordCount(); ++n) {
        if (clases->isDeleted(n)) continue;
        auto r = clases->read(n);
        staff::CeldaHorario c;
        c.CLAVE = r.value(QStringLiteral("CLAVE")).toString();
        c.CLAVEDH = r.value(QStringLiteral("CLAVEDH")).toString();
        c.ASIGNATURA = r.value(QStringLiteral("ASIGNATURA")).toString();
        c.TURNO = r.value(QStringLiteral("TURNO")).toString();
        c.NIVEL = r.value(QStringLiteral("NIVEL")).toString();
        c.CURSO = r.value(QStringLiteral("CURSO")).toString();
        c.AULA = r.value(QStringLiteral("AULA")).toString();
        c.GRUPOS = r.value(QStringLiteral("GRUPOS")).toString();
        c.SESIONES = r.value(QStringLiteral("SESIONES")).toDouble();
        c.TIPO = r.value(QStringLiteral("TIPO")).toString();
        c.GRUPODOC = r.value(QStringLiteral("GRUPODOC")).toString();
        v << c;
      }
      return v;
    }();
    for (staff::CeldaHorario c : leidas) {
      const staff::DiaHora dh = diaHora(c.CLAVEDH);
      horas = std::max(horas, dh.Hora);
      // The key is built anew with ClaveDH because the grid below looks cells up with that
      // function, and a key written in another form would not be found. When two rows share
      // teacher, day and hour, the later one stays in `porClave`.
      c.CLAVEDH = staff::ClaveDH(c.CLAVE, dh.Dia, dh.Hora);
      // Only blanks are filled in: a type or group code already stored is kept, and free cells are
      // left as they are.
      if (!c.Libre() && c.TIPO.isEmpty()) c.TIPO = QStringLiteral("L");
      if (!c.Libre() && c.GRUPODOC.isEmpty()) c.GRUPODOC = QStringLiteral("DD");
      porClave.insert(c.CLAVEDH, c);
      // Free cells are not exported. Each lesson goes out as one session, whatever its SESIONES
      // holds.
      if (!c.Libre())
        exportacion.Clases.push_back({c.CLAVE, dh.Dia, dh.Hora, 1, c.ASIGNATURA, c.TURNO, c.NIVEL,
                                      c.CURSO, c.GRUPOS, c.AULA});
    }
    // From here on the lessons exist only in `porClave`, so nothing may be read from the table
    // after this.
    clases->zap();
    // Each teacher gets 5 * horas rows, 30 with six hours, free or not. A lesson of a teacher
    // missing from `claves`, or on a day outside 1 to 5, is not written back.
    for (const QString& p : claves)
      for (int d = 1; d <= 5; ++d)
        for (int h = 1; h <= horas; ++h) {
          // An hour without a lesson gives a default cell that knows neither its teacher nor its
          // place, hence the two assignments that follow.
          staff::CeldaHorario c = porClave.value(staff::ClaveDH(p, d, h));
          c.CLAVE = p;
          c.CLAVEDH = staff::ClaveDH(p, d, h);
          auto r = clases->blank();
          // The first pair spells out its type and the others take it from there, which is how
          // texts and the number of sessions all become QVariant.
          for (const auto& [campo, valor] : {std::pair{"CLAVE", QVariant(c.CLAVE)},
                                             {"CLAVEDH", c.CLAVEDH},
                                             {"ASIGNATURA", c.ASIGNATURA},
                                             {"TURNO", c.TURNO},
                                             {"NIVEL", c.NIVEL},
                                             {"CURSO", c.CURSO},
                                             {"AULA", c.AULA},
                                             {"GRUPOS", c.GRUPOS},
                                             {"SESIONES", c.SESIONES},
                                             {"TIPO", c.TIPO},
                                             {"GRUPODOC", c.GRUPODOC}})
            r.setValue(QString::fromLatin1(campo), valor);
          clases->append(r);
        }
  }

  // The substitute takes over the timetable and load of the teacher he replaces; then every
  // teacher's load and totals come from his timetable.
  staff::CopiaHorarioSustituto(carpeta, kSustitutoDemo, kSustituidoDemo);
  // Has to come after the copy: before it, the substitute's load would be worked out from a grid
  // with no lessons.
  staff::CalcularHorasTodos(carpeta);

  // The outside program's exports: the school's hours as that program numbers them (it does not
  // count the break after the third hour, so the import takes 4 as the first break).
  {
    auto asignom = Table::open(ruta(carpeta, "ASIGNOM"), {OpenMode::ReadOnly});
    for (std::uint32_t n = 1; n <= asignom->recordCount(); ++n)
      if (!asignom->isDeleted(n))
        exportacion.Asignaturas << asignom->read(n).value(QStringLiteral("COD")).toString();
  }
  // Both exports carry the same data, each in its own folder; the writer makes the folder itself
  // if it does not exist.
  EscribeExportacionHorvanta(raiz.hostPath(kExportHorvantaDemo, core::InstallRoot::Parents::Create),
                             staff::EdicionHorvanta::Antigua, exportacion);
  EscribeExportacionHorvanta(
      raiz.hostPath(staff::kCarpetaTTemp, core::InstallRoot::Parents::Create),
      staff::EdicionHorvanta::Nueva, exportacion);
}

}  // namespace tav::demo
