#pragma once
// "Nota Media del curso anterior": the stored previous-course averages (NUM6, NUM7, NUM8 of
// ALUMNOS) of a level and course, one group at a time, to review, correct by hand and print
// ("ListEva4.TLE").
#include <QDialog>
#include <QStringList>

#include "data/Condition.h"
#include "evaluation/ListEva4.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbGrid;
class DbNavigator;
}  // namespace tav::ui

namespace tav::evaluation {

class TEditarNotasMediasForm : public QDialog {
  Q_OBJECT
 public:
  explicit TEditarNotasMediasForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TEditarNotasMediasForm() override;

  void ComboBoxNivelesChange();
  void ComboBoxColegiosChange();
  void Contar();  // "&Calcular", in the wait window
  void BotonSiguienteClick();
  void BotonAnteriorClick();
  void BotonImprimirClick();

  const QStringList& Grupos() const { return grupos_; }
  int GrupoMostrado() const { return grupo_; }

  common::ContextoPrincipal& Principal;
  data::TableDataset* Alumnos;

  QLineEdit* TurnoEdit;
  QComboBox* ComboBoxNiveles;
  QComboBox* CursoBoxEdit;
  QComboBox* ComboBoxColegios;
  QLabel* Label2;
  QLabel* GrupoLabel;
  QPushButton* BotonContar;
  QPushButton* BotonSiguiente;
  QPushButton* BotonAnterior;
  QPushButton* BotonImprimir;
  QPushButton* BotonSalir;
  ui::DbGrid* RecuentosDBGrid;
  ui::DbNavigator* wwDBNavigator1;
  QFrame* PanelGrid;
  QFrame* PanelNotas;

 private:
  void MuestraGrupo(int indice);
  void Mostrar(bool si);
  QString Centro() const;

  data::Condition condicion_;  // the selection of the last "Calcular"
  SeleccionListEva4 contada_;  // the same, as the printout's heading and rows read it
  QStringList grupos_;
  int grupo_ = 0;
};

}  // namespace tav::evaluation
