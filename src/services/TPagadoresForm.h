#pragma once
// "Domiciliaciones bancarias": the payers (PAGADOR) of the pupil handed over in ExpedActual,
// each with an address, a payment period and, for payment by direct debit, a Spanish bank
// account whose control digits are checked before the payer is saved. The father or the mother
// can be copied in as a payer.
#include <QDialog>

class QLabel;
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

namespace tav::services {

// The address as the payers keep it: the street, then each part present, without surrounding
// blanks: "," number, " " building, "," flat number, "-" floor, "-" door.
QString DireccionPagador(const QString& via, const QString& numVia, const QString& vivienda,
                         const QString& numViv, const QString& piso, const QString& puerta);

class TPagadoresForm : public QDialog {
  Q_OBJECT
 public:
  // The pupil of principal.ExpedActual, which must be set (the factory refuses otherwise).
  explicit TPagadoresForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TPagadoresForm() override;

  // "Padre" / "Madre": the parent as a new payer, unless a payer of that name exists.
  void IncluirFamiliar(bool padre);
  void GuardarClick();

  common::ContextoPrincipal& Principal;
  data::TableDataset* Alumnos;
  data::TableDataset* Pagador;
  ui::DbGrid* Rejilla;
  ui::DbNavigator* Navegador;
  QLabel* Nombre;
  QLabel* Curso;
  QLabel* Iban;
  QPushButton* BotonPadre;
  QPushButton* BotonMadre;
  QPushButton* BotonGuardar;
  QPushButton* BotonSalir;

 private:
  void AntesDeGuardar();
};

}  // namespace tav::services
