#pragma once
// "Alumnos por Niveles": every pupil of a level (optionally of one shift) with the codes of his
// subjects, course by course and group by group.
#include <QDialog>
#include <memory>

#include "KitListados.h"

namespace tav::listings {

class TInfAlumNivelesForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 10200;
  TInfAlumNivelesForm(common::ContextoPrincipal& Principal, QWidget* parent = nullptr);
  ~TInfAlumNivelesForm() override;

  PanelListado Panel;
  std::unique_ptr<data::TableDataset> AlumAsigTable;

  static DefinicionListado Listado();
  static DefinicionTabla TablaTitulo();

  void FormCreate();
  void BotonContarClick();
  void Contar();
  void BotonImprimirClick();

 private:
  common::ContextoPrincipal& Principal;
};

}  // namespace tav::listings
