#pragma once
// The teacher statistics: teachers per category split by sex and dedication (ProfCatD.TLP over
// TempPro1), per category and department as a matrix (ProfCat.TLP over TempPro2 and the header
// row of TempPro3), and per combination of levels taught directly (ProfNiv.TLP over TempPro3).
// Each counts the current staff narrowed by its selections into a scratch table of the
// workstation folder, shows it in a grid and prints it.
#include <QDialog>
#include <memory>

#include "staff/ListadosProfesores.h"

class QListWidget;

namespace tav::staff {

// The frame of the three: the teacher table, the selections "Profesores" and "Situación", the
// scratch table TablaBase and its grid, "Imprimir" and the exit button.
class TEstadisticaProfesores : public QDialog {
  Q_OBJECT
 public:
  ~TEstadisticaProfesores() override;

  // The count of the form, with the selections as they stand.
  virtual void ContarProfes() = 0;
  virtual void BotonImprimirClick() = 0;

  common::ContextoPrincipal& Principal;
  data::TableDataset* wwProfesTable;  // PROFESOR in CLAVE order, read-only
  std::unique_ptr<data::TableDataset> TablaBase;
  QComboBox* Titulares;
  QComboBox* Situacion;
  QHBoxLayout* Barra;
  ui::DbGrid* wwDBGrid1;
  QLabel* Nota;
  QToolButton* BotonImprimir;
  QToolButton* BotonSalir;

 protected:
  TEstadisticaProfesores(common::ContextoPrincipal& principal, QWidget* parent,
                         const QString& nombre, const QString& titulo);
  // PROFACTUAL true, `propia`, and the conditions of Titulares and Situacion.
  void Selecciona(const data::Condition& propia);
  // The scratch table re-created (TablaBase closed first), filled by `rellena`, and opened
  // again read-only in the order of its first tag, in the grid.
  void Reescribe(const TablaTemporal& tabla, const std::function<void(dbf::Table&)>& rellena);
  // The count in the wait window, as the selections ask.
  void ContarEnEspera();
  bool Iniciado = false;
};

// "Profesores por categorías y Departamentos".
class TProfesCategoriasForm : public TEstadisticaProfesores {
  Q_OBJECT
 public:
  explicit TProfesCategoriasForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  void ContarProfes() override;
  void BotonImprimirClick() override;

  QComboBox* DptosBoxEdit;
  ListaCodigos Departamentos;  // with "TODOS LOS DEPARTAMENTOS" / "$$$$$$" first
  ListaCodigos Categorias;
};

// "Profesores por Categorías y Departamentos": one column per department.
class TProfesCategorDptosForm : public TEstadisticaProfesores {
  Q_OBJECT
 public:
  explicit TProfesCategorDptosForm(common::ContextoPrincipal& principal,
                                   QWidget* parent = nullptr);
  void ContarProfes() override;
  void BotonImprimirClick() override;

  // The distinct values stored in PROFESOR ("xxx" for an empty one), sorted without regard to
  // case, with their names; a department's position is its column.
  ListaCodigos CategoriasProf, DepartamentosProf;
  QLabel* ClavesLabel;
  QListWidget* ListBox1;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  bool contado_ = false;
};

// "Niveles Educativos y Profesores".
class TProfesNivelesForm : public TEstadisticaProfesores {
  Q_OBJECT
 public:
  explicit TProfesNivelesForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TProfesNivelesForm() override;
  void ContarProfes() override;
  void BotonImprimirClick() override;

  QComboBox* CategoriasBoxEdit;
  ListaCodigos Categorias;  // with "TODAS LAS CATEGORÍAS" / "$$$$$$" first
  std::unique_ptr<data::TableDataset> ClasProf;
};

}  // namespace tav::staff
