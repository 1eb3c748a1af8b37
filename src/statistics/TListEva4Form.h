#pragma once
// "Notas Medias en el curso anterior": the pupils of a level's course with the average grade of
// their previous course and the number of subjects behind it, as stored in their record; a
// school of origin narrows it to the pupils who came from it. It reads no grades. The tables and
// the template are those the previous-course averages editor prints, filled by the same routine.
#include "statistics/ListaResultados.h"

class QLabel;

namespace tav::statistics {

class TListEva4Form : public ListaResultados {
  Q_OBJECT
 public:
  TListEva4Form(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  void ComboBoxNivelesChange() override;

  QLabel* CursoLabel;

 protected:
  SeleccionLista LeeSeleccion() const override;
  QString Incompleta(const SeleccionLista& s) const override;
  // No subjects and no grade codes: the list needs no evaluation.
  bool PreparaListas(const SeleccionLista&) override { return true; }
  bool Admite(const AlumnoSeleccionado& alumno, const SeleccionLista& s) const override;
  void SegundaPasada(const SeleccionLista& s, const QVector<AlumnoLista>& alumnos,
                     const common::Avance& avance) override;
  void EscribeCabecera() override;
};

}  // namespace tav::statistics
