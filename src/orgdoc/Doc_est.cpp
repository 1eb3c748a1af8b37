/*
 * Counts pupils, groups, subject enrolments and weekly hours for pages 2 to 10 of the organisation
 * document and leaves them in scratch tables of the workstation folder. The page functions read
 * the pupils from ALUMNOS, gather the counts in maps keyed like the output rows, and only then
 * write those rows through Escritor into a table just created empty. Pages 3 to 8 and 10 share one
 * path: CuentaAsignaturas gathers the rows over one or more levels, then EscribeAsignaturas adds
 * names, groups and hours and writes them. Pages 2 and 9 do their own counting, because they count
 * pupils and groups instead of subjects.
 */
#include "orgdoc/Doc_est.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <ranges>
#include <set>
#include <vector>

#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "core/Text.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/MessageBox.h"

namespace tav::orgdoc {

using data::TableDataset;
using dbf::FieldDef;
using dbf::TagDef;

namespace {

using tav::core::u;

// A count column: a whole number without decimals, so the hours, which are computed as doubles,
// have to be rounded before they go into one.
FieldDef Entero(const QString& nombre) { return {nombre, dbf::FieldType::Long, 4, 0}; }
// The tag takes the name of its field, so the same name serves for the column and for the index on
// it.
TagDef Indice(const QString& campo) { return {campo, campo, {}}; }

// Rows appended straight to a table just created: a row may stay blank, as the pages that print
// "nothing" need, which a dataset would cancel as an empty insert.
class Escritor {
 public:
  // The table must already exist, and it is held exclusively as long as the writer lives. The
  // blocks around the writers further down end that hold as soon as the rows are in.
  explicit Escritor(const QString& ruta)
      : tabla_(dbf::Table::open(ruta, {dbf::OpenMode::Exclusive})) {}
  // The record is not in the table until Anade appends it: page 9 fills one over a whole loop
  // before adding it.
  dbf::Record Nueva() const { return tabla_->blank(); }
  void Anade(dbf::Record& r) { tabla_->append(r); }

 private:
  std::unique_ptr<dbf::Table> tabla_;
};

// The level's description in NIVELES, or "?" when the level is not there.
QString DescripcionNivel(const TableDataset& niveles, const QString& nivel) {
  // Page 2 makes a row for pupils with a blank NIVEL too, so the empty key does arrive here; it is
  // answered without a lookup.
  if (nivel.isEmpty()) return QStringLiteral("?");
  const QVariant d = niveles.lookup(QStringLiteral("NIVELES"), nivel, QStringLiteral("DESCRIPCIO"));
  if (d.isNull()) return QStringLiteral("?");
  // 40 is the width of DESCRIPC in DOC2 and DOC9a.
  return common::Clipper::AllTrim(d.toString()).left(40);
}

void Avisa(const QString& texto) { ui::showMessage(nullptr, texto); }

// The quotes keep a blank code visible in a message, as «».
QString Comillas(const QString& s) { return u("«") + s + u("»"); }

// ---- the shifts ----

const char* const kNombresTurno[] = {"Diurno", "Vespertino", "Nocturno", "Distancia"};

// Which of the four shift keys (0 Diurno ... 3 Distancia) a pupil's shift falls under: the first
// key whose code equals it. An empty code names no shift (a DOC.INI without shifts must not count
// every pupil of an empty shift four times), and a code repeated under a later key is left to
// the first, so that no pupil is counted twice.
class Turnos {
 public:
  // The codes are trimmed once here because De compares them exactly. Their position is the shift
  // number used everywhere on page 2: in kNombresTurno, in the arrays of FilaDoc2 and in the
  // column prefixes D, V, N, T.
  explicit Turnos(const AjustesDoc& a)
      : codigos_{common::Clipper::AllTrim(a.Diurno), common::Clipper::AllTrim(a.Vespertino),
                 common::Clipper::AllTrim(a.Nocturno), common::Clipper::AllTrim(a.Distancia)} {}

  std::optional<int> De(const QString& turno) const {
    // With Diurno and Vespertino both set to "D", a pupil of shift "D" gives 0, and key 1 never
    // gets anyone.
    for (int i = 0; i < 4; ++i)
      if (!codigos_[i].isEmpty() && codigos_[i] == turno) return i;
    return std::nullopt;
  }

  // The keys whose code an earlier key already has.
  QStringList Repetidos() const {
    QStringList out;
    // The first key has no earlier one to repeat, so the search starts at the second.
    for (int i = 1; i < 4; ++i)
      for (int j = 0; j < i; ++j)
        if (!codigos_[i].isEmpty() && codigos_[i] == codigos_[j]) {
          out << u("Los turnos %1 y %2 tienen el mismo código %3: sus alumnos se cuentan solo en "
                   "el turno %1.")
                     .arg(u(kNombresTurno[j]), u(kNombresTurno[i]), Comillas(codigos_[i]));
          // One message for each repeated key, against its earliest holder: three equal codes give
          // two messages, both naming the first key.
          break;
        }
    return out;
  }

