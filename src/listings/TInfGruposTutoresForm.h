#pragma once
// "Alumnos por Grupos (Información para Tutores)": every pupil of a group, those who have left
// included, with subjects, pending subjects of earlier courses and the parents' names.
#include <QDialog>
#include <memory>

#include "KitListados.h"

class QRadioButton;

namespace tav::listings {

class TInfGruposTutoresForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 10200;
  TInfGruposTutoresForm(common::ContextoPrincipal& Principal, QWidget* parent = nullptr);
  ~TInfGruposTutoresForm() override;

  PanelListado Panel;
  QRadioButton* DivisionesRadioButton;
  std::unique_ptr<data::TableDataset> AlumAsigTable;
  std::unique_ptr<data::TableDataset> AlumAsigPtesTable;

  static DefinicionListado Listado();
  static DefinicionTabla TablaTitulo();

  void FormCreate();
  void NivelBoxEditChange();
  void CursoBoxEditChange();
  void BotonContarClick();
  void Contar();
  void BotonImprimirClick();

 private:
  common::ContextoPrincipal& Principal;
};

}  // namespace tav::listings
