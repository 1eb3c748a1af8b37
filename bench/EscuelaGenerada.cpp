/*
 * Writes a made-up school as DBF tables and supplies the reads and timings to measure on such
 * data. escribirEscuela empties the folder, then sends its rows through Carpeta::fila, which
 * creates and opens a table the first time its name is used. Staff and grade scales go first, then
 * courses, groups and pupils, because the pupils' grades are picked from the scales. Chance
 * decisions come from azar, keyed by the pupil's running number, so the same options give the same
 * school again. Instalacion sets up a context on temporary folders, and leerAlumnosYNotas reads
 * through such a context.
 */
#include "EscuelaGenerada.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>

#include "BenchFigures.h"
#include "common/ClavesAlumno.h"
#include "common/Clipper.h"
#include "common/TableSchema.h"
#include "data/TableDataset.h"
#include "dbf/Cursor.h"
#include "dbf/Table.h"

namespace tav::bench {

using common::Clipper::PadR;

// ---- timing ----

Cifras cifras(std::vector<double> ms) {
  // spread sorts the vector it receives, so the runs are moved in rather than copied. With no runs
  // all three figures are 0.
  const Spread s = spread(std::move(ms));
  return {s.min, s.median, s.max};
}

double mide(const std::function<void()>& paso) { return timeMs(paso); }

// With objetivo at 0 or below, printLine leaves out the verdict on the target.
void informa(const QString& que, const std::vector<double>& ms, double objetivo, int ancho) {
  printLine(qPrintable(que), ms, objetivo, ancho);
}

// ---- writing a folder ----

Carpeta::Carpeta(QString ruta, bool puesto) : ruta_(std::move(ruta)), puesto_(puesto) {}
Carpeta::~Carpeta() = default;

// The map entry starts out null, which is how the first use of a name is recognised; later calls
// return the table already open. The result of findTable is dereferenced at once, so the name must
// exist in the schemas for this kind of folder. The reference must not be used after cerrar.
tav::dbf::Table& Carpeta::tabla(const char* nombre) {
  static const auto esquemas = common::loadTableSchemas();
  auto& t = abiertas_[QString::fromLatin1(nombre)];
  if (!t) {
    const QString ruta = QDir(ruta_).filePath(QString::fromLatin1(nombre) + ".DBF");
    const auto tipo = puesto_ ? common::FolderKind::Workstation : common::FolderKind::Data;
    tav::dbf::Table::create(ruta,
                            common::findTable(esquemas, QString::fromLatin1(nombre), tipo)->def);
    // Exclusive access lasts as long as the entry stays in abiertas_, so a reader should open the
    // file only after cerrar or the end of the Carpeta.
    t = tav::dbf::Table::open(ruta, {.mode = tav::dbf::OpenMode::Exclusive});
  }
  return *t;
}

// The callback runs after the listed values are set and before the row is appended, so it can work
// out further fields from them. Fields named by neither keep what blank gave them.
void Carpeta::fila(const char* nombre, Valores valores,
                   const std::function<void(tav::dbf::Record&)>& completa) {
  tav::dbf::Table& t = tabla(nombre);
  auto r = t.blank();
  for (const auto& [campo, valor] : valores) r.setValue(QString::fromLatin1(campo), valor);
  if (completa) completa(r);
  t.append(r);
}

// Dropping the entries also makes tabla forget the names: asking for one again goes through
// Table::create once more, so call this when the writing is done.
void Carpeta::cerrar() { abiertas_.clear(); }

// Takes indexes and memo files along with the tables, so that none is left beside a newly created
// table of the same name. Subfolders and files of other types stay.
void vaciarCarpeta(const QString& ruta) {
  for (const QString& f : QDir(ruta).entryList({"*.DBF", "*.MDX", "*.DBT"}, QDir::Files))
    QFile::remove(QDir(ruta).filePath(f));
}

// Visits the rows through a cursor instead of asking the table for a count, so the time includes
// fetching each record. Rows marked as deleted are visited but not counted.
long leerFilas(const QString& carpeta, const QStringList& tablas) {
  long filas = 0;
  for (const QString& t : tablas) {
    auto tabla =
        tav::dbf::Table::open(QDir(carpeta).filePath(t + ".DBF"), {tav::dbf::OpenMode::ReadOnly});
    tav::dbf::Cursor c(*tabla);
    for (c.first(); !c.eof() && c.recno() != 0; c.next()) filas += c.record().isDeleted() ? 0 : 1;
  }
  return filas;
}

// Walks the pupils in the order of the NIVEL tag and looks up each one's grades for one evaluation
// by key. The result counts grade rows, not pupils.
long leerAlumnosYNotas(const common::ContextoPrincipal& p, const QString& claveEval) {
  auto abre = [&](const char* tabla, const char* tag) {
    return std::unique_ptr<data::TableDataset>(
        data::TableDataset::openOn(&p.Bases, nullptr, data::kTavDatos, QString::fromLatin1(tabla),
                                   QString::fromLatin1(tag), {.readOnly = true}));
  };
  auto alumnos = abre("ALUMNOS", "NIVEL");
  auto notas = abre("ALUMNOT", "EXPEDEVAL");
  long filas = 0;
  for (alumnos->first(); !alumnos->eof() && !alumnos->isEmpty(); alumnos->next()) {
    // EXPEDEVAL is the pupil's number padded to six places plus the evaluation key, as
    // escribirEscuela writes it: 10001 and 1 give "10001 1", with the padding between them. Both
    // sides of the comparison are trimmed, so trailing blanks don't matter.
    const QString clave = (PadR(alumnos->field("EXPED")->asString(), 6) + claveEval).trimmed();
    // The search may stop on another pupil's row, so the key is compared before counting. The same
    // test ends the run of equal keys; a pupil without grades adds nothing.
    for (notas->findNearest(clave);
         !notas->eof() && notas->field("EXPEDEVAL")->asString().trimmed() == clave; notas->next())
      ++filas;
  }
  return filas;
}

// ---- a temporary installation ----

Instalacion::Instalacion(const QString& datos) : p(tav::core::InstallRoot(dir.path())) {
  p.PathPrograma = p.Raiz.programFolder() + QLatin1Char('/');
  p.PathTerminal = p.Raiz.hostPath("C:\\TAV32P", tav::core::InstallRoot::Parents::Create);
  p.PathDatos = p.Raiz.hostPath(datos, tav::core::InstallRoot::Parents::Create);
  for (const QString& d : {p.PathPrograma, p.PathTerminal, p.PathDatos}) QDir().mkpath(d);
  p.ApuntarBases();
}

// ---- the statistics school ----

namespace {

// A fixed number from 0 to 99 for a few numbers, the same on every machine.
int azar(std::initializer_list<int> valores) {
  quint32 h = 2166136261u;
  for (int v : valores) h = (h ^ quint32(v)) * 16777619u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return int(h % 100u);
}

struct Curso {
  const char* nivel;
  int numero;
};
// Order matters: the position sets the year of birth, and the entry before a course is taken as
// the previous course of the same level. Each level must therefore be contiguous and start at 1.
constexpr Curso kCursos[] = {{"ESO", 1}, {"ESO", 2},  {"ESO", 3},
                             {"ESO", 4}, {"BACH", 1}, {"BACH", 2}};

struct Asignatura {
  const char *cod, *nombre, *dpto;
};
// Both lists must have this length, and the last entry is the one without grades. The first four
// must be graded subjects, since pending subjects are picked from them.
constexpr int kAsignaturas = 9;
constexpr Asignatura kAsigEso[kAsignaturas] = {{"LEN", "LENGUA CASTELLANA Y LITERATURA", "LEN"},
                                               {"MAT", "MATEMÁTICAS", "MAT"},
                                               {"ING", "LENGUA EXTRANJERA: INGLÉS", "ING"},
                                               {"GEH", "GEOGRAFÍA E HISTORIA", "GEH"},
                                               {"BYG", "BIOLOGÍA Y GEOLOGÍA", "BYG"},
                                               {"FYQ", "FÍSICA Y QUÍMICA", "FYQ"},
                                               {"EF", "EDUCACIÓN FÍSICA", "EF"},
                                               {"MUS", "MÚSICA", "MUS"},
                                               {"TUT", "TUTORÍA", "OR"}};
constexpr Asignatura kAsigBach[kAsignaturas] = {{"LEN", "LENGUA CASTELLANA Y LITERATURA", "LEN"},
                                                {"MAT", "MATEMÁTICAS", "MAT"},
                                                {"ING", "LENGUA EXTRANJERA: INGLÉS", "ING"},
                                                {"HIS", "HISTORIA DE ESPAÑA", "GEH"},
                                                {"FIL", "FILOSOFÍA", "FIL"},
                                                {"FYQ", "FÍSICA Y QUÍMICA", "FYQ"},
                                                {"ECO", "ECONOMÍA", "ECO"},
                                                {"EF", "EDUCACIÓN FÍSICA", "EF"},
                                                {"TUT", "TUTORÍA", "OR"}};
// Any level other than ESO gets the BACH list.
const Asignatura* asignaturas(const Curso& c) {
  return QLatin1String(c.nivel) == QLatin1String("ESO") ? kAsigEso : kAsigBach;
}

struct Departamento {
  const char *codigo, *nombre;
  int profesores;
};
// Each dpto used by a subject needs an entry here with at least one teacher: the group assignment
// takes a remainder by the number of teachers, which must not be 0.
constexpr Departamento kDepartamentos[] = {{"LEN", "LENGUA CASTELLANA", 6},
                                           {"MAT", "MATEMÁTICAS", 6},
                                           {"ING", "INGLÉS", 6},
                                           {"GEH", "GEOGRAFÍA E HISTORIA", 5},
                                           {"BYG", "BIOLOGÍA", 3},
                                           {"FYQ", "FÍSICA Y QUÍMICA", 4},
                                           {"EF", "EDUCACIÓN FÍSICA", 4},
                                           {"MUS", "MÚSICA", 2},
                                           {"FIL", "FILOSOFÍA", 2},
                                           {"ECO", "ECONOMÍA", 2},
                                           {"OR", "ORIENTACIÓN", 4}};

// fecha receives the year in which the course starts: for 2024 the first evaluation falls on 18
// December 2024 and the second on 24 March 2025.
struct Evaluacion {
  const char *clave, *descripcion, *tipo;
  QDate (*fecha)(int ano);
};
const Evaluacion kEvaluaciones[] = {
    {"1", "PRIMERA EVALUACIÓN", "", [](int a) { return QDate(a, 12, 18); }},
    {"2", "SEGUNDA EVALUACIÓN", "", [](int a) { return QDate(a + 1, 3, 24); }},
    {"3", "TERCERA EVALUACIÓN", "", [](int a) { return QDate(a + 1, 6, 10); }},
    {"F", "FINAL ORDINARIA", "O", [](int a) { return QDate(a + 1, 6, 18); }},
    {"E", "FINAL EXTRAORDINARIA", "E", [](int a) { return QDate(a + 1, 6, 26); }}};
// The entry just before this index is the ordinary final. It has to come before "E", which reads
// the failures that the final recorded.
constexpr int kOrdinarias = 4;  // the first four; "E" is the extraordinary one

const char* const kColegios[] = {"CEIP SAN ISIDRO",        "CEIP RAMIRO DE MAEZTU",
                                 "CEIP PADRE POVEDA",      "COLEGIO SAGRADO CORAZÓN",
                                 "IES LOPE DE VEGA",       "IES SAN ISIDRO",
                                 "COLEGIO NUESTRA SEÑORA", "IES CALDERÓN DE LA BARCA"};
constexpr int kPrimarias = 4;  // the first ones send pupils to the first course of ESO

// The code that picks names uses the literal sizes 15 and 6, so a change in the length of these
// lists must be made there too.
const char* const kApellidos[] = {"GARCÍA",  "LÓPEZ",  "MARTÍN",  "SÁNCHEZ", "PÉREZ",
                                  "GÓMEZ",   "RUIZ",   "DÍAZ",    "MORENO",  "MUÑOZ",
                                  "ÁLVAREZ", "ROMERO", "NAVARRO", "TORRES",  "DOMÍNGUEZ"};
const char* const kNombresH[] = {"HUGO", "MARTÍN", "LUCAS", "DANIEL", "PABLO", "ÁLEX"};
const char* const kNombresM[] = {"LUCÍA", "SOFÍA", "MARTINA", "MARÍA", "PAULA", "JULIA"};

struct Escala {
  QStringList suspensos, aprobados;
};
// Type-1 scales: code, abbreviation, description, pass flag, value.
struct CodigoNota {
  // Every clave is a single character, which is why ten is stored as X and only its abbreviation
  // reads 10.
  const char *clave, *abrev, *descripcion;
  bool aprobada;
  double valor;
};
constexpr CodigoNota kNotasEso[] = {{"I", "IN", "INSUFICIENTE", false, 3},
                                    {"S", "SU", "SUFICIENTE", true, 5},
                                    {"B", "BI", "BIEN", true, 6},
                                    {"N", "NT", "NOTABLE", true, 7.5},
                                    {"O", "SB", "SOBRESALIENTE", true, 9.5},
                                    {"P", "NP", "NO PRESENTADO", false, 0}};
constexpr CodigoNota kNotasBach[] = {
    {"0", "0", "CERO", false, 0}, {"1", "1", "UNO", false, 1},    {"2", "2", "DOS", false, 2},
    {"3", "3", "TRES", false, 3}, {"4", "4", "CUATRO", false, 4}, {"5", "5", "CINCO", true, 5},
    {"6", "6", "SEIS", true, 6},  {"7", "7", "SIETE", true, 7},   {"8", "8", "OCHO", true, 8},
    {"9", "9", "NUEVE", true, 9}, {"X", "10", "DIEZ", true, 10}};

// Writes the scale and also sorts its codes into passes and failures, in table order, for the
// pupils' grades to draw on. It appends to escala, so it should run once per level and before that
// level's pupils. For ESO and code B the full key is ESO1B.
void escribirEscala(Carpeta& c, const char* nivel, const CodigoNota* codigos, int n,
                    Escala& escala) {
  for (int i = 0; i < n; ++i) {
    const CodigoNota& k = codigos[i];
    const QString nivtip = QString::fromLatin1(nivel) + "1";
    c.fila("NOTAS", {{"CLAVE", k.clave},
                     {"ABREVNOTA", k.abrev},
                     {"DESCRIPCIO", k.descripcion},
                     {"APROBADA", k.aprobada},
                     {"VALOR", k.valor},
                     {"NIVEL", nivel},
                     {"TIPO", "1"},
                     {"NIVTIP", nivtip},
                     {"NIVTIPCLAV", nivtip + k.clave}});
    (k.aprobada ? escala.aprobados : escala.suspensos) << QString::fromLatin1(k.clave);
  }
}

// How many subjects the pupil fails in the final evaluation: none for two in five, then fewer
// and fewer pupils with 1, 2, 3, 4, 5 and 7.
int suspensosFinales(int alumno) {
  // A roll of 85 gets past 40, 58, 70 and 80 but not 87, giving 4 failures. From 93 up all six
  // limits are passed and the result jumps to 7, still within the eight graded subjects.
  const int r = azar({alumno, 1});
  const int limites[] = {40, 58, 70, 80, 87, 93};
  int n = 0;
  while (n < 6 && r >= limites[n]) ++n;
  return n == 6 ? 7 : n;
}

}  // namespace

// The tables stay open in c until the function returns, so the folder is ready for reading only
// afterwards. The counts in the result are of rows written.
EscuelaGenerada escribirEscuela(const QString& carpeta, const OpcionesEscuela& o) {
  vaciarCarpeta(carpeta);
  EscuelaGenerada r;
  Carpeta c(carpeta);
  c.fila("CENTRO", {{"NOMBRE", "IES GENERADO"}});
  // Asking for a table is enough to create it. ALUMASGP and ALUMNOTP may get rows further down,
  // but they must exist even when no pupil has pending subjects; the others stay empty.
  for (const char* t : {"OBSERVAC", "COMENTAR", "CONSEJO", "TEXTOS", "NOT_OUT", "NOT_OUT2",
                        "ALUMASGP", "ALUMNOTP", "DISCIPLI", "FALTASA"})
    c.tabla(t);
  for (const auto& [codigo, descripcion] : {std::pair{"D", "CON PENDIENTES"},
                                            {"G", "TITULA"},
                                            {"L", "IMPERAT. LEGAL"},
                                            {"N", "NO PROMOCIONA"},
                                            {"S", "PROMOCIONA"}})
    c.fila("PROMO", {{"CODIGO", codigo}, {"DESCRIPCIO", descripcion}});
  for (const char* col : kColegios)
    c.fila("COLEGIOS", {{"NOMBRE", col}, {"LOCALIDAD", "MADRID"}, {"PROVINCIA", "MADRID"}});

  // Departments, subjects and teachers.
  std::map<QString, QStringList> profesores;  // department: teacher codes
  int numProf = 0;
  for (const Departamento& d : kDepartamentos) {
    c.fila("DPTOS", {{"CODIGO", d.codigo}, {"DPTO", d.nombre}});
    for (int i = 0; i < d.profesores; ++i) {
      // The counter runs on across departments, so codes don't repeat: 001, 002 and so on.
      const QString clave = QStringLiteral("%1").arg(++numProf, 3, 10, QLatin1Char('0'));
      profesores[QString::fromLatin1(d.codigo)] << clave;
      // Names follow from the counter: teacher 1 takes surnames 1 and 7 and, being odd, the male
      // name 1, which gives LÓPEZ DÍAZ, MARTÍN. The first teacher of each department is marked in
      // JDEPARTAM.
      c.fila("PROFESOR",
             {{"CLAVE", clave},
              {"NOMBRE", QStringLiteral("%1 %2, %3")
                             .arg(kApellidos[numProf % 15], kApellidos[numProf * 7 % 15],
                                  (numProf % 2 ? kNombresH : kNombresM)[numProf % 6])},
              {"SEXO", numProf % 2 ? "H" : "M"},
              {"PROFACTUAL", true},
              {"DEPARTAMEN", d.codigo},
              {"JDEPARTAM", i == 0},
              {"ALTA_BAJA", "A"}});
    }
  }
  {
    QStringList vistas;
    for (const Curso& k : kCursos)
      for (int i = 0; i < kAsignaturas; ++i) {
        const Asignatura& a = asignaturas(k)[i];
        // Courses share codes such as LEN and MAT; without this check ASIGNOM would get a row for
        // each course. The first name met is the one kept.
        if (vistas.contains(a.cod)) continue;
        vistas << a.cod;
        c.fila("ASIGNOM", {{"COD", a.cod}, {"CODLARGO", a.cod}, {"ASIGNATURA", a.nombre}});
      }
  }

  Escala escalas[2];
  for (const char* nivel : {"ESO", "BACH"}) {
    r.niveles << nivel;
    c.fila("NIVELES", {{"NIVELES", nivel}});
    const bool eso = QLatin1String(nivel) == QLatin1String("ESO");
    if (eso)
      escribirEscala(c, nivel, kNotasEso, int(std::size(kNotasEso)), escalas[0]);
    else
      escribirEscala(c, nivel, kNotasBach, int(std::size(kNotasBach)), escalas[1]);
    for (const Evaluacion& e : kEvaluaciones) {
      // The level is padded to five places, so ESO and 1 give "ESO", two blanks and "1". EVALDATE
      // builds the same key.
      const QString nc = PadR(nivel, 5) + e.clave;
      c.fila("EVALUACI", {{"CLAVE", e.clave},
                          {"DESCRIPCIO", e.descripcion},
                          {"TIPO", e.tipo},
                          {"NIVEL", nivel},
                          {"NIVELCLAVE", nc}});
      // Both levels have the same evaluations, so the descriptions are collected from one of them
      // to avoid listing them twice.
      if (eso) r.evaluaciones << QString::fromUtf8(e.descripcion);
    }
  }

  // exped becomes the pupil's visible number, starting at 10001, while alumno starts at 0 and
  // feeds azar. Neither is reset between courses, so no two pupils share a number or a set of
  // rolls.
  int exped = 10000, alumno = 0;
  for (const Curso& k : kCursos) {
    const QString nivel = QString::fromLatin1(k.nivel), curso = QString::number(k.numero);
    const bool eso = nivel == QLatin1String("ESO");
    const Escala& escala = escalas[eso ? 0 : 1];
    const Asignatura* asigs = asignaturas(k);
    c.fila("NIVCUR",
           {{"NIVEL", nivel}, {"CURSO", curso}, {"NUMCUR", k.numero}, {"NIVCURSO", nivel + curso}});
    for (const Evaluacion& e : kEvaluaciones) {
      const QString nc = PadR(nivel, 5) + e.clave;
      c.fila("EVALDATE", {{"NIVEVAL", nc},
                          {"NIVEVALCUR", PadR(nc, 8) + curso},
                          {"CURSO", curso},
                          {"FECHA", e.fecha(o.ano)}});
    }
    const QStringList opciones = eso ? QStringList{"A"} : QStringList{"A", "B"};
    for (const QString& opc : opciones)
      c.fila("MODAL", {{"OPCION", opc},
                       {"CODIGO", eso ? "ESO" : (opc == "A" ? "BCT" : "BHCS")},
                       {"MODALIDAD", eso ? "EDUCACIÓN SECUNDARIA OBLIGATORIA"
                                         : (opc == "A" ? "CIENCIAS Y TECNOLOGÍA"
                                                       : "HUMANIDADES Y CIENCIAS SOCIALES")},
                       {"NIVEL", nivel},
                       {"CURSO", curso},
                       {"NIVCUR", nivel + curso},
                       {"NIVCUROPC", nivel + curso + opc}});
    for (int i = 0; i < kAsignaturas; ++i)
      c.fila("ASIGCUR", {{"CODASIG", asigs[i].cod},
                         {"AREA", asigs[i].cod},
                         {"COD_ACTA", asigs[i].cod},
                         {"COD_DPTO", asigs[i].dpto},
                         {"PUNTUA", i + 1 < kAsignaturas},
                         {"VER_ACTAS", true},
                         {"VER_BOLET", true},
                         {"HORAS", 3},
                         {"NIV_CUR", nivel + curso},
                         {"NIVCURASIG", nivel + curso + asigs[i].cod},
                         {"COD_NIVEL", nivel},
                         {"ID_CURSO", curso},
                         {"ORDEN", i + 1}});

    for (int g = 0; g < o.gruposPorCurso; ++g) {
      // Groups are lettered from A, so gruposPorCurso should not go above 26.
      const QString grupo = QString(QChar('A' + g));
      // One teacher of the subject's department per group, in turn.
      for (int i = 0; i < kAsignaturas; ++i) {
        const QStringList& dpto = profesores[QString::fromLatin1(asigs[i].dpto)];
        // Group A of the first ESO course takes index (0 + 1) % 6 = 1 in LEN, teacher 002. The
        // next group takes the next teacher and wraps round at the end of the department.
        c.fila("PROFASIG", {{"CLAVE", dpto.at((g + k.numero) % dpto.size())},
                            {"ASIGNATURA", asigs[i].cod},
                            {"TURNO", "D"},
                            {"NIVEL", nivel},
                            {"CURSO", curso},
                            {"GRUPO", grupo},
                            {"HORAS", 3}});
      }
      for (int n = 0; n < o.alumnosPorGrupo; ++n, ++alumno) {
        const QString e = QString::number(++exped);
        const bool mujer = azar({alumno, 2}) < 50;
        const bool repite = azar({alumno, 3}) < 8;
        const bool baja = azar({alumno, 4}) < 2;
        const bool primero = k.numero == 1;
        // First courses come from a school of origin; now and then a pupil arrives later.
        const bool deFuera = primero || azar({alumno, 5}) < 10;
        // A repeater in third who started in 2024 - 2 - 1 = 2021 and has an added delay of 1 gets
        // 2022. The delay is below the course number, so entry is never later than o.ano.
        const int anoIngreso = o.ano - (k.numero - 1) - (repite ? 1 : 0) +
                               (primero ? 0 : azar({alumno, 6}) % k.numero);
        const QString opcion = eso ? QStringLiteral("A") : opciones.at(alumno % 2);
        // Gives 5.00 to 9.95 in steps of 0.05. First courses leave the field empty.
        const double media = 5.0 + azar({alumno, 7}) / 20.0;
        // Birth dates spread by position in the group: for o.ano 2024, a non-repeater in BACH 1
        // (index 4) with n = 13 gets 14 February 2009. Days stop at 28, so each month is valid.
        // EscribeClavesAlumno runs once these fields are set.
        c.fila(
            "ALUMNOS",
            {{"EXPED", e},
             {"APELLIDO1", kApellidos[azar({alumno, 8}) % 15]},
             {"APELLIDO2", kApellidos[azar({alumno, 9}) % 15]},
             {"NOMBRE", (mujer ? kNombresM : kNombresH)[azar({alumno, 10}) % 6]},
             {"SEXO", mujer ? "M" : "H"},
             {"FENAC", QDate(o.ano - 11 - int(&k - kCursos) - (repite ? 1 : 0), 1 + n % 12, 1 + n % 28)},
             {"TURNO", "D"},
             {"NIVEL", nivel},
             {"CURSO", curso},
             {"GRUPO", grupo},
             {"OPCION", opcion},
             {"ANO", o.ano},
             {"REPITE", repite},
             {"BAJA", baja ? "TRAS" : ""},
             {"CENTROPROC", deFuera
                                ? kColegios[primero && eso ? azar({alumno, 11}) % kPrimarias
                                                           : kPrimarias + azar({alumno, 11}) % 4]
                                : ""},
             {"F_INGRESO", QDate(anoIngreso, 9, 8)},
             {"NUM6", primero ? QVariant() : QVariant(media)},
             {"NUM7", primero ? QVariant() : QVariant(kAsignaturas - 1)}},
            [](tav::dbf::Record& fila) { common::EscribeClavesAlumno(fila); });
        ++r.alumnos;

        // Pending subjects of the course before, in the same level.
        QStringList pendientes;
        if (!primero && azar({alumno, 12}) < 12) {
          // Stepping back one entry is valid because first courses were excluded above.
          const Curso& antes = *(&k - 1);
          pendientes << asignaturas(antes)[azar({alumno, 13}) % 3].cod;
          // Index 3 can't coincide with the first pick, which is 0 to 2, so a pupil has at most
          // two different pending subjects. pendienteEnFinal is sized for that.
          if (azar({alumno, 14}) < 40) pendientes << asignaturas(antes)[3].cod;
          for (const QString& p : pendientes)
            c.fila("ALUMASGP",
                   {{"EXPED", e}, {"ASIG", p}, {"CURSO", QString::number(k.numero - 1)}});
        }

        // The pupil's weak subjects come first; he fails `finales` of them in the final
        // evaluation, one more or one fewer in the others.
        int orden[kAsignaturas - 1];
        for (int i = 0; i < kAsignaturas - 1; ++i) orden[i] = i;
        // The scores don't depend on the evaluation, so a pupil is weak in the same subjects all
        // year. Scores can tie, and the stable sort settles ties by table order whatever the
        // library.
        std::stable_sort(std::begin(orden), std::end(orden), [&](int a, int b) {
          return azar({alumno, 20 + a}) < azar({alumno, 20 + b});
        });
        const int finales = suspensosFinales(alumno);
        bool suspendidaEnFinal[kAsignaturas] = {};
        bool pendienteEnFinal[2] = {};
        for (int i = 0; i < kAsignaturas; ++i)
          c.fila("ALUMASG", {{"EXPED", e}, {"ASIG", asigs[i].cod}});
        for (int ev = 0; ev < int(std::size(kEvaluaciones)); ++ev) {
          const Evaluacion& eval = kEvaluaciones[ev];
          const bool extra = ev >= kOrdinarias;
          // ESO pupils get no rows for the extraordinary evaluation, though EVALUACI lists it for
          // their level.
          if (extra && eso) continue;
          const QString ee = PadR(e, 6) + eval.clave;
          // Adds -1, 0 or 1 to the final count. The lower bound stops 0 from becoming -1; the
          // upper end is 7 + 1 = 8, all the graded subjects.
          const int suspende = ev == kOrdinarias - 1
                                   ? finales
                                   : std::max(0, finales + azar({alumno, 30 + ev}) % 3 - 1);
          int suspensos = 0;
          auto nota = [&](bool falla, int tirada) {
            const QStringList& l = falla ? escala.suspensos : escala.aprobados;
            // The last failing code (not presented) only now and then.
            return falla && tirada % 10 != 0 ? l.front() : l.at(tirada % l.size());
          };
          for (int i = 0; i < kAsignaturas; ++i) {
            const bool puntua = i + 1 < kAsignaturas;
            // Finds the subject's rank among the weak ones. The last subject isn't in orden, so
            // without the puntua test the search would run off the end. With orden starting 3, 1
            // and two failures due, subjects 3 and 1 fail.
            int posicion = 0;
            while (puntua && orden[posicion] != i) ++posicion;
            bool falla = puntua && posicion < suspende;
            if (extra) {
              // The ungraded subject also takes this branch, as it is never marked as failed in
              // the final.
              if (!suspendidaEnFinal[i]) {
                // Passed in June: the row is there, without a grade.
                c.fila("ALUMNOT", {{"EXPEDEVAL", ee}, {"EXPED", e}, {"ASIG", asigs[i].cod}});
                ++r.notas;
                continue;
              }
              // Replaces the result from the ranking: a subject failed in June is failed again 45
              // times in 100.
              falla = azar({alumno, 40 + i}) < 45;
            }
            if (ev == kOrdinarias - 1) suspendidaEnFinal[i] = falla;
            suspensos += falla ? 1 : 0;
            c.fila("ALUMNOT", {{"EXPEDEVAL", ee},
                               {"EXPED", e},
                               {"ASIG", asigs[i].cod},
                               {"NOT1", puntua ? nota(falla, azar({alumno, ev, i})) : QString()}});
            // Counts rows, with or without a grade: 36 for each ESO pupil (4 evaluations of 9
            // subjects) and 45 for each BACH pupil.
            ++r.notas;
          }
          for (int p = 0; p < pendientes.size(); ++p) {
            // Only pending subjects failed in the ordinary final come up again, and those already
            // passed get no row.
            if (extra && !pendienteEnFinal[p]) continue;
            const bool falla = azar({alumno, 50 + ev, p}) < (ev == kOrdinarias - 1 ? 35 : 45);
            if (ev == kOrdinarias - 1) pendienteEnFinal[p] = falla;
            c.fila("ALUMNOTP", {{"EXPEDEVAL", ee},
                                {"EXPED", e},
                                {"ASIG", pendientes[p]},
                                {"CURSO", QString::number(k.numero - 1)},
                                {"NOT1", nota(falla, azar({alumno, 60 + ev, p}))}});
            ++r.pendientes;
          }
          QString promo;
          // Decided by this course's failures alone; pending subjects don't count. With none,
          // fourth gives G and the other courses S; one or two give D a quarter of the time,
          // otherwise S; three or more give L to a repeater and N to the rest. Other evaluations
          // leave it empty.
          if (eso && ev == kOrdinarias - 1)
            promo = suspensos == 0   ? (k.numero == 4 ? "G" : "S")
                    : suspensos <= 2 ? (azar({alumno, 15}) < 25 ? "D" : "S")
                    : repite         ? "L"
                                     : "N";
          // One row per pupil and evaluation, sharing its EXPEDEVAL key with the grades.
          c.fila("ALUMOBS",
                 {{"EXPEDEVAL", ee}, {"EXPED", e}, {"FECHA", eval.fecha(o.ano)}, {"PROMO", promo}});
        }
      }
    }
  }
  return r;
}

}  // namespace tav::bench