 private:
  std::array<QString, 4> codigos_;
};

// ---- page 2 ----

struct Modalidad {
  QChar letra;
  const char* nombre;  // MOD
  const char* rotulo;  // DESCRIPC
};
// The letters must match those of LetraModalidad. With a letter that is not in this table, a row
// would get an empty MOD and the description of its level in NIVELES.
const Modalidad kModalidades[] = {{u'H', "H. y C.S.", "BACH. H. y C.Sociales"},
                                  {u'C', "C.N. y S.", "BACH. C.N. y Salud"},
                                  {u'T', "Tecnología", "BACH. Tecnología"},
                                  {u'A', "Artes", "BACH. Artes"}};

// The null letter, that of pupils without a modality, matches no entry and gives an empty name.
QString NombreModalidad(QChar letra) {
  for (const Modalidad& m : kModalidades)
    if (m.letra == letra) return u(m.nombre);
  return {};
}

// `valor` occurs in `lista` (a DOC.INI value); an empty value never does.
bool Aparece(const QString& valor, const QString& lista) {
  // QString::contains finds an empty string in any list, so without the first test a pupil with no
  // level or no option would match every modality.
  return !valor.isEmpty() && lista.contains(valor);
}

// The modality letter of a Bachillerato pupil of course 1 or 2: the first modality whose level
// list holds his level and whose option list of his course holds his option.
QChar LetraModalidad(const ModalidadesBach& b, const QString& nivel, const QString& curso,
                     const QString& opcion) {
  // Option lists exist for courses 1 and 2 only, and the course must be exactly that text; any
  // other gets the null letter.
  if (curso != QLatin1String("1") && curso != QLatin1String("2")) return {};
  const bool primero = curso == QLatin1String("1");
  // The entry order settles overlaps: a pupil whose level and option are listed under both H and C
  // gets H. The strings are references into `b`, so nothing is copied for each pupil.
  const struct {
    QChar letra;
    const QString &niveles, &opc1, &opc2;
  } reglas[] = {{u'H', b.BachCS, b.OpcCS, b.OpcCS2},
                {u'C', b.BachCN, b.OpcCN, b.OpcCN2},
                {u'T', b.BachTE, b.OpcTE, b.OpcTE2},
                {u'A', b.BachAR, b.OpcAR, b.OpcAR2}};
  for (const auto& r : reglas)
    if (Aparece(nivel, r.niveles) && Aparece(opcion, primero ? r.opc1 : r.opc2)) return r.letra;
  // A Bachillerato pupil no rule fits keeps a key without a letter; his row is still marked
  // BACHILLER but takes its description from NIVELES.
  return {};
}

// One row of DOC2: a level, modality and course. The arrays are indexed by the shift number that
// Turnos::De returns.
struct FilaDoc2 {
  QString nivel, curso, nivcur;
  QChar letra;
  bool bachiller = false;
  std::array<int, 4> hombres{}, mujeres{}, grupos{};
  // Includes the groups whose shift is none of the four keys, so it can be larger than the sum of
  // `grupos`.
  int gruposTotal = 0;
};

// A distinct group of pupils. `nmodc` is the key of its FilaDoc2, and `nc` the same key without
// the modality letter.
struct GrupoDoc2 {
  QString mod, nc, nmodc, turno, grupo;
};

// ---- pages 3 to 8 and 10 ----

// A shift-and-subject row of DOC3 ... DOC10, with, for each course column, the pupils counted in
// it and the study-plan keys (level + course) those pupils come from: the column's groups and
// hours are those of every key, so that two levels of one stage add up.
struct FilaAsignatura {
  QString turno, codigo;
  QString curso, nivel, grado;  // page 10: of the pupil who made the row
  std::array<int, 4> alumnos{};
  // A set, because a plan's groups and hours must be added once however many pupils follow it.
  std::array<std::set<QString>, 4> planes;
};

// Where a pupil goes: his course column (0 to 3) and the study-plan key of that column.
struct Columna {
  // Used unchecked as an index into the four-element arrays of FilaAsignatura, so a value outside
  // 0 to 3 would write beyond them.
  int indice;
  // Searched as it stands in NIV_CUR of ASIGCUR, so it has to be the level followed directly by
  // the course.
  QString plan;
};

// Gathers the subject rows of a page. Filas keeps growing from one call of Cuenta to the next,
// which is how several levels end up in the same rows, so each page build needs an object of its
// own. Once every level is counted, Filas goes to EscribeAsignaturas.
class CuentaAsignaturas {
 public:
  // Both tables are opened once for all the levels, each on the field that Cuenta walks it by:
  // NIVEL for the pupils, EXPED for their subjects.
  explicit CuentaAsignaturas(const ContextoDoc& doc)
      : alumnos_(data::openTable(doc.Principal.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                 QStringLiteral("NIVEL"))),
        asignaturas_(data::openTable(doc.Principal.Bases, data::kTavDatos,
                                     QStringLiteral("ALUMASG"), QStringLiteral("EXPED"))) {}

  // Counts the subject enrolments of the pupils of `nivel`. `columna` places a pupil (nothing:
  // he is in no column and only makes the rows of his subjects), `participa` may leave him out,
  // `conVacias` says whether a subject row with an empty code counts, and `alCrear` completes a
  // row the pupil makes. Returns how many pupils the level has.
  int Cuenta(
      const QString& nivel,
      const std::function<std::optional<Columna>(const TableDataset&)>& columna,
      const std::function<bool(const TableDataset&, const std::optional<Columna>&)>& participa,
      bool conVacias,
      const std::function<void(FilaAsignatura&, const TableDataset&)>& alCrear = {}) {
    int cuantos = 0;
    for (TableDataset& alumno : data::walk(*alumnos_, QStringLiteral("NIVEL"), nivel)) {
      // Counted before `participa` is asked: the result says whether the level has pupils at all,
      // not whether any of them took part.
      ++cuantos;
      // Worked out before the filter because `participa` receives the column, which tells it the
      // option list to apply.
      const std::optional<Columna> col = columna(alumno);
      // An empty `participa` lets every pupil in; calling an empty std::function would throw.
      if (participa && !participa(alumno, col)) continue;
      const QString turno = data::text(alumno, QStringLiteral("TURNO"));
      const QString exped = data::text(alumno, QStringLiteral("EXPED"));
      for (TableDataset& asig : data::walk(*asignaturas_, QStringLiteral("EXPED"), exped)) {
        const QString codigo = data::text(asig, QStringLiteral("ASIG"));
        if (codigo.isEmpty() && !conVacias) continue;
        // The same text that is later stored in TURNOASIG: subject "MAT" in shift "D" is row
        // "DMAT", and in shift "N" it is another row, "NMAT".
        const QString clave = turno + codigo;
        auto it = Filas.find(clave);
        if (it == Filas.end()) {
          it = Filas.emplace(clave, FilaAsignatura{turno, codigo, {}, {}, {}, {}, {}}).first;
          // Called for the first pupil who brings this shift and subject; later pupils add to the
          // counts but leave those fields as they are.
          if (alCrear) alCrear(it->second, alumno);
        }
        // Without a column the row made above stays, so the subject is listed even if all its
        // counts are zero.
        if (col) {
          // One is added for each ALUMASG row, while the plan key is kept once: thirty pupils of
          // one course leave 30 here and a single key in `planes`.
          ++it->second.alumnos[col->indice];
          it->second.planes[col->indice].insert(col->plan);
        }
      }
    }
    return cuantos;
  }

