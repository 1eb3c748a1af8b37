/*
 * Builds a demonstration school's earlier years out of its current one. The current pupils and the
 * current course, plan and mark tables are read first, and each pupil is given a history, either a
 * fixed one or one worked backwards with repeatable draws. The histories are then grouped by year.
 * For each year a folder is made afresh, the shared tables are copied into it and their dates
 * adjusted, and only then are the pupils' rows appended and the year registered in CONFIGUR. The
 * same input gives the same pupils and marks on each run, since the draws are hashes of text.
 */
#include "DemoAnosAnteriores.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <algorithm>
#include <memory>

#include "common/ClavesAlumno.h"
#include "common/Clipper.h"
#include "core/Files.h"
#include "core/Text.h"
#include "dbf/Cursor.h"
#include "dbf/Table.h"
#include "shell/CursosEscolares.h"

namespace tav::demo {

namespace {

using common::Clipper::PadR;

QString u(const char* s) { return QString::fromUtf8(s); }

// A fixed number from 0 to 99 for a text (FNV-1a), the same on every machine.
int tirada(const QString& s) {
  // Works on UTF-16 units rather than bytes and relies on 32-bit unsigned wrap-around. Changing
  // the constants or the text of a seed changes every mark, failure and repetition drawn from it.
  quint32 h = 2166136261u;
  for (QChar c : s) h = (h ^ c.unicode()) * 16777619u;
  return int(h % 100u);
}

// The mode follows the use: read-only for the current year's tables, shared for appending rows,
// exclusive where existing rows are rewritten.
std::unique_ptr<dbf::Table> abre(const QString& carpeta, const QString& tabla,
                                 dbf::OpenMode modo = dbf::OpenMode::Shared) {
  return dbf::Table::open(QDir(carpeta).filePath(tabla + u(".DBF")), {modo});
}

QString texto(const dbf::Record& r, const char* campo) {
  return core::trimRight(r.value(u(campo)).toString());
}

// Appends one row of `valores` to an open table.
void fila(dbf::Table& t, std::initializer_list<std::pair<const char*, QVariant>> valores) {
  // Fields not named in `valores` keep the value of a blank record.
  dbf::Record r = t.blank();
  for (const auto& [campo, valor] : valores) r.setValue(u(campo), valor);
  t.append(r);
}

// A course of the ladder the pupils climb (NIVCUR in stored order).
struct Peldano {
  QString nivel, curso;
};

// A subject of a course's plan with its role in options A and B.
struct EnPlan {
  QString cod, opcA, opcB;
};

// What one pupil did in one earlier year.
struct AnoDeAlumno {
  int ano = 0;
  QString nivel, curso;
  // True when this year is itself a second go at the course, not when the pupil failed it; a
  // failed year shows in promoO.
  bool repite = false;
  QVector<QPair<QString, QString>> asignaturas;  // code, TIPO
  QMap<QString, QString> exentas;                 // code -> "E"/"C"
  QMap<QString, QString> notasO, notasE;          // code -> NOT1
  QVector<QPair<QString, QString>> pendientes;    // code, course; graded in the ordinary
  QMap<QString, QString> notasPendientes;         // code -> NOT1
  // promoE reaches the tables only when notasE has a mark, so a year without an extraordinary
  // evaluation can leave it empty.
  QString promoO = u("S"), promoE;
  QString centroProc, obs1;
  QStringList suspensas;  // failed in the ordinary evaluation
};

// The mark keys of one level, split into those that pass and those that fail, so that a mark can
// be drawn from the right side.
struct Escala {
  QStringList aprueban, suspenden;
};

// The pupils of the current year: their row and what the earlier years are built from.
struct AlumnoActual {
  QVector<QVariant> fila;  // the row's values (the table is closed once they are read)
  QString exped, nivel, curso, grupo, opcion;
  bool repite = false, religion = true;
};

// Reads the current year's course ladder, plans and mark scales once, on construction, and
// afterwards only answers from memory. The tables are closed again by then.
class Escritor {
 public:
  Escritor(const QString& carpetaActual) : actual_(carpetaActual) {
    leerEscalera();
    leerPlan();
    leerEscalas();
  }

