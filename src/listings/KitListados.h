#pragma once
// What every pupil listing and count of the folder is made of: the choice lists, the filter over
// the pupil table (built from typed conditions, and able to write itself as the filter text the
// user knows), the scratch and title tables re-created from their definitions, the count job in
// the wait window with its progress and messages, the subject text of a pupil, the standard
// controls of a listing form and the print step through the listings window.
//
// A listing form holds a PanelListado (its controls), says what it lists in a DefinicionListado
// (scratch table, grid columns, title table, template) and hands ContarAlumnos the filter and a
// routine that writes one pupil's row; the rest is the same for all of them.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>
#include <array>
#include <functional>
#include <memory>

#include "data/Condition.h"
#include "data/Rows.h"
#include "dbf/Types.h"
#include "ui/GridModel.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;

namespace tav::data {
class Databases;
class TableDataset;
}  // namespace tav::data
namespace tav::dbf {
class Record;
}
namespace tav::ui {
class DbGrid;
}
namespace tav::common {
class ContextoPrincipal;
class TWaitForm;
}  // namespace tav::common

namespace tav::listings {

// The messages the listings share.
inline const QString kNoExistenAlumnos = QStringLiteral("No existen alumnos con tales condiciones");
inline const QString kNoHayAlumnos = QStringLiteral("No hay alumnos con tales condiciones");
inline const QString kDatosIncompletos = QStringLiteral("DATOS INCOMPLETOS.\r\n");

// ---- Reading a pupil row -------------------------------------------------------------------

// "APELLIDO1 APELLIDO2, NOMBRE", each part as read.
QString NombreAlumno(const data::TableDataset& alumno);
// "DIRECCION. CP. LOCALIDAD", each part as read (an empty postcode leaves ". . ").
QString DireccionAlumno(const data::TableDataset& alumno);
// "Sí" or "No" for a logical field (blank reads as false).
QString SiNo(const data::TableDataset& ds, const QString& campo);
bool EsBaja(const data::TableDataset& alumno);
// Whether the pupil's group is among the user's allowed groups (every group without a list).
bool GrupoDelAlumnoPermitido(const common::ContextoPrincipal& principal,
                             const data::TableDataset& alumno);
// GRUPO + APELLIDO1 + APELLIDO2 + NOMBRE, each as read, with no separator: the class-list order.
QString GrupoNombre(const data::TableDataset& alumno);
// The fields every listing row starts with: NOMBRE C35, TURNO C1, NIVEL C5, CURSO C3, GRUPO C2.
QVector<dbf::FieldDef> CamposAlumno();
// Writes those fields of the pupil into the row.
void EscribirAlumno(const data::TableDataset& alumno, dbf::Record& fila);
// The row of the group listings: CamposAlumno, then ASIGNATUR C75, DIRECCION C50, TELEFONO C12,
// REPITE C2, AGOTACONV C2, OPCION C1, PENDIENTES (of the width given), FENAC.
QVector<dbf::FieldDef> CamposGrupo(int anchoPendientes);
// Writes the pupil's values of those fields, `asignaturas` as the subject text; PENDIENTES is left
// to the caller.
void EscribirFichaGrupo(const data::TableDataset& alumno, const QString& asignaturas,
                        dbf::Record& fila);
// The modality fields of the group listings: CODIGO_MOD C5, MODALIDAD C70, SUBMODAL C40.
QVector<dbf::FieldDef> CamposModalidad();
// The pupil's key of MODAL: AllTrim(NIVEL) + AllTrim(CURSO) + AllTrim(OPCION).
QString ClaveModalidad(const data::TableDataset& alumno);
// Seeks the pupil's key in `modal` (on its tag NIVCUROPC); when found, writes the modality fields
// and returns true.
bool EscribirModalidad(data::TableDataset& modal, const data::TableDataset& alumno,
                       dbf::Record& fila);

// ---- Choice lists --------------------------------------------------------------------------

// Sorted as text without regard to case; a leading empty entry stays first.
void OrdenarLista(QStringList& lista);
// Makes `lista` the items of the box; the choice stays when it is among them, else it is cleared.
void PonerLista(QComboBox* box, const QStringList& lista);
// The position of `texto` in `lista`, letter case aside; -1 when missing.
int Posicion(const QStringList& lista, const QString& texto);
// The box's text without trailing blanks.
QString Eleccion(const QComboBox* box);

// Every level code of NIVELES, in the order of its tag.
QStringList ListaNiveles(const data::Databases& bases);
// The courses of a level in NIVCUR, sorted.
QStringList ListaCursos(const data::Databases& bases, const QString& nivel);
// The groups of the pupils of shift, level and course, read from the whole pupil table (withdrawn
// pupils too); a leading empty entry, sorted. An empty shift finds only pupils without shift.
// A user with a group list is offered only his allowed groups.
QStringList ListaGruposAlumnos(const common::ContextoPrincipal& principal, const QString& turno,
                               const QString& nivel, const QString& curso);
// The same read through the pupils' tag TNCG, from the first row at or after the joined key
// while shift, level and course stay those chosen.
QStringList ListaGruposPorClave(const common::ContextoPrincipal& principal, const QString& turno,
                                const QString& nivel, const QString& curso);
// The distinct values of `campo` of the rows of `tabla` whose tag `tag` (on field `campoClave`)
// holds `clave`; a leading empty entry, sorted.
QStringList ListaDistintos(const data::Databases& bases, const QString& tabla, const QString& tag,
                           const QString& campoClave, const QString& clave, const QString& campo);

// The subject codes of the study plan of a level and course (ASIGCUR on NIV_CUR, tag order).
// None found says "El Nivel/Curso indicado no existe" and then, as for an empty plan, "No se han
// definido Asignaturas para este Nivel/Curso", over `avisos`.
QStringList AsignaturasPlan(const common::ContextoPrincipal& principal, const QString& nivel,
                            const QString& curso, QWidget* avisos);
// The names of the codes in ASIGNOM, at the same positions; empty for a code it lacks.
QStringList NombresAsignaturas(const common::ContextoPrincipal& principal,
                               const QStringList& codigos);

// ---- The filter ----------------------------------------------------------------------------

// The pupils a listing walks: a field equal to a chosen value for each choice made. The
// condition compares values exactly as typed; the text is only what the user is shown.
class FiltroAlumnos {
 public:
  // Adds `campo` = `valor` when the value is not empty. The first part opens the text as
  // "CAMPO= 'v'" ("TURNO = 'v'" for the shift); the later ones add "and CAMPO= 'v'" right after
  // the closing quote. Quotes inside the value are doubled in the text.
  FiltroAlumnos& igual(const QString& campo, const QString& valor);
  // A logical field that must be true: "CAMPO = TRUE" / "and CAMPO = TRUE".

