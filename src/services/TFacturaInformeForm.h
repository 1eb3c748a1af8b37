#pragma once
// "Informe de Facturación": the billing report of a month for a selection of pupils, by bank, at
// the cash desk or both, in summary or line by line, for every, paid or unpaid month.
#include <QDialog>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::services {

class SeleccionAlumnos;
enum class Cobro;

class TFacturaInformeForm : public QDialog {
  Q_OBJECT
 public:
  explicit TFacturaInformeForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  // "&Todos", "&Pagados", "&Impagados": prints and closes.
  void Emitir(Cobro cobro);

  QComboBox* MesComboBox;
  SeleccionAlumnos* Seleccion;
  QRadioButton* RemesaRadio;
  QRadioButton* CajaRadio;
  QRadioButton* TodosRadio;
  QRadioButton* ResumenRadio;
  QRadioButton* DetalleRadio;
  QGroupBox* DetalleGroup;
  QComboBox* ServicioComboBox;
  QComboBox* ConceptoComboBox;

 private:
  void LlenaConceptos();

  common::ContextoPrincipal& Principal;
  QStringList claves_;  // the CC of each fare listed in ConceptoComboBox
};

}  // namespace tav::services
