#pragma once
// "Buscar hermanos": the user selects centres, "&Buscar hermanos" proposes families over their
// current-year pupils (ProponeFamilias) in a scratch table, the user corrects the numbers in the
// grid and "&Confirmar" writes them into the pupils (EscribeFamilias), after confirming, and
// reports how many pupils got a code. The scratch table holds payers' bank accounts, so it lives
// in a folder of the workstation folder that only this user may open (made for the form) and
// that is removed with everything in it when the form closes.
#include <QDialog>
#include <QTemporaryDir>

class QPushButton;
class QTableWidget;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbGrid;
}

namespace tav::pupils {

class TBuscarHermanosForm : public QDialog {
  Q_OBJECT
 public:
  explicit TBuscarHermanosForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TBuscarHermanosForm() override;

  void BBuscarHermanosClick();
  void BConfirmarClick();
  // The scratch table's path (in the private folder).
  QString RutaTempFamilias() const;

  common::ContextoPrincipal& Principal;
  QTableWidget* wwDBGrid1;  // the centres: ID_CENTRO in the item's data, NOMBRE shown
  ui::DbGrid* wwDBGrid2;
  data::TableDataset* TempFamilias = nullptr;
  QPushButton* BBuscarHermanos;
  QPushButton* BConfirmar;
  QPushButton* BSalir;

 private:
  void AbreTempFamilias();
  QTemporaryDir temporal_;
};

}  // namespace tav::pupils
