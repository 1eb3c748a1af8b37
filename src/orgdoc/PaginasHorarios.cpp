/*
 * Fills the workstation tables behind the timetable pages 24 to 27B, with one routine shared by
 * pages 24 and 25. A routine creates its tables empty, gathers its rows in memory from the year's
 * tables, and then writes them out. LeeTitulares and LeeAsignaturas supply the lookups, and
 * LeeHorario the timetable entries, which most pages spread over the periods they last. The
 * routines keep no state between calls; the page code, the period times and the access level to
 * the teachers come from the context. The year's tables are read without change, save for the
 * teacher numbers that page 26 may store.
 */
#include "orgdoc/PaginasHorarios.h"

#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "common/ClaveHorario.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "core/Text.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "ui/MessageBox.h"

namespace tav::orgdoc {

using common::Clipper::AllTrim;
using data::TableDataset;
using dbf::FieldDef;
using dbf::TagDef;

namespace {

const QString kProfesor = QStringLiteral("PROFESOR");
const QString kClasProf = QStringLiteral("CLASPROF");
const QString kAsigNom = QStringLiteral("ASIGNOM");

constexpr int kDias = 5;                // Monday to Friday: the days the pages show
constexpr int kColumnasDia24 = 5;       // names per day and period on pages 24 and 25
constexpr int kPeriodos24 = 10;         // periods shown on pages 24 and 25
constexpr int kColumnas26 = 10;         // columns of a teacher's day in HORPROF
constexpr int kColumnasVisibles26 = 8;  // of which the grid shows these
constexpr int kPeriodosTabla = 20;      // periods of the period table
// The largest shift that still finds every column's times in the period table.
constexpr int kDesplazamientoMaximo = kPeriodosTabla - kColumnas26;

// The leading zero makes text order equal number order in the keys built from it: "09" sorts
// before "10". It also builds the field names, so day 1, column 3 of page 24 is H0103.
QString Dos(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Halves to the even number, as the hours of a timetable entry are rounded.
int Redondea(double x) { return int(std::nearbyint(x)); }

// A text into a field of the row being written, cut to the field's width.
void Pon(TableDataset& t, const QString& campo, const QString& valor) {
  data::Field* f = t.field(campo);
  f->setValue(valor.left(f->size()));
}

// Periods count from 1 and the table from 0, so period 3 reads Principio[2]. A period outside 1 to
// 20 gives an empty text, which lets callers pass periods beyond the table without a check of
// their own.
QString Inicio(const ContextoDoc& c, int periodo) {
  return periodo >= 1 && periodo <= kPeriodosTabla ? c.Principio[periodo - 1] : QString();
}
QString Fin(const ContextoDoc& c, int periodo) {
  return periodo >= 1 && periodo <= kPeriodosTabla ? c.Final[periodo - 1] : QString();
}

FieldDef Pequeno(const QString& nombre) { return FieldDef::N(nombre, 6); }

// ---- what the pages read ----

struct Profesor {
  QString clave, nombre;
  int numero = 0;  // the physical record number of the teacher's row in PROFESOR
};

// The titular teachers in CLAVE order; substitutes reach no page.
struct Titulares {
  std::vector<Profesor> lista;
  // Teacher key to index in lista. An index stays right while the vector grows, where a pointer
  // would not.
  std::map<QString, int> posicion;

  // Trailing blanks of the key are dropped to match the stored keys. The result points into lista,
  // so it holds while this object lives and its list is not changed; null means the key belongs to
  // no titular teacher.
  const Profesor* Busca(const QString& clave) const {
    const auto it = posicion.find(core::trimRight(clave));
    return it == posicion.end() ? nullptr : &lista[std::size_t(it->second)];
  }
};

bool EsTitular(const TableDataset& t) {
  return AllTrim(data::text(t, QStringLiteral("TITULAR_SUST"))) == QLatin1String("T");
}

Titulares LeeTitulares(const data::Databases& bases) {
  Titulares out;
  auto t = data::openTable(bases, data::kTavDatos, kProfesor, QStringLiteral("CLAVE"));
  // The empty prefix matches any key, so the walk covers the whole table in CLAVE order.
  for (TableDataset& fila : data::walkPrefix(*t, QStringLiteral("CLAVE"), {})) {
    if (!EsTitular(fila)) continue;
    Profesor p{data::text(fila, QStringLiteral("CLAVE")),
               data::text(fila, QStringLiteral("NOMBRE")), int(fila.recno())};
    // Should a key repeat, lista keeps both rows and the map points at the later one.
    out.posicion[p.clave] = int(out.lista.size());
    out.lista.push_back(p);
  }
  return out;
}

// One row of CLASPROF, its texts as read (trailing blanks dropped).
struct Entrada {
  QString clave, claveDH, asignatura, turno, nivel, curso, aula, grupos, tipo;
  double sesiones = 0;
  // Both stay 0 unless LeeHorario is asked to read them from claveDH.
  int dia = 0, periodo = 0;
  // Periods the entry covers from its first one. Because halves go to the even number, 0.5
  // sessions cover none, while 1.5 and 2.5 both cover 2.
  int Periodos() const { return Redondea(sesiones); }
};

// Every CLASPROF row in CLAVE order. With `conDiaPeriodo`, a row whose key has no readable day
// or period is left out and its description added to `omitidas`.
std::vector<Entrada> LeeHorario(const data::Databases& bases, bool conDiaPeriodo,
                                QStringList* omitidas = nullptr) {
  std::vector<Entrada> out;
  auto t = data::openTable(bases, data::kTavDatos, kClasProf, QStringLiteral("CLAVE"));
  for (TableDataset& f : data::walkPrefix(*t, QStringLiteral("CLAVE"), {})) {
    // The values fill the members in their order of declaration, so a member added or moved in
    // Entrada must be matched here.
    Entrada e{data::text(f, QStringLiteral("CLAVE")),
              data::text(f, QStringLiteral("CLAVEDH")),
              data::text(f, QStringLiteral("ASIGNATURA")),
              data::text(f, QStringLiteral("TURNO")),
              data::text(f, QStringLiteral("NIVEL")),
              data::text(f, QStringLiteral("CURSO")),
              data::text(f, QStringLiteral("AULA")),
              data::text(f, QStringLiteral("GRUPOS")),
              data::text(f, QStringLiteral("TIPO")),
              f.field(QStringLiteral("SESIONES"))->asFloat()};
    if (conDiaPeriodo) {
      // The key is tested before it is split, so LeeClaveDH is not called with a key that has no
      // readable day or period.
      if (!common::ClaveDHLegible(e.claveDH, e.clave)) {
        // Without a list to fill, the row is dropped with no notice.
        if (omitidas)
          *omitidas << QStringLiteral("Profesor %1, clave \"%2\"").arg(e.clave, e.claveDH);
        continue;
      }
      const common::DiaPeriodo dp = common::LeeClaveDH(e.claveDH, e.clave);
      e.dia = dp.Dia;
      e.periodo = dp.Periodo;
    }
    out.push_back(e);
  }
  return out;
}

// Shows one box for the whole run instead of one per entry, and none when nothing was left out.
// The pages call it after writing their rows, so the notice does not hold back the table.
void AvisaOmitidas(const QStringList& omitidas) {
  if (omitidas.isEmpty()) return;
  ui::showMessage(nullptr, QStringLiteral("Estas entradas del horario tienen un día o una hora "
                                          "que no es un número y no se han tenido en cuenta:\n") +
                               omitidas.join(QLatin1Char('\n')));
}

struct Asignatura {
  QString nombre, grupo;
};

// ASIGNOM by code (blanks trimmed).
std::map<QString, Asignatura> LeeAsignaturas(const data::Databases& bases) {
  // emplace keeps the first row of a code that occurs twice.
  std::map<QString, Asignatura> out;
  auto t = data::openTable(bases, data::kTavDatos, kAsigNom, QStringLiteral("COD"));
  for (TableDataset& f : data::walkPrefix(*t, QStringLiteral("COD"), {}))
    out.emplace(AllTrim(data::text(f, QStringLiteral("COD"))),
                Asignatura{data::text(f, QStringLiteral("ASIGNATURA")),
                           AllTrim(data::text(f, QStringLiteral("GRUPO")))});
  return out;
}

const Asignatura* BuscaAsignatura(const std::map<QString, Asignatura>& asignaturas,
                                  const QString& codigo) {
  const auto it = asignaturas.find(AllTrim(codigo));
  return it == asignaturas.end() ? nullptr : &it->second;
}

// ---- pages 24 and 25 ----

struct FilaPresencia {
  // Indexed by day and then by slot, both from 0: nombres[0][2] is Monday's third name.
  std::array<std::array<QString, kColumnasDia24>, kDias> nombres;
};

}  // namespace

// Builds TEMPP24 with a row per period and up to five names per day. An entry is taken when the
// group of its subject in ASIGNOM is the one the page shows, then placed in the periods it lasts.
void CalculaPag24(ContextoDoc& c) {
  ui::HourglassCursor reloj;
  const data::Databases& bases = c.Principal.Bases;
  // One routine serves both pages, so c.Pagina has to be set before the call. Any value but "25"
  // is treated as page 24.
  const bool guardias = c.Pagina == QLatin1String("25");
  const QString grupoTomado = guardias ? QStringLiteral("G") : QStringLiteral("DIR");

  QVector<FieldDef> campos{FieldDef::C(QStringLiteral("HORA"), 25),
                           FieldDef::C(QStringLiteral("HINI"), 10),
                           FieldDef::C(QStringLiteral("HFIN"), 10)};
  for (int d = 1; d <= kDias; ++d)
    for (int j = 1; j <= kColumnasDia24; ++j)
      campos << FieldDef::C(QLatin1Char('H') + Dos(d) + Dos(j), 45);
  data::createScratchTable(bases, data::kTavTerminal, QStringLiteral("TEMPP24"), campos,
                           {TagDef::on(QStringLiteral("HORA"))});

  const auto asignaturas = LeeAsignaturas(bases);
  const Titulares titulares = LeeTitulares(bases);
  QStringList omitidas;
  // The ordered map makes the rows come out by period. A period in which nobody was placed has no
  // entry here and so no row in the table.
  std::map<int, FilaPresencia> filas;  // by period
  for (const Entrada& e : LeeHorario(bases, true, &omitidas)) {
    const Asignatura* a = BuscaAsignatura(asignaturas, e.asignatura);
    if (!a || a->grupo != grupoTomado) continue;
    // The teacher's key remains as the label when he is not among the titular teachers. For a
    // titular teacher page 25 adds the subject code in brackets after the name, and page 24 shows
    // the name alone.
    QString etiqueta = e.clave;
    if (const Profesor* p = titulares.Busca(e.clave))
      etiqueta = guardias
                     ? AllTrim(p->nombre) + QStringLiteral(" (") + e.asignatura + QLatin1Char(')')
                     : p->nombre;
    etiqueta = etiqueta.left(50);
    // An entry that starts in period 3 and lasts 2 fills periods 3 and 4. The range is tested for
    // each period, so an entry that starts in 10 and lasts 2 still shows in 10 and loses only the
    // part in 11.
    for (int k = 0; k < e.Periodos(); ++k) {
      const int q = e.periodo + k;
      if (q < 1 || q > kPeriodos24 || e.dia < 1 || e.dia > kDias) continue;
      auto& columnas = filas[q].nombres[std::size_t(e.dia - 1)];
      // The label takes the first free slot of that day and period, in the order of the timetable
      // walk. Once the five slots are taken, a further name is left out.
      for (QString& hueco : columnas)
        if (hueco.isEmpty()) {
          hueco = etiqueta;
          break;
        }
    }
  }

  auto t = data::openTable(bases, data::kTavTerminal, QStringLiteral("TEMPP24"), {},
                           data::Access::Writable);
  for (const auto& [q, fila] : filas) {
    t->append();
    Pon(*t, QStringLiteral("HORA"), Dos(q));
    Pon(*t, QStringLiteral("HINI"), Inicio(c, q));
    Pon(*t, QStringLiteral("HFIN"), Fin(c, q));
    for (int d = 1; d <= kDias; ++d)
      for (int j = 1; j <= kColumnasDia24; ++j)
        Pon(*t, QLatin1Char('H') + Dos(d) + Dos(j),
            fila.nombres[std::size_t(d - 1)][std::size_t(j - 1)]);
    t->post();
  }
  AvisaOmitidas(omitidas);
}

// ---- page 26 ----

namespace {

// One day and period of a teacher's grid: the courses with their groups, the level and the subject
// name.
struct Celda {
  QString cur, niv, asg;
};

// Creates HORPROF, one row per teacher with a set of three fields for each of 5 days by 10
// columns. Days and columns are two digits in the field names, as in CUR0203 for Tuesday's third
// column.
void CreaHorProf(const data::Databases& bases) {
  QVector<FieldDef> campos{FieldDef::C(QStringLiteral("CLAVE"), 4)};
  for (int d = 1; d <= kDias; ++d)
    for (int j = 1; j <= kColumnas26; ++j)
      campos << FieldDef::C(QStringLiteral("CUR") + Dos(d) + Dos(j), 20)
             << FieldDef::C(QStringLiteral("NIV") + Dos(d) + Dos(j), 10)
             << FieldDef::C(QStringLiteral("ASG") + Dos(d) + Dos(j), 30);
  for (int j = 1; j <= kColumnas26; ++j)
    campos << FieldDef::C(QStringLiteral("HINI") + Dos(j), 10)
           << FieldDef::C(QStringLiteral("HFIN") + Dos(j), 10);
  // The teacher's number as the page prints it: PROFESOR.NUM_PROF is only stored for users who
  // may edit the teachers, so the page carries its own copy.
  campos << FieldDef::N(QStringLiteral("NUM_PROF"), 4);
  data::createScratchTable(bases, data::kTavTerminal, QStringLiteral("HORPROF"), campos,
                           {TagDef::on(QStringLiteral("CLAVE"))});
}

// Stores each titular teacher's record number in NUM_PROF where it differs.
void GuardaNumerosProfesores(const data::Databases& bases) {
  // The walk follows CLAVE while the rows are being edited, which works because the only field
  // changed is NUM_PROF.
  auto t = data::openTable(bases, data::kTavDatos, kProfesor, QStringLiteral("CLAVE"),
                           data::Access::Writable);
  for (TableDataset& fila : data::walkPrefix(*t, QStringLiteral("CLAVE"), {})) {
    if (!EsTitular(fila)) continue;
    data::Field* num = fila.field(QStringLiteral("NUM_PROF"));
    // An unset number is stored, and one that already matches is skipped, so a repeated run writes
    // nothing as long as the records keep their positions.
    if (!num->isNull() && num->asInteger() == int(fila.recno())) continue;
    fila.edit();
    num->setValue(int(fila.recno()));
    fila.post();
  }
}

}  // namespace

// Builds HORPROF with a row per titular teacher, in CLAVE order. The grid shows eight periods, so
// the routine first finds how far to shift a teacher's day to bring his late periods into view,
// then places his entries with that shift and writes the times of the shifted periods beside them.
void CalculaHorProf(ContextoDoc& c) {
  ui::HourglassCursor reloj;
  const data::Databases& bases = c.Principal.Bases;
  CreaHorProf(bases);
  // Storing the numbers in PROFESOR depends on the user's level, but the page does not: its rows
  // take the number from the record position read by LeeTitulares.
  if (c.NivelProfesores == 0) GuardaNumerosProfesores(bases);

  const auto asignaturas = LeeAsignaturas(bases);
  const Titulares titulares = LeeTitulares(bases);
  QStringList omitidas, recortados;
  std::map<QString, std::vector<Entrada>> porProfesor;
  for (Entrada& e : LeeHorario(bases, true, &omitidas)) porProfesor[e.clave].push_back(e);

  auto t = data::openTable(bases, data::kTavTerminal, QStringLiteral("HORPROF"), {},
                           data::Access::Writable);
  for (const Profesor& p : titulares.lista) {
    // A teacher without entries gets an empty list here, and therefore a row with his key, his
    // number and blank cells.
    const std::vector<Entrada>& entradas = porProfesor[p.clave];
    int ultimo = 0;
    // The latest starting period decides the shift. Entries without a subject do not count for it,
    // though they are still placed if they fall inside the grid.
    for (const Entrada& e : entradas)
      if (!e.asignatura.isEmpty()) ultimo = std::max(ultimo, e.periodo);
    // With a last period of 10 the shift is 2 and the grid shows periods 3 to 10; with 8 or less
    // there is no shift.
    int desplazamiento = ultimo > kColumnasVisibles26 ? ultimo - kColumnasVisibles26 : 0;
    // Past a shift of 10 the ten time columns would run beyond the 20 periods of the table. A last
    // period of 20 asks for 12, is held at 10, shows periods 11 to 18, and puts the teacher in the
    // closing notice.
    if (desplazamiento > kDesplazamientoMaximo) {
      desplazamiento = kDesplazamientoMaximo;
      recortados << QStringLiteral("%1 %2 (último período %3)")
                        .arg(p.clave, AllTrim(p.nombre))
                        .arg(ultimo);
    }

    std::array<std::array<Celda, kColumnasVisibles26>, kDias> celdas;
    for (const Entrada& e : entradas) {
      const Asignatura* a = BuscaAsignatura(asignaturas, e.asignatura);
      const QString asignatura = (a ? a->nombre : e.asignatura).left(40);
      const QString curso = (e.curso + e.grupos).left(20);
      for (int k = 0; k < e.Periodos(); ++k) {
        // With a shift of 2, period 5 lands in column 3. Periods moved before the first column or
        // after the eighth are skipped.
        const int columna = e.periodo + k - desplazamiento;
        if (columna < 1 || columna > kColumnasVisibles26 || e.dia < 1 || e.dia > kDias) continue;
        Celda& celda = celdas[std::size_t(e.dia - 1)][std::size_t(columna - 1)];
        // Entries that meet in one cell add up their courses, each after a blank, while the level
        // and subject are those of the last entry placed.
        celda.cur += QLatin1Char(' ') + curso;
        celda.niv = e.nivel;
        celda.asg = asignatura;
      }
    }

    t->append();
    Pon(*t, QStringLiteral("CLAVE"), p.clave);
    t->field(QStringLiteral("NUM_PROF"))->setValue(p.numero);
    // Times go into ten columns although cells are filled for eight. With the shift held at 10,
    // the last index asked for is period 20.
    for (int j = 1; j <= kColumnas26; ++j) {
      Pon(*t, QStringLiteral("HINI") + Dos(j), Inicio(c, desplazamiento + j));
      Pon(*t, QStringLiteral("HFIN") + Dos(j), Fin(c, desplazamiento + j));
    }
    for (int d = 1; d <= kDias; ++d)
      for (int j = 1; j <= kColumnasVisibles26; ++j) {
        const Celda& celda = celdas[std::size_t(d - 1)][std::size_t(j - 1)];
        Pon(*t, QStringLiteral("CUR") + Dos(d) + Dos(j), celda.cur);
        Pon(*t, QStringLiteral("NIV") + Dos(d) + Dos(j), celda.niv);
        Pon(*t, QStringLiteral("ASG") + Dos(d) + Dos(j), celda.asg);
      }
    t->post();
  }
  // The table is released before the boxes, which wait for the user.
  t.reset();

  AvisaOmitidas(omitidas);
  if (!recortados.isEmpty())
    ui::showMessage(nullptr,
                    QStringLiteral("La página muestra como mucho hasta el período %1; no caben "
                                   "los períodos posteriores de estos profesores:\n")
                            .arg(kDesplazamientoMaximo + kColumnasVisibles26) +
                        recortados.join(QLatin1Char('\n')));
}

// ---- page 26B ----

void CalculaPag26B(ContextoDoc& c) {
  // Builds Temp26B, a row per titular teacher, subject, shift, level, course and groups, with the
  // sessions of the matching timetable entries added up. Rows are gathered in a vector, and the
  // map finds the one an entry belongs to.
  ui::HourglassCursor reloj;
  const data::Databases& bases = c.Principal.Bases;
  data::createScratchTable(
      bases, data::kTavTerminal, QStringLiteral("Temp26B"),
      {FieldDef::N(QStringLiteral("NUM_PROF"), 6), FieldDef::C(QStringLiteral("CLAVEASIG"), 4),
       FieldDef::C(QStringLiteral("DESCRIPCIO"), 30),
       FieldDef{QStringLiteral("HORAS"), dbf::FieldType::Double, 8, 0},
       FieldDef::C(QStringLiteral("PATNCG"), 45), FieldDef::C(QStringLiteral("CLAVEPROF"), 4),
       FieldDef::C(QStringLiteral("TURNO"), 1), FieldDef::C(QStringLiteral("NIVEL"), 5),
       FieldDef::C(QStringLiteral("CURSO"), 3), FieldDef::C(QStringLiteral("GRUPOS"), 20)},
      {TagDef::on(QStringLiteral("PATNCG")), TagDef::on(QStringLiteral("CLAVEASIG")),
       TagDef::on(QStringLiteral("NUM_PROF")), TagDef::on(QStringLiteral("CLAVEPROF"))});

  const auto asignaturas = LeeAsignaturas(bases);
  const Titulares titulares = LeeTitulares(bases);
  struct Fila {
    Entrada e;
    int numero;
    QString descripcion;
    double horas;
  };
  std::vector<Fila> filas;
  std::map<QString, std::size_t> porClave;  // PATNCG -> row
  // Day and period play no part in these totals, so they are not read, and an entry whose key is
  // unreadable still counts here.
  for (const Entrada& e : LeeHorario(bases, false)) {
    const Profesor* p = titulares.Busca(e.clave);
    // Three conditions must hold together: a titular teacher, a subject, and the type "L".
    if (!p || e.asignatura.isEmpty() || e.tipo != QLatin1String("L")) continue;
    const QString clave = e.clave + e.asignatura + e.turno + e.nivel + e.curso + e.grupos;
    // The key is cut to the width of PATNCG, so the text compared here is the text the table
    // stores.
    const auto it = porClave.find(clave.left(45));
    if (it != porClave.end()) {
      // Sessions are added as read, without rounding: entries of 1.5 and 1.5 give 3, where
      // rounding each first would give 4.
      filas[it->second].horas += e.sesiones;
      continue;
    }
    const Asignatura* a = BuscaAsignatura(asignaturas, e.asignatura);
    porClave.emplace(clave.left(45), filas.size());
    // The other fields of the row come from the first entry of the key; later ones add only their
    // sessions.
    filas.push_back({e, p->numero, a ? a->nombre : QStringLiteral("???"), e.sesiones});
  }

  auto t = data::openTable(bases, data::kTavTerminal, QStringLiteral("Temp26B"), {},
                           data::Access::Writable);
  // Following the map instead of the vector writes the rows in PATNCG order.
  for (const auto& [clave, i] : porClave) {
    const Fila& f = filas[i];
    t->append();
    Pon(*t, QStringLiteral("PATNCG"), clave);
    t->field(QStringLiteral("NUM_PROF"))->setValue(f.numero);
    Pon(*t, QStringLiteral("CLAVEPROF"), f.e.clave);
    Pon(*t, QStringLiteral("CLAVEASIG"), f.e.asignatura);
    Pon(*t, QStringLiteral("DESCRIPCIO"), f.descripcion);
    t->field(QStringLiteral("HORAS"))->setValue(f.horas);
    Pon(*t, QStringLiteral("TURNO"), f.e.turno);
    Pon(*t, QStringLiteral("NIVEL"), f.e.nivel);
    Pon(*t, QStringLiteral("CURSO"), f.e.curso);
    Pon(*t, QStringLiteral("GRUPOS"), f.e.grupos);
    t->post();
  }
}

// ---- page 27 ----

namespace {

// Holds a group of the timetable or the place of one pupil, so that CuentaAlumnos can compare the
// two part by part.
struct Grupo {
  QString turno, nivel, curso, grupo;
};

// One period of one group over the five days: subjects, teachers and rooms, indexed by day from 0.
struct FilaGrupo {
  QString tncg;
  int periodo = 0;
  std::array<QString, kDias> asg, prf, aul;
};

// The groups of a GRUPOS text: the parts before each comma, as they are, up to the first empty
// one.
QStringList PartesGrupos(QString grupos) {
  // "A,B,,C" gives A and B, because the empty part ends the list; "A," gives A, and an empty text
  // gives no group at all.
  QStringList out;
  for (;;) {
    const qsizetype coma = grupos.indexOf(QLatin1Char(','));
    const QString parte = coma < 0 ? grupos : grupos.left(coma);
    if (parte.isEmpty()) break;
    out << parte;
    if (coma < 0) break;
    grupos = grupos.mid(coma + 1);
  }
  return out;
}

// The pupils of a group: every part that is not empty must match (withdrawn pupils count too).
int CuentaAlumnos(const std::vector<Grupo>& alumnos, const Grupo& g) {
  // An empty part of g places no condition: with no shift in g, pupils of every shift that agree
  // in the other parts are counted.
  int n = 0;
  for (const Grupo& a : alumnos)
    if ((g.turno.isEmpty() || a.turno == g.turno) && (g.nivel.isEmpty() || a.nivel == g.nivel) &&
        (g.curso.isEmpty() || a.curso == g.curso) && (g.grupo.isEmpty() || a.grupo == g.grupo))
      ++n;
  return n;
}

}  // namespace

// Builds two tables tied by TNCG: HORGRUP with a row per group and its number of pupils, and
// HORGRUPB with a row per group and period holding the week's subjects, teachers and rooms. The
// groups come from the timetable, so a group that no entry names does not appear even if it has
// pupils.
void CalculaHorGrup(ContextoDoc& c) {
  ui::HourglassCursor reloj;
  const data::Databases& bases = c.Principal.Bases;
  data::createScratchTable(
      bases, data::kTavTerminal, QStringLiteral("HORGRUP"),
      {FieldDef::C(QStringLiteral("TNCG"), 15), FieldDef::C(QStringLiteral("TURNO"), 1),
       FieldDef::C(QStringLiteral("NIVEL"), 5), FieldDef::C(QStringLiteral("CURSO"), 3),
       FieldDef::C(QStringLiteral("GRUPO"), 2), FieldDef::C(QStringLiteral("NUMALUM"), 4)},
      {TagDef::on(QStringLiteral("TNCG"))});
  QVector<FieldDef> campos{
      FieldDef::C(QStringLiteral("TNCG"), 15), FieldDef::C(QStringLiteral("TNCGH"), 20),
      FieldDef::C(QStringLiteral("HINI"), 10), FieldDef::C(QStringLiteral("HFIN"), 10)};
  for (int d = 1; d <= kDias; ++d)
    campos << FieldDef::C(QStringLiteral("ASG") + Dos(d), 30)
           << FieldDef::C(QStringLiteral("PRF") + Dos(d), 10)
           << FieldDef::C(QStringLiteral("AUL") + Dos(d), 10);
  data::createScratchTable(
      bases, data::kTavTerminal, QStringLiteral("HORGRUPB"), campos,
      {TagDef::on(QStringLiteral("TNCG")), TagDef::on(QStringLiteral("TNCGH"))});

  const Titulares titulares = LeeTitulares(bases);
  QStringList omitidas;
  std::map<QString, Grupo> grupos;        // by group key
  std::map<QString, FilaGrupo> periodos;  // by group key and period
  for (const Entrada& e : LeeHorario(bases, true, &omitidas)) {
    const Profesor* p = titulares.Busca(e.clave);
    // Teachers are shown by their number; one who is not titular has none here and keeps his key.
    const QString profesor = p ? QString::number(p->numero) : e.clave;
    for (const QString& g : PartesGrupos(e.grupos)) {
      const QString clave = (e.turno + e.nivel + e.curso + g).left(20);
      // The group is noted before its periods are looked at, so it gets its HORGRUP row even when
      // its entries round to no period.
      grupos.emplace(clave, Grupo{e.turno, e.nivel, e.curso, g});
      for (int k = 0; k < e.Periodos(); ++k) {
        const int q = e.periodo + k;
        // There is no upper limit on the period. One beyond 20 still gets a row, with its times
        // blank.
        if (e.dia < 1 || e.dia > kDias || q < 1) continue;
        // The two-digit period at the end of the key keeps a group's rows in order of period.
        FilaGrupo& f = periodos[clave + Dos(q)];
        f.tncg = clave;
        f.periodo = q;
        const auto d = std::size_t(e.dia - 1);
        // Entries that share the group, day and period are added one after another in the three
        // texts, in the same order, so subjects, teachers and rooms can be read side by side.
        f.asg[d] += QLatin1Char(' ') + e.asignatura;
        f.prf[d] += QLatin1Char(' ') + profesor;
        f.aul[d] += QLatin1Char(' ') + e.aula;
      }
    }
  }

  auto b = data::openTable(bases, data::kTavTerminal, QStringLiteral("HORGRUPB"), {},
                           data::Access::Writable);
  for (const auto& [clave, f] : periodos) {
    b->append();
    Pon(*b, QStringLiteral("TNCG"), f.tncg);
    Pon(*b, QStringLiteral("TNCGH"), clave);
    Pon(*b, QStringLiteral("HINI"), Inicio(c, f.periodo));
    Pon(*b, QStringLiteral("HFIN"), Fin(c, f.periodo));
    for (int d = 1; d <= kDias; ++d) {
      Pon(*b, QStringLiteral("ASG") + Dos(d), f.asg[std::size_t(d - 1)]);
      Pon(*b, QStringLiteral("PRF") + Dos(d), f.prf[std::size_t(d - 1)]);
      Pon(*b, QStringLiteral("AUL") + Dos(d), f.aul[std::size_t(d - 1)]);
    }
    b->post();
  }
  b.reset();

  // The pupils are read once into memory, since the count below goes through them again for each
  // group.
  std::vector<Grupo> alumnos;
  {
    auto a = data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMNOS"));
    for (bool hay = a->first(); hay && !a->eof(); hay = a->next())
      alumnos.push_back(
          {data::text(*a, QStringLiteral("TURNO")), data::text(*a, QStringLiteral("NIVEL")),
           data::text(*a, QStringLiteral("CURSO")), data::text(*a, QStringLiteral("GRUPO"))});
  }
  auto t = data::openTable(bases, data::kTavTerminal, QStringLiteral("HORGRUP"), {},
                           data::Access::Writable);
  for (const auto& [clave, g] : grupos) {
    t->append();
    Pon(*t, QStringLiteral("TNCG"), clave);
    Pon(*t, QStringLiteral("TURNO"), g.turno);
    Pon(*t, QStringLiteral("NIVEL"), g.nivel);
    Pon(*t, QStringLiteral("CURSO"), g.curso);
    Pon(*t, QStringLiteral("GRUPO"), g.grupo);
    // NUMALUM is a text field, so the count is stored as text.
    Pon(*t, QStringLiteral("NUMALUM"), QString::number(CuentaAlumnos(alumnos, g)));
    t->post();
  }
  t.reset();
  AvisaOmitidas(omitidas);
}

// ---- page 27B ----

void CalculaPag27B(ContextoDoc& c) {
  // Builds TEMPP27B from the teachers' assignments in PROFASIG: a row per assignment of a titular
  // teacher, with the subject's hours in the study plan and the pupils enrolled by sex. Pupils are
  // counted on the first row of each group and subject, and afterwards copied to the other rows,
  // so the copying has to follow the count.
  ui::HourglassCursor reloj;
  const data::Databases& bases = c.Principal.Bases;
  data::createScratchTable(
      bases, data::kTavTerminal, QStringLiteral("TEMPP27B"),
      {FieldDef::C(QStringLiteral("PROF"), 4), FieldDef::C(QStringLiteral("ASIG"), 4),
       FieldDef::C(QStringLiteral("TURNO"), 1), FieldDef::C(QStringLiteral("NIVEL"), 5),
       FieldDef::C(QStringLiteral("CURSO"), 3), FieldDef::C(QStringLiteral("GRUPO"), 2),
       FieldDef::C(QStringLiteral("TNCG"), 15), FieldDef::C(QStringLiteral("NCASG"), 20),
       FieldDef::C(QStringLiteral("TNCGASG"), 20), Pequeno(QStringLiteral("NHORAS")),
       Pequeno(QStringLiteral("NPROF")), Pequeno(QStringLiteral("NALUMH")),
       Pequeno(QStringLiteral("NALUMM")), Pequeno(QStringLiteral("NALUM"))},
      {TagDef::on(QStringLiteral("TNCGASG")), TagDef::on(QStringLiteral("TNCG"))});

  const Titulares titulares = LeeTitulares(bases);
  struct Fila {
    QString prof, asig, turno, nivel, curso, grupo, tncg, ncasg, tncgasg;
    int horas = 0, numero = 0, chicos = 0, chicas = 0, total = 0;
    bool conHoras = false;
  };
  std::vector<Fila> filas;
  // emplace keeps the first index, so a second teacher of the same group and subject does not take
  // over the count.
  std::map<QString, std::size_t> primera;  // TNCGASG -> its first row
  {
    auto pa = data::openTable(bases, data::kTavDatos, QStringLiteral("PROFASIG"),
                              QStringLiteral("CLAVE"));
    for (TableDataset& r : data::walkPrefix(*pa, QStringLiteral("CLAVE"), {})) {
      const Profesor* p = titulares.Busca(data::text(r, QStringLiteral("CLAVE")));
      if (!p) continue;
      Fila f;
      f.prof = data::text(r, QStringLiteral("CLAVE"));
      f.asig = data::text(r, QStringLiteral("ASIGNATURA"));
      f.turno = data::text(r, QStringLiteral("TURNO"));
      f.nivel = data::text(r, QStringLiteral("NIVEL"));
      f.curso = data::text(r, QStringLiteral("CURSO"));
      f.grupo = data::text(r, QStringLiteral("GRUPO"));
      // For shift M, level ESO, course 1, group A and subject MAT the keys are MESO1A, ESO1MAT and
      // MESO1AMAT. The second leaves out shift and group, as the study plan is looked up by level,
      // course and subject.
      f.tncg = f.turno + f.nivel + f.curso + f.grupo;
      f.ncasg = f.nivel + f.curso + f.asig;
      f.tncgasg = f.tncg + f.asig;
      f.numero = p->numero;
      primera.emplace(f.tncgasg, filas.size());
      filas.push_back(f);
    }
  }

  {
    auto alumnos =
        data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMNOS"), QStringLiteral("TNCG"));
    auto asignaturas =
        data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMASG"), QStringLiteral("EXPED"));
    for (bool hay = alumnos->first(); hay && !alumnos->eof(); hay = alumnos->next()) {
      const QString clave = data::text(*alumnos, QStringLiteral("TURNO")) +
                            data::text(*alumnos, QStringLiteral("NIVEL")) +
                            data::text(*alumnos, QStringLiteral("CURSO")) +
                            data::text(*alumnos, QStringLiteral("GRUPO"));
      // "H" counts as chico; any other value, an empty one included, goes to the chicas, so the
      // two always add up to the total.
      const bool chico = data::text(*alumnos, QStringLiteral("SEXO")) == QLatin1String("H");
      for (TableDataset& a : data::walk(*asignaturas, QStringLiteral("EXPED"),
                                        data::text(*alumnos, QStringLiteral("EXPED")))) {
        // The pupil's group and the enrolled subject are joined in the order used for tncgasg. An
        // enrolment that no listed row teaches is passed over.
        const auto it = primera.find(clave + data::text(a, QStringLiteral("ASIG")));
        if (it == primera.end()) continue;
        Fila& f = filas[it->second];
        ++(chico ? f.chicos : f.chicas);
        ++f.total;
      }
    }
  }

  {
    auto plan = data::openTable(bases, data::kTavDatos, QStringLiteral("ASIGCUR"),
                                QStringLiteral("NIVCURASIG"));
    for (Fila& f : filas) {
      // The test for rows also places the plan on the first one of the key, and the hours below
      // are read from there. It must therefore stay ahead of that read.
      if (f.ncasg.isEmpty() || data::walk(*plan, QStringLiteral("NIVCURASIG"), f.ncasg).empty())
        continue;
      f.horas = Redondea(plan->field(QStringLiteral("HORAS"))->asFloat());
      // Tells a subject with 0 hours in the plan from one that the plan does not have.
      f.conHoras = true;
    }
  }
  // Several teachers of one group and subject show the group's counts on each of their rows.
  for (Fila& f : filas)
    if (f.total == 0) {
      // With two teachers and 25 pupils, the first row holds 25 and the second 0 until it copies
      // them. A first row without pupils just copies itself, and at() finds its key because each
      // row added one when it was read.
      const Fila& contada = filas[primera.at(f.tncgasg)];
      f.chicos = contada.chicos;
      f.chicas = contada.chicas;
      f.total = contada.total;
    }

  auto t = data::openTable(bases, data::kTavTerminal, QStringLiteral("TEMPP27B"), {},
                           data::Access::Writable);
  for (const Fila& f : filas) {
    t->append();
    Pon(*t, QStringLiteral("PROF"), f.prof);
    Pon(*t, QStringLiteral("ASIG"), f.asig);
    Pon(*t, QStringLiteral("TURNO"), f.turno);
    Pon(*t, QStringLiteral("NIVEL"), f.nivel);
    Pon(*t, QStringLiteral("CURSO"), f.curso);
    Pon(*t, QStringLiteral("GRUPO"), f.grupo);
    Pon(*t, QStringLiteral("TNCG"), f.tncg);
    Pon(*t, QStringLiteral("NCASG"), f.ncasg);
    Pon(*t, QStringLiteral("TNCGASG"), f.tncgasg);
    // NHORAS is left unset when the plan has no row for the subject, so it does not read as a
    // stored 0.
    if (f.conHoras) t->field(QStringLiteral("NHORAS"))->setValue(f.horas);
    t->field(QStringLiteral("NPROF"))->setValue(f.numero);
    t->field(QStringLiteral("NALUMH"))->setValue(f.chicos);
    t->field(QStringLiteral("NALUMM"))->setValue(f.chicas);
    t->field(QStringLiteral("NALUM"))->setValue(f.total);
    t->post();
  }
}

// Ties the page codes to their routines. Codes 24 and 25 lead to the same one, which tells them
// apart by the context's Pagina.
void RegistrarPaginasHorarios(TablaPaginas& tabla) {
  tabla[QStringLiteral("24")] = CalculaPag24;
  tabla[QStringLiteral("25")] = CalculaPag24;
  tabla[QStringLiteral("26")] = CalculaHorProf;
  tabla[QStringLiteral("26B")] = CalculaPag26B;
  tabla[QStringLiteral("27")] = CalculaHorGrup;
  tabla[QStringLiteral("27B")] = CalculaPag27B;
}

}  // namespace tav::orgdoc
