#pragma once
// "Pérdida del derecho a la Evaluación por Faltas de asistencia injustificadas": the unjustified
// periods of the pupils of one group in each of the group's subjects, in a grid where a subject
// over its limit is red and so is the name of a pupil who lost the right in one at least; the
// listing (ListFal4.TLF) or the letters (PerdEval.TLF) of those pupils are printed from it.
// Changing the boxes does not count again: "Calcular" does.
#include <QDialog>
#include <memory>

#include "absences/PerdEval.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace tav::common {
class ContextoPrincipal;
class TWaitForm;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbGrid;
class DbNavigator;
struct CellStyle;
class GridRow;
struct GridColumn;
}  // namespace tav::ui

namespace tav::absences {

class TListFal4Form : public QDialog {
  Q_OBJECT
 public:
  explicit TListFal4Form(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TListFal4Form() override;

  void ComboBoxNivelesChange();
  void CursoBoxEditChange();
  void BotonContarClick();
  // The count itself (what "Calcular" runs in the wait window).
  void Contar();
  // 1 the listing, 2 the letters.
  void Imprimir(int modo);
  // The colour of a cell's text: red for a subject over its limit and for the name of a pupil
  // who lost the right.
  void RecuentosDBGridCalcCellColors(const ui::GridRow& fila, const ui::GridColumn& columna,
                                     ui::CellStyle& estilo) const;

  common::ContextoPrincipal& Principal;
  QLineEdit* TurnoEdit;
  QComboBox* ComboBoxNiveles;
  QComboBox* CursoBoxEdit;
  QComboBox* GrupoBoxEdit;
  QToolButton* BotonContar;
  QToolButton* BotonSalir;
  QWidget* Panel1;
  QPushButton* BotonImprimirListado;
  QPushButton* BotonImprimirCartas;
  ui::DbNavigator* wwDBNavigator1;
  ui::DbGrid* RecuentosDBGrid;
  std::unique_ptr<data::TableDataset> wwEstad1Tabla;

  ResultadoPerdida Resultado;  // the last count

 private:
  void Mostrar(bool si);
  common::TWaitForm* Espera_ = nullptr;  // the wait window while a count runs
};

}  // namespace tav::absences
