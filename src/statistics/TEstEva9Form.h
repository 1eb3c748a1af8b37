#pragma once
// "Resultados Académicos por Asignaturas y Niveles": the final results of one level subject by
// subject. For each shift, course and subject: the grade rows of the ordinary evaluation, those
// with a grade, the passes among them, and, for the pupils who did not pass everything in the
// ordinary evaluation, the passes and fails of the extraordinary one (TempEst9, printed through
// "EstEva9.TSE").
#include <QDialog>
#include <memory>

#include "common/TWaitForm.h"
#include "statistics/ResultadosFinales.h"

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbGrid;
}

namespace tav::statistics {

class TEstEva9Form : public QDialog {
  Q_OBJECT
 public:
  explicit TEstEva9Form(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TEstEva9Form() override;

  void FormCreate();
  void ComboBoxNivelesChange();
  void BotonContarClick();
  // The count itself, with the wait window's progress when given.
  void Contar(const common::Avance& avance = {});
  void BotonImprimirClick();
  // A click on a column's title, with the column's field.
  void RecuentosDbGrid1TitleButtonClick(const QString& campo);
  // Re-creates TempEst9 and writes the rows of a count into it.
  void CrearTablaTempEva9(const TablaContadores& filas);

  // The final evaluations of the level chosen last.
  const EvaluacionesFinales& Evaluaciones() const { return Evaluaciones_; }
  // The results table on show (null before a count).
  data::TableDataset* wwEstad1Tabla() const { return Tabla_.get(); }

  common::ContextoPrincipal& Principal;
  QWidget* Panel4;
  QComboBox* ComboBoxNiveles;
  QPushButton* BotonContar;
  QPushButton* BotonImprimir;
  QPushButton* BotonSalir;
  QLabel* GrupoLabel;
  QLabel* TipoLabel;
  QWidget* Panel1;
  ui::DbGrid* RecuentosDbGrid1;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  EvaluacionesFinales Evaluaciones_;
  std::unique_ptr<data::TableDataset> Tabla_;
};

}  // namespace tav::statistics
