/*
 * Declares the dialog of monthly interview counts per group, which answers its base's questions
 * about table, order, template and leading columns.
 */
#pragma once
#include "pupils/VisitasListados.h"

namespace tav::pupils {

class TVisitasMesForm : public TVisitasRecuentoBase {
  Q_OBJECT
 public:
  explicit TVisitasMesForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

 protected:
  visitas::Recuento Contar(const std::function<void()>& avance) override;
  QString NombreTabla() const override { return QStringLiteral("TempViM1"); }
  // Used by the base as the tag when it opens the scratch table.
  QString OrdenTabla() const override { return QStringLiteral("TNCG"); }
  QString Plantilla() const override { return QStringLiteral("Inf_VisM.TLA"); }
  QList<QPair<QString, QString>> ColumnasFijas() const override;
};

}  // namespace tav::pupils
