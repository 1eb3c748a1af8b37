#pragma once
// "Libros de Expedientes": the register book of the record numbers opened this school year, the
// pupils whose number is above the last one used in the centre's previous year.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QSpinBox;

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::listings {

class TLibroExpedientesForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 10200;
  TLibroExpedientesForm(common::ContextoPrincipal& Principal, QWidget* parent = nullptr);
  ~TLibroExpedientesForm() override;

  QLabel* Label1;
  QLabel* Label2;
  QSpinBox* SpinEdit1;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;

  // The greatest record number of the centre's previous school year, compared as numbers; "0"
  // when there is no such year.
  static QString UltimoExpedienteAnterior(const common::ContextoPrincipal& principal);

  void FormActivate();
  void BitBtn1Click();

 private:
  common::ContextoPrincipal& Principal;
  QString Anterior;  // the previous year's last number, as found when the form was created
};

}  // namespace tav::listings
