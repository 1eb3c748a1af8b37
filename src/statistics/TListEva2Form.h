#pragma once
// "Alumnos con más de 'n' suspensos": the pupils of a level's course who failed more scored
// subjects in the chosen evaluation than the number asked for, with those subjects.
#include "statistics/ListaResultados.h"

class QSpinBox;

namespace tav::statistics {

class TListEva2Form : public ListaResultados {
  Q_OBJECT
 public:
  TListEva2Form(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  void ComboBoxNivelesChange() override;
  // The threshold: empty when the form opens, and an empty box counts as 0.
  int Umbral() const;

  QSpinBox* wwDBNumSuspensos;

 protected:
  SeleccionLista LeeSeleccion() const override;
  QString Incompleta(const SeleccionLista& s) const override;
  std::optional<QVariantList> Fila(const SeleccionLista& s, const AlumnoLista& alumno,
                                   const QList<NotaPuntuable>& notas) override;
  TablaTemporal TablaResultado() const override;
  void EscribeCabecera() override;
};

}  // namespace tav::statistics
