#pragma once
// The grade core: what every grade screen applies to the three grade tables (ALUMNOT, the grades
// of the year's subjects; ALUMNOTP, the grades of pending subjects of earlier courses; ALUMOBS,
// the card of one pupil in one evaluation), all keyed by EXPEDEVAL.
//
// A screen showing a pupil holds a ListasNotas: the pupil's subjects (enrolled, exempt,
// convalidated, pending, passed in June), the grade scales of the pupil's level and the
// observation codes. The code tests, the text shown in a cell, the colours, the teacher-subject
// restriction and the open flags of an evaluation are answered from it, so that the per-pupil,
// per-group and pending-subject screens refuse, show and colour a grade alike.
//
// Lists hold plain strings and are searched without regard to case, as the screens always did.
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <utility>

namespace tav::core {
class FileLock;
}
namespace tav::data {
class Databases;
class TableDataset;
}  // namespace tav::data
namespace tav::ui {
struct CellStyle;
}

namespace tav::evaluation {

// ---- keys ----

// PadR(EXPED, 6) followed by the evaluation code: the key of a pupil's rows of one evaluation.
QString ClaveExpedEval(const QString& exped, const QString& claveEval);

// The ordinary (June) and extraordinary (September) evaluation codes of a level.
struct ClavesEvaluacion {
  QString ClaveEvalOrdinaria;
  QString ClaveEvalExtraordinaria;
};

// Which of a level's evaluations of one type wins when there are several.
enum class OrdenEvaluaciones {
  PorClave,  // the last in the order of the codes (the per-pupil screen)
  PorTabla,  // the last as the level's rows are stored (the group screens)
};

// Sets in `claves` the code (trailing blanks removed) of the level's last evaluation of type
// "O" and of type "E" in EVALUACI of TavDatos. A level without one of them leaves that key as it
// was: the screen goes on with what it held before.
void TomaClavesEvaluacion(const data::Databases& bases, const QString& nivel,
                          ClavesEvaluacion& claves,
                          OrdenEvaluaciones orden = OrdenEvaluaciones::PorClave);

// Evaluation codes compare trimmed on both sides.
bool MismaEvaluacion(const QString& a, const QString& b);

// ---- open flags ----

// The EVALDATE row of an evaluation for one level and course.
struct EstadoEvaluacion {
  bool definida = false;  // the course has a row for the evaluation
  QDate fecha;
  bool abreNota = false;   // NOT1..NOT5 open
  bool abreRecup = false;  // NOT6 open

  // Whether the three grade tables may be written; a screen opened read-only never writes.
  bool tablasEscribibles(bool soloLectura) const {
    return definida && !soloLectura && (abreNota || abreRecup);
  }
  // Whether grade column NOTn (1..6) may be written; OBS and the card follow the tables.
  bool columnaEscribible(int n, bool soloLectura) const;
};

// Reads the row PadR(nivel, 5) + PadR(clave, 3) + curso of EVALDATE (TavDatos).
EstadoEvaluacion LeeEstadoEvaluacion(const data::Databases& bases, const QString& nivel,
                                     const QString& claveEval, const QString& curso);

// Makes ALUMNOT and ALUMNOTP (NOT1..NOT6 by the flags) and ALUMOBS read-only or writable as the
// evaluation says. A table whose flag changes is closed, switched and opened again, which drops
// a change not yet stored; a null pointer is skipped.
void AplicaEstadoEvaluacion(const EstadoEvaluacion& estado, bool soloLectura,
                            data::TableDataset* alumnot, data::TableDataset* alumnotp,
                            data::TableDataset* alumobs);

// ---- scales and lists ----

// The rows of one grade scale (NOTAS of one level and type), four lists in parallel.
struct EscalaNotas {
  QStringList codigos;       // CLAVE
  QStringList abreviaturas;  // ABREVNOTA
  QStringList aprobadas;     // "S" when APROBADA, else "N"
  QStringList valores;       // VALOR as text; filled for type 1 only

  int indice(const QString& codigo) const;  // -1 when the scale does not hold the code
  bool contiene(const QString& codigo) const { return indice(codigo) >= 0; }
  // Whether the code is in the scale with the pass flag "S" (or "N" for suspende).
  bool aprueba(const QString& codigo) const;
  bool suspende(const QString& codigo) const;
  void vaciar();
};

inline constexpr int kTiposNota = 6;  // grade columns NOT1..NOT6, scale types "1".."6"

struct ListasNotas {
  // The pupil's subjects.
  QStringList ListaAsigMatricula;     // enrolled, in study-plan order
  QStringList ListaAsigExentas;       // EXENTA "E"
  QStringList ListaAsigConvalidadas;  // EXENTA "C"
  QStringList ListaAsigPendientes;    // PadR(ASIG, 4) + CURSO
  // Passed in the ordinary evaluation (built only while the extraordinary one is chosen).
  QStringList ListaAsigAprobJunio;
  QStringList ListaAsigPtesAprobJunio;
  // The scales of the pupil's level, type 1 first, and the observation codes.
  std::array<EscalaNotas, kTiposNota> escalas;
  QStringList ListaCodigosObs;

