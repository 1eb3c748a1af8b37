#pragma once
// "Configuración de claves de notas": the grade keys of each level (NotScan), edited in a grid.
// The grades sheets print these codes and the reader decodes the marks by them, so a sheet printed
// before a change is misread after it: the dialog says so, and warns when a level's keys change.
#include <QDialog>

class QPushButton;

namespace tav::ui {
class DbGrid;
}

namespace tav::reader {

class TDM;

class TFormConfNotas : public QDialog {
  Q_OBJECT
 public:
  // Opens the data module's NotScan table; closing the dialog stores a row still being edited and
  // closes the table.
  TFormConfNotas(TDM& dm, QWidget* owner);
  ~TFormConfNotas() override;

  ui::DbGrid* Rejilla;
  QPushButton* BotonOk;

  static QString AvisoCambioClaves();

 private:
  TDM& dm_;
  bool avisado_ = false;
};

}  // namespace tav::reader