  const QString& texto() const { return texto_; }
  const data::Condition& condicion() const { return condicion_; }

  static QString Entrecomillado(const QString& valor);

 private:
  void anadir(const QString& parte, const data::Condition& c);
  QString texto_;
  data::Condition condicion_;
};

// ---- Scratch and title tables --------------------------------------------------------------

struct DefinicionTabla {
  QString nombre;  // in the workstation folder, without extension
  QVector<dbf::FieldDef> campos;
  QVector<dbf::TagDef> tags;
};
// Tags on single fields, in the order given.
QVector<dbf::TagDef> TagsDe(const QStringList& campos);

// Deletes the table with its index and creates it empty; its host path.
QString RecrearTabla(const common::ContextoPrincipal& principal, const DefinicionTabla& def);
// Re-creates a title table with one row of `valores` (field name -> value; text cut to its field).
void EscribirTitulo(const common::ContextoPrincipal& principal, const DefinicionTabla& def,
                    const QVariantMap& valores);

// The one-row title table of the pupil counts (TempEAs0): TITULO C100, TURNO C1, NIVEL C5,
// CURSO C3, OPCION C1, EVAL C50, ALUMNOS C25, SEXO C10 and C1 .. C25 C10.
DefinicionTabla TablaTituloRecuentos();

// ---- The standard controls of a listing form -----------------------------------------------

struct OpcionesPanel {
  bool turno = true, nivel = true, curso = true, grupo = true;
};

// The controls of the pattern, laid out on the form: the choices in a top row (with room for
// the form's own), the buttons, the count label and the grid over the scratch table.
class PanelListado {
 public:
  PanelListado(QDialog* form, const OpcionesPanel& opciones);
  ~PanelListado();

  QLineEdit* TurnoEdit = nullptr;
  QComboBox* NivelBoxEdit = nullptr;
  QComboBox* CursoBoxEdit = nullptr;
  QComboBox* GrupoBoxEdit = nullptr;
  QToolButton* BotonContar = nullptr;
  QToolButton* BotonImprimir = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QLabel* Label2 = nullptr;
  ui::DbGrid* RecuentosDBGrid = nullptr;
  std::unique_ptr<data::TableDataset> TablaRecuentos;
  // Columns of the grid that stay in place while the others scroll sideways.
  int ColumnasFijas = 0;

