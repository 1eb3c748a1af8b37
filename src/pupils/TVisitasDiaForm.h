/*
 * Declares the one-day visit list, which gives the shared list dialog a range whose two ends are
 * the same date.
 */
#pragma once
#include "pupils/VisitasListados.h"

namespace tav::pupils {

class TVisitasDiaForm : public TVisitasFechasBase {
  Q_OBJECT
 public:
  explicit TVisitasDiaForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  void FormActivate();
  void FechaChange();
  void BitBtn1Click();  // "Resultado"

  ui::DateLineEdit* Fecha;
  data::TableDataset* wwAsistentesTable;
  ui::DbGrid* RejillaAsistentes;
  QPushButton* BitBtn1;

 protected:
  QDate Desde() const override;
  QDate Hasta() const override;
  // The base calls this for the header row, then CrearTabla1 for the visits.
  void CrearTabla0() override;
  void CrearTabla1() override;
  QString Plantilla() const override { return QStringLiteral("Inf_VisD.TLA"); }
};

}  // namespace tav::pupils
