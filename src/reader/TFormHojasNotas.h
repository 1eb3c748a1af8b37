#pragma once
// "Hojas de notas para scanner": the choice of the pupils, the evaluation and the columns of the
// grades sheets, and their preview or printing.
#include <memory>
#include <optional>

#include "AjustesLumio.h"
#include "DialogoHojas.h"
#include "HojasNotas.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tav::data {
class Databases;
}

namespace tav::reader {

class SeleccionGrupo;
class TDM;

class TFormHojasNotas : public DialogoHojas {
  Q_OBJECT
 public:
  TFormHojasNotas(TDM& dm, const data::Databases& bases, const SharedSettings& ajustes,
                  QWidget* owner);

  QLineEdit* EditTurno;
  QComboBox *CBNiveles, *CBCurso, *CBGrupo, *CBEvAct, *CBEvAnt;
  QLineEdit *EditNumAsigLin, *EditAnchoHoja;
  QCheckBox *CBNota1, *CBNota2, *CBNota3, *CBObs, *CBObsGen, *CBComGen;
  QPushButton *BImprimir, *BVistaPrevia, *BCancelar;
  SeleccionGrupo* Seleccion;

  // The selection and the options into the data module, the course's subjects and its pupils.
  bool GatherGradesSelection();
  // The sheets of what is chosen; nothing, after telling the user, when there is nothing to print.
  std::shared_ptr<DatosHojasNotas> PrepararHojas();
  // The page set-up of the sheets: A4 with the margins of the settings.

 protected:
  std::function<report::Document()> Preparar() override;

 private:
  void EvaluacionesDe(const QString& nivel);

  TDM& dm_;
  const data::Databases& bases_;
  SharedSettings ajustes_;
  OpcionesHojaNotas opciones_;
};

}  // namespace tav::reader
