#pragma once
// The activities: "Actividades Extraescolares y Complementarias" (the catalogue),
// "Actividades extraescolares: Valoración e Incidencias" (the notes of one activity) and
// "Actividades Programadas" (the activities of a period, shown and printed).
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbGrid;
class DbEdit;
}

namespace tav::services {

class TActividadesForm : public QDialog {
  Q_OBJECT
 public:
  explicit TActividadesForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  bool Lectivo() const;
  void MuestraVista();  // the grid of the period chosen
  void CancelarBtnClick();  // "Valoración"

  QRadioButton* LectivoRadio;
  QRadioButton* ExtraescolarRadio;
  data::TableDataset* wwTarifasTable;
  ui::DbGrid* Rejilla;
  QWidget* MesesGroup;
  QLabel* NotaMeses;
  QPushButton* ValoracionBoton;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  common::ContextoPrincipal& Principal;
};

class TActividadesValoracionForm : public QDialog {
  Q_OBJECT
 public:
  // `descripcion`: the activity to show first (from the catalogue); empty: none chosen.
  TActividadesValoracionForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr,
                             const QString& descripcion = {});

  void ActividadesComboBoxChange();
  void BotonGuardarClick();
  void BotonImprimirClick();

  QComboBox* ActividadesComboBox;
  data::TableDataset* Tarifas;
  QLabel* ProfesorLabel;
  QWidget* Detalle;
  QWidget* Fechas;

 private:
  common::ContextoPrincipal& Principal;
};

class TActividadesProgramadasForm : public QDialog {
  Q_OBJECT
 public:
  explicit TActividadesProgramadasForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  void Selecciona();
  void BotonImprimirClick();

  QComboBox* Periodo;
  QDateEdit* Desde;
  QDateEdit* Hasta;
  data::TableDataset* Tarifas;
  ui::DbGrid* Rejilla;

 private:
  bool Lectivo() const;
  common::ContextoPrincipal& Principal;
};

}  // namespace tav::services
