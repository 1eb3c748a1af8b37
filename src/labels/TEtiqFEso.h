#pragma once
// The end-of-ESO label (kind 5, "Final de ESO"): every subject the pupil took in the stage and, in
// three columns, the marks of the year he took the second course, the third course (the dialog's
// "Cursos anteriores") and the current year, read from each year's data folder as the workstation's
// list of school years gives them (CursosFinalEso.h). Every selected pupil takes a label.
#include <QVector>
#include <array>
#include <memory>

#include "labels/TEtiqBase.h"

namespace tav::labels {

class CursosFinalEso;

class TEtiqFEso : public TEtiqBase {
  Q_OBJECT
 public:
  explicit TEtiqFEso(const ContextoEtiquetas& contexto);
  ~TEtiqFEso() override;
  // Opens the years first: without the current year in the list of school years nothing is
  // built; a missing earlier year is left out with a warning.
  void PreparaEtiquetas() override;

 protected:
  // `extraordinaria`: also the extraordinary marks and each year's pending subjects.
  TEtiqFEso(const ContextoEtiquetas& contexto, bool extraordinaria);
  void ColocaElementos() override;
  void RellenaEtiqueta(const Alumno& a) override;
  bool ImprimeEtiqueta(const Alumno&) override { return true; }

 private:
  bool extraordinaria_ = false;
  std::unique_ptr<CursosFinalEso> cursos_;
  int alumno_ = -1;
  QVector<std::array<int, 4>> filas_;
};

}  // namespace tav::labels
