#pragma once
// "Alumnos por Niveles y Cursos": every pupil of a level and course (optionally of one shift)
// with the codes of his subjects, group by group.
#include <QDialog>
#include <memory>

#include "KitListados.h"

namespace tav::listings {

class TInfCursosForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 10200;
  TInfCursosForm(common::ContextoPrincipal& Principal, QWidget* parent = nullptr);
  ~TInfCursosForm() override;

  PanelListado Panel;
  std::unique_ptr<data::TableDataset> AlumAsigTable;

  static DefinicionListado Listado();
  static DefinicionTabla TablaTitulo();

  void FormCreate();
  void NivelBoxEditChange();
  void BotonContarClick();
  void Contar();
  void BotonImprimirClick();

 private:
  common::ContextoPrincipal& Principal;
};

}  // namespace tav::listings
