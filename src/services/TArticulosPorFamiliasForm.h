#pragma once
// "Artículos y Familias": the stock rows of the articles of a family, a subfamily and/or a
// department gathered into TempArF0 (what was asked) and TempArF1 (one line per stock row) of the
// workstation folder, shown in a grid and printed with "ArtFam.TLI".
#include <QDialog>

class QComboBox;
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
}

namespace tav::services {

class TArticulosPorFamiliasForm : public QDialog {
  Q_OBJECT
 public:
  explicit TArticulosPorFamiliasForm(common::ContextoPrincipal& principal,
                                     QWidget* parent = nullptr);
  ~TArticulosPorFamiliasForm() override;

  // Chooses by code in each box ("" leaves it empty); choosing a family lists its subfamilies.
  void ElegirFamilia(const QString& codigo);
  void ElegirSubfamilia(const QString& codigo);
  void ElegirDepartamento(const QString& codigo);
  // "C&alcular": makes both scratch tables again and shows the lines.
  void CalcularClick();
  // "Imprimir": "ArtFam.TLI" over the last count.
  void ImprimirClick();
  // A double click on a line: the articles form on that line's article.
  void ArticuloDobleClick();

  common::ContextoPrincipal& Principal;
  QComboBox* Familia;
  QComboBox* Subfamilia;
  QComboBox* Departamento;
  QLabel* Texto;
  ui::DbGrid* Rejilla;
  data::TableDataset* Lineas = nullptr;  // TempArF1, open once a count was made
  QPushButton* BotonCalcular;
  QPushButton* BotonImprimir;
  QPushButton* BotonSalir;

 private:
  void LlenaSubfamilias();
};

}  // namespace tav::services
