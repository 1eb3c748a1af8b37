#pragma once
// The ESO labels of the older plan (kinds 2, 3 and 4): one grade column, the June evaluation, the
// subjects of the study plan in order, fifteen rows. Third and fourth year can leave the
// diversification areas out or print only them (the complementary label, for the pupils who
// take any of them).
#include <QVector>

#include "labels/TEtiqBase.h"

namespace tav::labels {

class TEtiqEso : public TEtiqBase {
  Q_OBJECT
 public:
  explicit TEtiqEso(const ContextoEtiquetas& contexto);

  // `modo`: 0 every subject, 1 without the areas, 2 only the areas; `areas`: their codes
  // separated by commas, without blanks. Kind 2 ignores both.
  void PreparaEtiquetas(int modo, const QString& areas);
  void PreparaEtiquetas() override { PreparaEtiquetas(Contexto.areasModo, Contexto.areasTexto); }

  // Whether the subject is one of the areas.
  bool EsArea(const QString& asig) const;
  // The before-print decision: with mode 2 only pupils enrolled in an area.
  bool FiltroDiversificacion(const Alumno& a) const;

 protected:
  void ColocaElementos() override;
  void RellenaEtiqueta(const Alumno& a) override;
  bool ImprimeEtiqueta(const Alumno& a) override { return FiltroDiversificacion(a); }

 private:
  static constexpr int kFilas = 15;
  int modo_ = 0;
  QString areas_;  // ",A,B,"
  int frase_ = -1;
  QVector<int> asignatura_, nota_;
};

// The entry of the dialog's table for kinds 2 to 4.
std::unique_ptr<TEtiqBase> CrearEso(const ContextoEtiquetas& contexto);

}  // namespace tav::labels
