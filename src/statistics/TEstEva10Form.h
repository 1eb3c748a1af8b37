#pragma once
// Passes and fails in pending subjects: the grades that the pupils of one level obtained, in one
// evaluation, in the subjects of earlier courses they still have to pass; one row per shift,
// level, course of the pending subject and subject.
//
// A shift typed in the shift box counts only the pupils of that shift; an empty box counts them
// all.
#include <QStringList>

#include "statistics/AprobadosSuspensos.h"
#include "statistics/EstadisticaEvaluacion.h"

class QLineEdit;

namespace tav::statistics {

class TEstEva10Form : public TAprobadosSuspensosForm {
  Q_OBJECT
 public:
  explicit TEstEva10Form(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  // The level's failing grade codes of the last count.
  const QStringList& NotasSuspensas() const { return Suspensas_.Codigos(); }

  QLineEdit* TurnoEdit;

 protected:
  QString Eleccion() const override;
  bool PideEleccion() const override { return false; }
  bool Prepara(const QString& nivel) override;
  void CuentaNotas(const QString& nivel, CuentaAprobados& cuenta,
                   const common::Avance& avance) override;
  QString AvisoFinal() const override;

 private:
  ListaCodigos Suspensas_;
  bool SinAlumnos_ = false;
};

}  // namespace tav::statistics
