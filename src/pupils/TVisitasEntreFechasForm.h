/*
 * Declares the visit list for a date range, with both ends read live from its two date boxes.
 */
#pragma once
#include "pupils/VisitasListados.h"

namespace tav::pupils {

class TVisitasEntreFechasForm : public TVisitasFechasBase {
  Q_OBJECT
 public:
  explicit TVisitasEntreFechasForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  void FormActivate();
  void DesdeFechaChange();

  ui::DateLineEdit* DesdeFecha;
  ui::DateLineEdit* HastaFecha;

 protected:
  QDate Desde() const override;
  QDate Hasta() const override;
  // Writes the header row; the base calls it before CrearTabla1.
  void CrearTabla0() override;
  void CrearTabla1() override;
  QString Plantilla() const override { return QStringLiteral("Inf_VisF.TLA"); }
};

}  // namespace tav::pupils
