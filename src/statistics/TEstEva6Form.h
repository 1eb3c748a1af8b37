#pragma once
// Passes and fails by teacher: the grades that one teacher's pupils obtained, at one level and
// evaluation, in the subjects and groups of the teacher's load; one row per group and subject.
//
// Two teachers of the same name are told apart: the list carries each one's code, and a name
// that repeats shows its code after it.
#include <QList>
#include <QStringList>

#include "statistics/AprobadosSuspensos.h"

namespace tav::statistics {

class TEstEva6Form : public TAprobadosSuspensosForm {
  Q_OBJECT
 public:
  explicit TEstEva6Form(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  // A subject the teacher teaches to a group: its code and the group's shift, level, course and
  // group filled to 1, 5, 3 and 2 characters.
  struct ParCarga {
    QString asignatura, tncg;
  };
  const QList<ParCarga>& ParesCarga() const { return Pares_; }
  // The code of the teacher chosen, empty when none is.
  QString ClaveProfesor() const;

  QComboBox* ComboBoxProfes;

 protected:
  QString Eleccion() const override;
  bool Prepara(const QString& nivel) override;
  void CuentaNotas(const QString& nivel, CuentaAprobados& cuenta,
                   const common::Avance& avance) override;

 private:
  QStringList Nombres_;  // in NOMBRE order
  QList<ParCarga> Pares_;
};

}  // namespace tav::statistics
