#pragma once
// What the Bachillerato and BUP labels share: the grade table of two sittings (ordinary and
// extraordinary) of sixteen rows, current subjects in rows 1-12 and the pending ones under their
// heading in rows 13-16, with the two signature boxes under it; and the pass/fail choice that
// counts the pending subjects as well. Each form places its own heading and fills its own rows.
#include <QVector>

#include "labels/TEtiqBase.h"

namespace tav::labels {

class TEtiqDosConvocatorias : public TEtiqBase {
  Q_OBJECT
 protected:
  using TEtiqBase::TEtiqBase;

  // The grade table and the signature boxes; `primera` is the key of its first text: the grades
  // head, then the subject head, the head of both sittings, the two subheads and the three lines
  // of the boxes follow it in that order.
  void ColocaTabla(int primera);
  // Empties the sixteen rows.
  void VaciaFilas();
  // Row r (1-16): the subject column and the two grade columns.
  void PonFila(int r, const QString& asignatura, const QString& junio = {},
               const QString& septiembre = {});
  // The subject of row r of a pupil's enrolment: its name and its grades, or the exemption.
  void PonAsignatura(int r, const QString& exped, const Matricula& m);
  // Row 13 the heading, then the pending subjects of the pupil's level in rows 14-16.
  void PonPendientes(const Alumno& a, const QString& cabecera);
  bool PendientesEnFiltro() const override { return true; }

  static constexpr int kFilas = 16;
  static constexpr int kFilasAsignaturas = 12;

 private:
  QVector<int> asignatura_, junio_, septiembre_;
};

}  // namespace tav::labels
