#pragma once
// The teacher listings that users define: every teacher, in name order, laid out, previewed or
// printed; nothing is asked first.
#include "InformeListado.h"

namespace tav::designer {

class TListasProf : public InformeListado {
  Q_OBJECT

 public:
  TListasProf(const common::ContextoPrincipal& principal, QWidget* parent = nullptr)
      : InformeListado(principal, ClaseListado::DeProfesores(), parent) {
    setObjectName(QStringLiteral("ListasProf"));
  }
};

}  // namespace tav::designer
