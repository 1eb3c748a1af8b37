#pragma once
// "Imprimir boletines de notas": which pupils a report card is printed for, which evaluations
// and grade columns it shows, the grade column of its chart and whether only passed or only
// failed pupils are printed. "Textos" opens the editor of the printed texts when the program
// has one.
#include <QDialog>
#include <array>

#include "SeleccionInforme.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::designer {

class EleccionGrupo;

class TSelBoletDlg : public QDialog {
  Q_OBJECT

 public:
  TSelBoletDlg(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  // The selection into the controls (a chart column outside 1..5 taken as 1).
  void PonerSeleccion(const SeleccionInforme& s);
  // Every value back: shift, level, course, group and record number cut to 10 characters, the
  // surnames and the name to 100, the evaluation codes to 3. The last evaluation's date and
  // description are left as they were.
  void TomarSeleccion(SeleccionInforme& s) const;

  // The evaluation codes of a level (CLAVE of EVALUACI), in code order.
  static QStringList EvaluacionesNivel(const common::ContextoPrincipal& principal,
                                       const QString& nivel);

  QLineEdit* TurnoEdit;
  QComboBox* NivelCombo;
  QComboBox* CursoEdit;
  QComboBox* GrupoEdit;
  QLineEdit *Apellido1Edit, *Apellido2Edit, *NombreEdit, *NExpEdit;
  std::array<QComboBox*, 5> EvalEdit{};
  std::array<QCheckBox*, 5> NotaCh{};
  QCheckBox *RecupCh, *Pendch;
  QButtonGroup* GraficosRB;
  QButtonGroup* ImprimirRG;
  QPushButton* BTextos;

 private:
  void BTextosClick();

  common::ContextoPrincipal& principal_;
  EleccionGrupo* eleccion_;
};

}  // namespace tav::designer
