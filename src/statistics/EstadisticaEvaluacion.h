#pragma once
// What every evaluation statistic reads and writes, without a widget: the level, course and
// evaluation lists of the selection panel, the evaluation key of a description, the selected
// pupils and their grade rows, the course's subjects, the level's grade codes and its failing
// codes, the groups met, the three scratch tables of the workstation folder (the header row
// TempEst0, the counts TempEst1 and the percentages TempEst2), and the rules on percentages and
// rounding that every form applies the same way.
//
// The lists a form keeps in memory (groups, subjects, grade codes, evaluations) are searched and
// sorted without regard to letter case; the pupils' own fields are compared exactly, as read
// without trailing blanks.
//
// A count is done in memory (TablaRecuento) and each scratch table written once at its end, in
// the same rows and order as seeking the table for every grade would leave them.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>
#include <memory>
#include <optional>
#include <unordered_map>

#include "common/TWaitForm.h"

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class Databases;
class TableDataset;
class Field;
}  // namespace tav::data

namespace tav::statistics {

// ---- messages the family shares ----
inline const QString kDatosIncompletos = QStringLiteral("Datos incompletos");
inline const QString kEvaluacionNoDefinida =
    QStringLiteral("ERROR: La Evaluación no está definida para el Nivel");
inline const QString kNivelCursoNoExiste = QStringLiteral("El Nivel/Curso indicado no existe");
inline const QString kSinAsignaturas =
    QStringLiteral("No se han definido Asignaturas para este Nivel/Curso");
inline const QString kSinNotas = QStringLiteral("No se han definido Notas para el Nivel");
inline const QString kSinAlumnos = QStringLiteral("No existen alumnos con tales condiciones");
inline const QString kSinNotasSuspensas =
    QStringLiteral("No existen Notas definidas como \"No Aprobadas\" en el Nivel");

// ---- rules on numbers ----

// A count as a percentage of its base, as the statistics tables store it: count x 100 / base,
// rounded to one decimal with halves away from zero. Nothing (an empty cell) when the base is
// zero or less, or when the result is 0 after rounding.
std::optional<double> Porcentaje(double cuenta, double base);
// A number with the pattern "###.#" on Spanish settings: at most one decimal, halves away from
// zero, a decimal comma, no leading zero before it and an empty text for 0 ("33,3", "50", ",5").
QString FormatoPorcentaje(double valor);
// The percentage text of the pass-and-fail tables: a decimal comma becomes a point followed by the
// one character after it, any other text not empty gets ".0" ("33,3" -> "33.3", "50" -> "50.0",
// ",5" -> ".5", "" -> "").
QString CambiaComaPorPunto(const QString& texto);
// The percentage text of a count over its base: empty for a zero base or a zero result.
QString TextoPorcentaje(int cuenta, int base);
// A number made whole: nearest integer, a half going to the even one (12.5 -> 12, 13.5 -> 14).
int RedondeaEntero(double valor);

// ---- selection panel ----

// NIVELES in index order.
QStringList ListaNiveles(const data::Databases& bases);
// The courses of a level (NIVCUR), sorted without regard to case.
QStringList CursosDeNivel(const data::Databases& bases, const QString& nivel);

struct Evaluacion {
  QString clave;        // CLAVE as read, without trailing blanks
  QString descripcion;  // DESCRIPCIO, without trailing blanks
  QString tipo;         // TIPO, without trailing blanks
};
// The evaluations of a level (EVALUACI on NIVEL), in index order.
QList<Evaluacion> EvaluacionesDeNivel(const data::Databases& bases, const QString& nivel);
QStringList Descripciones(const QList<Evaluacion>& evaluaciones);

// The evaluation key of a description among the level's evaluations.
struct ClaveEvaluacion {
  bool nivelSinEvaluaciones = false;  // the level has no EVALUACI row: kEvaluacionNoDefinida
  std::optional<QString> clave;       // PadR(CLAVE, 3) of the first row with that description
};
ClaveEvaluacion BuscaClaveEvaluacion(const data::Databases& bases, const QString& nivel,
                                     const QString& descripcion);

// The sex code of the text of the pupils' box: "H" for "Hombres", "M" for "Mujeres", else empty.
QString CodigoSexo(const QString& texto);

// The slice of the school a count is over, as the panel gives it: the shift and the option
// their first character, the level at most 5 characters and the course at most 3, all without
// surrounding blanks. Empty shift, option and sex select all.
struct Seleccion {
  QString turno, nivel, curso, opcion, sexo;
  static Seleccion De(const QString& turno, const QString& nivel, const QString& curso,
                      const QString& opcion, const QString& textoSexo);
};

// ---- selected pupils and their grades ----

// A selected pupil: the fields the statistics read, without trailing blanks, and the row itself
// for any other field.
struct AlumnoSeleccionado {
  QString exped, turno, nivel, curso, grupo, sexo, opcion;
  const data::TableDataset* fila = nullptr;  // ALUMNOS on that pupil, during the visit only
  // TURNO + NIVEL + CURSO + GRUPO joined, cut to 11 characters: the key of a group's rows.
  QString claveGrupo() const;
};

// The pupils of the level that the selection picks (ALUMNOS on NIVEL, read-only): shift,
// course, option and sex equal when given, BAJA empty. `visita` gets each, in index order.
// `avance`, when given, hears (empty, rows of the level reached, `total`) on every row of the
// level. Returns how many were selected.
int RecorreAlumnos(const data::Databases& bases, const Seleccion& seleccion,
                   const std::function<void(const AlumnoSeleccionado&)>& visita,
                   const common::Avance& avance = {}, int total = 0);

// The EXPEDEVAL key of a pupil's grades in an evaluation: PadR(EXPED, 6) followed by the key
// without trailing blanks, cut to 9 characters.
QString ClaveExpedEval(const QString& exped, const QString& claveEvaluacion);

struct FilaNota {
  QString asig;  // ASIG without surrounding blanks
  QString nota;  // NOT1 without surrounding blanks (empty: a blank grade)
  const data::TableDataset* fila = nullptr;  // ALUMNOT on the row, during the visit only
};

// ALUMNOT on EXPEDEVAL, opened once for a whole count: one keyed search per pupil.
class LectorNotas {
 public:
  explicit LectorNotas(const data::Databases& bases);
  ~LectorNotas();
  // Visits the pupil's grade rows in the evaluation; returns how many there were.
  int Recorre(const QString& exped, const QString& claveEvaluacion,
              const std::function<void(const FilaNota&)>& visita);
  QList<FilaNota> Notas(const QString& exped, const QString& claveEvaluacion);

