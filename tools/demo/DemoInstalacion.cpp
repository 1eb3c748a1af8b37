/*
 * Builds a whole demonstration installation: a program folder copied from the built templates, a
 * workstation folder with its school-years table, and a data folder filled with one school year.
 * InstalarDemo drives the work inside one try block and removes the three folders again if a step
 * throws. Within the data folder escribirCarpetaDatos keeps a fixed order, because later steps use
 * what earlier ones made: the teachers come before the management team, the teaching and the
 * users, and the pupils before their record files. The people are drawn from constant lists
 * through Azar, a seeded sequence handed on by reference, so the number and order of draws decide
 * who everybody is. Rows are written through Tabla.
 */
#include "DemoInstalacion.h"

#include "DemoAnosAnteriores.h"
#include "DemoClavesWeb.h"
#include "DemoCartas.h"
#include "DemoFaltas.h"
#include "DemoHorarios.h"
#include "DemoInformes.h"
#include "DemoConvocatorias.h"
#include "DemoFaltasPersonal.h"
#include "DemoDisciplina.h"
#include "DemoDocMatricula.h"
#include "DemoEstadisticas.h"
#include "DemoFacturacion.h"
#include "DemoLibros.h"
#include "DemoRemesas.h"
#include "DemoInventario.h"
#include "DemoListados.h"
#include "DemoListadosUsuario.h"
#include "DemoLumio.h"
#include "DemoProfesores.h"
#include "DemoNotas.h"
#include "DemoPreinscripcion.h"
#include "DemoVisitas.h"
#include "DemoSolicitudes.h"
#include "DemoRegistro.h"
#include "DemoSegundoCentro.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

#include "common/ClavesAlumno.h"
#include "common/DocIni.h"
#include "core/Files.h"
#include "core/Formats.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "shell/Clave.h"
#include "shell/CursosEscolares.h"

namespace tav::demo {

using common::DocIni;
using common::DocIniValores;
using common::Estudio;
using shell::AnoCentro;
using shell::AsegurarCampoClaveHash;
using shell::CrearCursoVacio;
using shell::GuardarClave;
using shell::kSupervisor;
using shell::SembrarExpedientes;

namespace {

using tav::core::IoError;

// The literals here are UTF-8. Read as Latin-1, each accented letter would turn into two
// characters, which would also upset the length checks made on names and addresses.
QString u(const char* s) { return QString::fromUtf8(s); }

// A fixed sequence of numbers (xorshift), the same on every machine.
class Azar {
 public:
  // The seed must not be zero: shifts and XORs of a zero state give zero again, so every draw
  // would return 0.
  explicit Azar(std::uint64_t semilla = 0x2026C3A7u) : estado_(semilla) {}
  // Returns a number from 0 to n - 1 and needs n above zero, since n is the divisor. Each call
  // moves the state on exactly once, whatever n is. Changing a range therefore alters that one
  // draw, while adding or dropping a call shifts every draw after it.
  int hasta(int n) {
    estado_ ^= estado_ << 13;
    estado_ ^= estado_ >> 7;
    estado_ ^= estado_ << 17;
    // The remainder is taken on the unsigned 64-bit state and only then cast. Casting first could
    // give a negative number, and de would index before the start of its list.
    return int(estado_ % std::uint64_t(n));
  }
  // The length comes from the array type, so a list can grow with no count to update, though a
  // longer list changes which entry a draw picks. The result is a reference into the list: for a
  // braced list written in the call it lasts only to the end of that statement.
  template <class T, std::size_t N>
  const T& de(const T (&lista)[N]) {
    return lista[hasta(int(N))];
  }

 private:
  std::uint64_t estado_;
};

// One table of a folder, open for appending rows.
class Tabla {
 public:
  // Opens a table that is already in the folder; nothing here creates one. That is why the
  // templates are copied before the first Tabla of a folder is made.
  Tabla(const QString& carpeta, const QString& nombre) {
    ds_.setDatabaseName(carpeta);
    ds_.setTableName(nombre);
    ds_.open();
  }
  using Valores = std::initializer_list<std::pair<const char*, QVariant>>;
  // Appends and posts a complete row in one go. A row that is built in several steps, or read back
  // while it is being built, uses ds().append(), poner and ds().post() instead.
  void fila(Valores valores) {
    ds_.append();
    poner(valores);
    ds_.post();
  }
  // Sets fields of the current row and does not post, so several calls can add to one row and a
  // later value replaces an earlier one. The caller must have put the dataset into append or edit
  // first.
  void poner(Valores valores) {
    for (const auto& [campo, valor] : valores)
      ds_.field(QString::fromLatin1(campo))->setValue(valor);
  }
  data::TableDataset& ds() { return ds_; }

