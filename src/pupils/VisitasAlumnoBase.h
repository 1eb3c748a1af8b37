#pragma once
// What the two per-pupil visit forms share: the pupils (ALUMNOS, read-only, by record number)
// with the pupil panel (name, shift, level, course, group, DNI, record number, "Repite",
// "Agota Conv." and the photograph), the pupil navigator, the three searches and three orders,
// and the pupil handed over by ExpedActual, on which the form stays locked.
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QCheckBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QToolButton;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbImage;
class DbNavigator;
}  // namespace tav::ui

namespace tav::pupils {

class NavegadorAlumnos;

class VisitasAlumnoBase : public QDialog {
  Q_OBJECT
 public:
  VisitasAlumnoBase(common::ContextoPrincipal& principal, QWidget* parent);
  ~VisitasAlumnoBase() override;

  // With a pupil handed over: positions on him and locks the pupil controls; false (after the
  // message, the form closing) when no pupil has that number.
  bool PosicionarEntregado();

  void BotonBuscarClick();
  void BotonBusquedaSecuencialClick();
  void BotonBuscarPorNombreClick();
  void BotonOrdenTNCGClick();
  void BotonOrdenNombreClick();
  void BotonOrdenClaveClick();

  NavegadorAlumnos& Navegador() const { return *Navegador_; }
  const QString& ExpedEntregado() const { return ExpedEntregado_; }
  QString Exped() const;

  common::ContextoPrincipal& Principal;
  data::TableDataset* wwAlumnosTable;
  data::TableDataset* wwFotosTable;
  data::TableDataset* DespachoTable;
  data::TableDataset* HorDespTable;

  QLabel* NombreLabel;
  QCheckBox* RepiteCheck;
  QCheckBox* AgotaConvCheck;
  QFrame* PanelFoto;
  ui::DbImage* FotosDBImage;
  QToolButton* BotonBuscar;
  QToolButton* BotonBusquedaSecuencial;
  QToolButton* BotonBuscarPorNombre;
  QToolButton* BotonOrdenTNCG;
  QToolButton* BotonOrdenNombre;
  QToolButton* BotonOrdenClave;
  QToolButton* BotonCerrar;
  ui::DbNavigator* wwDBNavigator1;

 protected:
  // The bar of the pupil controls; `extra` adds the form's own buttons after the navigator.
  QWidget* CrearBarraAlumno(const std::function<void(QWidget* barra, QHBoxLayout* fila)>& extra);
  QWidget* CrearPanelAlumno();
  // Shows the pupil the table stands on: the name label and the photograph, then the form's own.
  void MostrarAlumno();
  virtual void AlumnoMostrado() {}
  // Runs a search of the browser, then shows the pupil it left, in TNCGAAN order.
  void Buscar(const std::function<void()>& busqueda);

 private:
  QString ExpedEntregado_;
  bool Buscando_ = false;
  std::unique_ptr<NavegadorAlumnos> Navegador_;
};

}  // namespace tav::pupils
