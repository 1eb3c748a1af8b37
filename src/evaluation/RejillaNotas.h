#pragma once
// The grade grid of a whole group: one row per pupil and one column per subject, copied into a
// scratch table of the workstation folder, typed there one code per cell and written back to the
// grade table on "Guardar". The grades of a group (ALUMNOT, or ALUMOBS for the general
// observations) and the grades of pending subjects (ALUMNOTP) work alike; a TipoRejilla says what
// tells them apart, and each form only finds its pupils and its subject columns.
//
// Saving is safe with two workstations on one group: the values each cell was loaded with are
// kept, a cell the user did not change is never written over, a cell somebody else changed since
// the grid was shown is named before it is overwritten, and missing grade rows are made under a
// lock beside the grade table, looked for again once the lock is held, so none is made twice.
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>

#include "NucleoNotas.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QDateEdit;
class QPushButton;
class QToolButton;
class QWidget;
class QDialog;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class Field;
}
namespace tav::ui {
class DbGrid;
class DbNavigator;
}  // namespace tav::ui

namespace tav::evaluation {

// The most subject columns a grid has.
inline constexpr int kMaxAsignaturasRejilla = 50;

// ---- the contents a grid edits ----

// TipoContenido 1..5 are NOT1..NOT5, 6 the recovery grade NOT6, 7 the subject observation OBS
// and 8 the general observations and comments of ALUMOBS.
inline constexpr int kContenidoObs = 7;
inline constexpr int kContenidoGeneral = 8;
// The items of "Contenidos" (the pending grid offers the first seven).
QStringList ContenidosEvaluacion();
// The heading of a content: for 7 and 8 its key; for 1..6 `prefijo` followed by the TEXTO that
// TEXTOS gives for the key ("NOTA1" .. "NOTA5", "RECUPERACIÓN"), else by the key itself.
QString EncabezadoContenido(const data::Databases& bases, int tipoContenido,
                            const QString& prefijo);

// ---- code lists of a level ----

struct CodigosRejilla {
  ListasNotas listas;        // the six scales and the observation codes
  QStringList comentarios;   // COMENTAR.ABREVCOM, in table order
  QStringList promociones;   // " ", then PROMO.CODIGO
  QStringList consejos;      // " ", then CONSEJO.CODIGO
};
// Every list emptied first.
void CreaListasCodNotas(const data::Databases& bases, const QString& nivel, CodigosRejilla& codigos);

// ---- subject strings ----

// Whether code C is in a string of 4-character codes (ASIGNATURA, ASIGAPROB): PadR(C, 4) found in
// the trimmed string given back the trailing blanks of its last code.
bool AsigEnCadena(const QString& codigo, const QString& cadena);

// ---- the selection ----

// NIVELES of every row, in tag order.
QStringList NivelesDe(const data::Databases& bases);
// The courses of a level (NIVCUR), sorted.
QStringList CursosDe(const data::Databases& bases, const QString& nivel);

// The descriptions of the level's evaluations: with a course, those that have a date row for it,
// ordered by Right("000" + CLAVE, 3); without one, all of them in the order of the NIVEL tag.
QStringList EvaluacionesDe(const data::Databases& bases, const QString& nivel,
                           const QString& curso = {});

// The subjects of ASIG (4 characters each) that pass in column `n` among the grade rows of
// `tabla` (ALUMNOT, ALUMNOTP) of PadR(exped, 6) + PadR(ordinaria, 3), joined; for ALUMNOTP only the
// rows of `curso`. Empty for a content outside 1..6.
QString CadenaAprobadasJunio(data::TableDataset& notas, const QString& exped,
                             const QString& ordinaria, int n, const EscalaNotas& escala,
                             const QString* curso = nullptr);

// What choosing an evaluation by its description sets.
struct EvaluacionElegida {
  bool nivelDefinido = false;  // the level has evaluations at all
  QString claveEval;           // PadR(CLAVE, 3); empty when no row has the description
  ClavesEvaluacion claves;     // the level's last "O" and last "E", in table order
  EstadoEvaluacion estado;     // the EVALDATE row of the course: date and open flags
};
EvaluacionElegida EligeEvaluacion(const data::Databases& bases, const QString& nivel,
                                  const QString& curso, const QString& descripcion);

// What a search chose; kept from "Mostrar Notas" to "Guardar".
struct SeleccionNotas {
  QString turno, nivel, curso, grupo;
  QString cursoPendiente;  // the pending grid: the course the pending subjects belong to
  QString claveEval;       // PadR 3
  QString evaluacion;      // its DESCRIPCIO, as chosen
  ClavesEvaluacion claves;
  EstadoEvaluacion estado;
  int tipoContenido = 0;   // 1..8
  bool extraordinaria() const {
    return !claveEval.trimmed().isEmpty() &&
           MismaEvaluacion(claveEval, claves.ClaveEvalExtraordinaria);
  }
};

// Why a grid of a closed evaluation takes nothing, and where to open it: "La SEGUNDA EVALUACIÓN
// está cerrada para 1º ESO: ábrala en Definiciones › Evaluaciones" (the recovery grade, content 6,
// has a flag of its own and says "La recuperación de la ...").
QString MensajeEvaluacionCerrada(const SeleccionNotas& seleccion);

// What one "Guardar" wrote.
struct ResumenGuardado {
  int valores = 0;     // cells written
  int alumnos = 0;     // pupils with some cell written
  int respetados = 0;  // cells changed here and elsewhere, left as the other workstation saved them
};
// The sentence that tells the user: "Se han guardado 5 calificaciones (Nota Actas) de 3 alumnos de
// 2º ESO A en la PRIMERA EVALUACIÓN.", or that there was nothing to save.
QString TextoResumenGuardado(const SeleccionNotas& seleccion, const ResumenGuardado& resumen);

// ---- the grid ----

// What tells the two grids apart.
struct TipoRejilla {
  QString tablaTemporal;     // the scratch table of the workstation folder
  QString tablaNotas;        // the grade table of contents 1..7
  QString campoInfo;         // the pupil's second fixed column: OPC or GRUPO
  QString tituloInfo;
  int anchoInfo = 1;
  int anchoCadenas = 200;    // ASIGNATURA and ASIGAPROB
  int anchoColumna = 6;      // the subject columns, in characters
  bool conExentas = true;    // ASIGEXENT and the grey of exempt subjects
  bool porCurso = false;     // grade rows found and made by subject and pending course
  bool conProfesor = true;   // the teacher-subject restriction
  bool conEstado = true;     // a closed evaluation makes the grid read-only
  // The refusal of a code a list does not hold; "%1" stands for the value when present.
  QString mensajeNoValido;
};
TipoRejilla TipoRejillaGrupo();
TipoRejilla TipoRejillaPendientes();

// One pupil of the grid, as the form found it.
struct AlumnoRejilla {
  QString exped, dni, nombre, info;  // info: OPC or GRUPO
  QString asignaturas;               // ASIGNATURA
  QString aprobadas;                 // ASIGAPROB (extraordinary evaluation only)
  QString exentas;                   // ASIGEXENT
  // The subjects that take no grade, as the per-pupil grades refuse them (codes of 4 characters
  // joined): exempt (EXENTA "E") and convalidated (EXENTA "C").
  QString conExencion, convalidadas;
};

// NOMBRE as the grids show it: "APELLIDO1 APELLIDO2, NOMBRE", each part trimmed.
QString NombreRejilla(const QString& apellido1, const QString& apellido2, const QString& nombre);

// A cell's colours: those of the grade core, and grey text for a subject the pupil does not take
// or passed in June.
struct ColorRejilla : ColorCelda {
  bool textoGris = false;
};

class RejillaNotas {
 public:
  RejillaNotas(common::ContextoPrincipal& principal, TipoRejilla tipo);
  ~RejillaNotas();
  RejillaNotas(const RejillaNotas&) = delete;
  RejillaNotas& operator=(const RejillaNotas&) = delete;