 private:
  data::TableDataset ds_;
};

// Copies the files of a whole tree, hidden ones included, and makes each file's folder just before
// copying it. Only files are visited, so an empty folder of the origin does not appear in the
// copy. A missing origin throws at once.
void copiarArbol(const QString& origen, const QString& destino) {
  if (!QFileInfo(origen).isDir())
    throw IoError(u("No se encuentra la carpeta del programa %1.").arg(origen));
  QDirIterator it(origen, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString fichero = it.next();
    const QString relativo = QDir(origen).relativeFilePath(fichero);
    const QString hasta = QDir(destino).filePath(relativo);
    if (!QDir().mkpath(QFileInfo(hasta).path()))
      throw IoError(u("No se puede crear la carpeta %1.").arg(QFileInfo(hasta).path()));
    // CopiaFichero takes the destination first and the origin second.
    core::CopiaFichero(hasta, fichero);
  }
}

// Copies only the files directly in the folder, without its subfolders. The list of a folder that
// does not exist is empty, so in that case the destination is made and nothing is copied.
void copiarFicheros(const QString& origen, const QString& destino) {
  if (!QDir().mkpath(destino)) throw IoError(u("No se puede crear la carpeta %1.").arg(destino));
  for (const QFileInfo& f : QDir(origen).entryInfoList(QDir::Files))
    core::CopiaFichero(QDir(destino).filePath(f.fileName()), f.filePath());
}

// Looks for the name whatever its case, since templates may be stored in another case on a host
// that tells them apart. With no match it returns the path as asked for, so that a later error
// names the expected file.
QString enCarpeta(const QString& carpeta, const QString& nombre) {
  const QString ruta = QDir(carpeta).filePath(nombre);
  const QString hallado = core::findFileNoCase(ruta);
  return hallado.isEmpty() ? ruta : hallado;
}

// ---------------------------------------------------------------- names

const char* const kNombresH[] = {"ALEJANDRO", "DANIEL",  "PABLO",  "DAVID",   "ADRIÁN", "ÁLVARO",
                                 "JAVIER",    "SERGIO",  "HUGO",   "MARIO",   "LUCAS",  "IVÁN",
                                 "RUBÉN",     "JORGE",   "DIEGO",  "MARCOS",  "RAÚL",   "ÓSCAR",
                                 "JESÚS",     "NICOLÁS", "MANUEL", "GONZALO", "IÑIGO",  "JOSÉ",
                                 "MIGUEL",    "SAMUEL",  "MARTÍN", "ANDRÉS"};
const char* const kNombresM[] = {"LUCÍA",  "MARÍA",   "PAULA",  "SOFÍA",    "LAURA",  "MARTA",
                                 "ANDREA", "CARMEN",  "ALBA",   "SARA",     "IRENE",  "NEREA",
                                 "ELENA",  "CLAUDIA", "NOELIA", "CRISTINA", "ÁNGELA", "INÉS",
                                 "BEGOÑA", "NURIA",   "JIMENA", "LEIRE",    "ROCÍO",  "AINHOA",
                                 "JULIA",  "ESTHER",  "MÓNICA", "VERÓNICA"};
// The two surnames of a person are separate draws from this list, so both can be the same.
const char* const kApellidos[] = {
    "GARCÍA",  "FERNÁNDEZ", "GONZÁLEZ", "RODRÍGUEZ", "LÓPEZ",  "MARTÍNEZ",  "SÁNCHEZ",
    "PÉREZ",   "GÓMEZ",     "MARTÍN",   "JIMÉNEZ",   "RUIZ",   "HERNÁNDEZ", "DÍAZ",
    "MORENO",  "MUÑOZ",     "ÁLVAREZ",  "ROMERO",    "ALONSO", "GUTIÉRREZ", "NAVARRO",
    "TORRES",  "DOMÍNGUEZ", "VÁZQUEZ",  "RAMOS",     "GIL",    "RAMÍREZ",   "SERRANO",
    "BLANCO",  "MOLINA",    "MORALES",  "SUÁREZ",    "ORTEGA", "DELGADO",   "CASTRO",
    "ORTIZ",   "RUBIO",     "MARÍN",    "SANZ",      "NÚÑEZ",  "IGLESIAS",  "MEDINA",
    "GARRIDO", "CORTÉS",    "CASTILLO", "SANTOS",    "LOZANO", "GUERRERO",  "CANO",
    "PRIETO",  "MÉNDEZ",    "CALVO",    "GALLEGO",   "VIDAL",  "LEÓN",      "HERRERA",
    "MÁRQUEZ", "PEÑA",      "CABRERA",  "IBÁÑEZ",    "MUÑIZ",  "PATIÑO",    "ACUÑA",
    "CARREÑO", "BRIONES",   "ESPAÑA",   "OCAÑA",     "ZÚÑIGA"};
// Street names without their type.
const char* const kCalles[] = {"DE ALCALÁ",         "DE ATOCHA",       "DE BRAVO MURILLO",
                               "DE FUENCARRAL",     "DE HORTALEZA",    "DE LA PRINCESA",
                               "DE SERRANO",        "DE VELÁZQUEZ",    "DEL PRÍNCIPE DE VERGARA",
                               "DE TOLEDO",         "DE EMBAJADORES",  "DE ARTURO SORIA",
                               "DE LÓPEZ DE HOYOS", "DE SAN BERNARDO", "DEL DOCTOR ESQUERDO",
                               "DE O'DONNELL"};
const char* const kProfesiones[] = {"ADMINISTRATIVO", "ENFERMERA",  "INGENIERO", "PROFESORA",
                                    "COMERCIAL",      "MÉDICO",     "ABOGADA",   "TÉCNICO",
                                    "CONDUCTOR",      "FUNCIONARIA"};

// The letter is the check letter of the Spanish identity number: the remainder of the number by 23
// picks it from the fixed string. For the first teacher the number is 30007919, whose remainder is
// 3, so the result is 30007919A. The number is padded to eight digits and must not be negative.
QString dni(int numero) {
  static const char kLetras[] = "TRWAGMYFPDXBNJZSQVHLCKE";
  return QStringLiteral("%1").arg(numero, 8, 10, QLatin1Char('0')) +
         QLatin1Char(kLetras[numero % 23]);
}

// Gives nine digits, the first one fixed by the caller: '9' for a landline and '6' for a mobile.
// It uses eight draws, one per digit.
QString telefono(Azar& azar, char primera) {
  QString t{QLatin1Char(primera)};
  for (int i = 0; i < 8; ++i) t += QChar(u'0' + azar.hasta(10));
  return t;
}

// ---------------------------------------------------------------- study plan

struct Asignatura {
  const char* cod;
  const char* nombre;
  const char* dpto;
};
// The third column ties the lists together. Each department code must also be in kDepartamentos,
// which fills DPTOS, and in the staff numbers of escribirProfesores; a subject whose department
// has no teacher gets no row in PROFASIG.
const Asignatura kAsignaturas[] = {
    {"LCL", "LENGUA CASTELLANA Y LITERATURA", "LEN"},
    {"MAT", "MATEMÁTICAS", "MAT"},
    {"ING", "INGLÉS", "ING"},
    {"GH", "GEOGRAFÍA E HISTORIA", "GEH"},
    {"BG", "BIOLOGÍA Y GEOLOGÍA", "BYG"},
    {"FQ", "FÍSICA Y QUÍMICA", "FYQ"},
    {"EF", "EDUCACIÓN FÍSICA", "EF"},
    {"MUS", "MÚSICA", "MUS"},
    {"EPV", "EDUCACIÓN PLÁSTICA, VISUAL Y AUDIOVISUAL", "DIB"},
    {"TEC", "TECNOLOGÍA Y DIGITALIZACIÓN", "TEC"},
    {"REL", "RELIGIÓN", "REL"},
    {"AE", "ATENCIÓN EDUCATIVA", "OR"},
    {"FR", "FRANCÉS", "FRA"},
    {"LAT", "LATÍN", "CLA"},
    {"ECO", "ECONOMÍA", "ECO"},
    {"FIL", "FILOSOFÍA", "FIL"},
    {"HES", "HISTORIA DE ESPAÑA", "GEH"},
    {"HFI", "HISTORIA DE LA FILOSOFÍA", "FIL"},
    {"MACS", "MATEMÁTICAS APLICADAS A LAS CIENCIAS SOCIALES", "MAT"},
    {"DT", "DIBUJO TÉCNICO", "DIB"},
    {"FIS", "FÍSICA", "FYQ"},
    {"QUI", "QUÍMICA", "FYQ"},
    {"BIO", "BIOLOGÍA", "BYG"},
    {"HMC", "HISTORIA DEL MUNDO CONTEMPORÁNEO", "GEH"},
    {"GRI", "GRIEGO", "CLA"},
    {"TUT", "TUTORÍA", "OR"},
};

struct Departamento {
  const char* codigo;
  const char* nombre;
};
const Departamento kDepartamentos[] = {
    {"LEN", "LENGUA CASTELLANA Y LITERATURA"},
    {"MAT", "MATEMÁTICAS"},
    {"ING", "INGLÉS"},
    {"GEH", "GEOGRAFÍA E HISTORIA"},
    {"BYG", "BIOLOGÍA Y GEOLOGÍA"},
    {"FYQ", "FÍSICA Y QUÍMICA"},
    {"EF", "EDUCACIÓN FÍSICA"},
    {"MUS", "MÚSICA"},
    {"DIB", "DIBUJO"},
    {"TEC", "TECNOLOGÍA"},
    {"REL", "RELIGIÓN"},
    {"FRA", "FRANCÉS"},
    {"CLA", "CULTURA CLÁSICA"},
    {"ECO", "ECONOMÍA"},
    {"FIL", "FILOSOFÍA"},
    {"OR", "ORIENTACIÓN"},
};

// A subject of a course: code, hours and its role in options A and B ("C" common, "O" optional).
struct Plan {
  const char* cod;
  int horas;
  const char* opcA;
  const char* opcB;
};

// One year of a stage with its subjects. The figure for pupils is the usual size of a group;
// escribirAlumnos departs from it in the last course, so that the total comes out exact.
struct Curso {
  const char* nivel;
  const char* curso;
  std::vector<Plan> plan;
  int alumnosPorGrupo;
};

// An empty mark means that the subject is not offered in that option. ESO has only option A, so
// its second mark is empty throughout, while Bachillerato uses both: MAT belongs to A and MACS to
// B.
std::vector<Curso> cursos() {
  const std::vector<Plan> eso12 = {{"LCL", 4, "C", ""}, {"MAT", 4, "C", ""}, {"ING", 4, "C", ""},
                                   {"GH", 3, "C", ""},  {"BG", 3, "C", ""},  {"EF", 2, "C", ""},
                                   {"MUS", 2, "C", ""}, {"EPV", 2, "C", ""}, {"TEC", 2, "C", ""},
                                   {"REL", 1, "O", ""}, {"AE", 1, "O", ""},  {"FR", 2, "O", ""},
                                   {"TUT", 1, "C", ""}};
  const std::vector<Plan> eso34 = {{"LCL", 4, "C", ""}, {"MAT", 4, "C", ""}, {"ING", 4, "C", ""},
                                   {"GH", 3, "C", ""},  {"BG", 3, "C", ""},  {"FQ", 3, "C", ""},
                                   {"EF", 2, "C", ""},  {"TEC", 2, "C", ""}, {"REL", 1, "O", ""},
                                   {"AE", 1, "O", ""},  {"FR", 2, "O", ""},  {"LAT", 3, "O", ""},
                                   {"TUT", 1, "C", ""}};
  const std::vector<Plan> bach1 = {{"LCL", 4, "C", "C"}, {"ING", 3, "C", "C"}, {"FIL", 3, "C", "C"},
                                   {"EF", 2, "C", "C"},  {"MAT", 4, "C", ""},  {"FQ", 4, "O", ""},
                                   {"BG", 4, "O", ""},   {"DT", 4, "O", ""},   {"MACS", 4, "", "C"},
                                   {"LAT", 4, "", "O"},  {"ECO", 4, "", "O"},  {"HMC", 4, "", "O"},
                                   {"REL", 1, "O", "O"}};
  const std::vector<Plan> bach2 = {{"LCL", 4, "C", "C"}, {"ING", 3, "C", "C"}, {"HES", 3, "C", "C"},
                                   {"HFI", 3, "C", "C"}, {"MAT", 4, "C", ""},  {"FIS", 4, "O", ""},
                                   {"QUI", 4, "O", ""},  {"BIO", 4, "O", ""},  {"MACS", 4, "", "C"},
                                   {"LAT", 4, "", "O"},  {"GRI", 4, "", "O"},  {"ECO", 4, "", "O"}};
  // The order of this list carries meaning. escribirAlumnos takes a pupil's age from the position,
  // 12 for the first entry and 17 for the sixth, and cursoNocturno takes the entry at index 4. A
  // course inserted before the end changes both.
  return {{"ESO", "1", eso12, 24}, {"ESO", "2", eso12, 24},  {"ESO", "3", eso34, 24},
          {"ESO", "4", eso34, 24}, {"BACH", "1", bach1, 19}, {"BACH", "2", bach2, 18}};
}

// The number of letters is repeated elsewhere: escribirAlumnos loops over three groups and shares
// out the remaining pupils by three, and ASIGCUR is given 3 in GRUPOS. A fourth group needs all of
// these changed.
const char* const kGrupos[] = {"A", "B", "C"};

// The evening shift ("N", nocturnal regime) teaches one group of the first year of Bachillerato
// to adults. It has the same level, course and group letter as a day group, so only the shift
// tells the two apart.
const char* const kTurnoNocturno = "N";
const char* const kGrupoNocturno = "A";
// Returns a reference, so the course is kept in a static copy; the vector that cursos() returns is
// gone once the statement ends.
const Curso& cursoNocturno() {
  static const Curso c = cursos()[4];  // BACH 1
  return c;
}

// An unknown code gives an empty string, which matches no teacher's department, so
// escribirDocencia passes over the subject.
const char* departamentoDe(const QString& cod) {
  for (const Asignatura& a : kAsignaturas)
    if (cod == QLatin1String(a.cod)) return a.dpto;
  return "";
}

// ---------------------------------------------------------------- the data folder

struct Profesor {
  // The name is kept as "surname surname, first name", the same text that goes into PROFESOR, so
  // that whoever copies it into another table writes it exactly alike.
  QString clave, nombre, dpto;
};

// The management team are teachers of the school: the selectors of "Equipo Directivo" offer the
// teachers' names, so the team is named as the teacher list names them.
void escribirCentro(const QString& carpeta, const std::vector<Profesor>& profesores) {
  // Picks by position in the staff list. With the present numbers per department, positions 0, 4
  // and 8 are the first teachers of LEN, MAT and ING. The remainder keeps the index inside a
  // shorter list, and an empty list gives empty names instead of a division by zero.
  auto cargo = [&profesores](std::size_t i) {
    return profesores.empty() ? QString() : profesores[i % profesores.size()].nombre;
  };
  Tabla centro(carpeta, QStringLiteral("CENTRO"));
  centro.fila({{"NOMBRE", QStringLiteral("IES Miguel de Cervantes")},
               {"DIRECCION", QStringLiteral("Calle de Alcalá, 123")},
               {"DP", QStringLiteral("28009")},
               {"CIUDAD", QStringLiteral("Madrid")},
               {"PROVINCIA", QStringLiteral("Madrid")},
               {"TELEFONO", QStringLiteral("914 123 456")},
               {"FAX", QStringLiteral("914 123 457")},
               {"NIF", QStringLiteral("Q2868001A")},
               {"CODIGO", QStringLiteral("28012345")},
               {"PUESTOS", 450},
               {"CURSOACAD", QStringLiteral("2026-2027")},
               {"PUBLICO", true},
               {"DIRECTOR", cargo(0)},
               {"JESTUDIOS", cargo(4)},
               {"SECRETARIO", cargo(8)},
               {"E_MAIL", QStringLiteral("ies.cervantes.madrid@educa.madrid.org")},
               {"WEB", QStringLiteral("www.iescervantes.es")}});
}

// Writes departments, subjects, areas, options and the subjects of each course. The composed keys
// join the parts with no separator: for the first of ESO, NIVCUR is "ESO1", NIVCUROPC is "ESO1A"
// and the key of Mathematics in NIVCURASIG is "ESO1MAT".
void escribirPlanDeEstudios(const QString& carpeta) {
  {
    Tabla dptos(carpeta, QStringLiteral("DPTOS"));
    for (const Departamento& d : kDepartamentos)
      dptos.fila({{"CODIGO", u(d.codigo)},
                  {"DPTO", u(d.nombre)},
                  {"DIA", QStringLiteral("MARTES")},
                  {"HORA", QStringLiteral("14:30")}});
  }
  {
    Tabla asignom(carpeta, QStringLiteral("ASIGNOM"));
    Tabla areas(carpeta, QStringLiteral("AREAS"));
    for (const Asignatura& a : kAsignaturas) {
      // Tutoring is treated apart all through: it is marked "C" instead of "L" here, gets no row
      // in AREAS, and below has an empty AREA, no place in the official records and no mark.
      const bool complementaria = QLatin1String(a.cod) == QLatin1String("TUT");
      asignom.fila({{"COD", u(a.cod)},
                    {"CODLARGO", u(a.cod)},
                    {"ASIGNATURA", u(a.nombre)},
                    {"TIPO", complementaria ? QStringLiteral("C") : QStringLiteral("L")},
                    {"GRUPO", QStringLiteral("1")}});
      // The limit counts characters, not UTF-8 bytes. The name of EPV has exactly 40 characters
      // and gets its row, though it takes 42 bytes; the name of MACS has 45 and gets none.
      if (!complementaria && QString::fromUtf8(a.nombre).length() <= 40)
        areas.fila({{"AREAS", u(a.cod)}, {"DESCRIPCIO", u(a.nombre)}});
    }
  }
  Tabla modal(carpeta, QStringLiteral("MODAL"));
  Tabla asigcur(carpeta, QStringLiteral("ASIGCUR"));
  for (const Curso& c : cursos()) {
    const QString nivel = u(c.nivel), curso = u(c.curso), nivCur = nivel + curso;
    const bool bach = nivel == QLatin1String("BACH");
    struct Opcion {
      const char* letra;
      const char* codigo;
      const char* modalidad;
    };
    // The letters here choose between the columns OPC_A and OPC_B of ASIGCUR, so they must match
    // the two marks held in Plan.
    const std::vector<Opcion> opciones =
        bach ? std::vector<Opcion>{{"A", "BCT", "CIENCIAS Y TECNOLOGÍA"},
                                   {"B", "BHCS", "HUMANIDADES Y CIENCIAS SOCIALES"}}
             : std::vector<Opcion>{{"A", "ESO", "EDUCACIÓN SECUNDARIA OBLIGATORIA"}};
    for (const Opcion& o : opciones)
      modal.fila({{"OPCION", u(o.letra)},
                  {"CODIGO", u(o.codigo)},
                  {"MODALIDAD", u(o.modalidad)},
                  {"NIVEL", nivel},
                  {"CURSO", curso},
                  {"NIVCUR", nivCur},
                  {"NIVCUROPC", nivCur + u(o.letra)}});
    int orden = 0;
    // Every subject of the course gets one row, whichever option offers it. ORDEN starts again at
    // 1 for each course and follows the order of the plan, and MAXFALT is eight absences per
    // weekly hour, so a subject of 4 hours allows 32.
    for (const Plan& p : c.plan) {
      const QString cod = u(p.cod);
      asigcur.fila({{"CODASIG", cod},
                    {"AREA", cod == QLatin1String("TUT") ? QString() : cod},
                    {"COD_ACTA", cod},
                    {"VER_ACTAS", cod != QLatin1String("TUT")},
                    {"VER_BOLET", true},
                    {"COD_DPTO", u(departamentoDe(cod))},
                    {"GRUPOS", 3},
                    {"HORAS", p.horas},
                    {"PUNTUA", cod != QLatin1String("TUT") && cod != QLatin1String("AE")},
                    {"MAXFALT", p.horas * 8},
                    {"OPC_A", u(p.opcA)},
                    {"OPC_B", u(p.opcB)},
                    {"NIV_CUR", nivCur},
                    {"NIVCURASIG", nivCur + cod},
                    {"COD_NIVEL", nivel},
                    {"ID_CURSO", curso},
                    {"ORDEN", ++orden}});
    }
  }
}

// Adds no rows: it only dates the evaluations already in EVALDATE, which came with the empty
// school year.
void fecharEvaluaciones(const QString& carpeta) {
  data::TableDataset evaldate;
  evaldate.setDatabaseName(carpeta);
  evaldate.setTableName(QStringLiteral("EVALDATE"));
  evaldate.open();
  for (evaldate.first(); !evaldate.eof(); evaldate.next()) {
    // Only the last character of the key counts, so one date serves that evaluation in all levels.
    const QString eval = evaldate.field(QStringLiteral("NIVEVAL"))->asString().right(1);
    QDate fecha;
    if (eval == QLatin1String("1"))
      fecha = QDate(kAno, 12, 18);
    else if (eval == QLatin1String("2"))
      fecha = QDate(kAno + 1, 3, 24);
    else if (eval == QLatin1String("F"))
      fecha = QDate(kAno + 1, 6, 18);
    else if (eval == QLatin1String("E"))
      fecha = QDate(kAno + 1, 6, 26);
    // A row whose last character is none of the four keeps what it had, because the date is still
    // the invalid one it was declared with.
    if (!fecha.isValid()) continue;
    evaldate.edit();
    evaldate.field(QStringLiteral("FECHA"))->setValue(fecha);
    // Only the first evaluation is left open for grades; the flag is also cleared on the others
    // that receive a date.
    evaldate.field(QStringLiteral("ABRENOTA"))->setValue(eval == QLatin1String("1"));
    evaldate.post();
  }
}

// Writes the staff department by department and returns it in the same order, which later steps
// rely on for posts and tutors. It draws from the sequence that escribirAlumnos goes on with, so
// one more teacher, or one more random field here, changes all the day pupils as well.
std::vector<Profesor> escribirProfesores(const QString& carpeta, Azar& azar) {
  // Teachers per department, enough for the groups each one teaches.
  const std::pair<const char*, int> plantilla[] = {{"LEN", 4}, {"MAT", 4}, {"ING", 4}, {"GEH", 3},
                                                   {"BYG", 3}, {"FYQ", 3}, {"EF", 2},  {"MUS", 1},
                                                   {"DIB", 2}, {"TEC", 2}, {"REL", 1}, {"FRA", 1},
                                                   {"CLA", 2}, {"ECO", 1}, {"FIL", 2}, {"OR", 2}};
  std::vector<Profesor> profesores;
  Tabla tabla(carpeta, QStringLiteral("PROFESOR"));
  int n = 0;
  for (const auto& [dpto, cuantos] : plantilla)
    for (int i = 0; i < cuantos; ++i) {
      // Codes are three digits and count through all departments. The numbers above add up to 37,
      // so the last is 037, and DemoHorarios.h gives 038 to the substitute. One teacher more here
      // would take that code.
      ++n;
      const bool mujer = azar.hasta(2) == 0;
      const QString nombre = u(mujer ? azar.de(kNombresM) : azar.de(kNombresH));
      const QString ap1 = u(azar.de(kApellidos)), ap2 = u(azar.de(kApellidos));
      Profesor p{QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')),
                 ap1 + QStringLiteral(" ") + ap2 + QStringLiteral(", ") + nombre, u(dpto)};
      // Days are drawn from 1 to 28 so that the date is valid in any month, and postcodes run from
      // 28001 to 28055. The first teacher of each department is entered as its head.
      tabla.fila(
          {{"CLAVE", p.clave},
           {"NOMBRE", p.nombre},
           {"DNI", dni(30000000 + n * 7919)},
           {"PROFACTUAL", true},
           {"SEXO", mujer ? QStringLiteral("M") : QStringLiteral("H")},
           {"FECHANACIM", QDate(1965 + azar.hasta(30), 1 + azar.hasta(12), 1 + azar.hasta(28))},
           {"NATURALDE", QStringLiteral("MADRID")},
           {"PROVNATDE", QStringLiteral("MADRID")},
           {"EMAIL", (nombre.left(1) + ap1).toLower() + QStringLiteral("@iescervantes.es")},
           {"MOVIL", telefono(azar, '6')},
           {"DIRECCIO1", QStringLiteral("CALLE ") + u(azar.de(kCalles)) + QStringLiteral(", ") +
                             QString::number(1 + azar.hasta(120))},
           {"LOCALIDAD1", QStringLiteral("MADRID")},
           {"PROVINCIA1", QStringLiteral("MADRID")},
           {"DPOSTAL1", QStringLiteral("280%1").arg(1 + azar.hasta(55), 2, 10, QLatin1Char('0'))},
           {"TLFNO1", telefono(azar, '9')},
           {"CATEGORIA", QStringLiteral("PES")},
           {"DEPARTAMEN", p.dpto},
           {"JDEPARTAM", i == 0},
           {"ALTA_BAJA", QStringLiteral("A")},
           {"TITULAR_SUST", QStringLiteral("T")}});
      profesores.push_back(p);
    }
  return profesores;
}

// Each group's subjects go to the teachers of their department in turn; the first teacher of
// each group's list of common subjects is its tutor.
void escribirDocencia(const QString& carpeta, const std::vector<Profesor>& profesores) {
  Tabla profasig(carpeta, QStringLiteral("PROFASIG"));
  data::TableDataset profesor;
  profesor.setDatabaseName(carpeta);
  profesor.setTableName(QStringLiteral("PROFESOR"));
  // The order by CLAVE is needed by findKey further down, which looks for a teacher by code.
  profesor.setTagName(QStringLiteral("CLAVE"));
  profesor.open();
  // The counter of a department starts at zero on first use and runs on from group to group. MAT
  // has teachers 005 to 008: groups A, B and C of the first of ESO get 005, 006 and 007, group A
  // of the second gets 008, and group B starts again with 005.
  std::map<QString, int> turno;  // next teacher of each department
  int tutor = 0;
  struct Grupo {
    Curso curso;
    QString turno, grupo;
  };
  std::vector<Grupo> grupos;
  for (const Curso& c : cursos())
    for (const char* g : kGrupos) grupos.push_back({c, QStringLiteral("D"), u(g)});
  // The evening group last: the day groups keep the teachers they had before it existed.
  grupos.push_back({cursoNocturno(), u(kTurnoNocturno), u(kGrupoNocturno)});
  for (const auto& [c, turnoGrupo, grupo] : grupos) {
    for (const Plan& p : c.plan) {
      const QString dpto = u(departamentoDe(u(p.cod)));
      std::vector<const Profesor*> delDpto;
      for (const Profesor& pr : profesores)
        if (pr.dpto == dpto) delDpto.push_back(&pr);
      if (delDpto.empty()) continue;
      const Profesor* pr = delDpto[turno[dpto]++ % delDpto.size()];
      profasig.fila({{"ASIGNATURA", u(p.cod)},
                     {"TURNO", turnoGrupo},
                     {"NIVEL", u(c.nivel)},
                     {"CURSO", u(c.curso)},
                     {"GRUPO", grupo},
                     {"HORAS", p.horas},
                     {"CLAVE", pr->clave}});
    }
    // Tutors: one teacher per group, in the order of the staff list.
    const Profesor& t = profesores[std::size_t(tutor++) % profesores.size()];
    if (profesor.findKey(t.clave)) {
      profesor.edit();
      profesor.field(QStringLiteral("TURNOTUT"))->setValue(turnoGrupo);
      profesor.field(QStringLiteral("NIVELTUT"))->setValue(u(c.nivel));
      profesor.field(QStringLiteral("CURSOTUT"))->setValue(u(c.curso));
      profesor.field(QStringLiteral("GRUPOTUT"))->setValue(grupo);
      // Shift, level, course and group are joined without separators, "DESO1A" for the first day
      // group and "NBACH1A" for the evening one. The shift is what keeps that apart from
      // "DBACH1A".
      profesor.field(QStringLiteral("TNCG"))
          ->setValue(turnoGrupo + u(c.nivel) + u(c.curso) + grupo);
      profesor.post();
    }
  }
}

// ---------------------------------------------------------------- pupil records

// Schools the pupils come from: primary schools of the district and a few secondary ones.
struct Colegio {
  const char* nombre;
  const char* tipo;  // "P" public, "C" state-funded private
  bool adscrito;
  const char* direccion;
  const char* cp;
  const char* telefono;
};
// The order is used by position. The first seven are the primary schools given to first-year
// pupils, those from the eighth on are given to the others, and the last two, at indexes 10 and
// 11, are the secondary schools the evening pupils come from. New schools must respect these
// limits.
const Colegio kColegios[] = {
    {"CEIP SAN ILDEFONSO", "P", true, "CALLE DE ALCALÁ, 210", "28028", "913561020"},
    {"CEIP MIGUEL DE UNAMUNO", "P", true, "CALLE DE LOS ALGUACILES, 5", "28028", "913563377"},
    {"CEIP JOAQUÍN COSTA", "P", true, "CALLE DE PADILLA, 70", "28006", "914021155"},
    {"CEIP PÍO XII", "P", false, "CALLE DE FRANCOS RODRÍGUEZ, 96", "28039", "913114050"},
    {"CEIP REPÚBLICA DEL BRASIL", "P", false, "CALLE DE LA ROSALEDA, 7", "28026", "914753021"},
    {"CEIP ALFONSO X EL SABIO", "P", true, "CALLE DE PILAR DE ZARAGOZA, 25", "28028", "913565544"},
    {"CEIP NUESTRA SEÑORA DE LA PALOMA", "P", false, "CALLE DE TOLEDO, 139", "28005", "913656210"},
    {"COLEGIO SAGRADO CORAZÓN", "C", false, "CALLE DE CASTELLÓ, 56", "28001", "915765300"},
    {"COLEGIO NUESTRA SEÑORA DEL PILAR", "C", false, "CALLE DE CASTELLÓ, 58", "28001", "915757060"},
    {"COLEGIO SAN VIATOR", "C", false, "CALLE DE FRANCISCO SILVELA, 9", "28028", "913560210"},
    {"IES RAMIRO DE MAEZTU", "P", false, "CALLE DE SERRANO, 127", "28006", "915619800"},
    {"IES SAN ISIDRO", "P", false, "CALLE DE TOLEDO, 39", "28005", "913651257"},
};

struct Beca {
  const char* tipo;
  const char* descripcion;
};
const Beca kBecas[] = {{"G", "BECA GENERAL DEL MINISTERIO"},
                       {"C", "AYUDA DE COMEDOR"},
                       {"L", "PRÉSTAMO DE LIBROS DE TEXTO"},
                       {"T", "AYUDA DE TRANSPORTE"},
                       {"E", "NECESIDADES ESPECÍFICAS"}};

// Routes of the school bus, each with its stops in order and their hours out and back.
struct Parada {
  const char* nombre;
  const char* ida;
  const char* vuelta;
};
struct Ruta {
  const char* nombre;
  const char* cuidador;
  std::vector<Parada> paradas;
};
// A route's number is its position here plus one, in RUTAS as well as in the pupils' records, so
// changing the order renumbers both in the same way.
std::vector<Ruta> rutas() {
  return {{"RUTA 1: VICÁLVARO - CENTRO",
           "ROSARIO PEÑA ORTIZ",
           {{"VICÁLVARO (PLAZA DE DON ANTONIO ANDRÉS)", "07:50", "14:55"},
            {"MORATALAZ (AVDA. DEL DOCTOR GARCÍA TAPIA)", "08:00", "14:45"},
            {"ESTRELLA (CALLE DE ARTEMISAS)", "08:10", "14:40"}}},
          {"RUTA 2: HORTALEZA - CENTRO",
           "JOSÉ LUIS IBÁÑEZ MARÍN",
           {{"HORTALEZA (GLORIETA DE SAN CRISTÓBAL)", "07:45", "15:00"},
            {"CANILLAS (CALLE DE SILVANO)", "07:55", "14:50"},
            {"CIUDAD LINEAL (CALLE DE ARTURO SORIA, 200)", "08:05", "14:40"},
            {"VENTAS (CALLE DE ALCALÁ, 360)", "08:15", "14:35"}}},
          {"RUTA 3: USERA - CENTRO",
           "ÁNGELA NÚÑEZ SANZ",
           {{"USERA (PLAZA DE LA MARUKA)", "07:55", "14:55"},
            {"LEGAZPI (PLAZA DE LEGAZPI)", "08:05", "14:45"}}}};
}

// The stop key of route r, stop o: route and order in three digits each, as the stops form
// writes it.
QString rutaOrden(int ruta, int orden) {
  // Route 2, stop 3 gives "002003". The padding makes the text order equal to the numeric order.
  return QStringLiteral("%1%2")
      .arg(ruta, 3, 10, QLatin1Char('0'))
      .arg(orden, 3, 10, QLatin1Char('0'));
}

void escribirServicios(const QString& carpeta) {
  {
    Tabla colegios(carpeta, QStringLiteral("COLEGIOS"));
    for (const Colegio& c : kColegios)
      colegios.fila({{"NOMBRE", u(c.nombre)},
                     {"TIPO", u(c.tipo)},
                     {"ADSCRITO", c.adscrito},
                     {"TELEFONO", u(c.telefono)},
                     {"DIRECCION", u(c.direccion)},
                     {"LOCALIDAD", QStringLiteral("MADRID")},
                     {"PROVINCIA", QStringLiteral("MADRID")},
                     {"CP", u(c.cp)}});
  }
  {
    Tabla becas(carpeta, QStringLiteral("BECAS"));
    for (const Beca& b : kBecas)
      becas.fila({{"TIPO", u(b.tipo)}, {"DESCRIPCIO", u(b.descripcion)}});
  }
  Tabla tablaRutas(carpeta, QStringLiteral("RUTAS"));
  Tabla paradas(carpeta, QStringLiteral("PARADAS"));
  // Routes and stops are counted from 1, and escribirServicios and ponerFicha must count alike: a
  // pupil's RUTAORD_M has to find its stop in PARADAS.
  int id = 0;
  for (const Ruta& r : rutas()) {
    ++id;
    tablaRutas.fila({{"ID_RUTA", id},
                     {"RUTA", u(r.nombre)},
                     {"AUTOCAR", 100 + id},
                     {"CUIDADOR", u(r.cuidador)}});
    int orden = 0;
    for (const Parada& p : r.paradas) {
      ++orden;
      paradas.fila({{"ID_RUTA", id},
                    {"ORDEN_PARA", orden},
                    {"RUTAORDEN", rutaOrden(id, orden)},
                    {"PARADA", u(p.nombre)},
                    {"HORA_IDA", u(p.ida)},
                    {"HORA_VUELT", u(p.vuelta)}});
    }
  }
}

// The canteen: its dishes and one week's menu, three dishes a day with the calories added up.
struct Plato {
  const char* nombre;
  int calorias;
};
constexpr Plato kPlatos[] = {
    {"LENTEJAS ESTOFADAS", 420},  {"ARROZ A LA CUBANA", 480},   {"CREMA DE CALABACÍN", 180},
    {"MACARRONES CON TOMATE", 450}, {"SOPA DE COCIDO", 250},    {"POLLO ASADO", 350},
    {"MERLUZA A LA ROMANA", 320}, {"FILETE DE TERNERA", 380},   {"TORTILLA DE PATATA", 300},
    {"ALBÓNDIGAS EN SALSA", 400}, {"FRUTA DEL TIEMPO", 90},     {"YOGUR NATURAL", 110},
    {"NATILLAS", 160}};
// The dishes of each day, Monday first, by number (position in kPlatos plus one).
constexpr int kMenuSemana[5][3] = {{1, 6, 11}, {3, 7, 12}, {4, 9, 11}, {5, 10, 13}, {2, 8, 11}};

// ID_PLATO counts from 1 in the order of kPlatos, which is the numbering kMenuSemana uses.
void escribirComedor(const QString& carpeta) {
  Tabla platos(carpeta, QStringLiteral("PLATOS"));
  int id = 0;
  for (const Plato& pl : kPlatos)
    platos.fila({{"ID_PLATO", ++id}, {"PLATO", u(pl.nombre)}, {"CALORIAS", pl.calorias}});
  Tabla menus(carpeta, QStringLiteral("MENUS"));
  // The week is a single row with a column for each dish, so it is appended, filled in the loops
  // and posted only after the last day.
  menus.ds().append();
  menus.poner({{"ID_MENU", 1}, {"MENU", QStringLiteral("PRIMERA SEMANA DE OCTUBRE")}});
  for (int dia = 0; dia < 5; ++dia) {
    int calorias = 0;
    for (int n = 0; n < 3; ++n) {
      const int plato = kMenuSemana[dia][n];
      // The column name is built from day and dish, both from 1: the second dish on Wednesday goes
      // into PLATO32.
      menus.ds().field(QStringLiteral("PLATO%1%2").arg(dia + 1).arg(n + 1))->setValue(plato);
      // Dish numbers start at 1 and the array at 0, hence the subtraction. Monday has dishes 1, 6
      // and 11, that is 420 + 350 + 90, so CALORIAS1 is 860.
      calorias += kPlatos[plato - 1].calorias;
    }
    menus.ds().field(QStringLiteral("CALORIAS%1").arg(dia + 1))->setValue(calorias);
  }
  menus.ds().post();
}

// The two lines of a mailing address composed from its parts, each part only when filled:
// "CL. DE ALCALÁ 12. 3 B." and " Urb. X. Y."; one line when both together are short.
std::pair<QString, QString> direccionCorreo(const QString& tipoVia, const QString& via,
                                            const QString& numero, const QString& vivienda,
                                            const QString& numVivienda, const QString& piso,
                                            const QString& puerta, const QString& urbanizacion,
                                            const QString& distrito) {
  QString l1 = tipoVia.isEmpty() ? via : tipoVia + QStringLiteral(". ") + via;
  if (!numero.isEmpty()) l1 += u' ' + numero + u'.';
  if (!vivienda.isEmpty()) l1 += u' ' + vivienda + u'.';
  if (!numVivienda.isEmpty()) l1 += u' ' + numVivienda + u'.';
  if (!piso.isEmpty()) l1 += u' ' + piso;
  if (!puerta.isEmpty()) l1 += u' ' + puerta + u'.';
  QString l2;
  if (!urbanizacion.isEmpty()) l2 += QStringLiteral(" Urb. ") + urbanizacion + u'.';
  if (!distrito.isEmpty()) l2 += u' ' + distrito + u'.';
  // The limit is on both lines together. The estate and district that ponerFicha uses make a
  // second line of 40 characters by themselves, so those addresses always keep two lines.
  if (l1.size() + l2.size() >= 40) return {l1, l2};
  return {l1 + u' ' + l2, QString()};
}

// A small portrait as the photographs table stores it (a Windows bitmap): head and shoulders on
// a plain background, colours from the pupil's number.
QByteArray retrato(int n, bool mujer) {
  // The same number and sex always give the same picture. The factors 47 and 83 spread
  // neighbouring numbers around the colour circle, so that pupils who follow each other look
  // different.
  QImage img(48, 64, QImage::Format_RGB888);
  img.fill(QColor::fromHsv((n * 47) % 360, 40, 235));
  QPainter pintor(&img);
  pintor.setRenderHint(QPainter::Antialiasing);
  pintor.setPen(Qt::NoPen);
  pintor.setBrush(QColor::fromHsv((n * 83) % 360, 120, 150));
  // The ellipse starts at 44 and is 36 high, so it runs past the bottom edge at 64 and only its
  // upper part shows.
  pintor.drawEllipse(QRect(4, 44, 40, 36));  // shoulders
  pintor.setBrush(QColor(236 - (n % 5) * 18, 196 - (n % 5) * 16, 160 - (n % 5) * 14));
  pintor.drawEllipse(QRect(14, 14, 20, 26));  // face
  pintor.setBrush(QColor::fromHsv(25, 150, 40 + (n % 4) * 40));
  // Qt measures these angles in sixteenths of a degree, so 180 * 16 is the upper half of the
  // ellipse. The taller box gives girls longer hair at the sides.
  pintor.drawChord(QRect(12, 10, 24, mujer ? 30 : 18), 0, 180 * 16);  // hair
  // Painting is finished before the image is saved, so that no painter is still active on it.
  pintor.end();
  QByteArray out;
  QBuffer b(&out);
  b.open(QIODevice::WriteOnly);
  img.save(&b, "BMP");
  return out;
}

// What a pupil's record holds besides identity and enrolment: parents' addresses, the mailing
// address, school of origin, transport, grants and special needs. Put into the row being
// appended.
void ponerFicha(Tabla& alumnos, Azar& azar, int n, const Curso& c) {
  data::TableDataset& ds = alumnos.ds();
  // Reads from the row being built, so the fields asked for must have been set before. The caller
  // therefore puts identity and address first, and the mother's address is set below before it is
  // read back for the mail.
  auto v = [&](const char* campo) { return ds.field(QLatin1String(campo))->asString().trimmed(); };
  const QString tipoVia = v("TIPOVIA"), calle = v("DIRECCION"), num = v("NUM_VIA"),
                piso = v("PISO"), puerta = v("PUERTA"), cp = v("CP");
  // Most parents live with the pupil; a few at another address.
  const bool separados = azar.hasta(8) == 0;
  // Street and number are drawn whether or not they are needed, so this pupil's later draws do not
  // depend on it.
  const QString otraCalle = u(azar.de(kCalles));  // its type is in M_TIPOVIA
  const QString otroNum = QString::number(1 + azar.hasta(150));
  // The parents' identity numbers start from 10000000 and 20000000 and grow with the pupil's
  // number, so they stay clear of each other and of the teachers', which start at 30000000.
  alumnos.poner({{"P_TIPOVIA", tipoVia},
                 {"P_DIREC", calle},
                 {"P_NUMVIA", num},
                 {"P_PISO", piso},
                 {"P_PUERTA", puerta},
                 {"P_LOCAL", QStringLiteral("MADRID")},
                 {"P_PROV", QStringLiteral("MADRID")},
                 {"P_CP", cp},
                 {"P_PAIS", QStringLiteral("ESPAÑA")},
                 {"DNIPADRE", dni(10000000 + n * 7717 % 40000000)},
                 {"M_TIPOVIA", tipoVia},
                 {"M_DIREC", separados ? otraCalle : calle},
                 {"M_NUMVIA", separados ? otroNum : num},
                 {"M_PISO", separados ? QStringLiteral("1") : piso},
                 {"M_PUERTA", separados ? QStringLiteral("A") : puerta},
                 {"M_LOCAL", QStringLiteral("MADRID")},
                 {"M_PROV", QStringLiteral("MADRID")},
                 {"M_CP", cp},
                 {"M_PAIS", QStringLiteral("ESPAÑA")},
                 {"DNIMADRE", dni(20000000 + n * 6113 % 40000000)},
                 {"HERMANOS", azar.hasta(4)},
                 {"ABONA_SE", true}});
  const QString nombreMadre = v("NOMMADRE") + u' ' + v("APELLMADRE");
  // Mail goes to the mother's address when the parents live apart, else to the pupil's home.
  if (separados) {
    const auto [l1, l2] = direccionCorreo(tipoVia, v("M_DIREC"), v("M_NUMVIA"), {}, {}, v("M_PISO"),
                                          v("M_PUERTA"), {}, {});
    alumnos.poner({{"CORREO_M", true},
                   {"CORREONOM", nombreMadre},
                   {"CORREOSEXO", QStringLiteral("M")},
                   {"CORREODOM", l1},
                   {"CORREODOM2", l2},
                   {"CORREOLOC", QStringLiteral("MADRID")},
                   {"CORREOCP", cp},
                   {"CORREOPROV", QStringLiteral("MADRID")}});
  } else {
    // Some homes are on an estate of a district: the address then takes two lines.
    const bool urbanizacion = azar.hasta(10) == 0;
    const QString urba = urbanizacion ? QStringLiteral("PARQUE DE LAS AVENIDAS") : QString();
    const QString distrito = urbanizacion ? QStringLiteral("SALAMANCA") : QString();
    alumnos.poner({{"URBA", urba}, {"DISTRITO", distrito}});
    const auto [l1, l2] =
        direccionCorreo(tipoVia, calle, num, {}, {}, piso, puerta, urba, distrito);
    // CORREO_D marks the pupil's home as the mailing address, while the other branch sets CORREO_M
    // for the mother's; exactly one of them is set here.
    alumnos.poner({{"CORREO_D", true},
                   {"CORREONOM", v("NOMBRE") + u' ' + v("APELLIDO1") + u' ' + v("APELLIDO2")},
                   {"CORREOSEXO", v("SEXO")},
                   {"CORREODOM", l1},
                   {"CORREODOM2", l2},
                   {"CORREOLOC", QStringLiteral("MADRID")},
                   {"CORREOCP", cp},
                   {"CORREOPROV", QStringLiteral("MADRID")}});
  }
  // First-year pupils come from the district's primary schools, others now and then from
  // another school.
  const bool primero = QLatin1String(c.curso) == QLatin1String("1");
  // The draw is made only for pupils who are not in a first year, since the condition stops at its
  // first half. The other tests that begin with the stage work the same way, so their order is
  // part of the sequence.
  if (primero || azar.hasta(12) == 0) {
    // First-year pupils get an index from 0 to 6 and the others one from 7 to 11, following the
    // order of kColegios.
    const int i = primero ? azar.hasta(7) : 7 + azar.hasta(int(std::size(kColegios)) - 7);
    alumnos.poner({{"CENTROPROC", u(kColegios[i].nombre)}});
  }
  const bool eso = QLatin1String(c.nivel) == QLatin1String("ESO");
  if (eso && azar.hasta(12) == 0) {
    const std::vector<Ruta> lista = rutas();
    const int r = azar.hasta(int(lista.size()));
    // The stop is counted from 1, as ORDEN_PARA is, so one is taken off again to index the list
    // for its name.
    const int parada = 1 + azar.hasta(int(lista[std::size_t(r)].paradas.size()));
    alumnos.poner({{"TRANSPORTE", true},
                   {"ID_RUTA_M", r + 1},
                   {"RUTAORD_M", rutaOrden(r + 1, parada)},
                   {"ID_RUTA_TV", r + 1},
                   {"RUTAORD_TV", rutaOrden(r + 1, parada)},
                   {"PARADA", u(lista[std::size_t(r)].paradas[std::size_t(parada - 1)].nombre)}});
  }
  if (azar.hasta(8) == 0) {
    alumnos.poner({{"BECA", true}, {"BECA1", u(azar.de(kBecas).tipo)}});
    if (azar.hasta(3) == 0) alumnos.poner({{"BECA2", QStringLiteral("L")}});
  }
  // The two cases exclude each other: the second is tried only when the first does not apply, so
  // DESFASE is set by one of them at most.
  if (eso && azar.hasta(25) == 0)
    alumnos.poner({{"ACNEE", true},
                   {"DISCAPACID", QString::number(1 + azar.hasta(7))},
                   {"DATE_EVAL", QDate(kAno - 1, 5, 1 + azar.hasta(28))},
                   {"EVAL_PSICO", QStringLiteral("DICTAMEN DEL EQUIPO DE ORIENTACIÓN")},
                   {"DESFASE", true},
                   {"N_DESFASE", 2},
                   {"CAUSA_DESF", QStringLiteral("DESFASE CURRICULAR DE DOS CURSOS")}});
  else if (azar.hasta(20) == 0)
    alumnos.poner({{"DESFASE", true},
                   {"N_DESFASE", 1},
                   {"CAUSA_DESF", QStringLiteral("INCORPORACIÓN TARDÍA AL SISTEMA EDUCATIVO")},
                   {"INMIGRANTE", true}});
  if (eso && azar.hasta(30) == 0)
    alumnos.poner({{"LOGOPEDIA", true}, {"CAUSA_LOGO", QStringLiteral("DISLALIA")}});
}

// The pupil's subjects of this year as the record enrols them: every common subject of the
// plan for the option ("C": type "C", division "#"; "c": type "O") and, of the subjects that
// can be chosen, one or two (type: the plan's mark upper-cased).
void escribirAsignaturas(Tabla& alumasg, Azar& azar, const QString& exped, const Curso& c,
                         const QString& opcion) {
  std::vector<QString> elegibles;
  for (const Plan& p : c.plan) {
    // The mark is that of the pupil's own option, so anyone not in "A" is read from the second
    // column.
    const QString marca = u(opcion == QLatin1String("A") ? p.opcA : p.opcB);
    if (marca == QLatin1String("C"))
      alumasg.fila({{"EXPED", exped},
                    {"ASIG", u(p.cod)},
                    {"TIPO", QStringLiteral("C")},
                    {"DIV", QStringLiteral("#")}});
    else if (marca == QLatin1String("c"))
      alumasg.fila({{"EXPED", exped}, {"ASIG", u(p.cod)}, {"TIPO", QStringLiteral("O")}});
    else if (QStringLiteral("OEM").contains(marca.toUpper()) && !marca.isEmpty())
      elegibles.push_back(u(p.cod));
  }
  // Religion or its alternative, then one more when there is one.
  std::vector<QString> elegidas;
  const bool rel =
      std::find(elegibles.begin(), elegibles.end(), QStringLiteral("REL")) != elegibles.end();
  const bool ae =
      std::find(elegibles.begin(), elegibles.end(), QStringLiteral("AE")) != elegibles.end();
  // Only where both are on offer is one of the two taken, with equal chance, as in ESO.
  if (rel && ae)
    elegidas.push_back(azar.hasta(2) == 0 ? QStringLiteral("REL") : QStringLiteral("AE"));
  std::vector<QString> otras;
  for (const QString& e : elegibles)
    if (e != QLatin1String("REL") && e != QLatin1String("AE")) otras.push_back(e);
  if (!otras.empty()) elegidas.push_back(otras[std::size_t(azar.hasta(int(otras.size())))]);
  // A second choice is made only in Bachillerato with more than two subjects to choose from, as in
  // option A of its first year with FQ, BG and DT. It is drawn from the whole list, so it may
  // repeat the first; the comparison then drops it and the pupil keeps one.
  if (otras.size() > 2 && QLatin1String(c.nivel) == QLatin1String("BACH")) {
    const QString segunda = otras[std::size_t(azar.hasta(int(otras.size())))];
    if (segunda != elegidas.back()) elegidas.push_back(segunda);
  }
  for (const QString& cod : elegidas)
    alumasg.fila({{"EXPED", exped}, {"ASIG", cod}, {"TIPO", QStringLiteral("O")}});
}

// Subjects failed in the previous course of the same stage, still to pass.
void escribirPendientes(Tabla& alumasgp, Azar& azar, const QString& exped, const Curso& c,
                        bool repite) {
  const int curso = QString::fromLatin1(c.curso).toInt();
  // Nothing can be pending in a first year. From the second on, a pupil who repeats always has
  // something pending, and of the others about one in ten.
  if (curso < 2 || !(repite || azar.hasta(10) == 0)) return;
  const char* const pendientes[] = {"MAT", "ING", "LCL", "GH"};
  const int cuantas = 1 + azar.hasta(2);
  // Consecutive positions guarantee that two pending subjects differ. In the third year the index
  // starts at 3, which gives GH and, after the remainder by 4, MAT, both from course 2.
  for (int i = 0; i < cuantas; ++i)
    alumasgp.fila({{"EXPED", exped},
                   {"ASIG", u(pendientes[(curso + i) % 4])},
                   {"CURSO", QString::number(curso - 1)}});
}

// The adults of the evening group, after the day pupils (their record numbers follow on) and
// from a sequence of their own, so the day pupils stay who they were. They enrol themselves:
// no parents, no school services; mail goes to their own address.
void escribirAlumnosNocturnos(Tabla& alumnos, Tabla& alumasg, Tabla& fotos, int exped) {
  // The seed is fixed and separate from the other two, so changing this group leaves the day
  // pupils alone. Record numbers continue from the last one used, which comes in by value.
  Azar azar(0x0C7A2026u);
  const Curso& c = cursoNocturno();
  for (int i = 0; i < kAlumnosNocturnos; ++i) {
    ++exped;
    const bool mujer = i % 2 == 0;
    const QString nombre = u(mujer ? azar.de(kNombresM) : azar.de(kNombresH));
    const QString ap1 = u(azar.de(kApellidos)), ap2 = u(azar.de(kApellidos));
    // Ages run from 19 to 36.
    const int edad = 19 + azar.hasta(18);
    const QString opcion = azar.hasta(2) == 0 ? QStringLiteral("A") : QStringLiteral("B");
    const QString calle = u(azar.de(kCalles)), num = QString::number(1 + azar.hasta(150));
    const QString piso = QString::number(1 + azar.hasta(8)), puerta = u(azar.de({"A", "B", "C"}));
    const QString cp = QStringLiteral("280%1").arg(1 + azar.hasta(55), 2, 10, QLatin1Char('0'));
    const auto [l1, l2] = direccionCorreo(QStringLiteral("CL"), calle, num, {}, {}, piso, puerta,
                                          {}, {});
    const QString e = QString::number(exped);
    alumnos.ds().append();
    alumnos.poner({{"DNI", dni(70000000 + i * 7919)},
                   {"TIPODOC", QStringLiteral("1")},
                   {"EXPED", e},
                   {"APELLIDO1", ap1},
                   {"APELLIDO2", ap2},
                   {"NOMBRE", nombre},
                   {"SEXO", mujer ? QStringLiteral("M") : QStringLiteral("H")},
                   {"FENAC", QDate(kAno - edad, 1 + azar.hasta(12), 1 + azar.hasta(28))},
                   {"NATDE", QStringLiteral("MADRID")},
                   {"PROVNATDE", QStringLiteral("MADRID")},
                   {"CODIGOPAIS", QStringLiteral("724")},
                   {"NACION", QStringLiteral("ESPAÑA")},
                   {"TURNO", u(kTurnoNocturno)},
                   {"NIVEL", u(c.nivel)},
                   {"CURSO", u(c.curso)},
                   {"GRUPO", u(kGrupoNocturno)},
                   {"OPCION", opcion},
                   {"ANO", kAno},
                   {"TIPOVIA", QStringLiteral("CL")},
                   {"DIRECCION", calle},
                   {"NUM_VIA", num},
                   {"PISO", piso},
                   {"PUERTA", puerta},
                   {"CP", cp},
                   {"LOCALIDAD", QStringLiteral("MADRID")},
                   {"PROVINCIA", QStringLiteral("MADRID")},
                   {"PAIS", QStringLiteral("ESPAÑA")},
                   {"TELEFONO", telefono(azar, '9')},
                   {"MOVIL", telefono(azar, '6')},
                   {"F_INGRESO", QDate(kAno, 9, 8)},
                   {"F_MATRICUL", QDate(kAno, 9, 1 + azar.hasta(5))},
                   {"REPITE", false},
                   // The school insurance covers pupils up to 28.
                   {"SEGURO_CE", edad < 28},
                   {"ABONA_SE", edad < 28},
                   {"CENTROPROC", u(kColegios[10 + i % 2].nombre)},
                   {"CORREO_D", true},
                   {"CORREONOM", nombre + u' ' + ap1 + u' ' + ap2},
                   {"CORREOSEXO", mujer ? QStringLiteral("M") : QStringLiteral("H")},
                   {"CORREODOM", l1},
                   {"CORREODOM2", l2},
                   {"CORREOLOC", QStringLiteral("MADRID")},
                   {"CORREOCP", cp},
                   {"CORREOPROV", QStringLiteral("MADRID")},
                   {"REGIMEN", QStringLiteral("N")}});
    // Called once the fields are in and before the post, so that the keys are saved together with
    // the row they belong to.
    common::EscribeClavesAlumno(alumnos.ds());
    alumnos.ds().post();
    escribirAsignaturas(alumasg, azar, e, c, opcion);
    fotos.fila({{"EXPED", e}, {"FOTO", QVariant()}});
  }
}

void escribirAlumnos(const QString& carpeta, Azar& azar) {
  Tabla alumnos(carpeta, QStringLiteral("ALUMNOS"));
  Tabla alumasg(carpeta, QStringLiteral("ALUMASG"));
  Tabla alumasgp(carpeta, QStringLiteral("ALUMASGP"));
  // The photographs are in a subfolder with a table of their own, linked to the pupil by EXPED.
  Tabla fotos(QDir(carpeta).filePath(QStringLiteral("Fotos")), QStringLiteral("FOTOS"));
  // The records' own data from a sequence of their own: the pupils stay who they were.
  Azar fichas(0x5EC2E7A2u);
  // Both counters go up together, so record numbers are 1000 plus the pupil's number: the first is
  // 1001. The number also feeds the identity numbers and the portraits.
  int exped = 1000, n = 0;
  const std::vector<Curso> lista = cursos();
  for (std::size_t ci = 0; ci < lista.size(); ++ci) {
    const Curso& c = lista[ci];
    const bool bach = QLatin1String(c.nivel) == QLatin1String("BACH");
    // Born in the year the course is usually reached: 12 in the first of ESO.
    const int edad = 12 + int(ci);
    // The quotient shares what is left among the groups still to fill. The first five courses take
    // 288 + 57 = 345 pupils, so 55 remain for the last: 55 / 3 is 18, 37 / 2 is 18, and the third
    // group takes the 19 left. The same rule shortens an earlier course if the total were smaller.
    for (int g = 0; g < 3; ++g) {
      // The last groups of the second year of Bachillerato complete the 400.
      const int cuantos = (n + c.alumnosPorGrupo * (3 - g) > kAlumnos) ? (kAlumnos - n) / (3 - g)
                          : (ci + 1 == lista.size())                   ? (kAlumnos - n) / (3 - g)
                                                                       : c.alumnosPorGrupo;
      for (int i = 0; i < cuantos; ++i) {
        ++n;
        ++exped;
        const bool mujer = azar.hasta(2) == 0;
        const QString nombre = u(mujer ? azar.de(kNombresM) : azar.de(kNombresH));
        const QString ap1 = u(azar.de(kApellidos)), ap2 = u(azar.de(kApellidos));
        const QString nivel = u(c.nivel), curso = u(c.curso), grupo = u(kGrupos[g]);
        const QString opcion =
            bach ? (azar.hasta(2) == 0 ? QStringLiteral("A") : QStringLiteral("B"))
                 : QStringLiteral("A");
        const QString padre = u(azar.de(kNombresH)), madre = u(azar.de(kNombresM));
        const QString apMadre =
            u(azar.de(kApellidos)) + QStringLiteral(" ") + u(azar.de(kApellidos));
        // The street without its type, which goes in TIPOVIA ("CL"), as the pupil record keeps
        // them: the card and the letters put the two together.
        const QString calle = u(azar.de(kCalles));
        const QString cp = QStringLiteral("280%1").arg(1 + azar.hasta(55), 2, 10, QLatin1Char('0'));
        // The row stays open from here to the post below, because ponerFicha and the keys work on
        // its fields before it is saved.
        alumnos.ds().append();
        // A braced list is evaluated in the order written, and many entries draw from azar.
        // Moving, adding or removing such an entry changes this pupil and all later ones. Pupils
        // under 14 have no identity number and no school insurance, which affects the first two
        // courses.
        alumnos.poner({{"DNI", edad >= 14 ? dni(50000000 + n * 104729 % 40000000) : QString()},
                       {"TIPODOC", QStringLiteral("1")},
                       {"EXPED", QString::number(exped)},
                       {"APELLIDO1", ap1},
                       {"APELLIDO2", ap2},
                       {"NOMBRE", nombre},
                       {"SEXO", mujer ? QStringLiteral("M") : QStringLiteral("H")},
                       {"FENAC", QDate(kAno - edad, 1 + azar.hasta(12), 1 + azar.hasta(28))},
                       {"NATDE", QStringLiteral("MADRID")},
                       {"PROVNATDE", QStringLiteral("MADRID")},
                       {"CODIGOPAIS", QStringLiteral("724")},
                       {"NACION", QStringLiteral("ESPAÑA")},
                       {"TURNO", QStringLiteral("D")},
                       {"NIVEL", nivel},
                       {"CURSO", curso},
                       {"GRUPO", grupo},
                       {"OPCION", opcion},
                       {"ANO", kAno},
                       {"TIPOVIA", QStringLiteral("CL")},
                       {"DIRECCION", calle},
                       {"NUM_VIA", QString::number(1 + azar.hasta(150))},
                       {"PISO", QString::number(1 + azar.hasta(8))},
                       {"PUERTA", u(azar.de({"A", "B", "C", "D", "IZ", "DR"}))},
                       {"CP", cp},
                       {"LOCALIDAD", QStringLiteral("MADRID")},
                       {"PROVINCIA", QStringLiteral("MADRID")},
                       {"PAIS", QStringLiteral("ESPAÑA")},
                       {"TELEFONO", telefono(azar, '9')},
                       {"MOVIL", telefono(azar, '6')},
                       {"NOMPADRE", padre},
                       {"APELLPADRE", ap1 + QStringLiteral(" ") + u(azar.de(kApellidos))},
                       {"PROFPADRE", u(azar.de(kProfesiones))},
                       {"TFNOPADRE", telefono(azar, '6')},
                       {"NOMMADRE", madre},
                       {"APELLMADRE", apMadre.left(30)},
                       {"PROFMADRE", u(azar.de(kProfesiones))},
                       {"TFNOMADRE", telefono(azar, '6')},
                       {"F_INGRESO", QDate(kAno - (edad - 12), 9, 8)},
                       {"F_MATRICUL", QDate(kAno, 7, 1 + azar.hasta(20))},
                       {"REPITE", azar.hasta(20) == 0},
                       {"COMEDOR", !bach && azar.hasta(4) == 0},
                       {"SEGURO_CE", edad >= 14},
                       {"REGIMEN", QStringLiteral("D")}});
        // Gets the second sequence, fichas, so extra data can be added to the records without
        // altering names, groups or addresses drawn from azar.
        ponerFicha(alumnos, fichas, n, c);
        common::EscribeClavesAlumno(alumnos.ds());
        // The flag was drawn inside the list above and kept in no variable, so it is read back
        // from the row before the post.
        const bool repite = alumnos.ds().field(QStringLiteral("REPITE"))->asBoolean();
        alumnos.ds().post();
        const QString e = QString::number(exped);
        escribirAsignaturas(alumasg, fichas, e, c, opcion);
        escribirPendientes(alumasgp, fichas, e, c, repite);
        // Every pupil has a photograph row; one in four has a picture in it.
        fotos.fila({{"EXPED", e}, {"FOTO", n % 4 == 1 ? retrato(n, mujer) : QVariant()}});
      }
    }
  }
  // Stops the installation if a change to the group sizes or to the sharing above misses the
  // total.
  if (n != kAlumnos)
    throw IoError(u("Se han generado %1 alumnos en lugar de %2.").arg(n).arg(kAlumnos));
  escribirAlumnosNocturnos(alumnos, alumasg, fotos, exped);
}

QList<UsuarioDemo> escribirUsuarios(const QString& carpeta,
                                    const std::vector<Profesor>& profesores) {
  const QString ruta = enCarpeta(carpeta, QStringLiteral("ACCESOS.DBF"));
  // Done by path before the table is opened here, so that the dataset reads it as this call leaves
  // it.
  AsegurarCampoClaveHash(ruta);
  const QList<UsuarioDemo> usuarios = {{kSupervisor, QStringLiteral("Super2026")},
                                       {QStringLiteral("PROFESOR"), QStringLiteral("Profe2026")}};
  data::TableDataset accesos;
  accesos.setDatabaseName(carpeta);
  accesos.setTableName(QStringLiteral("ACCESOS"));
  accesos.open();
  for (const UsuarioDemo& us : usuarios) {
    accesos.append();
    accesos.field(QStringLiteral("NOMBRE"))->setValue(us.nombre);
    // The supervisor's row gets neither a teacher list nor a restriction. The list of teachers
    // ends in a comma, so with a single one it reads "001,".
    if (us.nombre != kSupervisor) {
      // A teacher: grades and absences of his own subjects only, no utilities or user rights.
      accesos.field(QStringLiteral("PROFES"))
          ->setValue(profesores.front().clave + QStringLiteral(","));
      accesos.field(QStringLiteral("ACCESOS"))->setValue(QStringLiteral("U,"));
    }
    // Works on the row just appended, so it must stay between append and post. The list returned
    // to the caller still has the passwords as typed, for the result of the installation.
    GuardarClave(accesos, us.clave);
    accesos.post();
  }
  return usuarios;
}

void escribirDocIni(const QString& carpeta) {
  // The values are read first, changed and written back whole, so settings not named here keep
  // what the template gave them.
  DocIni doc(carpeta);
  DocIniValores v = doc.leer();
  for (Estudio e : {Estudio::BachCN, Estudio::BachCS, Estudio::BachAR, Estudio::BachTE})
    v.estudios[std::size_t(e)] = QStringLiteral("BACH");
  // Filled by position, so the order must follow the members of the enrolment defaults. Inserting
  // a member there would shift the texts after it.
  v.matricula = {true,
                 QStringLiteral("MADRID"),
                 QStringLiteral("MADRID"),
                 QStringLiteral("ESPAÑA"),
                 QStringLiteral("724"),
                 QStringLiteral("MADRID"),
                 QStringLiteral("28009"),
                 QStringLiteral("MADRID")};
  // Six periods of 55 minutes. The third ends at 11:15 and the fourth begins at 11:45, which
  // leaves the half-hour break between them out of the list.
  const char* const horas[][2] = {{"08:30", "09:25"}, {"09:25", "10:20"}, {"10:20", "11:15"},
                                  {"11:45", "12:40"}, {"12:40", "13:35"}, {"13:35", "14:30"}};
  for (std::size_t i = 0; i < std::size(horas); ++i) {
    v.principio[i] = u(horas[i][0]);
    v.final[i] = u(horas[i][1]);
  }
  v.religion = QStringLiteral("REL");
  v.idiomas = QStringLiteral("ING,FR");
  v.mostrarFotos = true;
  // This date depends on the day of the installation, unlike the school dates, which are built
  // from kAno.
  v.fechaBackup = core::formatDate(QDate::currentDate().addDays(-1));
  v.unidadBackup = QStringLiteral("C:");
  doc.escribir(v);
}

// Fills a data folder that already holds the empty tables, and hands back the staff and the users
// through its parameters.
void escribirCarpetaDatos(const QString& carpeta, std::vector<Profesor>& profesores,
                          QList<UsuarioDemo>& usuarios) {
  Azar azar;
  escribirPlanDeEstudios(carpeta);
  fecharEvaluaciones(carpeta);
  // Teachers and day pupils share azar, and the teachers come first. Changing the order of these
  // two calls would give the school other people. The calls in between do not draw from it.
  profesores = escribirProfesores(carpeta, azar);
  escribirCentro(carpeta, profesores);
  escribirDocencia(carpeta, profesores);
  escribirServicios(carpeta);
  escribirComedor(carpeta);
  escribirAlumnos(carpeta, azar);
  // Runs once all pupils, day and evening, are in ALUMNOS.
  SembrarExpedientes(carpeta);
  usuarios = escribirUsuarios(carpeta, profesores);
  escribirDocIni(carpeta);
  EscribirDocMatriculaDemo(carpeta);
  EscribirNotasDemo(carpeta);
  EscribirAnoCompletoDemo(carpeta);
  EscribirFaltasDemo(carpeta);
  EscribirFaltasPersonalDemo(carpeta);
  EscribirDisciplinaDemo(carpeta, kAno);
  EscribirModelosCartasDemo(carpeta);
  EscribirListadosDemo(carpeta);
  EscribirFacturacionDemo(carpeta);
  EscribirLibrosDemo(carpeta);
  EscribirInventarioDemo(carpeta);
  EscribirProfesoresDemo(carpeta);
  EscribirListadosUsuarioDemo(carpeta);
  EscribirPreinscripcionDemo(carpeta, kAno);
  EscribirVisitasDemo(carpeta);
  EscribirSolicitudesDemo(carpeta, kAno);
  EscribirConvocatoriasDemo(carpeta);
  QDir().mkpath(QDir(carpeta).filePath(QStringLiteral("BAK")));
}

}  // namespace

// Either sign is enough: the program folder, or the school-years table in the workstation folder,
// found whatever the case of its name.
bool HayInstalacion(const core::InstallRoot& raiz) {
  return QFileInfo(raiz.programFolder()).exists() ||
         !core::findFileNoCase(
              QDir(raiz.hostPath(kRutaTerminal)).filePath(QStringLiteral("CONFIGUR.DBF")))
              .isEmpty();
}

ResultadoDemo InstalarDemo(const core::InstallRoot& raiz, const OpcionesDemo& opciones) {
  const QString programa = raiz.programFolder();
  const QString terminal = QDir::cleanPath(raiz.hostPath(kRutaTerminal));
  const QString datos = QDir::cleanPath(raiz.hostPath(kRutaDatos));
  // The data folder is tested as well, because HayInstalacion does not look at it and its contents
  // would otherwise be mixed with the new ones. Without forzar the function throws before it has
  // touched anything.
  if (HayInstalacion(raiz) || QFileInfo::exists(datos)) {
    if (!opciones.forzar)
      throw IoError(u("Ya hay una instalación en %1 (--force la reemplaza).").arg(raiz.root()));
    // The three folders go before the new ones are built, so nothing of the old tables is left
    // under the new.
    for (const QString& carpeta : {programa, terminal, datos}) QDir(carpeta).removeRecursively();
  }

  // Whatever fails half-way, the root is left as it was found: without an installation.
  ResultadoDemo r;
  try {
    // The program folder: the built templates, then the program and register tables seeded from
    // them.
    copiarArbol(opciones.programa, programa);
    // From here on the templates are read from the copy just made in the program folder, not from
    // opciones.programa.
    const QString dbrefer = enCarpeta(programa, QStringLiteral("dbrefer"));
    copiarFicheros(enCarpeta(dbrefer, QStringLiteral("programa")), programa);
    copiarFicheros(enCarpeta(dbrefer, QStringLiteral("registro")),
                   QDir(programa).filePath(QStringLiteral("Registro")));
    {
      Tabla centros(programa, QStringLiteral("CENTROS"));
      centros.fila({{"ID_CENTRO", QStringLiteral("A")},
                    {"NOMBRE", QStringLiteral("IES Miguel de Cervantes")}});
    }

    // The workstation folder and its school-years table.
    if (!QDir().mkpath(terminal))
      throw IoError(u("No se puede crear la carpeta %1.").arg(terminal));
    // Table and index file are copied as a pair, before the table is opened below.
    for (const char* f : {"CONFIGUR.DBF", "CONFIGUR.MDX"})
      core::CopiaFichero(QDir(terminal).filePath(u(f)), enCarpeta(dbrefer, u(f)));
    {
      Tabla configur(terminal, QStringLiteral("CONFIGUR"));
      // The school's code "A" must be the same here, in CENTROS and in the calls below that
      // receive it; the second school is written under "B".
      configur.fila({{"ANO", kAno},
                     {"ID_CENTRO", QStringLiteral("A")},
                     {"ANO_CENTRO", AnoCentro(kAno, QStringLiteral("A"))},
                     {"PATHDATOS", kRutaDatos},
                     {"DISTRITO", QStringLiteral("Centro")},
                     {"SABADOLECT", false},
                     {"DOMINGOLEC", false},
                     {"ACTUAL", true},
                     {"DIAINICIO", QDate(kAno, 9, 8)},
                     {"DIAFINAL", QDate(kAno + 1, 6, 19)}});
    }

    // The data folder: made from the templates, then filled; a failure takes it away again.
    r.carpetaDatos = datos;
    // Must come before anything is written to the folder, since the steps that follow open its
    // tables and expect them to exist.
    CrearCursoVacio(dbrefer, datos);
    std::vector<Profesor> profesores;
    escribirCarpetaDatos(datos, profesores, r.usuarios);
    EscribirRegistroDemo(QDir(programa).filePath(QStringLiteral("Registro")), kAno);
    EscribirInformesDemo(programa, datos);
    // Needs the timetable that EscribirFaltasDemo left while the data folder was being filled, and
    // the 37 teachers before it adds the substitute.
    EscribirHorariosDemo(datos, raiz);
    // Designated initialisers must follow the order in which the members are declared. The second
    // school is made only when the first is complete, and it receives the first one's data folder.
    EscribirSegundoCentro(raiz, {.programa = programa,
                                 .terminal = terminal,
                                 .primerCentro = datos,
                                 .ano = kAno,
                                 .idCentro = QStringLiteral("B"),
                                 .rutaDatos = {},
                                 .reemplazar = opciones.forzar});
    EscribirAnosAnteriores(raiz, terminal, dbrefer, datos, kAno, QStringLiteral("A"));
    EscribirMediasDemo(raiz, terminal, datos, kAno, QStringLiteral("A"));
    EscribirLumioDemo(raiz, terminal, datos);
    // Once the pupils have their billing lines: the autumn's remittances.
    EscribirRemesasDemo(datos, terminal, kAno);
    AsignarLibrosDemo(raiz, terminal, datos, kAno, QStringLiteral("A"));
    DarClavesWebDemo(raiz, terminal, datos, kAno, QStringLiteral("A"));
  } catch (...) {
    // Takes away all three folders, however far the work had got, and then passes the same
    // exception on, so the caller sees the first cause and the next attempt finds none of them in
    // its way.
    for (const QString& carpeta : {programa, terminal, datos}) QDir(carpeta).removeRecursively();
    throw;
  }
  return r;
}

}  // namespace tav::demo