  // The scratch table may be corrected in the grid (rows changed or deleted) before printing.
  void PermitirEdicion();
  // Where a form puts its own choices: a labelled control after the standard ones.
  void AnadirEleccion(const QString& etiqueta, QWidget* control);
  // A control on a row of its own under the choices.
  void AnadirFila(QWidget* control);

  QString Turno() const;
  QString Nivel() const;
  QString Curso() const;
  QString Grupo() const;

  // The grid and its table are closed and hidden, and printing disabled (before a count).
  void CerrarResultado();
  // The scratch table at `ruta` shown in the grid in the order of `tag`, with `columnas`.
  void AbrirResultado(const QString& ruta, const QString& tag,
                      const QList<ui::GridColumn>& columnas);
  // The end of a count with `n` listed rows: n followed by " alumnos" and the grid, or the
  // message that nobody is listed (`nadie`; empty: kNoHayAlumnos).
  void MostrarCuenta(int n, const QString& nadie = {});

  // Runs `trabajo` in the wait window (its bar at 0 first); Espera() is that window meanwhile.
  void EjecutarEnEspera(common::ContextoPrincipal& principal, const std::function<void()>& trabajo);
  // The wait window of the job under way; null outside one (a test calling the job directly).
  common::TWaitForm* Espera() const { return espera_; }
  // Sets the bar of the wait window, when there is one.
  void Progreso(int porcentaje) const;

 private:
  common::TWaitForm* espera_ = nullptr;
  QDialog* form_;
  QGridLayout* elecciones_;
  int columna_ = 0;
};

// The six subject boxes "Matriculados en...", on a row of the panel: typed codes are accepted.
std::array<QComboBox*, 6> CajasAsignaturas(QDialog* form, PanelListado& panel, int filasVisibles);
// Makes `codigos` the items of the boxes; what is typed in them stays.
void PonerAsignaturas(const std::array<QComboBox*, 6>& cajas, const QStringList& codigos);

// ---- The count job -------------------------------------------------------------------------

// The progress of a walk over `total` rows: Trunc(100 / total × visitados).
int Porcentaje(int visitados, int total);

// What a listing of pupils says about itself.
struct DefinicionListado {
  DefinicionTabla tabla;   // the scratch table
  QString ordenGrid;       // the tag the grid shows the rows in
  QList<ui::GridColumn> columnas;
  bool incluirBajas = false;  // withdrawn pupils get a row too
  QString tagAlumnos;         // order of the walk; empty: stored order
  QString mensajeNadie;       // when no pupil gets a row; empty: kNoHayAlumnos
};

// Writes the row of one pupil (the dataset's current row) into `fila`; false leaves the pupil
// out.
using EscribirFila = std::function<bool(const data::TableDataset& alumno, dbf::Record& fila)>;

// The count job of the listings, in the wait window: the pupils of `filtro` are walked; none at
// all says kNoExistenAlumnos (the scratch table untouched, the grid hidden); otherwise the
// scratch table is re-created and each pupil (withdrawn ones only when the definition says so,
// and only of the user's allowed groups when he has a group list) gets the row `escribir` makes; the grid, the count label and "Imprimir" follow the result.
// `antes`, when given, runs once the pupils are known to exist; false stops there silently.
// Returns the number of rows written, -1 when no pupil passed the filter or `antes` stopped it.
int ContarAlumnos(common::ContextoPrincipal& principal, PanelListado& panel,
                  const DefinicionListado& def, const FiltroAlumnos& filtro,
                  const EscribirFila& escribir, const std::function<bool()>& antes = {});

// ---- Subjects ------------------------------------------------------------------------------

// The pupil's subject codes (ALUMASG rows of `exped`, table order); with `divisiones`, a code
// with a division other than empty or "#" becomes "CODE-D".
QStringList AsignaturasAlumno(data::TableDataset& alumAsig, const QString& exped,
                              bool divisiones = false);
// The pupil's pending subjects of earlier courses: "ASIG" + "CURSO" for each ALUMASGP row.
QStringList PendientesAlumno(data::TableDataset& alumAsigP, const QString& exped);

// ---- Printing ------------------------------------------------------------------------------

// Writes the title table with its one row and runs the template through the listings window.
void Imprimir(common::ContextoPrincipal& principal, const DefinicionTabla& titulo,
              const QVariantMap& valores, const QString& plantilla);

}  // namespace tav::listings
