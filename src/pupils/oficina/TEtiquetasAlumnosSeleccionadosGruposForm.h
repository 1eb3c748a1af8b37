#pragma once
// Labels for the pupils ticked in a list of a course or group, on a sheet of labels that may
// have been used in part: address labels (kind 1), school-book covers (kind 2) or student cards
// with the photograph (kind 3), the kind being the form's "Tag" set by the menu before it is
// shown. The first label goes on the row and column chosen; the ones before it stay blank.
#include <QPixmap>

#include "pupils/oficina/TEtiquetasBase.h"

class QGroupBox;
class QPushButton;
class QSpinBox;

namespace tav::pupils {

class TEtiquetasAlumnosSeleccionadosGruposForm : public TEtiquetasBase {
  Q_OBJECT
 public:
  // Reads the levels of the year; throws the engine's error.
  explicit TEtiquetasAlumnosSeleccionadosGruposForm(common::ContextoPrincipal& principal,
                                                    QWidget* parent = nullptr);

  // The sheet settings and the look of the kind, each time the form is shown.
  void FormActivate();
  void PapelFilasEditChange();
  void PapelColumnasEditChange();
  // Ticks or unticks the pupil of the row.
  void RecuentosDBGridDblClick();
  void BotonContarClick();
  void BotonImprimirClick();
  void BitBtn1Click() { reject(); }
  void SpeedButton1Click() { reject(); }
  // The print table: the blank labels, then the ticked pupils; returns the pupils copied.
  int CrearTabla2();

  int Tipo() const;
  // The template of the kind.
  QString Plantilla() const;

  QGroupBox* ConfiguracionGroup;  // "Configuración Etiquetas"
  QSpinBox* PapelFilasEdit;
  QSpinBox* PapelColumnasEdit;
  QSpinBox* FilaEdit;
  QSpinBox* ColumnaEdit;
  QLabel* OrdenImage;  // the printing order
  QPushButton* BitBtn1;

 protected:
  QList<ui::GridColumn> Columnas() const override;
  void MostrarResultado(bool hay) override;
  void showEvent(QShowEvent* e) override;
};

// A picture of the order in which labels are printed on a sheet: down the first column, then
// down the next (address labels and cards), or one cover beside the other.
QPixmap OrdenImpresion(bool Portadas);

}  // namespace tav::pupils
