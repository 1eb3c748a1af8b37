#pragma once
// "Resultados académicos por Centro de Procedencia": every pupil of a level's course graded in
// the chosen evaluation, with the subjects failed and passed and their grades; a school of origin
// narrows it to the pupils who came from that school and entered in the year asked for.
#include "statistics/ListaResultados.h"

class QLabel;
class QSpinBox;

namespace tav::statistics {

class TListEva3Form : public ListaResultados {
  Q_OBJECT
 public:
  TListEva3Form(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  void ComboBoxNivelesChange() override;
  void ComboBoxColegiosChange() override;

  QSpinBox* CursoIngresoEdit;
  QLabel* Label3;  // "Curso ingreso": never shown

 protected:
  SeleccionLista LeeSeleccion() const override;
  QString Incompleta(const SeleccionLista& s) const override;
  bool Admite(const AlumnoSeleccionado& alumno, const SeleccionLista& s) const override;
  std::optional<QVariantList> Fila(const SeleccionLista& s, const AlumnoLista& alumno,
                                   const QList<NotaPuntuable>& notas) override;
  TablaTemporal TablaResultado() const override;
  void EscribeCabecera() override;
};

}  // namespace tav::statistics
