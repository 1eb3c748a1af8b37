#pragma once
// Builds the university-entrance table BAC_UNI of the second-year Bachillerato pupils of a course
// (personal data, language, modality and averages) in the workstation folder, prints it, and
// opens the form that corrects it and writes the region's file. The region chosen is kept in the
// context's `Comunidad`, where that form reads it.
#include <QDialog>

#include "exchange/FicheroUniversidad.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::exchange {

class TExportUniversidadForm : public QDialog {
  Q_OBJECT
 public:
  TExportUniversidadForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  QComboBox* ComunidadComboBox = nullptr;
  QComboBox* CursoBoxEdit = nullptr;
  QComboBox *ComboIN = nullptr, *ComboFR = nullptr, *ComboAL = nullptr, *ComboIT = nullptr;
  QLineEdit *EditBachCN = nullptr, *EditBachCS = nullptr, *EditBachAR = nullptr,
            *EditBachTE = nullptr;
  QLineEdit *EditOpcCN2 = nullptr, *EditOpcCS2 = nullptr, *EditOpcAr2 = nullptr,
            *EditOpcTe2 = nullptr;
  QLineEdit *EditOpcTecnica = nullptr, *EditOpcSalud = nullptr, *EditOpcSociales = nullptr,
            *EditOpcHumanidades = nullptr, *EditOpcArtes = nullptr;
  QPushButton *BotonElaborar = nullptr, *BotonEditarBAC = nullptr, *BotonImprimirBAC = nullptr,
              *BitBtn2 = nullptr;

  void BotonElaborarClick();
  void BotonEditarBACClick();
  void BotonImprimirBACClick();

  // What the boxes hold now, as a run takes it.
  ParametrosBacUni Parametros() const;

 private:
  // The region typed or chosen, stored in `Comunidad`; false (and the message) when none.
  bool TomaComunidad();
  void FormCreate();

  common::ContextoPrincipal& p_;
};

}  // namespace tav::exchange
