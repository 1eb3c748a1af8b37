/*
 * Sets up the shared EditorListado for pupils by handing it the pupil listing class and five
 * column headings; beyond these and its object name, this class adds no behaviour to the base.
 */
#pragma once
// The editor of the pupil listings that users define.
#include "EditorListado.h"

namespace tav::designer {

class TConfListas : public EditorListado {
  Q_OBJECT

 public:
  TConfListas(const common::ContextoPrincipal& principal, QWidget* parent = nullptr)
      : EditorListado(principal, ClaseListado::DeAlumnos(),
                      {QStringLiteral("Campo"), QStringLiteral("Pos Horiz"), QStringLiteral("Pos Vert"),
                       QStringLiteral("Longitud"), QStringLiteral("Filtro")},
                      parent) {
    setObjectName(QStringLiteral("ConfListas"));
  }
};

}  // namespace tav::designer
