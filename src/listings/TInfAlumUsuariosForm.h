#pragma once
// "Alumnos Usuarios de Servicios": the pupils of a level (optionally of one shift and course)
// who use the school transport (with their routes and stops), the canteen or the residence.
#include <QDialog>
#include <memory>

#include "KitListados.h"

namespace tav::listings {

class TInfAlumUsuariosForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 10200;
  TInfAlumUsuariosForm(common::ContextoPrincipal& Principal, QWidget* parent = nullptr);
  ~TInfAlumUsuariosForm() override;

  PanelListado Panel;
  QComboBox* ServicioComboBox;
  std::unique_ptr<data::TableDataset> Paradas;
  // The service of the last count that listed pupils: what the table holds, and so what is
  // printed, whatever the list shows now.
  QString ServicioContado;

  // The listing of a service: transport (its own table, with routes and stops) or the others.
  static DefinicionListado Listado(bool transporte);

  void FormCreate();
  void NivelBoxEditChange();
  void BotonContarClick();
  void Contar();
  void BotonImprimirClick();

 private:
  common::ContextoPrincipal& Principal;
};

}  // namespace tav::listings