  // Makes the scratch table afresh (the layout of the content), fills one row per pupil with the
  // stored grades of the evaluation and opens it on NOMBRE, read-only when `soloLectura`: its
  // cells then look as the locked columns do, and `motivo`, when given, is what typing in one
  // answers. The teacher restriction, when the type has it and the user a teacher list, locks the
  // columns of the subjects not in it.
  void Crear(const SeleccionNotas& seleccion, const CodigosRejilla& codigos,
             const QStringList& asignaturas, const QList<AlumnoRejilla>& alumnos,
             bool soloLectura, const QString& motivo = {});
  // Columns, fixed columns, display text and colours of the grid over the scratch table.
  void Enlazar(ui::DbGrid& rejilla) const;
  // Closes the scratch table without writing.
  void Cerrar();

  // Writes the grid into the grade table (see the header's note). Returns false when nothing was
  // written because the user cancelled at the question about cells changed elsewhere, or the
  // evaluation was closed meanwhile (a message says so). `owner` is the parent of the questions.
  bool Guardar(QWidget* owner);
  // What the last Guardar that returned true wrote.
  const ResumenGuardado& Guardado() const { return guardado_; }

  // Whether some cell the user may change holds another value than the one it was shown with
  // (the row being typed in included): the question before leaving is asked only then.
  bool HayCambios() const;