 private:
  std::unique_ptr<data::TableDataset> alumnot_;
  data::Field* expedEval_;
  data::Field* asig_;
  data::Field* not1_;
};

// ---- lists of codes ----

// Codes searched without regard to case; the index of a code in the order added, or -1.
class ListaCodigos {
 public:
  int Anade(const QString& codigo);  // adds it when new; its index
  int Indice(const QString& codigo) const;
  bool Contiene(const QString& codigo) const { return Indice(codigo) >= 0; }
  const QStringList& Codigos() const { return codigos_; }
  int size() const { return int(codigos_.size()); }
  bool isEmpty() const { return codigos_.isEmpty(); }
  void clear();

 private:
  QStringList codigos_;
  QHash<QString, int> indice_;  // upper-case code -> index
  // The spellings looked up so far with their answers (-1 included): a count looks up the code
  // of each grade row, and these are a handful, so a row costs a few short comparisons rather
  // than an upper-cased copy of its code and a hash of it.
  mutable QList<std::pair<QString, int>> vistos_;
};

struct AsignaturaCurso {
  QString codigo;  // CodAsig without surrounding blanks
  QString nombre;  // ASIGNATURA of ASIGNOM, empty when the code has no row there
  bool puntua = false;
  int contador = 0;
};

// The subjects of a course (ASIGCUR of NIV_CUR = RTrim(level) + RTrim(course)) in the order read,
// with their names from ASIGNOM. Empty when the course has none; the messages to show then are
// put into `mensajes` ("El Nivel/Curso indicado no existe" when no row has that NIV_CUR, then
// "No se han definido Asignaturas para este Nivel/Curso").
class AsignaturasCurso {
 public:
  static AsignaturasCurso Crea(const data::Databases& bases, const QString& nivel,
                               const QString& curso, QStringList& mensajes);
  QList<AsignaturaCurso> asignaturas;
  int Indice(const QString& codigo) const { return codigos_.Indice(codigo); }
  // Whether a grade in that subject counts: the subject is of the course and scored.
  bool Puntua(const QString& codigo) const;
  bool isEmpty() const { return asignaturas.isEmpty(); }
  // The subjects whose counter is above 0, in list order.
  QList<AsignaturaCurso> ConContador() const;

 private:
  ListaCodigos codigos_;
};

struct CodigoNota {
  QString codigo;       // CLAVE without surrounding blanks
  QString abreviatura;  // ABREVNOTA without trailing blanks
  bool aprobada = false;
  int contador = 0;
};

// The level's grade codes of type "1" (NOTAS on NIVTIP = level + "1"), in the order read.
class CodigosNota {
 public:
  static CodigosNota Lee(const data::Databases& bases, const QString& nivel);
  QList<CodigoNota> codigos;
  int Indice(const QString& codigo) const { return codigos_.Indice(codigo); }
  bool isEmpty() const { return codigos.isEmpty(); }
  QList<CodigoNota> ConContador() const;

