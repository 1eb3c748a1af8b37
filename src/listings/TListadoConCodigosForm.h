#pragma once
// The condition listings whose column is read from a code table: "Alumnos que han causado baja"
// (the reason, from BAJAS) and "Solicitantes de Becas y/o Ayudas al Estudio" (the kinds of
// grant, from BECAS; those who have left included). One form; each is a definition, and both are
// registered under their own names.
#include <QDialog>
#include <functional>

#include "ListadosSencillos.h"

namespace tav::listings {

struct DefinicionConCodigos {
  QString tablaCodigos;  // the code table read once as the form opens
  // The listing, whose rows may look codes up in the table read.
  std::function<DefinicionSencilla(const TablaCodigos& codigos)> listado;
};

DefinicionConCodigos DefinicionBajas();
DefinicionConCodigos DefinicionSolicitudesBecas();

class TListadoConCodigosForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 10200;
  TListadoConCodigosForm(common::ContextoPrincipal& Principal, const DefinicionConCodigos& def,
                         QWidget* parent = nullptr);
  ~TListadoConCodigosForm() override;

  TablaCodigos Codigos;
  ListadoSencillo Listado;

  void BotonImprimirClick();
};

}  // namespace tav::listings
