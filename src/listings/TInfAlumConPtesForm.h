#pragma once
// "Alumnos con Asignaturas Pendientes": the pupils of a level and course with subjects pending
// from a chosen earlier course, each with the codes of those subjects.
#include <QDialog>
#include <memory>

#include "KitListados.h"

namespace tav::listings {

class TInfAlumConPtesForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 10200;
  TInfAlumConPtesForm(common::ContextoPrincipal& Principal, QWidget* parent = nullptr);
  ~TInfAlumConPtesForm() override;

  PanelListado Panel;
  QComboBox* CursoAnteriorBoxEdit;
  std::unique_ptr<data::TableDataset> AlumAsigPtesTable;

  // The scratch table of both pending-subject listings, under the name given.
  static DefinicionListado Listado(const QString& tabla);

  void FormCreate();
  void NivelBoxEditChange();
  void BotonContarClick();
  void Contar();
  void BotonImprimirClick();

 private:
  common::ContextoPrincipal& Principal;
};

}  // namespace tav::listings
