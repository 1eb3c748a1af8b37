#pragma once
// Passes and fails by department: the grades obtained, at one level and evaluation, in the
// scored subjects of one department; one row per shift, course and subject, all groups together.
#include <QStringList>

#include "statistics/AprobadosSuspensos.h"

namespace tav::statistics {

class TEstEva7Form : public TAprobadosSuspensosForm {
  Q_OBJECT
 public:
  explicit TEstEva7Form(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  // The code of the department chosen, empty when none is.
  QString ClaveDepartamento() const;
  // The department's subjects at the level of the last count, and whether each is scored.
  const QStringList& AsignaturasDpto() const { return Asignaturas_; }

  QComboBox* ComboBoxDptos;

 protected:
  QString Eleccion() const override;
  bool Prepara(const QString& nivel) override;
  void CuentaNotas(const QString& nivel, CuentaAprobados& cuenta,
                   const common::Avance& avance) override;

 private:
  QStringList Nombres_, Claves_;  // in CODIGO order
  QStringList Asignaturas_;
  QList<bool> Puntuan_;
};

}  // namespace tav::statistics
