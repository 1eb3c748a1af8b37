#pragma once
// "Imprimir hojas de fotos para scanner": the choice of the group whose photo sheets are
// previewed or printed.
#include <memory>

#include "AjustesLumio.h"
#include "DialogoHojas.h"
#include "HojasFotos.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tav::data {
class Databases;
}

namespace tav::reader {

class SeleccionGrupo;
class TDM;

class TFormHojasFotos : public DialogoHojas {
  Q_OBJECT
 public:
  TFormHojasFotos(TDM& dm, const data::Databases& bases, const SharedSettings& ajustes,
                  QWidget* owner);

  QLineEdit* EditTurno;
  QComboBox *CBNiveles, *CBCurso, *CBGrupo;
  QPushButton *BImprimir, *BVistaPrevia, *BCancelar;
  SeleccionGrupo* Seleccion;

  // The selection into the data module (no evaluation, no grade columns), the course's subjects
  // (a course without them is told and refused) and the pupils.
  bool GatherPhotoSelection();
  // The sheets of what is chosen; nothing, after telling the user, when there is nothing to
  // print or too much.
  std::shared_ptr<DatosHojasFotos> PrepararHojas();
  // A4 portrait with the margins of the settings.

 protected:
  std::function<report::Document()> Preparar() override;

 private:
  TDM& dm_;
  SharedSettings ajustes_;
};

}  // namespace tav::reader
