#pragma once
// "Alumnos y Modalidades": the pupils of a level and course, optionally of one group and of one
// modality of that level and course, with their modality and subjects.
#include <QDialog>
#include <memory>

#include "KitListados.h"

namespace tav::listings {

class TInfGruposModalidadForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 10200;
  TInfGruposModalidadForm(common::ContextoPrincipal& Principal, QWidget* parent = nullptr);
  ~TInfGruposModalidadForm() override;

  PanelListado Panel;
  QComboBox* ModalidadComboBox;
  std::unique_ptr<data::TableDataset> AlumAsigTable;
  std::unique_ptr<data::TableDataset> Modal;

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