  const EscalaNotas& escala(int n) const;  // n 1..6
  bool exenta(const QString& asig) const;
  bool convalidada(const QString& asig) const;
};

// The four subject lists of a pupil, emptied first, from ALUMASG and ALUMASGP (TavDatos, read
// only): the enrolled subjects in the order of ASIGCUR.ORDEN for the level and course (ties and
// subjects outside the plan by code, the latter first), the exempt and convalidated ones, and the
// pending ones as PadR(ASIG, 4) + CURSO in index order.
void CreaListaAsigMatricula(const data::Databases& bases, const QString& exped,
                            const QString& nivel, const QString& curso, ListasNotas& listas);

// The six scales of a level from NOTAS and the observation codes from OBSERVAC (TavDatos), each
// emptied first. A TIPO that is not a whole number stops the building with a conversion error,
// the scales kept as far as they were built; types outside 1..6 are ignored.
void CreaListasCodigosNotas(const data::Databases& bases, const QString& nivel,
                            ListasNotas& listas);

// The subjects whose NOT1 passes (scale 1) among the pupil's ALUMNOT rows of `clave`
// (PadR(EXPED, 6) + ClaveEvalOrdinaria), and, when the pupil has pending subjects, the same in
// ALUMNOTP. Both lists are emptied first.
void CrearListasAsigAprobJunio(const data::Databases& bases, const QString& clave,
                               ListasNotas& listas);

// ---- the tests of a typed value ----

// What a test needs besides the lists: whether the extraordinary evaluation is chosen, and the
// teacher-subject restriction of the signed-in user.
struct ReglasNotas {
  explicit ReglasNotas(const ListasNotas& l, bool extra = false)
      : listas(l), extraordinaria(extra) {}
  // The teacher restriction of a user with a teacher list, for a pupil of this group.
  ReglasNotas& profesor(QStringList lista, QString t, QString n, QString c, QString g) {
    ListaProfAsig = std::move(lista);
    turno = std::move(t);
    nivel = std::move(n);
    curso = std::move(c);
    grupo = std::move(g);
    return *this;
  }

