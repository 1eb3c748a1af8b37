#pragma once
// "Actillas e Informes para la Evaluación ": the minute ("Actilla.TSE") or the report
// ("Informe.TSE") of an evaluation meeting, for one group or for every group of a course in
// turn (Actas.h builds the scratch tables of each). One group goes to the listings window, where
// the user may preview, print or edit the model; several are printed straight away, one after
// another.
#include <QDate>
#include <QDialog>
#include <QStringList>

#include "evaluation/Actas.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::evaluation {

class TActillaInformeEvaluacionForm : public QDialog {
  Q_OBJECT
 public:
  explicit TActillaInformeEvaluacionForm(common::ContextoPrincipal& principal,
                                         QWidget* parent = nullptr);

  void ComboBoxNivelesChange();
  void CursoBoxEditChange();
  void ComboBoxEvaluacionesChange();
  void BotonBuscarClick();

  common::ContextoPrincipal& Principal;
  QLineEdit* TurnoEdit;
  QComboBox* ComboBoxNiveles;
  QComboBox* CursoBoxEdit;
  QComboBox* GrupoBoxEdit;
  QComboBox* ComboBoxEvaluaciones;
  QButtonGroup* QueHacer;  // 0 "Actillas", 1 "Informes"
  QPushButton* BotonBuscar;
  QPushButton* BitBtn1;
  QPushButton* BitBtn3;

  EvaluacionActa Evaluacion;  // as the evaluation box chose it
  QStringList Grupos;         // the groups to print
};

}  // namespace tav::evaluation