 private:
  ListaCodigos codigos_;
};

// The grade-code list: all of them; kSinNotas into `mensajes` when there is none.
CodigosNota CreaListasCodNotas(const data::Databases& bases, const QString& nivel,
                               QStringList& mensajes);
// The failing-grade list: the codes whose APROBADA is false; `mensajeVacia` into `mensajes` when
// there is none (each form words it its own way).
ListaCodigos CreaListNotSusp(const data::Databases& bases, const QString& nivel,
                             QStringList& mensajes,
                             const QString& mensajeVacia = kSinNotasSuspensas);

// The groups of the selected pupils: distinct without regard to case, sorted so once complete.
class ListaGrupos {
 public:
  void Anade(const QString& grupo) { lista_.Anade(grupo); }
  QStringList Ordenados() const;

 private:
  ListaCodigos lista_;
};
// Texts sorted without regard to case (ties in their binary order).
void OrdenaSinCaso(QStringList& lista);

// ---- scratch tables ----

inline const QString kTempEst0 = QStringLiteral("TempEst0");
inline const QString kTempEst1 = QStringLiteral("TempEst1");
inline const QString kTempEst2 = QStringLiteral("TempEst2");
constexpr int kColumnasNota = 25;  // NOT1 .. NOT25, C1 .. C25
// The width of GRUPO in the count and percentage tables: that of a pupil's group.
constexpr int kAnchoGrupo = 2;

// Delete the table of the workstation folder (with its index) and create it empty. The engine's
// error reaches the caller.
void CrearTabla0(const common::ContextoPrincipal& Principal);
void CrearTabla1(const common::ContextoPrincipal& Principal);
void CrearTabla2(const common::ContextoPrincipal& Principal);

// The header row of TempEst0.
struct Cabecera {
  QString titulo, turno, nivel, curso, eval, alumnos, centroProc;
  // The entry year: none leaves ANNOINGRES empty; the statistic with a school of origin writes 0
  // when no school is chosen.
  std::optional<int> annoIngreso;
  QStringList columnas;  // C1, C2, ... (at most 25)
};
// Re-creates TempEst0 and writes its one row.
void EscribeCabecera(const common::ContextoPrincipal& Principal, const Cabecera& cabecera);

// A row of the count table: NOT1..NOT25 are cuentas[0..24].
struct FilaRecuento {
  QString grupo, clave, asig;
  std::array<int, kColumnasNota> cuentas{};
  int total = 0;
};
// A row of the percentage table; an empty value is an empty cell.
struct FilaPorcentajes {
  std::array<std::optional<double>, kColumnasNota> valores{};
  std::optional<double> total;
};

// The count table held in memory, keyed by TNCGASIG, written once at the end.
class TablaRecuento {
 public:
  // The row of that key; a new one with that group and caption (cut to 30) when it is not there.
  FilaRecuento& Fila(const QString& clave, const QString& grupo, const QString& asig);
  FilaRecuento* Busca(const QString& clave);
  // The rows in the order they were added (that of the table's records) or in key order.
  QList<const FilaRecuento*> Filas() const;
  QList<const FilaRecuento*> FilasPorClave() const;
  bool isEmpty() const { return filas_.empty(); }
  int size() const { return int(filas_.size()); }

  // Re-creates TempEst1 and writes every row in the order added, zero counts empty.
  void EscribeCuentas(const common::ContextoPrincipal& Principal) const;
  // Re-creates TempEst2 and writes, for each row in key order, GRUPO, TNCGASIG and ASIG and the percentages
  // that `calcula` gives (by default PorcentajesSobreTotal).
  using CalculaPorcentajes = std::function<FilaPorcentajes(const FilaRecuento&)>;
  void EscribePorcentajes(const common::ContextoPrincipal& Principal,
                          const CalculaPorcentajes& calcula = PorcentajesSobreTotal) const;
  // Every count and TOTAL as a percentage of the row's TOTAL.
  static FilaPorcentajes PorcentajesSobreTotal(const FilaRecuento& fila);

 private:
  // Keys hashed by FNV-1a: they are short and looked up once per grade row, where Qt's seeded
  // string hash costs several times the comparison it saves.
  struct HashClave {
    size_t operator()(const QString& clave) const noexcept {
      std::uint64_t h = 14695981039346656037ull;
      for (const QChar c : clave) h = (h ^ c.unicode()) * 1099511628211ull;
      return size_t(h);
    }
  };
  std::vector<std::unique_ptr<FilaRecuento>> filas_;
  std::unordered_map<QString, FilaRecuento*, HashClave> porClave_;
};

}  // namespace tav::statistics
