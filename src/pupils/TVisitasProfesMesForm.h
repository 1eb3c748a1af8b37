/*
 * Declares the dialog of monthly interview counts per teacher, which answers its base's questions
 * about table, order, template and leading columns.
 */
#pragma once
#include "pupils/VisitasListados.h"

namespace tav::pupils {

class TVisitasProfesMesForm : public TVisitasRecuentoBase {
  Q_OBJECT
 public:
  explicit TVisitasProfesMesForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

 protected:
  visitas::Recuento Contar(const std::function<void()>& avance) override;
  QString NombreTabla() const override { return QStringLiteral("TempViPM"); }
  // This is the tag of the scratch table; ColumnasFijas uses the same word as a field name.
  QString OrdenTabla() const override { return QStringLiteral("PROFESOR"); }
  QString Plantilla() const override { return QStringLiteral("Inf_VisPM.TLA"); }
  QList<QPair<QString, QString>> ColumnasFijas() const override;
};

}  // namespace tav::pupils
