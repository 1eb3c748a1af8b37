#pragma once
// "Actas LOE por comunidades": the newer-law records of any community that the program folder's
// tables describe. The user chooses a community (ComunidadesActas) and an act type (TiposActas);
// the designed record to run is named by their abbreviations. A grid over the data folder's
// working copy of AsignaturasActas tells, per group of subjects of that community and act type,
// which subject codes belong to it and between which record columns they go. OK checks the class,
// has the work tables built (TablaActaLOE.h) and runs the designed record through the report
// runner.
//
// The working copy starts as a copy of the program folder's master and takes from it the groups
// it lacks; what the school types in the grid stays in the working copy, and is saved however the
// dialog is left. The master is never written.
#include <QDialog>

#include "records/TablaActaLOE.h"

class QComboBox;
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
}

namespace tav::records {

struct ControlesClase;

inline const QString kAsignaturasActas = QStringLiteral("AsignaturasActas");
inline const QString kComunidadesActas = QStringLiteral("ComunidadesActas");
inline const QString kTiposActas = QStringLiteral("TiposActas");

class TActaLOE : public QDialog {
  Q_OBJECT
 public:
  explicit TActaLOE(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  // The parameters of the last choice or run.
  const DatosActaLOE& Datos() const { return DatosActaLOE_; }
  // The working copy the grid edits (filtered to the chosen community and act type).
  data::TableDataset* AsignaturasActas() const { return AsignaturasActas_; }

  // Handlers.
  void wwDBLookupComboComunidadesTiposChange();
  void ComboBoxNivelesChange();
  void CursoBoxEditChange();
  void BOKClick();
  void BotonCancelarClick();

  // Fills the parameters from the controls, checks the class, finds the columns and the
  // evaluation's date and has the work tables built; sets Cancelado (after saying why) when
  // nothing is to be run.
  void PreparaActaLOE();

  QComboBox *wwDBLookupComboComunidades, *wwDBLookupComboTiposActa;
  ui::DbGrid* wwDBGridPosAsigs;
  QLineEdit* TurnoEdit;
  QComboBox *ComboBoxNiveles, *CursoBoxEdit, *GrupoBoxEdit;
  QComboBox *DBLookUpEvalJunio, *DBLookUpEvalSeptiembre;
  QLineEdit* PendEdit;
  QLabel *LabNivel, *LabPend;
  QPushButton *BOK, *BotonCancelar, *BotonAyuda;

 protected:
  // Every way out (Salir, Escape, the window's border) saves what the grid holds first.
  void done(int resultado) override;

 private:
  // The class pickers, for the shared handlers of the class lists.
  ControlesClase Clase() const;
  void OcultarControles();
  void Muestra(QWidget* control, bool visible = true);
  // Opens the data folder's working copy, made from the program folder's master when missing.
  void AbrirCopiaDeTrabajo();
  // Writes the row being edited in the grid; false when it was refused and the user chose to go
  // back to it.
  bool GuardarRejilla();

  common::ContextoPrincipal& Principal;
  DatosActaLOE DatosActaLOE_;
  data::TableDataset* AsignaturasActas_ = nullptr;
  QHash<QWidget*, QLabel*> Rotulos_;
  QList<QWidget*> Dependientes_;
};

}  // namespace tav::records
