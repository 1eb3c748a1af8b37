#pragma once
// "Datos Profesor/a": the teacher record. It browses and edits the teachers of the year
// (PROFESOR) with their appointment history (PROF_HIS), photograph (FOTOSPRO), teaching load
// (PROFASIG, page "Actividad"), hour buckets (page "Resumen") and weekly timetable (page
// " Horario"), and prints the teacher sheet FichProf.TLP. The organisation document docks it in
// its own window (Incrustar).
#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

namespace tav::common {
class ContextoPrincipal;
class RegistroFormularios;
}  // namespace tav::common
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbComboBox;
class DbDateEdit;
class DbGrid;
class DbImage;
class DbNavigator;
}  // namespace tav::ui
namespace tav::staff {
class PaginaHorario;
}
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace tav::staff {

inline const QString kPlantillaFichaProfesor = QStringLiteral("FichProf.TLP");

// The refusals of the record, as the user reads them.
inline const QString kClaveRepetida = QStringLiteral("YA EXISTE OTRO PROFESOR CON IGUAL CLAVE");
inline const QString kClaveFija = QStringLiteral(
    "La clave de un profesor ya guardado no puede cambiarse: su horario, su carga y su "
    "historial están archivados con ella");
inline const QString kFechaNoValida = QStringLiteral("Fecha no válida");
inline const QString kBorradoAnulado = QStringLiteral("Borrado anulado");

// Whether a birth date typed as this text is refused: the texts of the zero date.
bool EsFechaCero(const QString& texto);

// TURNOTUT + NIVELTUT + CURSOTUT + GRUPOTUT, each as read (trailing blanks gone).
QString ClaveTutoria(const QString& turno, const QString& nivel, const QString& curso,
                     const QString& grupo);

// What the situation panel of "Titulación" shows for a situation (ALTA_BAJA) and a kind of
// appointment (TITULAR_SUST). What a flag `Cambia...` leaves false stays as it was.
struct PanelSustitucion {
  bool CambiaPanel = false;
  bool Panel = false;          // the panel itself
  bool CambiaDentro = false;
  bool SustituyeA = false;     // "Sustituye a...", with "Impor. Horario"
  bool SustituidoPor = false;  // "Sustituido por..."
  bool Fechas = false;         // "Desde" and "Hasta"
  bool operator==(const PanelSustitucion&) const = default;
};
PanelSustitucion VistaSustitucion(const QString& altaBaja, const QString& titularSust);

// The teacher and every row that is his, all or nothing: the teaching load (PROFASIG), the
// timetable (CLASPROF), the appointment history (PROF_HIS) and the teacher row (PROFESOR), and
// the photograph (FOTOSPRO) when `foto`. His absence rows stay. Every table is opened and every
// row checked before the work is recorded; a kill afterwards is finished at the next start-up.
// Throws the engine's error.
void BorraProfesor(common::ContextoPrincipal& principal, const QString& clave, bool foto = false);
// Registers the start-up routine that finishes a deletion cut short.
void registrarTrabajosProfesor(common::RegistroFormularios& registro);

class TDatosProfeForm : public QDialog {
  Q_OBJECT
 public:
  enum Pagina {
    PaginaFiliacion = 0,
    PaginaTitulacion,
    PaginaAcademicos,
    PaginaActividad,
    PaginaHorario,
    PaginaResumen,
    PaginaHistorico,
  };

  // Opens every table of the form (the engine's error when one cannot be opened); the teachers
  // in the order of their codes, the look-up lists read once.
  explicit TDatosProfeForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TDatosProfeForm() override;

  // Docked in the organisation document: the form becomes a plain widget inside `anfitrion`
  // (added to its layout when it has one), "&Cancelar" hidden, on the page "D.académicos";
  // "&Guardar" then saves without closing.
  void Incrustar(QWidget* anfitrion);

  // ---- handlers ----
  void FormActivate();
  void TrasMover();  // every move to another teacher
  void ActualizaGrupoEnActivoBaja();
  void ActualizaGrupoTitularSustituto();
  void MostrarEdad();
  void AjustarFoto();
  void BotonBuscarClick();              // "Buscar Profesor/a"
  void BotonBusquedaSecuencialClick();  // "Buscar un profesor/a"
  void OrdenarPor(const QString& tag);  // "NOMBRE" or "CLAVE"
  void SoloCursoActual(bool si);        // "Sólo Profes. Curso Actual"
  void NivelTutoriaCambiado();          // the course list of the tutorship
  void CursoTutoriaCambiado();          // the group list of the tutorship
  void BotonPonFotoClick();
  void BotonQuitaFotoClick();
  void BotonGuardarClick();
  void BotonCancelarClick();
  void BotonImprimirFichaProfeClick();
  void BotonCalcularHorasClick();      // "&Recalcular horas" of "Actividad" and "Resumen"
  void BotonImportarHorarioClick();    // "Impor. Horario"
  void BorrarProfesor();               // the navigator's delete

  // TempPro of the workstation folder, empty, with its fields and tags.
  void CrearTablaTemp();
  // TempPro rebuilt with the teacher shown (changes not saved included), codes replaced by the
  // descriptions the combos show.
  void LlenarTempPro();

  // The teachers' list of both substitution combos: name and code, in the order of the names
  // when the form was made, teachers made since at the end.
  const QList<QPair<QString, QString>>& ListaProfesores() const { return ListaProfesores_; }

  // How the form shows its search dialogs: modally (exec) unless replaced. A test puts here a
  // function that works the dialog and returns its result; the form deletes it afterwards.
  std::function<int(QDialog&)> MostrarDialogo;

  common::ContextoPrincipal& Principal;

  data::TableDataset* wwProfesTable;
  data::TableDataset* wwProfHisTable;
  data::TableDataset* wwFotosTable;  // null while the photographs cannot be used
  data::TableDataset* wwProfAsigTable;
  data::TableDataset* wwNivelesTable;
  data::TableDataset* wwCargosTable;
  data::TableDataset* wwDptosTable;
  data::TableDataset* wwFamFPTable;
  data::TableDataset* wwCategorTable;
  data::TableDataset* wwEspecialTable;
  data::TableDataset* wwNivCurTable;
  data::TableDataset* wwAlumnosTable;
  data::TableDataset* wwAsignaturasTable;

  QTabWidget* Paginas;
  tav::ui::DbNavigator* wwDBNavigator1;
  QCheckBox* CheckBox1;  // "Sólo Profes. Curso Actual"
  QLineEdit* EdadEdit;
  QFrame* PanelFoto;
  tav::ui::DbImage* FotoDBImage;
  tav::ui::DbDateEdit* FechaNacimiento;
  QGroupBox* PanelSustitucion_;  // the situation panel of "Titulación"
  QWidget* SustituyeA;           // label and combo
  QWidget* SustituidoPor;
  QWidget* Fechas;
  QPushButton* BotonImportarHorario;
  QGroupBox* GrupoAntiguedad;
  QList<QWidget*> EditsAntiguedad;
  QList<QWidget*> ControlesIngreso;  // "Ingreso" and its spin edit
  tav::ui::DbComboBox* ComboSustA;
  tav::ui::DbComboBox* ComboSustPor;
  tav::ui::DbComboBox* ComboCategoria;
  tav::ui::DbComboBox* ComboProfDe;
  tav::ui::DbComboBox* ComboDepartamento;
  tav::ui::DbComboBox* ComboCargo;
  tav::ui::DbComboBox* ComboOtrCoord;
  tav::ui::DbComboBox* wwDBComboBoxNiveles;
  tav::ui::DbComboBox* wwDBComboBoxCurso;
  tav::ui::DbComboBox* wwDBComboBoxGrupo;
  tav::ui::DbGrid* RejillaMaterias;
  tav::ui::DbGrid* RejillaHistorico;
  tav::staff::PaginaHorario* PaginaHorario_;  // the page " Horario"
  QList<QLineEdit*> CajasHoras;  // the day summary and the buckets, read-only
  QPushButton* BotonGuardar;
  QPushButton* BotonCancelar;
  QPushButton* BotonAyuda;
  QToolButton* BotonCerrar;

 private:
  void AbrirTablas();
  void ReglasDeCampos();
  void CargarListas();
  void CargarListaProfesores();
  QWidget* CrearBarra();
  QWidget* CrearCabecera();
  QWidget* CrearFiliacion();
  QWidget* CrearTitulacion();
  QWidget* CrearAcademicos();
  QWidget* CrearActividad();
  QWidget* CrearHorario();
  QWidget* CrearResumen();
  QWidget* CrearHistorico();
  QWidget* CrearBotonera();
  void AntesDeGuardar();
  void DespuesDeGuardar();
  void AltaCompleta();
  void MostrarHoras();
  void TrasBusqueda();
  int Mostrar(QDialog* dialogo);
  QString Texto(const char* campo) const;
  QString Descripcion(const tav::ui::DbComboBox* combo, const char* campo) const;

  QList<QPair<QString, QString>> ListaProfesores_;
  bool Insertando_ = false;
  bool Docked_ = false;
  bool PaginaSoloLectura_ = false;
  QList<std::function<void()>> Horas_;  // fills CajasHoras
};

}  // namespace tav::staff
