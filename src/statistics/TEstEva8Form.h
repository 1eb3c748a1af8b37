#pragma once
// "Resultados Académicos por Niveles": the final results of one level per course (outside ESO
// per course and option) and per sex, counted by statistics/ResultadosNivel.h. The kind of the
// level, as DOC.INI [Estudios] names it, chooses the count, the work table, the grid and the
// template:
//   ESO: promoting pupils by their failed subjects in June and the promotion decision recorded
//        on their card (TempE8E, "EstEva8E.TSE");
//   Bachillerato: passes in June or September and subjects failed in September, rows named by
//        the modality (TempE8B, "EstEva8B.TSE");
//   any other level: the same counts with a blank or unknown grade taken as failed and three or
//        more failures in one column; in the COU level one or two failures do not promote
//        (TempE8R, "EstEva8R.TSE").
// Every pupil counted adds to the row of his or her sex and to the row "ambos" of the course.
#include <QDialog>
#include <memory>

#include "common/TWaitForm.h"
#include "statistics/ResultadosFinales.h"
#include "statistics/ResultadosNivel.h"

class QComboBox;
class QLabel;
class QPushButton;
class QShowEvent;
class QWidget;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbGrid;
class GridRow;
struct GridColumn;
struct CellStyle;
}  // namespace tav::ui

namespace tav::statistics {

class TEstEva8Form : public QDialog {
  Q_OBJECT
 public:
  using Tipo = TipoNivel;

  explicit TEstEva8Form(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TEstEva8Form() override;

  void FormCreate();
  void BotonContarClick();
  // The three counts, with the wait window's progress when given.
  void ContarESO(const common::Avance& avance = {});
  void ContarBAC(const common::Avance& avance = {});
  void ContarRESTO(const common::Avance& avance = {});
  // Re-create a work table and write the rows of a count into it.
  void CrearTablaTempE8E(const TablaContadores& filas);
  void CrearTablaTempE8B(const TablaContadores& filas);
  void CrearTablaTempE8R(const TablaContadores& filas);
  void BotonAmbosClick();
  void BotonHombresClick();
  void BotonMujeresClick();
  void BotonImprimirClick();
  static void RecuentosDbGrid1CalcCellColors(const ui::GridRow& fila, const ui::GridColumn& columna,
                                             ui::CellStyle& estilo);
  static void RecuentosDbGrid2CalcCellColors(const ui::GridRow& fila, const ui::GridColumn& columna,
                                             ui::CellStyle& estilo);

  // The kind of a level by the codes of DOC.INI.
  Tipo TipoDe(const QString& nivel) const;
  // The work table of a kind on show in its grid; null while closed.
  data::TableDataset* TablaDe(Tipo tipo) const;

  common::ContextoPrincipal& Principal;
  // DOC.INI [Estudios], read at creation.
  QString ESO, BachCN, BachCS, BachAR, BachTE, COU;

  QWidget* Panel4;
  QComboBox* ComboBoxNiveles;
  QLabel* Label1;
  QPushButton* BotonContar;
  QPushButton* BotonAmbos;
  QPushButton* BotonHombres;
  QPushButton* BotonMujeres;
  QPushButton* BotonImprimir;
  QPushButton* BotonSalir;
  QLabel* GrupoLabel;
  QLabel* TipoLabel;
  QWidget* Panel1;
  ui::DbGrid* RecuentosDbGrid1;
  ui::DbGrid* RecuentosDbGrid2;
  ui::DbGrid* RecuentosDbGrid3;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  // Checks the level and its final evaluations, counts and writes the kind's work table, then
  // shows it (MuestraRecuento).
  void Contar(Tipo tipo, const common::Avance& avance);
  // The work table of the kind just written, in its grid with its columns.
  void MuestraRecuento(Tipo tipo);
  void MuestraVista(const QString& sexo, const QString& rotulo, QPushButton* elegido);
  ui::DbGrid* GridDe(Tipo tipo) const;
  void CierraTablas();

  std::unique_ptr<data::TableDataset> TablaE8E_, TablaE8B_, TablaE8R_;
};

}  // namespace tav::statistics
