#pragma once
// "Evaluación por Alumno": one pupil at a time and, for an evaluation of the pupil's level, his
// grades in the year's subjects (ALUMNOT), the grades of his pending subjects (ALUMNOTP) and his
// card of that evaluation (ALUMOBS: promotion, guidance, average, observations, comments, report).
// Opening an evaluation that may be written makes the rows it lacks; the code tests, colours and
// restrictions are the grade core's.
#include <QDialog>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "evaluation/NucleoNotas.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::pupils {
class NavegadorAlumnos;
}
namespace tav::ui {
class DbEdit;
class DbGrid;
class DbImage;
class DbNavigator;
}  // namespace tav::ui

namespace tav::evaluation {

// The ordinary and extraordinary evaluation codes of the level of the pupil last searched in the
// form, kept in the shared context (Estado<ClavesUltimoAlumno>()): they outlive the form, from one
// opening to the next, until the next search there (a level without one of them keeps the code
// held before).
struct ClavesUltimoAlumno : ClavesEvaluacion {};

class TEvaluacionAlumno : public QDialog {
  Q_OBJECT
 public:
  // Opens every table of the form (the engine's error when one cannot be opened); the captions
  // of the grade columns from TEXTOS; nothing but the search buttons shown.
  explicit TEvaluacionAlumno(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TEvaluacionAlumno() override;

  // ---- handlers ----
  void FormActivate();  // the record's pupil (ExpedActual), else the search by name
  void BotonBuscarClick();
  void BotonBusquedaSecuencialClick();
  void BotonBuscarPorNombreClick();
  void wwDBEvaluacionComboChange();
  void CambioDePosicion();  // the shown pupil changed
  void BotonGuardarClick();
  void BotonCalcularNotaClick();

  // Chooses the evaluation of that code in the combo, as the user does; false when the pupil's
  // level has none of that code.
  bool ElegirEvaluacion(const QString& clave);

  // Whether the screen may write nothing: the form's Tag is 2 or the caller made it read-only.
  bool SoloLectura() const;
  // Whether the grade tables of the evaluation shown may be written.
  bool TablasEscribibles() const;
  const ListasNotas& Listas() const { return listas_; }
  const QString& ClaveActual() const { return clave_; }
  pupils::NavegadorAlumnos& Navegador() const { return *navegador_; }

  common::ContextoPrincipal& Principal;

  data::TableDataset* wwAlumnosTable;
  data::TableDataset* wwNotasAlumnoTable;
  data::TableDataset* wwNotasPAlumnoTable;
  data::TableDataset* wwAlumObsTable;
  data::TableDataset* wwEvaluacionesTable;
  data::TableDataset* AsignaturasTabla;
  data::TableDataset* wwPromoTable;
  data::TableDataset* wwConsejoTable;
  data::TableDataset* wwObservacTable;
  data::TableDataset* wwComentarTable;
  data::TableDataset* wwFotosTable;

  QToolButton* BotonBuscar;
  QToolButton* BotonBusquedaSecuencial;
  QToolButton* BotonBuscarPorNombre;
  QToolButton* BotonOrdenTNCG;
  QToolButton* BotonOrdenNombre;
  QToolButton* BotonOrdenClave;
  QToolButton* BotonCerrar;
  ui::DbNavigator* wwDBNavigator1;
  QFrame* PanelAlumno;
  QLabel* LabelNombre;
  QFrame* PanelFoto;
  ui::DbImage* FotosDBImage;
  QLabel* LabelEvaluacion;
  QComboBox* wwDBEvaluacionCombo;
  QLineEdit* EditClaveEval;
  QLineEdit* EditFecha;
  ui::DbEdit* EditNotaMedia;
  QPushButton* BotonCalcular;
  QLabel* LabelNotas;
  ui::DbGrid* wwNotasDBGrid;
  QLabel* LabelNotasPtes;
  ui::DbGrid* wwNotasPtesDBGrid;
  QPushButton* BotonGuardar;
  QPushButton* BotonSalir;
  QPushButton* BotonAyuda;

 private:
  void AbrirTablas();
  void CaptionsDeTextos();
  QWidget* CrearBarra();
  QWidget* CrearPanelAlumno();
  QWidget* CrearEvaluacion();
  QWidget* CrearRejillas();
  QWidget* CrearFicha();

  // A search of the browser, with what every search does before and after it.
  void Buscar(const std::function<bool()>& busqueda, bool porNombre);
  void TrasBuscar(bool porNombre);
  bool GrupoPermitidoAlumno(bool porNombre);
  void ListasDelAlumno();
  void LlenarEvaluaciones();
  void AbrirEvaluacion(bool avisar);
  void Rango();
  void GuardarNotaMedia();
  void GuardarFichaMostrada();
  void MuestraControlesNotas();
  void OcultaControlesNotas();
  void MuestraDatosAlumno(bool si);
  void MostrarEvaluacion(bool si);
  void PonNombre();
  QString Alumno(const char* campo) const;
  void ColoresRejilla(ui::DbGrid* grid, bool pendientes);

  ListasNotas listas_;
  ReglasNotas reglas_{listas_};
  EstadoEvaluacion estado_;
  QString exped_;  // the pupil whose grades are shown
  QString clave_;  // PadR(EXPED, 6) + evaluation code of the grades shown
  bool buscando_ = false;
  bool llenando_ = false;
  bool conNotas_ = false;  // grades of a defined evaluation are on screen
  QList<QWidget*> controlesNotas_;
  std::unique_ptr<pupils::NavegadorAlumnos> navegador_;
};

}  // namespace tav::evaluation