  // Gives -1 for a course that is not on the ladder; historiaComun then leaves the pupil without
  // earlier years.
  int indice(const QString& nivel, const QString& curso) const {
    for (int i = 0; i < escalera_.size(); ++i)
      if (escalera_[i].nivel == nivel && escalera_[i].curso == curso) return i;
    return -1;
  }
  // Does no range check: the caller must have made sure that `i` is on the ladder.
  const Peldano& peldano(int i) const { return escalera_[i]; }
  const QVector<EnPlan>& plan(const QString& nivel, const QString& curso) const {
    // The shared empty plan lets the method return a reference even when the course has none.
    static const QVector<EnPlan> vacio;
    const auto it = plan_.constFind(nivel + curso);
    return it == plan_.cend() ? vacio : *it;
  }
  QString nota(const QString& nivel, bool aprueba, const QString& semilla) const {
    const Escala e = escalas_.value(nivel);
    const QStringList& l = aprueba ? e.aprueban : e.suspenden;
    // The draw picks the position: with five marks and a draw of 37, 37 % 5 = 2 takes the third. A
    // level without marks of the wanted kind gives an empty mark.
    return l.isEmpty() ? QString() : l.at(tirada(semilla) % l.size());
  }

  // The subjects of a course for a pupil: the common ones of his option, religion or its
  // alternative, and one other optional subject.
  QVector<QPair<QString, QString>> asignaturas(const QString& nivel, const QString& curso,
                                               const QString& opcion, bool religion) const {
    QVector<QPair<QString, QString>> r;
    QString otra;
    for (const EnPlan& p : plan(nivel, curso)) {
      const QString marca = opcion == u("B") ? p.opcB : p.opcA;
      if (marca == u("C"))
        r.append({p.cod, u("C")});
      else if (marca == u("O") && (p.cod == u("REL") || p.cod == u("AE"))) {
        // Keeps exactly one of the two: with religion true REL passes the test, with religion
        // false AE does, because both sides are then false.
        if ((p.cod == u("REL")) == religion) r.append({p.cod, u("O")});
      } else if (marca == u("O") && otra.isEmpty())
        otra = p.cod;
    }
    // Only the first other optional subject in plan order was remembered, so it is added once,
    // after the rest.
    if (!otra.isEmpty()) r.append({otra, u("O")});
    // An option of the upper courses (B) has no column in the lower courses' plan: there every
    // pupil took the subjects of option A.
    if (r.isEmpty() && opcion != u("A")) return asignaturas(nivel, curso, u("A"), religion);
    // The call for option A above cannot repeat itself, since its own option is already A; a
    // course without a plan ends here with an empty list.
    return r;
  }

 private:
  void leerEscalera() {
    // Record order is the climbing order: historiaComun goes down one course by subtracting one
    // from the index, so the rows are not sorted.
    auto t = abre(actual_, u("NIVCUR"), dbf::OpenMode::ReadOnly);
    for (std::uint32_t i = 1; i <= t->recordCount(); ++i) {
      if (t->isDeleted(i)) continue;
      const dbf::Record r = t->read(i);
      escalera_.append({texto(r, "NIVEL"), texto(r, "CURSO")});
    }
  }
  void leerPlan() {
    auto t = abre(actual_, u("ASIGCUR"), dbf::OpenMode::ReadOnly);
    // Read through the ORDEN index because asignaturas() takes the first optional subject it
    // meets; another order would give pupils other subjects.
    dbf::Cursor c(*t, u("ORDEN"));
    for (c.first(); !c.eof() && c.recno() != 0; c.next()) {
      const dbf::Record r = c.record();
      plan_[texto(r, "NIV_CUR")].append(
          {texto(r, "CODASIG"), texto(r, "OPC_A"), texto(r, "OPC_B")});
    }
  }
  void leerEscalas() {
    auto t = abre(actual_, u("NOTAS"), dbf::OpenMode::ReadOnly);
    for (std::uint32_t i = 1; i <= t->recordCount(); ++i) {
      if (t->isDeleted(i)) continue;
      const dbf::Record r = t->read(i);
      // Only marks of TIPO 1 enter the scales; the others can never be drawn.
      if (texto(r, "TIPO") != u("1")) continue;
      Escala& e = escalas_[texto(r, "NIVEL")];
      (r.value(u("APROBADA")).toBool() ? e.aprueban : e.suspenden) << texto(r, "CLAVE");
    }
  }

