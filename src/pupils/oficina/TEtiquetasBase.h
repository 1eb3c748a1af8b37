#pragma once
// What the two label forms share: the choice of shift, level, course and group, the addressee
// and address choices, "Elaborar" in the wait window with its messages, and the list of the
// pupils gathered.
#include <QDialog>
#include <memory>

#include "pupils/oficina/Etiquetas.h"
#include "ui/GridModel.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbGrid;
}

namespace tav::pupils {

class TEtiquetasBase : public QDialog {
  Q_OBJECT
 public:
  ~TEtiquetasBase() override;

  void FormCreate();
  void NivelBoxEditChange();
  void CursoBoxEditChange();

  common::ContextoPrincipal& Principal;
  QLineEdit* TurnoEdit;
  QComboBox* NivelBoxEdit;
  QComboBox* CursoBoxEdit;
  QComboBox* GrupoBoxEdit;
  QLabel* DirigidaLabel;
  QComboBox* DirigidaBox;  // "Dirigida a..."
  QLabel* DomicilioLabel;
  QComboBox* DomicilioBox;  // "domicilio"
  QLabel* Label1;           // press "Elaborar" again after changing the choices
  QToolButton* BotonContar;
  QToolButton* BotonImprimir;
  QToolButton* SpeedButton1;
  QLabel* Label2;  // the count
  ui::DbGrid* RecuentosDBGrid;
  std::unique_ptr<data::TableDataset> Tabla;  // the scratch table the list shows

 protected:
  TEtiquetasBase(common::ContextoPrincipal& principal, QWidget* parent, bool seleccionables);

  CondicionesEtiquetas Condiciones() const;
  // "Elaborar": checks the choices, gathers the pupils in the wait window and shows them.
  // False when nothing was gathered (a message said why).
  bool Contar();
  // Re-makes and fills the scratch table; the rows written, -1 when no pupil matched.
  int CrearTabla(const std::function<void(int, int)>& avance);
  virtual void MostrarResultado(bool hay);
  // The list's columns over the scratch table.
  virtual QList<ui::GridColumn> Columnas() const = 0;
  // Posts an edit left open in the list.
  void GuardarEdicion();

  QVBoxLayout* Raiz;
  QGridLayout* Elecciones;

 private:
  void AnadirEleccion(const QString& etiqueta, QWidget* control, int columna);
  const bool Seleccionables;
};

}  // namespace tav::pupils
