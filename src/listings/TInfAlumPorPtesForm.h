#pragma once
// "Alumnos por Asignaturas Pendientes": the pupils of a level and course who have one chosen
// subject pending from one chosen course, each with all of their pending subjects.
#include <QDialog>
#include <QStringList>
#include <memory>

#include "KitListados.h"

namespace tav::listings {

class TInfAlumPorPtesForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 10200;
  TInfAlumPorPtesForm(common::ContextoPrincipal& Principal, QWidget* parent = nullptr);
  ~TInfAlumPorPtesForm() override;

  PanelListado Panel;
  QComboBox* AsignaturaBoxEdit;
  std::unique_ptr<data::TableDataset> AlumAsigPtesTable;
  std::unique_ptr<data::TableDataset> wwAsigNomTable;

  // Parallel lists: "CODE*COURSE" and the entry shown, "NAME (CODE) de COURSE".
  QStringList Claves, Entradas;
  // The pupils of the selection: those of the subject list's last refresh, then of the last count.
  FiltroAlumnos Seleccion;
  // The pupils of the shift, level and course chosen now.
  FiltroAlumnos SeleccionActual() const;

  void FormCreate();
  void NivelBoxEditChange();
  void CursoBoxEditChange();
  void FiltrarAsignaturasPendientes();
  void BotonContarClick();
  void Contar();
  void BotonImprimirClick();

 private:
  common::ContextoPrincipal& Principal;
};

}  // namespace tav::listings
