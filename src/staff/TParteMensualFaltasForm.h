#pragma once
// "Profesorado. Parte Mensual de Faltas": the monthly absence report of the teaching staff, as
// detail sheets (FalMesP1.TLF: one line per teacher absent in the month with the days and the
// hours by cause and kind, over TemFPM0 and TemFPM1) or as the summary sheet (FalMesP2.TLF: the
// titular teachers, their planned teaching hours and the hours covered by substitutes, in
// TemFPM0). Reads PROFESOR and FALTASP; writes only the scratch tables.
#include <QDate>
#include <QDialog>
#include <functional>

class QComboBox;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::staff {

class TParteMensualFaltasForm : public QDialog {
  Q_OBJECT
 public:
  explicit TParteMensualFaltasForm(common::ContextoPrincipal& principal,
                                   QWidget* parent = nullptr);

  // The current year and month chosen again.
  void FormActivate();
  // "&Elaborar": the chosen sheet, then the form closes.
  void BitBtn1Click();
  void HojaDetalles();
  void HojaResumen();

  // Today, as the form starts from it; a test fixes it.
  std::function<QDate()> Hoy = [] { return QDate::currentDate(); };

  common::ContextoPrincipal& Principal;
  QComboBox* MesComboBox;
  QSpinBox* AnnoEdit;
  QRadioButton* HojasDetalle;
  QRadioButton* HojaResumenBoton;
  QProgressBar* BarraProgreso;
  QPushButton* BitBtn1;
  QPushButton* BotonCerrar;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  // TemFPM0 re-created with its one row; R1 .. R3 when given.
  void EscribeCabecera(double r1 = 0, double r2 = 0, double r3 = 0, bool conResumen = false);
  QDate Desde() const;
  QDate Hasta() const;
};

}  // namespace tav::staff
