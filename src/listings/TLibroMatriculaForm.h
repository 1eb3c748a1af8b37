#pragma once
// "Libro de Matrícula": every pupil of a level (optionally of one shift), those who have left
// included, with the subjects of enrolment and the pending subjects of earlier courses.
#include <QDialog>
#include <QStringList>
#include <memory>

#include "KitListados.h"

namespace tav::listings {

class TLibroMatriculaForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 10200;
  TLibroMatriculaForm(common::ContextoPrincipal& Principal, QWidget* parent = nullptr);
  ~TLibroMatriculaForm() override;

  PanelListado Panel;
  std::unique_ptr<data::TableDataset> AlumAsigTable;
  std::unique_ptr<data::TableDataset> AlumAsigPtesTable;
  // The level codes and, at the same positions, their descriptions.
  QStringList Niveles, Descripciones;

  static DefinicionListado Listado();

  void FormCreate();
  void BotonContarClick();
  void Contar();
  void BotonImprimirClick();

 private:
  common::ContextoPrincipal& Principal;
};

}  // namespace tav::listings
