#pragma once
// The primary labels of the earlier curriculum (kinds 9, 10 and 11, one per cycle): the areas of
// the study plan with the result of the ordinary evaluation, the promotion to the next cycle and
// the signatures of the director, the secretary and the group's tutor. Every selected pupil takes
// a label. Its texts have built-in values: a key the school has never had is printed with its
// own and written into the installation's copy of TEXTOS.INI (TextoConDefecto.h).
#include <QVector>
#include <array>

#include "common/AjustesPrograma.h"
#include "labels/TEtiqPlan.h"

namespace tav::labels {

class TEtiqPrimaria : public TEtiqPlan {
  Q_OBJECT
 public:
  explicit TEtiqPrimaria(const ContextoEtiquetas& contexto);

  using TEtiqBase::TextoEtiqueta;
  // The key's text of section ETIQPRIMARIA, or its built-in text (see above).
  QString TextoEtiqueta(int numero);

 protected:
  void ColocaElementos() override;
  void RellenaEtiqueta(const Alumno& a) override;
  bool ImprimeEtiqueta(const Alumno&) override { return true; }

 private:
  common::AjustesPrograma textos_;
  int alumno_ = -1, reunion_ = -1;
  QString alumnoTexto_, reunionTexto_, fechaTexto_;
  QVector<std::array<int, 2>> filas_;
};

}  // namespace tav::labels