  // The order of the map is also the order in which the rows are written: by shift, then by
  // subject code.
  std::map<QString, FilaAsignatura> Filas;  // by TURNOASIG

 private:
  std::unique_ptr<TableDataset> alumnos_, asignaturas_;
};

// The column of a pupil by the first character of his course: "1" is column 0, up to `columnas`.
std::optional<int> ColumnaDeCurso(const QString& curso, int columnas) {
  // QString::at needs a valid position, so an empty course has to leave before its first character
  // is read.
  if (curso.isEmpty()) return std::nullopt;
  // "2" gives 1, and so does "2A", as only the first character counts. The subtraction is done in
  // int, so "0" gives -1 and is rejected below; with two columns, "3" gives 2 and is rejected as
  // well.
  const int n = curso.at(0).unicode() - u'1';
  if (n < 0 || n >= columnas) return std::nullopt;
  return n;
}

// Writes the rows into DOC + `pagina`: names from ASIGNOM, groups and hours of each column with
// pupils from the study plan, and the totals.
void EscribeAsignaturas(const ContextoDoc& doc, int pagina,
                        const std::map<QString, FilaAsignatura>& filas, bool blancaSinFilas) {
  // Created before looking at the rows, so that a build without any leaves no rows of an earlier
  // one behind.
  const QString ruta = CrearTablaDocAsignaturas(doc.Principal.Bases, pagina);
  Escritor tabla(ruta);
  if (filas.empty()) {
    // Pages 3 to 7 ask for the blank row only when no pupil was counted. If there were pupils but
    // none with a subject to count, the table stays without rows, as it does on pages 8 and 10.
    if (blancaSinFilas) {
      dbf::Record r = tabla.Nueva();
      tabla.Anade(r);
    }
    return;
  }
  auto asignom = data::openTable(doc.Principal.Bases, data::kTavDatos, QStringLiteral("ASIGNOM"),
                                 QStringLiteral("COD"));
  auto asigcur = data::openTable(doc.Principal.Bases, data::kTavDatos, QStringLiteral("ASIGCUR"),
                                 QStringLiteral("NIV_CUR"));
  // Page 3 has four courses and page 8 has three of BUP plus COU; the other pages have two, and
  // their CUR3_ and CUR4_ fields stay as the blank record has them.
  const int columnas = pagina == 3 || pagina == 8 ? 4 : 2;
  for (const FilaAsignatura& f : filas | std::views::values) {
    dbf::Record r = tabla.Nueva();
    r.setValue(QStringLiteral("CODASIG"), f.codigo);
    // An empty code is not looked up and ends as an unknown subject. Page 3 does not count empty
    // codes, so the code shown in its text is never empty.
    const QVariant nombre = f.codigo.isEmpty() ? QVariant()
                                               : asignom->lookup(QStringLiteral("COD"), f.codigo,
                                                                 QStringLiteral("ASIGNATURA"));
    QString asignatura = nombre.isNull() ? QString() : common::Clipper::AllTrim(nombre.toString());
    // Only a subject missing from ASIGNOM is called unknown; one that is there with a blank name
    // keeps the blank.
    if (nombre.isNull())
      asignatura = pagina == 3 ? u("Asig.desconocida (%1)").arg(f.codigo) : u("Asig.desconocida");
    r.setValue(QStringLiteral("ASIGNATURA"), asignatura);
    r.setValue(QStringLiteral("TURNO"), f.turno);
    r.setValue(QStringLiteral("TURNOASIG"), f.turno + f.codigo);
    int alumnos = 0, grupos = 0, horas = 0;
    // For each course column, adds the groups and hours of every study plan its pupils come from.
    for (int c = 0; c < columnas; ++c) {
      int g = 0;
      double h = 0;
      // A column without pupils gets 0 groups and 0 hours, even where the study plan has the
      // subject.
      if (f.alumnos[c] > 0)
        for (const QString& plan : f.planes[c]) {
          const HorasGrupos hg = HorasGruposAsignatura(*asigcur, plan, f.codigo);
          g += hg.grupos;
          // The plan gives the hours of one group, so they are multiplied: a plan with 2 groups of
          // 3 hours and another with 1 group of 4 leave g = 3 and h = 10.
          h += hg.grupos * hg.horas;
        }
      const QString cur = QStringLiteral("CUR%1_").arg(c + 1);
      r.setValue(cur + u("ALU"), f.alumnos[c]);
      r.setValue(cur + u("GRU"), g);
      r.setValue(cur + u("HOR"), qRound(h));
      alumnos += f.alumnos[c];
      grupos += g;
      // Adds the rounded figures, so that CUR_HOR is the sum of the columns as stored: 2.5 and 2.5
      // hours are written as 3 and 3, and the total as 6.
      horas += qRound(h);
    }
    r.setValue(QStringLiteral("CUR_ALU"), alumnos);
    r.setValue(QStringLiteral("CUR_GRU"), grupos);
    r.setValue(QStringLiteral("CUR_HOR"), horas);
    // These fields are created for page 10 only.
    if (pagina == 10) {
      r.setValue(QStringLiteral("CURSO"), f.curso);
      r.setValue(QStringLiteral("NIVEL"), f.nivel);
      r.setValue(QStringLiteral("GRADO"), f.grado);
      // Built like NIVELGRADO in DOC10a, the table with the name of each cycle, so the two can be
      // matched by it.
      r.setValue(QStringLiteral("NIVELGRADO"), f.nivel + f.grado);
      r.setValue(QStringLiteral("NIVGRACUR"), f.nivel + f.grado + f.curso);
    }
    tabla.Anade(r);
  }
}

// ---- pages 9 and 10 ----

struct Ciclo {
  QString nivel;
  QChar grado;  // M or S
  int hueco;    // 1, 2 ... within its grade
};

// Puts both lists into one table, the middle grade first, numbering the slots of each grade from
// 1. The numbering has no upper limit here; CalculaPag9 checks it against the slots of its page.
std::vector<Ciclo> TablaCiclos(const QStringList& medios, const QStringList& superiores) {
  std::vector<Ciclo> ciclos;
  for (const auto& [lista, grado] : {std::pair{&medios, u'M'}, std::pair{&superiores, u'S'}}) {
    int hueco = 0;
    for (const QString& n : *lista) {
      const QString nivel = common::Clipper::AllTrim(n);
      // A blank entry takes no slot: "A", "", "B" give slots 1 and 2.
      if (!nivel.isEmpty()) ciclos.push_back({nivel, grado, ++hueco});
    }
  }
  return ciclos;
}

// Null means that the level is not a cycle. A level listed twice gives its first entry, so one
// listed in both grades counts as middle. The pointer is into `ciclos`, which must not change
// while it is in use.
const Ciclo* CicloDe(const std::vector<Ciclo>& ciclos, const QString& nivel) {
  for (const Ciclo& c : ciclos)
    if (c.nivel.compare(nivel, Qt::CaseInsensitive) == 0) return &c;
  return nullptr;
}

// One row of DOC9a, a level and course. The pupils are those of the day shift, but `grupos` takes
// in every shift and is filled only when the rows are written.
struct FilaDoc9a {
  QString nivel, curso;
  int hombres = 0, mujeres = 0, grupos = 0;
};

// CrearTablaDoc9 builds its fields from this number, and CalculaPag9 the field names it writes, so
// both follow a change here; a form laid out for six slots would not.
constexpr int kHuecosCiclo = 6;  // slot 7 of each grade holds its totals

}  // namespace

// Walks the rows of one study plan and takes the first with the subject, so a subject repeated in
// a plan is not added twice. A subject the plan lacks gives a default HorasGrupos.
HorasGrupos HorasGruposAsignatura(TableDataset& asigcur, const QString& nivCur,
                                  const QString& asignatura) {
  for (TableDataset& fila : data::walk(asigcur, QStringLiteral("NIV_CUR"), nivCur))
    if (data::text(fila, QStringLiteral("CODASIG")) == asignatura)
      return {fila.field(QStringLiteral("HORAS"))->value().toDouble(),
              fila.field(QStringLiteral("GRUPOS"))->asInteger()};
  return {};
}

// ---- tables ----

QString CrearTablaDoc2(const data::Databases& bases) {
  // The key widths are sums: NIVCUR is level 5 plus course 3, and NIVMODCUR has one more for the
  // modality letter.
  QVector<FieldDef> campos{FieldDef::C(u("NIVEL"), 5),     FieldDef::C(u("DESCRIPC"), 40),
                           FieldDef::C(u("CURSO"), 3),     FieldDef::C(u("NIVCUR"), 8),
                           FieldDef::C(u("NIVMODCUR"), 9), FieldDef::L(u("BACHILLER")),
                           FieldDef::C(u("MOD"), 20)};
  // Twenty counts: four for each shift, in the order of Turnos with T for Distancia, and four
  // without a prefix for the whole row.
  for (const char* p : {"D", "V", "N", "T", ""})
    for (const char* c : {"HOMBRES", "MUJERES", "TOTAL", "GRUPOS"}) campos << Entero(u(p) + u(c));
  return data::createScratchTable(bases, data::kTavTerminal, u("DOC2"), campos,
                                  {Indice(u("NIVCUR")), Indice(u("NIVMODCUR"))});
}

QString CrearTablaDoc2Aux(const data::Databases& bases) {
  // TNModCG joins shift 1, level 5, modality letter 1, course 3 and group 2, which makes its 12
  // characters.
  return data::createScratchTable(
      bases, data::kTavTerminal, u("DOC2Aux"),
      {FieldDef::C(u("TNModCG"), 12), FieldDef::C(u("TNCG"), 11), FieldDef::C(u("MOD"), 15),
       FieldDef::C(u("NC"), 8), FieldDef::C(u("NModC"), 9), FieldDef::C(u("TURNO"), 1),
       FieldDef::C(u("GRUPO"), 2)},
      {Indice(u("TNCG")), Indice(u("TNModCG")), Indice(u("NModC"))});
}

QString CrearTablaDoc9a(const data::Databases& bases) {
  // The day shift is the only one with columns of its own; CalculaPag9 writes the same figures in
  // these and in the ones without a prefix.
  QVector<FieldDef> campos{FieldDef::C(u("NIVEL"), 5), FieldDef::C(u("DESCRIPC"), 40),
                           FieldDef::C(u("CURSO"), 3), FieldDef::C(u("NIVCUR"), 8)};
  for (const char* c :
       {"DHOMBRES", "DMUJERES", "DTOTAL", "DGRUPOS", "HOMBRES", "MUJERES", "TOTAL", "GRUPOS"})
    campos << Entero(u(c));
  return data::createScratchTable(bases, data::kTavTerminal, u("DOC9a"), campos,
                                  {Indice(u("NIVCUR"))});
}

QString CrearTablaDoc9Aux(const data::Databases& bases) {
  // Cycles have no modality, so the group key is one character shorter than in DOC2Aux: 1 + 5 + 3
  // + 2 = 11.
  return data::createScratchTable(bases, data::kTavTerminal, u("DOC9Aux"),
                                  {FieldDef::C(u("TNCG"), 11), FieldDef::C(u("NC"), 9),
                                   FieldDef::C(u("TURNO"), 1), FieldDef::C(u("GRUPO"), 2)},
                                  {Indice(u("TNCG")), Indice(u("NC"))});
}

QString CrearTablaDoc9(const data::Databases& bases) {
  // One very wide row instead of one row per cycle: two grades of seven slots with eight fields
  // each, 112 in all. A name reads count, course, grade and slot: H1CM3 holds the men of course 1
  // in the third middle-grade cycle.
  QVector<FieldDef> campos;
  for (const char* g : {"M", "S"})
    for (int s = 1; s <= kHuecosCiclo + 1; ++s) {
      const QString sufijo = u(g) + QString::number(s);
      campos << FieldDef::C(u("NOMC") + sufijo, 30) << FieldDef::C(u("CODC") + sufijo, 5);
      for (const char* c : {"H1C", "M1C", "G1C", "H2C", "M2C", "G2C"})
        campos << Entero(u(c) + sufijo);
    }
  return data::createScratchTable(bases, data::kTavTerminal, u("DOC9"), campos);
}

QString CrearTablaDocAsignaturas(const data::Databases& bases, int pagina) {
  // Every subject page gets the same columns, whether it fills two courses or four. TURNOASIG is
  // the shift's 1 character plus the code's 4.
  QVector<FieldDef> campos{FieldDef::C(u("CODASIG"), 4), FieldDef::C(u("ASIGNATURA"), 30),
                           FieldDef::C(u("TURNO"), 1), FieldDef::C(u("TURNOASIG"), 5)};
  for (const QString& cur : {u("CUR1_"), u("CUR2_"), u("CUR3_"), u("CUR4_"), u("CUR_")})
    for (const char* c : {"ALU", "GRU", "HOR"}) campos << Entero(cur + u(c));
  QVector<TagDef> indices{Indice(u("CODASIG")), Indice(u("ASIGNATURA")), Indice(u("TURNOASIG"))};
  // The widths add up again: NIVELGRADO is 5 + 1, and NIVGRACUR has 3 more for the course.
  if (pagina == 10) {
    campos << FieldDef::C(u("CURSO"), 3) << FieldDef::C(u("NIVEL"), 5)
           << FieldDef::C(u("NIVGRACUR"), 9) << FieldDef::C(u("NIVELGRADO"), 6)
           << FieldDef::C(u("GRADO"), 1);
    indices << Indice(u("NIVGRACUR")) << Indice(u("NIVELGRADO"));
  }
  return data::createScratchTable(bases, data::kTavTerminal, u("DOC") + QString::number(pagina),
                                  campos, indices);
}

QString CrearTablaDoc10a(const data::Databases& bases) {
  // The key fields have the same widths as in DOC10, so that the values of both tables compare
  // equal.
  return data::createScratchTable(bases, data::kTavTerminal, u("DOC10a"),
                                  {FieldDef::C(u("NOMCICLO"), 30), FieldDef::C(u("NIVELGRADO"), 6),
                                   FieldDef::C(u("NIVGRACUR"), 9), FieldDef::C(u("GRADO"), 1)},
                                  {Indice(u("NIVGRACUR")), Indice(u("NIVELGRADO"))});
}

// ---- page 2 ----

void CalculaPag2(ContextoDoc& doc, const ModalidadesBach& bach) {
  // Works in three passes: the pupils make the rows and the distinct groups, the groups are then
  // counted into their rows, and finally both maps are written out.
  ui::HourglassCursor reloj;
  const data::Databases& bases = doc.Principal.Bases;
  const QString rutaDoc2 = CrearTablaDoc2(bases);
  const QString rutaAux = CrearTablaDoc2Aux(bases);
  const Turnos turnos(doc.Ajustes);

  std::map<QString, FilaDoc2> filas;    // by NIVMODCUR
  std::map<QString, GrupoDoc2> grupos;  // by TNModCG
  int sinTurno = 0;
  QStringList turnosSinContar;
  auto alumnos = data::openTable(doc.Principal.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                 QStringLiteral("NIVEL"));
  for (alumnos->first(); !alumnos->eof(); alumnos->next()) {
    const QString nivel = data::text(*alumnos, QStringLiteral("NIVEL")),
                  curso = data::text(*alumnos, QStringLiteral("CURSO")),
                  turno = data::text(*alumnos, QStringLiteral("TURNO")),
                  grupo = data::text(*alumnos, QStringLiteral("GRUPO"));
    // The level alone decides this, so a pupil of such a level in another course, or with an
    // unlisted option, is still Bachillerato, though without a letter.
    const bool esBach = Aparece(nivel, bach.BachCS) || Aparece(nivel, bach.BachCN) ||
                        Aparece(nivel, bach.BachTE) || Aparece(nivel, bach.BachAR);
    const QChar letra =
        esBach ? LetraModalidad(bach, nivel, curso, data::text(*alumnos, QStringLiteral("OPCION")))
               : QChar();
    const QString textoLetra = letra.isNull() ? QString() : QString(letra);
    // Level "BAC", letter H and course "1" give "BACH1"; shift "D" and group "A" turn it into the
    // group key "DBACH1A".
    const QString claveFila = nivel + textoLetra + curso;
    const QString claveGrupo = turno + claveFila + grupo;
    if (!grupos.count(claveGrupo))
      grupos[claveGrupo] = {NombreModalidad(letra), nivel + curso, claveFila, turno, grupo};
    auto it = filas.find(claveFila);
    if (it == filas.end())
      it = filas.emplace(claveFila, FilaDoc2{nivel, curso, nivel + curso, letra, esBach}).first;
    const std::optional<int> t = turnos.De(turno);
    if (!t) {
      // His row and his group are already in the maps, so he still gives his level a row and his
      // group counts in GRUPOS; only the numbers of pupils leave him out.
      ++sinTurno;
      if (!turnosSinContar.contains(Comillas(turno))) turnosSinContar << Comillas(turno);
      continue;
    }
    // Anything other than "H", a blank included, goes to the women, so the two figures always add
    // up to the pupils counted.
    if (data::text(*alumnos, QStringLiteral("SEXO")) == QLatin1String("H"))
      ++it->second.hombres[*t];
    else
      ++it->second.mujeres[*t];
  }

  for (const GrupoDoc2& g : grupos | std::views::values) {
    // `at` finds the row because the loop above enters a pupil's row in the same turn as his
    // group.
    FilaDoc2& f = filas.at(g.nmodc);
    ++f.gruposTotal;
    if (const std::optional<int> t = turnos.De(g.turno)) ++f.grupos[*t];
  }

  auto niveles = data::openTable(doc.Principal.Bases, data::kTavDatos, QStringLiteral("NIVELES"),
                                 QStringLiteral("NIVELES"));
  {
    Escritor tabla(rutaDoc2);
    const char* const prefijos[] = {"D", "V", "N", "T"};
    for (const auto& [clave, f] : filas) {
      dbf::Record r = tabla.Nueva();
      r.setValue(QStringLiteral("NIVEL"), f.nivel);
      r.setValue(QStringLiteral("CURSO"), f.curso);
      r.setValue(QStringLiteral("NIVCUR"), f.nivcur);
      r.setValue(QStringLiteral("NIVMODCUR"), clave);
      r.setValue(QStringLiteral("BACHILLER"), f.bachiller);
      r.setValue(QStringLiteral("MOD"), NombreModalidad(f.letra));
      // Stays empty for a level outside Bachillerato or a pupil without a modality, and then the
      // level's own description is used.
      QString descripcion;
      for (const Modalidad& m : kModalidades)
        if (f.bachiller && m.letra == f.letra) descripcion = u(m.rotulo);
      if (descripcion.isEmpty()) descripcion = DescripcionNivel(*niveles, f.nivel);
      r.setValue(QStringLiteral("DESCRIPC"), descripcion);
      int hombres = 0, mujeres = 0;
      for (int t = 0; t < 4; ++t) {
        const QString p = u(prefijos[t]);
        r.setValue(p + u("HOMBRES"), f.hombres[t]);
        r.setValue(p + u("MUJERES"), f.mujeres[t]);
        r.setValue(p + u("TOTAL"), f.hombres[t] + f.mujeres[t]);
        r.setValue(p + u("GRUPOS"), f.grupos[t]);
        // The row's totals are the sum of the four shifts, so a pupil of an unrecognised shift is
        // missing from them too.
        hombres += f.hombres[t];
        mujeres += f.mujeres[t];
      }
      r.setValue(QStringLiteral("HOMBRES"), hombres);
      r.setValue(QStringLiteral("MUJERES"), mujeres);
      r.setValue(QStringLiteral("TOTAL"), hombres + mujeres);
      r.setValue(QStringLiteral("GRUPOS"), f.gruposTotal);
      tabla.Anade(r);
    }
  }
  {
    Escritor tabla(rutaAux);
    for (const auto& [clave, g] : grupos) {
      dbf::Record r = tabla.Nueva();
      r.setValue(QStringLiteral("TNModCG"), clave);
      r.setValue(QStringLiteral("MOD"), g.mod);
      r.setValue(QStringLiteral("NC"), g.nc);
      r.setValue(QStringLiteral("NModC"), g.nmodc);
      r.setValue(QStringLiteral("TURNO"), g.turno);
      r.setValue(QStringLiteral("GRUPO"), g.grupo);
      tabla.Anade(r);
    }
  }

  // Everything to tell the user is joined into one message, shown when the tables are already
  // written.
  QStringList avisos = turnos.Repetidos();
  if (sinTurno > 0)
    avisos << u("%1 alumno(s) no se cuentan en ningún turno: su turno (%2) no es ninguno de los "
                "definidos en el D.O.C. (Diurno, Vespertino, Nocturno, Distancia).")
                  .arg(sinTurno)
                  .arg(turnosSinContar.join(u(", ")));
  if (!avisos.isEmpty()) Avisa(avisos.join(u("\r\n")));
}

// ---- pages 3 to 8 ----

void CalculaPag3(ContextoDoc& doc, const QStringList& niveles) {
  ui::HourglassCursor reloj;
  CuentaAsignaturas cuenta(doc);
  int alumnos = 0;
  for (const QString& n : niveles) {
    const QString nivel = common::Clipper::AllTrim(n);
    // Each level should come once in the list: a repeated one would be walked again and its pupils
    // counted twice.
    alumnos += cuenta.Cuenta(
        nivel,
        [&](const TableDataset& a) -> std::optional<Columna> {
          const QString curso = data::text(a, QStringLiteral("CURSO"));
          const std::optional<int> c = ColumnaDeCurso(curso, 4);
          if (!c) return std::nullopt;
          // The column comes from the first character of the course, but the plan key takes the
          // course whole: "1A" goes to column 0 with the plan of level + "1A".
          return Columna{*c, nivel + curso};
        },
        {}, false);
  }
  if (alumnos == 0) Avisa(u("No hay alumnos de ESO"));
  EscribeAsignaturas(doc, 3, cuenta.Filas, alumnos == 0);
}

void CalculaPag4a7(ContextoDoc& doc, int pagina, const QStringList& niveles,
                   const QStringList& opciones1, const QStringList& opciones2) {
  static const char* const kMensajes[] = {
      "No hay alumnos de Bachillerato. Modalidad de Humanidades y CC.SS.",
      "No hay alumnos de Bachillerato. Modalidad de CC.NN. y la Salud",
      "No hay alumnos de Bachillerato. Modalidad de Tecnología",
      "No hay alumnos de Bachillerato. Modalidad Artes"};
  ui::HourglassCursor reloj;
  // Drops blank entries, so that a list of nothing but blanks counts as empty. That matters below,
  // where an empty list means something different from one that matches nobody.
  auto limpia = [](const QStringList& l) {
    QStringList out;
    for (const QString& s : l)
      if (!common::Clipper::AllTrim(s).isEmpty()) out << common::Clipper::AllTrim(s);
    return out;
  };
  const QStringList opc1 = limpia(opciones1), opc2 = limpia(opciones2);
  CuentaAsignaturas cuenta(doc);
  int alumnos = 0;
  // With no options for either course the modality is not defined: no pupil is read, and the page
  // ends with its message and a blank row.
  if (!opc1.isEmpty() || !opc2.isEmpty()) {
    for (const QString& n : niveles) {
      const QString nivel = common::Clipper::AllTrim(n);
      alumnos += cuenta.Cuenta(
          nivel,
          [&](const TableDataset& a) -> std::optional<Columna> {
            const std::optional<int> c = ColumnaDeCurso(data::text(a, QStringLiteral("CURSO")), 2);
            if (!c) return std::nullopt;
            // Unlike page 3, the key uses the column's number: course "1A" looks up the plan of
            // level + "1".
            return Columna{*c, nivel + QString::number(*c + 1)};
          },
          [&](const TableDataset& a, const std::optional<Columna>& c) {
            // A pupil outside courses 1 and 2 has no option list to be checked against; he is let
            // through, but only makes rows and adds no count.
            if (!c) return true;
            const QStringList& lista = c->indice == 0 ? opc1 : opc2;
            // When only one course has options, the other is not filtered and all its pupils
            // count. Otherwise the option must equal a whole entry, in upper or lower case.
            return lista.isEmpty() ||
                   lista.contains(data::text(a, QStringLiteral("OPCION")), Qt::CaseInsensitive);
          },
          true);
    }
  }
  // The range test keeps the index within the four messages, which follow the page order from 4 to
  // 7.
  if (alumnos == 0 && pagina >= 4 && pagina <= 7) Avisa(u(kMensajes[pagina - 4]));
  EscribeAsignaturas(doc, pagina, cuenta.Filas, alumnos == 0);
}

void CalculaPag8(ContextoDoc& doc, const QString& bup, const QString& cou) {
  ui::HourglassCursor reloj;
  const QString nivelBup = common::Clipper::AllTrim(bup), nivelCou = common::Clipper::AllTrim(cou);
  CuentaAsignaturas cuenta(doc);
  // BUP's three courses fill the first three columns, each with its own course's plan.
  int alumnos = cuenta.Cuenta(
      nivelBup,
      [&](const TableDataset& a) -> std::optional<Columna> {
        const QString curso = data::text(a, QStringLiteral("CURSO"));
        const std::optional<int> c = ColumnaDeCurso(curso, 3);
        if (!c) return std::nullopt;
        return Columna{*c, nivelBup + curso};
      },
      {}, true);
  // Adds to the rows BUP has made: a subject code present in both levels in one shift shares a
  // single row, with COU in the fourth column.
  alumnos += cuenta.Cuenta(
      nivelCou,
      [&](const TableDataset&) -> std::optional<Columna> {
        // COU is a single course, so the pupil's CURSO is not read and the plan is always that of
        // course 1.
        return Columna{3, nivelCou + u("1")};
      },
      {}, true);
  if (alumnos == 0) Avisa(u("No hay alumnos de BUP ni de COU"));
  EscribeAsignaturas(doc, 8, cuenta.Filas, false);
}

// ---- page 9 ----

void CalculaPag9(ContextoDoc& doc, const QStringList& medios, const QStringList& superiores) {
  ui::HourglassCursor reloj;
  const data::Databases& bases = doc.Principal.Bases;
  const std::vector<Ciclo> ciclos = TablaCiclos(medios, superiores);
  const QString rutaDoc9a = CrearTablaDoc9a(bases);
  const QString rutaAux = CrearTablaDoc9Aux(bases);
  // Created here too, so that a build that finds no pupils never prints an earlier build's row.
  const QString rutaDoc9 = CrearTablaDoc9(bases);
  const QString diurno = common::Clipper::AllTrim(doc.Ajustes.Diurno);

  std::map<QString, FilaDoc9a> filas;                     // by NIVCUR
  std::map<QString, std::pair<QString, QString>> grupos;  // TNCG -> NC, TURNO+GRUPO
  std::map<QString, int> gruposDe;                        // NC -> groups of every shift
  auto alumnos = data::openTable(doc.Principal.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                 QStringLiteral("NIVEL"));
  for (alumnos->first(); !alumnos->eof(); alumnos->next()) {
    const QString nivel = data::text(*alumnos, QStringLiteral("NIVEL"));
    // Only levels in the cycle lists go on, which is why the writing loop can look up a row's
    // cycle without testing for null.
    if (nivel.isEmpty() || !CicloDe(ciclos, nivel)) continue;
    const QString curso = data::text(*alumnos, QStringLiteral("CURSO")),
                  turno = data::text(*alumnos, QStringLiteral("TURNO"));
    const QString nivcur = nivel + curso;
    const QString tncg = turno + nivcur + data::text(*alumnos, QStringLiteral("GRUPO"));
    if (!grupos.count(tncg)) {
      grupos[tncg] = {nivcur, turno};
      // Reached once for each distinct shift, level, course and group, so it counts groups and not
      // pupils.
      ++gruposDe[nivcur];
    }
    // try_emplace leaves an existing row and its counts untouched. The row is made before the
    // shift is tested, so a course with evening pupils only still appears, with zeros.
    FilaDoc9a& f = filas.try_emplace(nivcur, FilaDoc9a{nivel, curso}).first->second;
    // The page counts the day shift only; other shifts give their rows and groups.
    if (diurno.isEmpty() || turno != diurno) continue;
    if (data::text(*alumnos, QStringLiteral("SEXO")) == QLatin1String("H"))
      ++f.hombres;
    else
      ++f.mujeres;
  }

  {
    Escritor tabla(rutaAux);
    for (const auto& [tncg, g] : grupos) {
      dbf::Record r = tabla.Nueva();
      r.setValue(QStringLiteral("TNCG"), tncg);
      r.setValue(QStringLiteral("NC"), g.first);
      r.setValue(QStringLiteral("TURNO"), g.second);
      // Gets the group back by skipping the shift and the level with course: in "DCM11A", with
      // shift "D" and "CM11", it starts at position 5 and gives "A".
      r.setValue(QStringLiteral("GRUPO"), tncg.mid(g.first.size() + g.second.size()));
      tabla.Anade(r);
    }
  }

  auto niveles = data::openTable(doc.Principal.Bases, data::kTavDatos, QStringLiteral("NIVELES"),
                                 QStringLiteral("NIVELES"));
  QStringList fueraDeHueco, fueraDeCurso;
  {
    Escritor tabla9a(rutaDoc9a);
    Escritor tabla9(rutaDoc9);
    // Filled bit by bit as the cycles are gone through and added once, after the loop.
    dbf::Record fila9 = tabla9.Nueva();
    // A total not touched yet reads as 0, because operator[] creates missing entries with that
    // value.
    std::map<QString, int> totales;  // fields of slot 7
    for (auto& [nivcur, f] : filas) {
      f.grupos = gruposDe[nivcur];
      const QString descripcion = DescripcionNivel(*niveles, f.nivel);
      dbf::Record r = tabla9a.Nueva();
      r.setValue(QStringLiteral("NIVEL"), f.nivel);
      r.setValue(QStringLiteral("DESCRIPC"), descripcion);
      r.setValue(QStringLiteral("CURSO"), f.curso);
      r.setValue(QStringLiteral("NIVCUR"), nivcur);
      r.setValue(QStringLiteral("DHOMBRES"), f.hombres);
      r.setValue(QStringLiteral("DMUJERES"), f.mujeres);
      r.setValue(QStringLiteral("DTOTAL"), f.hombres + f.mujeres);
      r.setValue(QStringLiteral("DGRUPOS"), f.grupos);
      r.setValue(QStringLiteral("HOMBRES"), f.hombres);
      r.setValue(QStringLiteral("MUJERES"), f.mujeres);
      r.setValue(QStringLiteral("TOTAL"), f.hombres + f.mujeres);
      r.setValue(QStringLiteral("GRUPOS"), f.grupos);
      tabla9a.Anade(r);

      // The single row of DOC9 has six slots per grade and the courses 1 and 2: what does not
      // fit is left out and named to the user.
      const Ciclo* ciclo = CicloDe(ciclos, f.nivel);
      const QString c = common::Clipper::AllTrim(f.curso);
      if (ciclo->hueco > kHuecosCiclo) {
        // A level comes back here for each of its courses, so it is named once; in the course list
        // below every level and course is a different row and needs no such test.
        if (!fueraDeHueco.contains(f.nivel)) fueraDeHueco << f.nivel;
        continue;
      }
      if (c != QLatin1String("1") && c != QLatin1String("2")) {
        fueraDeCurso << f.nivel + u(" ") + u("curso ") + Comillas(c);
        continue;
      }
      const QString g(ciclo->grado);
      const QString hueco = g + QString::number(ciclo->hueco);
      const QString total = g + QString::number(kHuecosCiclo + 1);
      // Both courses of a cycle share the slot, so its name and code are simply written again for
      // the second.
      fila9.setValue(u("NOMC") + hueco, descripcion);
      fila9.setValue(u("CODC") + hueco, f.nivel);
      const std::pair<const char*, int> cuentas[] = {
          {"H", f.hombres}, {"M", f.mujeres}, {"G", f.grupos}};
      for (const auto& [letra, valor] : cuentas) {
        // For the men of course 1 in middle slot 3 this makes "H1C", stored in H1CM3 and added to
        // H1CM7.
        const QString campo = u(letra) + c + u("C");
        fila9.setValue(campo + hueco, valor);
        // Rows skipped above never get here, so slot 7 is the sum of the slots on the page and not
        // of all the cycle pupils.
        totales[campo + total] += valor;
      }
    }
    // Without cycle pupils the row stays blank: the page prints its form empty.
    if (!filas.empty())
      for (const char* g : {"M", "S"})
        for (const char* campo : {"H1C", "M1C", "G1C", "H2C", "M2C", "G2C"}) {
          // All twelve totals are written, with 0 for a grade or course that has no pupils.
          const QString nombre = u(campo) + u(g) + QString::number(kHuecosCiclo + 1);
          fila9.setValue(nombre, totales[nombre]);
        }
    tabla9.Anade(fila9);
  }

  QStringList avisos;
  if (diurno.isEmpty() && !filas.empty())
    avisos << u("No está definido el turno Diurno en el D.O.C.: no se cuenta ningún alumno.");
  if (!fueraDeHueco.isEmpty())
    avisos << u("La página tiene sitio para %1 ciclos de cada grado; no se imprimen: %2.")
                  .arg(kHuecosCiclo)
                  .arg(fueraDeHueco.join(u(", ")));
  if (!fueraDeCurso.isEmpty())
    avisos << u("La página solo tiene los cursos 1 y 2; no se imprimen: %1.")
                  .arg(fueraDeCurso.join(u(", ")));
  if (!avisos.isEmpty()) Avisa(avisos.join(u("\r\n")));
}

// ---- page 10 ----

void CalculaPag10(ContextoDoc& doc, const QStringList& medios, const QStringList& superiores) {
  ui::HourglassCursor reloj;
  const std::vector<Ciclo> ciclos = TablaCiclos(medios, superiores);
  auto niveles = data::openTable(doc.Principal.Bases, data::kTavDatos, QStringLiteral("NIVELES"),
                                 QStringLiteral("NIVELES"));
  {
    Escritor tabla(CrearTablaDoc10a(doc.Principal.Bases));
    for (const Ciclo& c : ciclos) {
      // Looked up directly and not through DescripcionNivel, so that a cycle missing from NIVELES
      // is named by its code and not by "?".
      const QVariant d =
          niveles->lookup(QStringLiteral("NIVELES"), c.nivel, QStringLiteral("DESCRIPCIO"));
      dbf::Record r = tabla.Nueva();
      r.setValue(QStringLiteral("NOMCICLO"),
                 d.isNull() ? c.nivel : common::Clipper::AllTrim(d.toString()));
      r.setValue(QStringLiteral("NIVELGRADO"), c.nivel + c.grado);
      r.setValue(QStringLiteral("GRADO"), QString(c.grado));
      tabla.Anade(r);
    }
  }
  // One counter for all the cycles, which adds middle and higher grades to the same set of rows.
  CuentaAsignaturas cuenta(doc);
  for (const Ciclo& ciclo : ciclos) {
    cuenta.Cuenta(
        ciclo.nivel,
        [&](const TableDataset& a) -> std::optional<Columna> {
          const std::optional<int> c = ColumnaDeCurso(data::text(a, QStringLiteral("CURSO")), 2);
          if (!c) return std::nullopt;
          return Columna{*c, ciclo.nivel + QString::number(*c + 1)};
        },
        {}, true,
        [&](FilaAsignatura& f, const TableDataset& a) {
          // The same first character that chooses the column, so the course in the row's keys
          // agrees with it.
          f.curso = data::text(a, QStringLiteral("CURSO")).left(1);
          f.nivel = ciclo.nivel;
          f.grado = QString(ciclo.grado);
        });
  }
  EscribeAsignaturas(doc, 10, cuenta.Filas, false);
  // Tests the rows and not the number of pupils, so the message also comes when there are cycle
  // pupils but none has a subject.
  if (cuenta.Filas.empty()) Avisa(u("No hay alumnos de Ciclos Formativos"));
}

}  // namespace tav::orgdoc
