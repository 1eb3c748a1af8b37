#pragma once
// "Alumnos por Grupos": the pupils of one group with address, telephone, repeating, option,
// birth date, subjects (optionally with their division) and modality.
#include <QDialog>
#include <memory>

#include "KitListados.h"

class QCheckBox;

namespace tav::listings {

class TInfGruposForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 10200;
  TInfGruposForm(common::ContextoPrincipal& Principal, QWidget* parent = nullptr);
  ~TInfGruposForm() override;

  PanelListado Panel;
  QCheckBox* DivisionesCheckBox;
  std::unique_ptr<data::TableDataset> AlumAsigTable;
  std::unique_ptr<data::TableDataset> Modal;

  // The scratch table, its grid and the title table.
  static DefinicionListado Listado();
  static DefinicionTabla TablaTitulo();
  // The filter of the choices as they stand.
  FiltroAlumnos Filtro() const;

  void FormCreate();
  void NivelBoxEditChange();
  void CursoBoxEditChange();
  void BotonContarClick();
  void Contar();
  void BotonImprimirClick();

 private:
  bool EscribirFila(const data::TableDataset& alumno, dbf::Record& fila);
  common::ContextoPrincipal& Principal;
};

}  // namespace tav::listings