  QString actual_;
  QVector<Peldano> escalera_;
  QHash<QString, QVector<EnPlan>> plan_;
  QHash<QString, Escala> escalas_;
};

QVector<AlumnoActual> alumnosActuales(const QString& carpeta) {
  QVector<AlumnoActual> r;
  auto alumnos = abre(carpeta, u("ALUMNOS"), dbf::OpenMode::ReadOnly);
  auto alumasg = abre(carpeta, u("ALUMASG"), dbf::OpenMode::ReadOnly);
  // Holds only the pupils who have an AE row; all the rest count as taking religion through the
  // default value further down.
  QHash<QString, bool> conReligion;
  {
    dbf::Cursor c(*alumasg);
    for (c.first(); !c.eof() && c.recno() != 0; c.next()) {
      const dbf::Record f = c.record();
      if (texto(f, "ASIG") == u("AE")) conReligion[texto(f, "EXPED")] = false;
    }
  }
  dbf::Cursor c(*alumnos, u("EXPED"));
  for (c.first(); !c.eof() && c.recno() != 0; c.next()) {
    const dbf::Record f = c.record();
    if (!texto(f, "BAJA").isEmpty()) continue;
    // The adults of the evening shift studied elsewhere before: no earlier years here.
    if (texto(f, "TURNO") != u("D")) continue;
    const QString exped = texto(f, "EXPED");
    QVector<QVariant> valores;
    // Values are kept by position, and escribeAno puts them back by position, so the ALUMNOS table
    // of the earlier year needs the same field order.
    for (int i = 0; i < f.fieldCount(); ++i) valores.append(f.value(i));
    r.append({valores, exped, texto(f, "NIVEL"), texto(f, "CURSO"), texto(f, "GRUPO"),
              texto(f, "OPCION"), f.value(u("REPITE")).toBool(), conReligion.value(exped, true)});
  }
  return r;
}

// The years of an ordinary pupil, walking back from the current course: a pupil repeating now
// was in the same course last year; one pupil in twenty repeated once before.
QVector<AnoDeAlumno> historiaComun(const Escritor& e, const AlumnoActual& a, int anoActual,
                                   int primerAno) {
  QVector<AnoDeAlumno> anos;
  // `i` is the ladder position of the year last handled. For a pupil now in the fourth course who
  // is not repeating, the first turn steps down to the third. If that year is drawn as a
  // repetition, the next turn stays on the third, marks it as not promoted, and the one after goes
  // on to the second.
  int i = e.indice(a.nivel, a.curso);
  if (i < 0) return anos;
  // Starts true for a pupil repeating now, which rules out a second repetition further back.
  bool repitio = a.repite;
  bool repiteSiguiente = a.repite;  // whether the year after the one being built is a repetition
  for (int ano = anoActual - 1; ano >= primerAno; --ano) {
    if (!repiteSiguiente) --i;
    // Stepping below the first course ends the history, even if primerAno has not been reached.
    if (i < 0) break;
    AnoDeAlumno y;
    y.ano = ano;
    y.nivel = e.peldano(i).nivel;
    y.curso = e.peldano(i).curso;
    const bool suspende = repiteSiguiente;  // the year before a repetition did not promote
    // Drawn only while no repetition is known and never on the lowest course. A draw below 5 makes
    // this year a repetition, so the year built next, which is the one before it, gets the same
    // course.
    repiteSiguiente = !repitio && i > 0 && tirada(a.exped + QString::number(ano)) < 5;
    repitio = repitio || repiteSiguiente;
    y.repite = repiteSiguiente;
    y.asignaturas = e.asignaturas(y.nivel, y.curso, a.opcion, a.religion);
    int suspensas = 0;
    for (const auto& [cod, tipo] : y.asignaturas) {
      if (cod == u("TUT")) continue;
      const QString semilla = a.exped + cod + QString::number(ano);
      // A draw of 25 fails in a year that did not promote (below 40) but passes in one that did
      // (limit 6).
      bool aprueba = tirada(semilla) >= (suspende ? 40 : 6);
      if (!suspende && !aprueba && suspensas > 0) aprueba = true;  // one pending at most
      if (!aprueba) {
        ++suspensas;
        y.suspensas << cod;
      }
      // The added letter gives the mark a draw of its own, apart from the one that decided pass or
      // fail.
      y.notasO[cod] = e.nota(y.nivel, aprueba, semilla + u("n"));
    }
    // About three in a hundred are exempt from EF, but not a pupil who failed it that year: his
    // failure may have to be carried over as pending.
    if (tirada(a.exped + u("exenta") + QString::number(ano)) < 3 && !y.suspensas.contains(u("EF"))) {
      y.exentas[u("EF")] = u("E");
      y.notasO[u("EF")].clear();
    }
    y.promoO = suspende ? u("N") : u("S");
    // The walk goes backwards, so prepending leaves the oldest year first, as the loop below needs
    // to find the following year at k + 1.
    anos.prepend(y);
  }
  // A subject failed in a year that promoted is pending the next year of the same level and
  // passed there.
  for (int k = 0; k + 1 < anos.size(); ++k) {
    // A failure in the last course of a level is not carried into the next level, nor is one from
    // a year that will be repeated whole.
    if (anos[k].promoO != u("S") || anos[k + 1].nivel != anos[k].nivel) continue;
    for (const QString& cod : anos[k].suspensas) {
      anos[k + 1].pendientes.append({cod, anos[k].curso});
      anos[k + 1].notasPendientes[cod] = e.nota(anos[k].nivel, true, a.exped + cod + u("p"));
    }
  }
  return anos;
}

// The fixed story of the pupil the tests follow (see the header).
QVector<AnoDeAlumno> historiaFija(const Escritor& e, const AlumnoActual& a) {
  // Every subject except TUT starts with the mark N; the lines for each year then replace those
  // that matter to the story. The years are literal, so they are written only if they fall between
  // primerAno and the current year.
  auto ano = [&](int y, const char* curso, bool religion) {
    AnoDeAlumno r;
    r.ano = y;
    r.nivel = u("ESO");
    r.curso = u(curso);
    r.asignaturas = e.asignaturas(r.nivel, r.curso, u("A"), religion);
    for (const auto& [cod, tipo] : r.asignaturas)
      if (cod != u("TUT")) r.notasO[cod] = u("N");
    return r;
  };
  AnoDeAlumno y22 = ano(2022, "1", true);
  y22.notasO[u("MAT")] = u("O");
  y22.notasO[u("ING")] = u("B");
  y22.notasO[u("REL")] = u("O");
  y22.centroProc = u("COLEGIO SAN VIATOR");
  y22.obs1 = u("Calificaciones de 1º de ESO aportadas por el COLEGIO SAN VIATOR");
  AnoDeAlumno y23 = ano(2023, "2", false);
  y23.notasO[u("MAT")] = u("I");
  y23.notasO[u("ING")] = u("I");
  y23.notasO[u("AE")] = u("S");
  // Marks in notasE make escribeAno add the E rows for this year; their evaluation is defined by
  // extraordinariaEso, which runs for 2023 alone.
  y23.notasE[u("MAT")] = u("S");
  y23.notasE[u("ING")] = u("I");
  y23.promoO = u("N");
  y23.promoE = u("N");
  AnoDeAlumno y24 = ano(2024, "2", true);
  y24.repite = true;
  y24.notasO[u("ING")] = u("I");
  y24.notasO[u("MAT")] = u("B");
  y24.notasO[u("REL")] = u("S");
  AnoDeAlumno y25 = ano(2025, "3", true);
  y25.exentas[u("EF")] = u("E");
  y25.notasO.remove(u("EF"));
  y25.notasO[u("MAT")] = u("S");
  y25.notasO[u("REL")] = u("B");
  // Pending subjects are listed by hand here, because the carrying over done in historiaComun does
  // not run for this pupil.
  y25.pendientes.append({u("ING"), u("2")});
  y25.notasPendientes[u("ING")] = u("S");
  (void)a;
  return {y22, y23, y24, y25};
}

// Copies the table with whichever index and memo files it has; a missing one is skipped.
void copiaTabla(const QString& de, const QString& a, const QString& tabla) {
  for (const char* ext : {".DBF", ".MDX", ".DBT"}) {
    const QString origen = core::findFileNoCase(QDir(de).filePath(tabla + u(ext)));
    if (origen.isEmpty()) continue;
    // The old copy is looked up regardless of case and removed first, since its name may differ in
    // case from the source's and both would then remain side by side.
    const QString antes = core::findFileNoCase(QDir(a).filePath(tabla + u(ext)));
    if (!antes.isEmpty()) QFile::remove(antes);
    core::CopiaFichero(QDir(a).filePath(QFileInfo(origen).fileName()), origen);
  }
}

// The evaluation dates of the year, moved back from the current year's.
void fechaEvaluaciones(const QString& carpeta, int desplazamiento) {
  // The shift is negative: for 2023 seen from 2026 it is -3. Rows without a valid date are left as
  // they are.
  auto t = abre(carpeta, u("EVALDATE"), dbf::OpenMode::Exclusive);
  for (std::uint32_t i = 1; i <= t->recordCount(); ++i) {
    if (t->isDeleted(i)) continue;
    dbf::Record r = t->read(i);
    const QDate f = r.value(u("FECHA")).toDate();
    if (!f.isValid()) continue;
    r.setValue(u("FECHA"), f.addYears(desplazamiento));
    t->update(r);
  }
}

// ESO's September evaluation, which the school held in 2023-24 only.
void extraordinariaEso(const QString& carpeta, int ano) {
  auto evaluaci = abre(carpeta, u("EVALUACI"));
  // The key texts carry their own padding: the level fills five places before the evaluation's
  // letter, and the letter fills three before the course, as in "ESO  E  1".
  fila(*evaluaci, {{"CLAVE", u("E")},
                   {"DESCRIPCIO", u("FINAL EXTRAORDINARIA")},
                   {"TIPO", u("E")},
                   {"NIVEL", u("ESO")},
                   {"NIVELCLAVE", u("ESO  E")}});
  auto evaldate = abre(carpeta, u("EVALDATE"));
  for (int curso = 1; curso <= 4; ++curso)
    fila(*evaldate, {{"CURSO", QString::number(curso)},
                     {"FECHA", QDate(ano + 1, 9, 5)},
                     {"NIVEVAL", u("ESO  E")},
                     {"NIVEVALCUR", u("ESO  E  ") + QString::number(curso)}});
}

// The six tables that take pupils' rows, opened together and kept open for a whole year's pupils
// instead of being reopened for each one.
struct TablasAno {
  explicit TablasAno(const QString& c)
      : alumnos(abre(c, u("ALUMNOS"))),
        alumasg(abre(c, u("ALUMASG"))),
        alumasgp(abre(c, u("ALUMASGP"))),
        alumnot(abre(c, u("ALUMNOT"))),
        alumnotp(abre(c, u("ALUMNOTP"))),
        alumobs(abre(c, u("ALUMOBS"))) {}
  std::unique_ptr<dbf::Table> alumnos, alumasg, alumasgp, alumnot, alumnotp, alumobs;
};

void escribeAno(TablasAno& t, const AlumnoActual& a, const AnoDeAlumno& y) {
  dbf::Record r = t.alumnos->blank();
  // Starts from today's row, so personal data stay the same, and then overrides what was different
  // that year.
  for (int i = 0; i < a.fila.size(); ++i) r.setValue(i, a.fila[i]);
  r.setValue(u("NIVEL"), y.nivel);
  r.setValue(u("CURSO"), y.curso);
  r.setValue(u("ANO"), y.ano);
  r.setValue(u("REPITE"), y.repite);
  if (!y.centroProc.isEmpty()) r.setValue(u("CENTROPROC"), y.centroProc);
  // Set even when empty, so that the current year's remark does not slip into an earlier one;
  // CENTROPROC above keeps the current value instead.
  r.setValue(u("OBS1"), y.obs1);
  // Must come after the fields above are set and before the append, so that it works on the
  // earlier year's values and not on the copied ones.
  common::EscribeClavesAlumno(r);
  t.alumnos->append(r);

  // The file number is padded to six places before the evaluation's letter: 123 gives "123   F".
  const QString claveO = PadR(a.exped, 6) + u("F"), claveE = PadR(a.exped, 6) + u("E");
  for (const auto& [cod, tipo] : y.asignaturas) {
    fila(*t.alumasg, {{"EXPED", a.exped},
                      {"ASIG", cod},
                      {"TIPO", tipo},
                      {"EXENTA", y.exentas.value(cod)}});
    // A row is written even without a mark: TUT and exempt subjects get an empty NOT1.
    fila(*t.alumnot, {{"EXPEDEVAL", claveO},
                      {"EXPED", a.exped},
                      {"ASIG", cod},
                      {"NOT1", y.notasO.value(cod)}});
    if (y.notasE.contains(cod))
      fila(*t.alumnot, {{"EXPEDEVAL", claveE},
                        {"EXPED", a.exped},
                        {"ASIG", cod},
                        {"NOT1", y.notasE.value(cod)}});
  }
  for (const auto& [cod, curso] : y.pendientes) {
    fila(*t.alumasgp, {{"EXPED", a.exped}, {"ASIG", cod}, {"CURSO", curso}});
    fila(*t.alumnotp, {{"EXPEDEVAL", claveO},
                       {"EXPED", a.exped},
                       {"ASIG", cod},
                       {"CURSO", curso},
                       {"NOT1", y.notasPendientes.value(cod)}});
  }
  fila(*t.alumobs, {{"EXPEDEVAL", claveO}, {"EXPED", a.exped}, {"PROMO", y.promoO}});
  if (!y.notasE.isEmpty())
    fila(*t.alumobs, {{"EXPEDEVAL", claveE}, {"EXPED", a.exped}, {"PROMO", y.promoE}});
}

}  // namespace

// Picks the lowest file number in group A of the fourth ESO course, compared as numbers, so 99
// comes before 100. Empty when the group has no pupils.
QString AlumnoHistorial(const QString& carpetaActual) {
  QString elegido;
  for (const AlumnoActual& a : alumnosActuales(carpetaActual))
    if (a.nivel == u("ESO") && a.curso == u("4") && a.grupo == u("A") &&
        (elegido.isEmpty() || a.exped.toInt() < elegido.toInt()))
      elegido = a.exped;
  return elegido;
}

AnosAnterioresDemo EscribirAnosAnteriores(const core::InstallRoot& raiz, const QString& terminal,
                                          const QString& dbrefer, const QString& carpetaActual,
                                          int anoActual, const QString& idCentro,
                                          int primerAno) {
  AnosAnterioresDemo r;
  const Escritor escritor(carpetaActual);
  const QVector<AlumnoActual> alumnos = alumnosActuales(carpetaActual);
  r.ExpedHistorial = AlumnoHistorial(carpetaActual);

  // Holds pointers into `alumnos`, which must stay alive and unchanged until the last year is
  // written.
  QMap<int, QVector<QPair<const AlumnoActual*, AnoDeAlumno>>> porAno;
  for (const AlumnoActual& a : alumnos) {
    const QVector<AnoDeAlumno> anos = a.exped == r.ExpedHistorial
                                          ? historiaFija(escritor, a)
                                          : historiaComun(escritor, a, anoActual, primerAno);
    for (const AnoDeAlumno& y : anos) porAno[y.ano].append({&a, y});
  }

  auto configur = abre(terminal, u("CONFIGUR"));
  for (int ano = primerAno; ano < anoActual; ++ano) {
    // The DOS form of the path is what CONFIGUR stores; hostPath turns it into the real folder
    // used for the files.
    const QString ruta = QStringLiteral("C:\\TAV\\C%1").arg(ano);
    const QString carpeta = QDir::cleanPath(raiz.hostPath(ruta));
    // Whatever the folder held is deleted, so a second run does not append the same pupils twice.
    QDir(carpeta).removeRecursively();
    shell::CrearCursoVacio(dbrefer, carpeta, carpetaActual);
    for (const char* tabla : {"ASIGNOM", "ASIGCUR", "AREAS", "DPTOS", "MODAL", "CENTRO", "NIVCUR",
                              "NIVELES", "NOTAS", "EVALUACI", "EVALDATE", "COLEGIOS"})
      copiaTabla(carpetaActual, carpeta, u(tabla));
    core::CopiaFichero(QDir(carpeta).filePath(u("DOC.INI")),
                       QDir(carpetaActual).filePath(u("DOC.INI")));
    // Has to follow the copy of EVALDATE and precede extraordinariaEso, whose dates already belong
    // to the year and would otherwise be moved back too.
    fechaEvaluaciones(carpeta, ano - anoActual);
    if (ano == 2023) extraordinariaEso(carpeta, ano);
    {
      auto centro = abre(carpeta, u("CENTRO"), dbf::OpenMode::Exclusive);
      if (centro->recordCount() > 0) {
        dbf::Record c = centro->read(1);
        // For 2023 this gives "2023-2024".
        c.setValue(u("CURSOACAD"), QStringLiteral("%1-%2").arg(ano).arg(ano + 1));
        centro->update(c);
      }
    }
    {
      // The block closes the six tables before the next year begins.
      TablasAno t(carpeta);
      for (const auto& [a, y] : porAno.value(ano)) escribeAno(t, *a, y);
    }
    // The year is registered only if its key is not there yet; a row from an earlier run stays as
    // it was.
    dbf::Cursor registrado(*configur, u("ANO_CENTRO"));
    if (!registrado.findKey(shell::AnoCentro(ano, idCentro)))
      fila(*configur, {{"ANO", ano},
                       {"ID_CENTRO", idCentro},
                       {"ANO_CENTRO", shell::AnoCentro(ano, idCentro)},
                       {"PATHDATOS", ruta},
                       {"DISTRITO", u("Centro")},
                       {"SABADOLECT", false},
                       {"DOMINGOLEC", false},
                       {"ACTUAL", false},
                       {"DIAINICIO", QDate(ano, 9, 8)},
                       {"DIAFINAL", QDate(ano + 1, 6, 19)}});
    r.Anos.append(ano);
    r.Carpetas.append(carpeta);
  }
  return r;
}

}  // namespace tav::demo
