/*
 * Sets up the shared EditorListado for teachers: the constructor passes the teacher listing class
 * and five headings, here written with a dot after "Pos", and sets an object name of its own.
 */
#pragma once
// The editor of the teacher listings that users define.
#include "EditorListado.h"

namespace tav::designer {

class TConfListasProf : public EditorListado {
  Q_OBJECT

 public:
  TConfListasProf(const common::ContextoPrincipal& principal, QWidget* parent = nullptr)
      : EditorListado(principal, ClaseListado::DeProfesores(),
                      {QStringLiteral("Campo"), QStringLiteral("Pos. Horiz"), QStringLiteral("Pos. Vert"),
                       QStringLiteral("Longitud"), QStringLiteral("Filtro")},
                      parent) {
    setObjectName(QStringLiteral("ConfListasProf"));
  }
};

}  // namespace tav::designer
