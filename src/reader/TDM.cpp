/*
 * Sets up the tables and loads into memory the lists that a sheet needs for the current Seleccion.
 * LoadCourseSubjects comes first, since LoadGroupPupils turns each pupil's subject codes into
 * positions in that course list, and CollectGroupSubjects then merges those positions for one
 * group. Each load opens the tables it needs through a TablasAbiertas and leaves them closed, so
 * what remains afterwards is the member lists. The lists are not refreshed when Seleccion changes;
 * the loads have to be called again.
 */
#include "reader/TDM.h"

#include "common/BajaAlumno.h"
#include "data/Condition.h"
#include "data/Rows.h"
#include "dbf/Errors.h"
#include "ui/MessageBox.h"

namespace tav::reader {

namespace {

void aviso(const QString& texto) {
  ui::messageBox(nullptr, texto, QStringLiteral("Atención"), ui::Icon::Warning, ui::Button::Ok);
}

QString sinBlancosFinales(QString s) {
  while (s.endsWith(QLatin1Char(' '))) s.chop(1);
  return s;
}

// The tables one load opens, closed again however the load ends: a table left open would keep
// its filter and position into the next load.
class TablasAbiertas {
 public:
  TablasAbiertas() = default;
  // A copy would close the same tables a second time, so copying is ruled out.
  TablasAbiertas(const TablasAbiertas&) = delete;
  TablasAbiertas& operator=(const TablasAbiertas&) = delete;
  ~TablasAbiertas() {
    for (data::TableDataset* t : abiertas_) {
      t->clearFilter();
      t->close();
    }
  }
  // A table is noted only once its opening has succeeded; if open throws, the destructor closes
  // just the ones opened before it.
  void abrir(data::TableDataset* t) {
    t->open();
    abiertas_.push_back(t);
  }