  const ListasNotas& listas;
  bool extraordinaria = false;
  QStringList ListaProfAsig;           // empty: every subject may be changed
  QString turno, nivel, curso, grupo;  // the pupil's group
};

inline const QString kCodigoNoValido = QStringLiteral("¡Código no válido!");
inline const QString kCodigoObsNoValido = QStringLiteral("¡código no válido!");
inline const QString kAprobadaEnJunio = QStringLiteral("Asignatura aprobada en Junio!");
inline const QString kConExencion = QStringLiteral("Asignatura con EXENCIÓN");
inline const QString kConvalidada = QStringLiteral("Asignatura CONVALIDADA");
inline const QString kNoAutorizadoEditar =
    QStringLiteral("No está autorizado a Modificar Notas de esta Asignatura");
inline const QString kNoAutorizadoGuardar =
    QStringLiteral("No está autorizado para modificar las calificaciones de esta asignatura");

// The code tests; each throws data::ValidationError with the message when the value is refused.
// NOTn (n 1..6) of an ALUMNOT row of subject `asig`.
void CompruebaNota(const ReglasNotas& reglas, int n, const QString& valor, const QString& asig);
// OBS of an ALUMNOT row.
void CompruebaObs(const ReglasNotas& reglas, const QString& valor, const QString& asig);
// NOTn of an ALUMNOTP row (no exemption applies; OBS of ALUMNOTP is not tested).
void CompruebaNotaPendiente(const ReglasNotas& reglas, int n, const QString& valor,
                            const QString& asig);

// The teacher-subject restriction, ALUMNOT only: AllTrim of the pupil's shift, level, course and
// group followed by AllTrim(asig) must be in ListaProfAsig, unless that list is empty.
bool AsignaturaAutorizada(const ReglasNotas& reglas, const QString& asig);
// Throws kNoAutorizadoEditar for a subject the teacher may not change.
void CompruebaAutorizacion(const ReglasNotas& reglas, const QString& asig);

// What a screen calls before it takes a value typed into an ALUMNOT cell (field NOT1..NOT6 or
// OBS): the teacher restriction first, then the code test of the column. A column closed by the
// evaluation's flags is refused by the field itself (AplicaEstadoEvaluacion).
void CompruebaValorAlumnot(const ReglasNotas& reglas, const QString& campo, const QString& valor,
                           const QString& asig);

// Installs the tests on an ALUMNOT dataset that has been opened: the typed-value check on
// NOT1..NOT6 and OBS, the refusal to put a row of a subject outside the teacher's list into edit,
// and, should such a row be changed all the same, its change discarded when it is stored
// (kNoAutorizadoGuardar). The rules are read when the events run, so `reglas` must outlive the
// dataset's use.
void ConectaValidacionAlumnot(data::TableDataset& alumnot, const ReglasNotas& reglas);
// The same tests on ALUMNOTP (NOT1..NOT6).
void ConectaValidacionAlumnotp(data::TableDataset& alumnotp, const ReglasNotas& reglas);

// ---- display and colour ----

// The text a grade cell of column NOTn shows: nothing for an empty or blank value, the
// abbreviation of a code of scale n, "ERR" for a code the scale does not hold.
QString TextoNota(const ListasNotas& listas, int n, const QString& valor);

// How a cell is drawn: the grid's own colours unless said otherwise.
struct ColorCelda {
  bool fondoBoton = false;  // the button-face background
  bool textoRojo = false;   // a failing grade
};

// Puts the colours on a grid cell's style: the button face of the palette behind, red text.
void PintaCelda(const ColorCelda& color, ui::CellStyle& estilo);

// A cell of an ALUMNOT grid: `campo` is the column's field (NOT1..NOT6, OBS or another one),
// `valor` its value, `asig` the row's subject, `resaltada` whether it is the highlighted cell.
ColorCelda ColorCeldaAlumnot(const ReglasNotas& reglas, const QString& campo, const QString& valor,
                             const QString& asig, bool resaltada);
// A cell of a pending-subject grid.
ColorCelda ColorCeldaAlumnotp(const ReglasNotas& reglas, const QString& campo, const QString& valor,
                              const QString& asig, bool resaltada);

// The grade column a field name stands for: 1..6 for NOT1..NOT6, 0 for any other field.
int ColumnaNota(const QString& campo);

// ---- rows of an evaluation ----

// Appends what a pupil's evaluation lacks, in TavDatos: one ALUMNOT row per enrolled subject
// without one, one ALUMNOTP row per pending entry whose subject has none (a subject pending from
// two courses gets a row for each), and the ALUMOBS row with FECHA, or FECHA on a row that lacks
// it. All or nothing: a failure takes back the rows appended before it and reaches the caller.
// The three tables are examined and written under their BloqueaTablaNotas locks (another
// workstation holding one too long throws its core::UserError, nothing written). Returns the
// number of rows appended. Called only when the evaluation is writable.
int CreaFilasEvaluacion(const data::Databases& bases, const QString& exped,
                        const QString& claveEval, const QDate& fecha, const ListasNotas& listas);

// ---- writing from several workstations ----

// The lock every grade screen holds while it looks for a pupil's missing rows of `tabla`
// (ALUMNOT, ALUMNOTP, ALUMOBS) and appends them, so that two workstations never append the same
// row twice: a lock file beside the table in the data folder, waited for up to `esperaMs`.
// Throws core::UserError when another workstation keeps it longer. Released when it goes.
std::unique_ptr<core::FileLock> BloqueaTablaNotas(const data::Databases& bases,
                                                  const QString& tabla, int esperaMs = 10000);

// ---- the average ----

// The NOTAMEDIA text of a sum and count of grade values, computed in single precision as the
// stored averages always were: " 0,00" for no grade, else the general format of sum / count (up
// to 15 significant digits, decimal comma) cut to 5 characters: "6,5", "6,666", "10".
QString TextoNotaMedia(float suma, int cuenta);

// The average of the ALUMNOT rows a dataset shows (the screen's rows of one key, the row being
// edited as typed): exempt and convalidated subjects and codes outside scale 1 left out.
QString CalculaNota(const data::TableDataset& alumnot, const ListasNotas& listas);
// The same over the saved ALUMNOT rows of a key (PadR(EXPED, 6) + evaluation code).
QString CalculaNota(const data::Databases& bases, const QString& expedEval,
                    const ListasNotas& listas);

// Puts the current ALUMOBS row into edit and sets NOTAMEDIA, when the dataset is writable; the
// row is left in edit for the caller to store.
void PonNotaMedia(data::TableDataset& alumobs, const QString& notaMedia);

}  // namespace tav::evaluation
