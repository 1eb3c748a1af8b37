#pragma once
// "Datos del Alumno/a": the pupil record, the office's main screen. It browses and edits the
// pupils of the year (ALUMNOS) with their photograph (FOTOS), subjects (ALUMASG), pending subjects
// (ALUMASGP) and activity lines (FACTURAC), gives a new pupil its number from the record-number
// store, and opens the per-pupil forms of the other folders by name.
#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

#include "pupils/ficha/Domicilio.h"

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
class Field;
}  // namespace tav::data
namespace tav::ui {
class DbCheckBox;
class DbComboBox;
class DbGrid;
class DbImage;
class DbNavigator;
}  // namespace tav::ui
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace tav::pupils {

class AsignaturasAlumno;
class NavegadorAlumnos;
enum class CampoIdentidad;

// One transport trip: the route (0 for none) and the stop.
struct ViajeTransporte {
  int Ruta = 0;
  QString Parada;
};
// A pupil with transport needs one trip with both a route and a stop.
bool TransporteCompleto(const QList<ViajeTransporte>& viajes);

class TDatosAlumnoForm : public QDialog {
  Q_OBJECT
 public:
  enum Pagina {
    PaginaFiliacion = 0,
    PaginaPadres,
    PaginaMatricula,
    PaginaNecesidades,
    PaginaOtros,
    PaginaTitulos,
    PaginaActividades,
  };

  // Opens every table of the form (the engine's error when one cannot be opened); the pupils in
  // the order of their names.
  explicit TDatosAlumnoForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TDatosAlumnoForm() override;

  // Docked in the organisation-document assistant: "&Salir" hidden, on the "Matrícula" page;
  // "&Guardar" and "&Cancelar" then save or cancel without closing.
  void PrepararParaAsistente();

  // ---- the record's own buttons ----
  void NuevoAlumno();        // the navigator's insert
  void GuardarCambios();     // what "&Guardar" and "&Salir" save, in order
  void CancelarCambios();    // what "&Cancelar" throws away, in order
  void CorreoAlPadre();      // "Padre"
  void CorreoALaMadre();     // "Madre"
  void CorreoAlFamiliar();   // "Familiar" of the mailing address
  void CorreoAlDomicilio();  // "Defecto"
  void CentrosClick();       // "Centros": the schools of origin, then the list read again
  void PonerFotoClick();     // "Incorporar Foto en la Ficha"
  void QuitarFotoClick();    // "Eliminar Foto de la Ficha"
  void OrdenarPor(const QString& tag);
  void BuscarAlumnoClick();        // "Búsqueda aleatoria de un alumno/a"
  void BusquedaSecuencialClick();  // "Búsqueda secuencial de un alumno/a"
  void BuscarPorNombreClick();     // "Búsqueda de un alumno/a por su nombre"

  // Opens a per-pupil form of another folder by its class name, with the hand-over of the pupil's
  // record number; see the table of buttons in the source.
  void AbrirFormularioAlumno(const QString& clase);

  // ---- what every move redraws ----
  void RedibujarTrasMover();  // photograph, age, stop hours, modality
  void DibujarHorasParadas();
  void AjustarFoto();
  void DibujarModalidad();
  // After a move outside new-pupil mode: the course's subject lists, the pupil's subjects, whether
  // level, course and option may be changed, the needs controls.
  void RefrescoContexto();
  // After a search: the same, the redraw, and the pupil written into the hand-over fields.
  void RefrescoCompleto();

  // The number offered to the new pupil being entered, and the numbers of the drop-down.
  QString ExpedienteOfrecido() const { return ExpedOfrecido_; }
  bool EnAlta() const { return Alta_; }
  // The pieces the record is built on: the subjects of the pupil and the pupil browser.
  AsignaturasAlumno& Asignaturas() const { return *Asignaturas_; }
  NavegadorAlumnos& Navegador() const { return *Navegador_; }

  common::ContextoPrincipal& Principal;

  tav::data::TableDataset* wwAlumnosTable;
  tav::data::TableDataset* wwFotosTable;  // null while the photographs cannot be used
  tav::data::TableDataset* wwAlumAsigTable;
  tav::data::TableDataset* wwAlumAsigPtesTable;
  tav::data::TableDataset* Facturac;
  tav::data::TableDataset* AsignaturasTable;
  tav::data::TableDataset* wwAsigCursosTable;
  tav::data::TableDataset* wwModalidadesTable;
  tav::data::TableDataset* wwNivelesTable;
  tav::data::TableDataset* wwBajasTable;
  tav::data::TableDataset* wwPaisesTable;
  tav::data::TableDataset* wwTipoViaTable;
  tav::data::TableDataset* wwRutasTable;
  tav::data::TableDataset* wwParadasTable;
  tav::data::TableDataset* wwParadas2Table;
  tav::data::TableDataset* Tarifas;
  tav::data::TableDataset* TarifasAux;
  tav::data::TableDataset* Colegios;
  tav::data::TableDataset* TiposMatricula;
  tav::data::TableDataset* Becas;

  QTabWidget* Paginas;
  QComboBox* wwExpedDBComboBox;
  QComboBox* wwNivelDBLookupCombo;
  QLineEdit* wwCursoDBEdit;
  QComboBox* OpcionDBComboBox;
  QLineEdit* EdadEdit;
  QLabel* LabelModalidad;
  QLabel* LabelSubModalidad;
  QFrame* PanelFoto;
  tav::ui::DbImage* FotosDBImage;
  QToolButton* BotonPonFoto;
  QToolButton* BotonQuitaFoto;
  tav::ui::DbNavigator* wwDBNavigator1;
  tav::ui::DbGrid* wwDBGrid1;  // subjects
  tav::ui::DbGrid* wwDBGrid2;  // pending subjects
  tav::ui::DbGrid* RejillaActividades;
  QList<QLineEdit*> EditHoraParada;  // 1 .. 4
  QList<QComboBox*> CajasParada;     // the stop boxes of the four trips
  QList<QWidget*> ControlesTransporte;
  QList<QWidget*> ControlesBeca;
  QWidget* DiscapacidadCombo;
  QList<QWidget*> ControlesDesfase;
  QComboBox* CentroProcCombo;
  QHash<QString, QPushButton*> BotonesAlumno;  // by the class of the form each opens
  QPushButton* BotonGuardar;
  QPushButton* BotonCancelar;
  QPushButton* BotonCerrar;

 private:
  QWidget* CrearIdentidad();
  QWidget* CrearFiliacion();
  QWidget* CrearPadres();
  QWidget* CrearMatricula();
  QWidget* CrearNecesidades();
  QWidget* CrearOtros();
  QWidget* CrearTitulos();
  QWidget* CrearActividades();
  QWidget* CrearBotonera();

  void AbrirTablas();
  void ValoresDeAlta();
  void GuardarAlumno();
  bool GuardarAltaPendiente();  // a new pupil being entered is saved; false when there is none
  void BorrarAlumno();
  void MostrarExpediente();
  void MostrarDesplegableExped(bool si);
  void ColumnasAsignaturas(const QStringList& codigos);
  void DarListaAsignaturas();
  void EnfocarIdentidad(CampoIdentidad campo);
  void HabilitarIdentidad(bool si);
  void Imprimir(const QString& plantilla);
  void Buscar(const std::function<bool()>& busqueda, bool deUnaVez);
  void ReglasDeCampos();
  void AntesDeGuardarAlumno();
  void Activar();
  void AplicarDerechos();
  void SalirDeAlta();
  void AplicarTransporte();
  void AplicarBeca();
  void AplicarNecesidades();
  void CalcularActividad(tav::data::TableDataset& ds);
  void ComponerCorreo(const QString& nombre, const QString& tto, const QString& apellidos,
                      const QString& sexo, const PartesDomicilio& d, const QString& localidad,
                      const QString& cp, const QString& provincia, bool conDomicilio);
  QString Texto(const char* campo) const;
  void PonerEnEdicion();
  void GuardarAlumnoSiEdita();

  bool Alta_ = false;
  QString ExpedOfrecido_;
  QString ExpedAlEditar_;
  qint64 ExpedGuardado_ = 0;
  bool Docked_ = false;
  QStringList ListaAsignaturas_;    // the subjects the "Cod." column offers
  std::uint32_t RefrescadoEn_ = 0;  // the pupil the last refresh was for
  std::unique_ptr<AsignaturasAlumno> Asignaturas_;
  std::unique_ptr<NavegadorAlumnos> Navegador_;
};

}  // namespace tav::pupils
