#pragma once
// "Evaluación por Alumno": one pupil at a time and, for an evaluation of the pupil's level, his
// grades in the year's subjects (ALUMNOT), the grades of his pending subjects (ALUMNOTP) and his
// card of that evaluation (ALUMOBS: promotion, guidance, average, observations, comments, report).
// Opening an evaluation that may be written makes the rows it lacks; the code tests, colours and
// restrictions are the grade core's.
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "evaluation/NucleoNotas.h"
#include "evaluation/BusquedasAlumno.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tav::ui {
class DbEdit;
class DbGrid;
}  // namespace tav::ui

namespace tav::evaluation {

// The ordinary and extraordinary evaluation codes of the level of the pupil last searched in the
// form, kept in the shared context (Estado<ClavesUltimoAlumno>()): they outlive the form, from one
// opening to the next, until the next search there (a level without one of them keeps the code
// held before).
struct ClavesUltimoAlumno : ClavesEvaluacion {};

class TEvaluacionAlumno : public BusquedasAlumno {
  Q_OBJECT
 public:
  // Opens every table of the form (the engine's error when one cannot be opened); the captions
  // of the grade columns from TEXTOS; nothing but the search buttons shown.
  explicit TEvaluacionAlumno(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TEvaluacionAlumno() override;

  // ---- handlers ----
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

  data::TableDataset* wwNotasAlumnoTable;
  data::TableDataset* wwNotasPAlumnoTable;
  data::TableDataset* wwAlumObsTable;
  data::TableDataset* wwEvaluacionesTable;
  data::TableDataset* AsignaturasTabla;
  data::TableDataset* wwPromoTable;
  data::TableDataset* wwConsejoTable;
  data::TableDataset* wwObservacTable;
  data::TableDataset* wwComentarTable;

  QLabel* LabelNombre;  // the pupil panel's name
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
  QWidget* CrearEvaluacion();
  QWidget* CrearRejillas();
  QWidget* CrearFicha();

  // A search of the browser, with what every search does before and after it.
  void Buscar(const std::function<bool()>& busqueda, bool porNombre) override;
  void SinAlumnoEncontrado(bool porNombre) override;
  void AlumnoMovido() override { CambioDePosicion(); }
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
  void ColoresRejilla(ui::DbGrid* grid, bool pendientes);

  ListasNotas listas_;
  ReglasNotas reglas_{listas_};
  EstadoEvaluacion estado_;
  QString exped_;  // the pupil whose grades are shown
  QString clave_;  // PadR(EXPED, 6) + evaluation code of the grades shown
  bool llenando_ = false;
  bool conNotas_ = false;  // grades of a defined evaluation are on screen
  QList<QWidget*> controlesNotas_;
};

}  // namespace tav::evaluation