  data::TableDataset* Temporal() const { return temporal_.get(); }
  const QStringList& AsignaturasGrupo() const { return asignaturas_; }
  const SeleccionNotas& Seleccion() const { return seleccion_; }
  bool SoloLectura() const { return soloLectura_; }
  // Whether the teacher may change the column of `asig`.
  bool Autorizada(const QString& asig) const;

  // The cell rules, public for the forms' tests: the text a cell shows and its colours.
  QString MostrarNotaMover(const QString& campo, const QString& valor) const;
  ColorRejilla ColorDe(const QString& campo, const QString& valor, const AlumnoRejilla& alumno,
                     bool resaltada) const;

 private:
  struct Celda;
  void CrearTabla() const;
  void ValidarTipo(data::Field& campo) const;
  void ValidarTipo2(data::Field& campo) const;
  void ConectarValidacion();
  QList<Celda> CeldasAGuardar();
  bool EvaluacionAbierta() const;
  int columnaNota() const;
  const AlumnoRejilla* alumnoDeFila(const QString& exped) const;

  common::ContextoPrincipal& p_;
  TipoRejilla tipo_;
  SeleccionNotas seleccion_;
  CodigosRejilla codigos_;
  QStringList asignaturas_;
  QList<AlumnoRejilla> alumnos_;
  QHash<QString, int> indiceAlumno_;                 // EXPED -> position in alumnos_
  QHash<QString, QHash<QString, QString>> cargados_;  // EXPED -> scratch field -> value shown
  bool soloLectura_ = false;
  QString motivo_;  // why the grid is read-only, for the user who types in it
  ResumenGuardado guardado_;
  std::unique_ptr<data::TableDataset> temporal_;
};

// ---- the controls both forms share ----

// One control of the selection row, under its caption.
struct CampoSeleccion {
  QString etiqueta;
  QWidget* control;
};
QComboBox* ComboSeleccion(QWidget* form, const QString& nombre);
QLineEdit* TurnoSeleccion(QWidget* form);  // "TurnoEdit": one letter, upper case
QLineEdit* FechaSeleccion(QWidget* form);  // "DateEvalEdit": the evaluation's date, not editable

// The form's speed buttons, selection row, heading, grid, navigator and buttons, laid out in the
// form. Grid, navigator, heading and the editing buttons (Guardar, Cancelar) start hidden.
struct ControlesRejilla {
  QLabel* encabezado = nullptr;
  QLabel* aviso = nullptr;  // "AvisoSoloLectura": why the grid shown takes nothing; hidden if empty
  ui::DbGrid* rejilla = nullptr;
  ui::DbNavigator* navegador = nullptr;
  QWidget* botonesEdicion = nullptr;  // holds Guardar and Cancelar
  QPushButton* BotonGuardar = nullptr;
  QPushButton* BotonCancelar = nullptr;
  QPushButton* BotonSalir = nullptr;
  QPushButton* BotonAyuda = nullptr;
  QToolButton* BotonBuscar = nullptr;  // "Mostrar Notas"
  QToolButton* BotonCerrar = nullptr;  // "Volver al Menú Principal"

  // Shows the grid and its buttons and locks `seleccion` with "Mostrar Notas", or the other way
  // round to go back to choosing.
  void Editando(bool si, std::initializer_list<QWidget*> seleccion) const;
};
// `encabezado` is the heading label's object name (Label3, Label4).
ControlesRejilla CreaControlesRejilla(QDialog* form, const QString& encabezado,
                                     const QList<CampoSeleccion>& seleccion);

}  // namespace tav::evaluation