 private:
  std::vector<data::TableDataset*> abiertas_;
};

}  // namespace

TDM::TDM(const data::Databases* bases, QObject* parent) : QObject(parent) {
  // The tables are children of this object, which deletes them. They are only configured here, so
  // a missing file shows up when a load opens it.
  const auto datos = [&](const char* tablaNombre, const char* tag, bool soloLectura = true) {
    auto* t = new data::TableDataset(bases, this);
    t->setDatabaseName(data::kTavDatos);
    t->setTableName(QString::fromLatin1(tablaNombre));
    t->setTagName(QString::fromLatin1(tag));
    t->setReadOnly(soloLectura);
    return t;
  };
  TNiveles = datos("NIVELES", "");
  TAlumnos = datos("ALUMNOS", "TNCGAAN");
  TEval = datos("EVALUACI", "CLAVE");
  TNotas = datos("NOTAS", "NIVTIPCLAV");
  TAlumAsg = datos("ALUMASG", "EXPED");
  TAsigCur = datos("ASIGCUR", "NIV_CUR");
  TConfNotas = datos("NotScan", "NIVEL", false);
  TAsigNom = datos("ASIGNOM", "COD");
  TObs = datos("OBSERVAC", "ABREVOBS");
  TComent = datos("COMENTAR", "ABREVCOM");
  TAlumobs = datos("ALUMOBS", "EXPEDEVAL", false);
  TAlumnot = datos("ALUMNOT", "EXPEDEVAL", false);
  TAlumFalt = datos("FALTASA", "EXPEDDIA", false);
  TAlumFot = datos("FOTOS", "EXPED", false);
  TAlumFot->setDatabaseName(data::kTavFotos);
}

bool TDM::LoadCourseSubjects() {
  // Each part loses its trailing blanks before joining: level "1ESO " and course "A " give the key
  // "1ESOA".
  const QString clave = sinBlancosFinales(Seleccion.Nivel) + sinBlancosFinales(Seleccion.Curso);
  // Emptied before anything can fail, so a false result never leaves the previous course's
  // subjects behind.
  AsignaturasCurso.clear();
  TablasAbiertas tablas;
  // Only the opening is caught here; an error while the rows are being walked goes on to the
  // caller.
  try {
    tablas.abrir(TAsigCur);
  } catch (const dbf::DbfError&) {
    aviso(QStringLiteral("No se pueden abrir las asignaturas de los cursos."));
    return false;
  }
  // The key is a value, never part of a filter text: a level or course with a quote in it
  // selects its own rows and nothing else.
  for (data::TableDataset& fila : data::walk(*TAsigCur, QStringLiteral("NIV_CUR"), clave))
    AsignaturasCurso.push_back(data::text(fila, QStringLiteral("CODASIG")));
  if (AsignaturasCurso.empty()) {
    aviso(QStringLiteral("El curso no existe."));
    return false;
  }
  return true;
}

int TDM::FindCourseSubject(const QString& codigo) const {
  if (codigo.isEmpty()) return -1;
  for (std::size_t i = 0; i < AsignaturasCurso.size(); ++i)
    if (AsignaturasCurso[i] == codigo) return int(i);
  return -1;
}

void TDM::CollectGroupSubjects(int alumno) {
  AsignaturasGrupo.clear();
  if (alumno < 0 || std::size_t(alumno) >= Alumnos.size()) return;
  // One flag per course position removes repeats and gives ascending order: pupils with {4, 0, -1}
  // and {0, 2} yield 0, 2, 4. The bounds test below drops the -1 of unlisted subjects.
  std::vector<bool> tomada(AsignaturasCurso.size(), false);
  for (const PupilEntry& p : Alumnos) {
    if (p.Grupo != Alumnos[std::size_t(alumno)].Grupo) continue;
    for (int pos : p.Asignaturas)
      if (pos >= 0 && std::size_t(pos) < tomada.size()) tomada[std::size_t(pos)] = true;
  }
  for (std::size_t i = 0; i < tomada.size(); ++i)
    if (tomada[i]) AsignaturasGrupo.push_back(int(i));
}

// With conAsignaturas, AsignaturasCurso must already hold this course, or the subjects all become
// -1.
bool TDM::LoadGroupPupils(bool conAsignaturas, Bajas bajas) {
  Alumnos.clear();
  ui::HourglassCursor espera;
  const SheetSelection& s = Seleccion;
  std::vector<data::Condition> condiciones{
      data::Condition::equal(QStringLiteral("NIVEL"), s.Nivel),
      data::Condition::equal(QStringLiteral("CURSO"), s.Curso)};
  if (!s.Grupo.isEmpty())
    condiciones.push_back(data::Condition::equal(QStringLiteral("GRUPO"), s.Grupo));
  if (!s.Turno.isEmpty())
    condiciones.push_back(data::Condition::equal(QStringLiteral("TURNO"), s.Turno));

  TablasAbiertas tablas;
  // All three are opened even when no earlier evaluation is chosen, so a missing ALUMNOT or NOTAS
  // stops the load in any case.
  for (data::TableDataset* t : {TAlumnos, TAlumnot, TNotas}) tablas.abrir(t);
  TAlumnos->setFilter(data::Condition::all(condiciones));
  const QString nivel = sinBlancosFinales(s.Nivel);

  // With an earlier evaluation only the pupils with a grade to make up go in: a chosen grade
  // that NOTAS does not know, or that is not a pass.
  const auto tienePendiente = [&](const QString& expediente) {
    // The record number is padded to six characters to line up with the index key: "123" and
    // evaluation "1" give "123   1".
    const QString clave = expediente.leftJustified(6, QLatin1Char(' ')) + s.EvaluacionAnterior;
    for (data::TableDataset& nota : data::walk(*TAlumnot, QStringLiteral("EXPEDEVAL"), clave))
      for (int n = 0; n < 3; ++n) {
        if (!ColumnasNota[std::size_t(n)]) continue;
        const QString codigo = data::text(nota, QStringLiteral("NOT%1").arg(n + 1));
        // For level "1ESO", the second column and code "5" the key is "1ESO25".
        const QString nivtipclav = nivel + QString::number(n + 1) + codigo;
        auto codigos = data::walk(*TNotas, QStringLiteral("NIVTIPCLAV"), nivtipclav);
        // The empty test must come first: APROBADA is read from the row the walk found, and
        // without a match there is none to read.
        if (codigos.empty() || !TNotas->field(QStringLiteral("APROBADA"))->asBoolean()) return true;
      }
    // Also the answer for a pupil with no ALUMNOT row for that evaluation, who is therefore left
    // out.
    return false;
  };

  for (bool hay = TAlumnos->first(); hay; hay = TAlumnos->next()) {
    if (bajas == Bajas::Excluidas && common::AlumnoDeBaja(*TAlumnos)) continue;
    const QString expediente = data::text(*TAlumnos, QStringLiteral("EXPED"));
    if (!s.EvaluacionAnterior.isEmpty() && !tienePendiente(expediente)) continue;
    PupilEntry p;
    p.Nombre = data::text(*TAlumnos, QStringLiteral("APELLIDO1"));
    const QString apellido2 = data::text(*TAlumnos, QStringLiteral("APELLIDO2"));
    if (!apellido2.isEmpty()) p.Nombre += QLatin1Char(' ') + apellido2;
    p.Nombre += QStringLiteral(", ") + data::text(*TAlumnos, QStringLiteral("NOMBRE"));
    p.Turno = data::text(*TAlumnos, QStringLiteral("TURNO"));
    p.Grupo = data::text(*TAlumnos, QStringLiteral("GRUPO"));
    p.Expediente = expediente;
    Alumnos.push_back(std::move(p));
  }
  // Done after the pupil loop; if ALUMASG cannot be opened, the exception leaves Alumnos filled
  // but without subjects.
  if (conAsignaturas) {
    tablas.abrir(TAlumAsg);
    for (PupilEntry& p : Alumnos)
      for (data::TableDataset& fila : data::walk(*TAlumAsg, QStringLiteral("EXPED"), p.Expediente))
        p.Asignaturas.push_back(FindCourseSubject(data::text(fila, QStringLiteral("ASIG"))));
  }
  // Failures leave as exceptions, so true says nothing about the count: a selection without pupils
  // also ends here, with an empty list.
  return true;
}

}  // namespace tav::reader
