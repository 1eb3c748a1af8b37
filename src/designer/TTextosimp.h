#pragma once
// "Textos para imprimir": the school's wording of the headings that reports and grade forms print
// (grade columns, observations, level, course, group and shift captions). Each row of TEXTOS maps
// a built-in text to the one the school wants; a reader that finds no row keeps the built-in text.
// The editor guarantees a row for every built-in text it knows and can put them all back.
#include <QStringList>

#include "common/TFamiliaCodigosForm.h"

class QPushButton;

namespace tav::designer {

class TTextosimp : public common::TFamiliaCodigosForm {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 82200;

  // The built-in texts, in the order their rows are added.
  static const QStringList& TextosPorDefecto();

  // Opens TEXTOS and adds the built-in texts it lacks (not while the shared tables are held
  // read-only: the readers fall back on the built-in text anyway). Throws the engine's error
  // when the table cannot be opened.
  explicit TTextosimp(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  // "&Restaurar valores por defecto": after asking, every row's text becomes its built-in text.
  void RestaurarClick();

  QPushButton* BotonRestaurar;

 private:
  void AnadirTextosQueFaltan();
};

}  // namespace tav::designer
