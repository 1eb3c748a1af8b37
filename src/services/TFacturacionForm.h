#pragma once
// "Facturación": the monthly billing of the office. The remittance settings (REM_DAT), the bank
// remittance of the month and concept chosen with its file, its listing, its cancelling, and the
// cash-desk notices of the payers who do not pay by bank.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}

namespace tav::services {

class SeleccionAlumnos;

class TFacturacionForm : public QDialog {
  Q_OBJECT
 public:
  explicit TFacturacionForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  void BotonRemesaElectronicaClick();
  void BotonListadoClick();
  void BotonPrintUltimaRemesaClick();
  void BotonAnularRemesaClick();
  void BitBtn2Click();

  QComboBox* MesComboBox;
  QComboBox* ConceptoComboBox;
  data::TableDataset* RemDatTable;
  QDateEdit* VencimientoEdit;
  QLineEdit* NombreArchivoEdit;
  QLineEdit* DirectorioRemesaEdit;
  QCheckBox* CerosCheckBox;
  QPushButton* BotonRemesaElectronica;
  QPushButton* BotonListado;
  QPushButton* BotonPrintUltimaRemesa;
  QPushButton* BotonAnularRemesa;
  QRadioButton* TodosRadio;
  QRadioButton* ParteRadio;
  SeleccionAlumnos* Seleccion;
  QPushButton* BitBtn2;
  QProgressBar* Progreso;

 private:
  int Mes() const;  // 1..12
  // A folder of this machine as the form shows it: its stored name under the installation root.
  QString NombreCarpeta(const QString& host) const;
  void Avanza(int hechos, int total);
  void Guarda();

  common::ContextoPrincipal& Principal;
};

}  // namespace tav::services
