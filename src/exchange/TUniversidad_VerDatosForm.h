#pragma once
// Corrects the rows of BAC_UNI and writes them as the file BAC_UNI.TXT in the layout of the
// region kept in the context's `Comunidad`, into a folder the user chooses (a removable medium
// is a folder like any other); or copies the table itself there. Read-only users may look, not
// export: the personal data of minors leaves the school only by a user allowed to send it.
#include <QDialog>
#include <functional>

class QPushButton;
class QToolButton;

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

namespace tav::exchange {

class TUniversidad_VerDatosForm : public QDialog {
  Q_OBJECT
 public:
  TUniversidad_VerDatosForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  data::TableDataset* TablaBAC = nullptr;
  ui::DbGrid* DBGrid1 = nullptr;
  ui::DbNavigator* DBNavigator1 = nullptr;
  QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;  // "Crear Disco ASCII", "Crear Disco DBF"
  QToolButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr;  // exit, search

  // The destination folder; "" when the user chose none. A folder dialog unless replaced.
  std::function<QString(QWidget*)> ElegirCarpeta;

  void BitBtn1Click();
  void BitBtn2Click();
  void SpeedButton2Click();

 private:
  bool PuedeExportar();
  common::ContextoPrincipal& p_;
};

}  // namespace tav::exchange
