#pragma once
// The teacher listings of the Informes submenu: the general list and the staff-meeting signature
// sheet, the teachers by department, the tutors, the attention hours for parents and pupils, the
// departments' meeting times and the teachers with the groups they teach. Each prints scratch
// tables of the workstation folder through its template; none writes a table of the year.
#include <QDialog>
#include <memory>

#include "staff/ListadosProfesores.h"

class QLineEdit;
class QPushButton;

namespace tav::staff {

// "Relación General de Profesores": GRAL_PRO.TLP over TempPLG1 (the teachers) and TempPLG0 (the
// choices made).
class TRelacionGeneralProfesoresForm : public TListadoProfesores {
  Q_OBJECT
 public:
  explicit TRelacionGeneralProfesoresForm(common::ContextoPrincipal& principal,
                                          QWidget* parent = nullptr);
  void BotonImprimirClick() override;

  QCheckBox* Catedratico;
  QCheckBox* JDpto;
  QCheckBox* Tutores;
  QComboBox* wwDBCategoriaComboBox;
  ListaCodigos Categorias;

 protected:
  data::Condition CondicionPropia() const override;
  void showEvent(QShowEvent* e) override;
};

// "Relación de Claustrales": the signature sheet CLAUSTRA.TLP over TempPCla.
class TRelacionClaustralesForm : public TListadoProfesores {
  Q_OBJECT
 public:
  explicit TRelacionClaustralesForm(common::ContextoPrincipal& principal,
                                    QWidget* parent = nullptr);
  void BotonImprimirClick() override;

 protected:
  void showEvent(QShowEvent* e) override;
};

// "Profesores por Departamentos": the teachers of the chosen department on screen; the print
// (Inf_PDpt.TLP over TempIDpt) covers every department.
class TInfprofesoresPorDptosForm : public TListadoProfesores {
  Q_OBJECT
 public:
  explicit TInfprofesoresPorDptosForm(common::ContextoPrincipal& principal,
                                      QWidget* parent = nullptr);
  void seleccionar() override;
  void BotonImprimirClick() override;

  QComboBox* DptosBoxEdit;
  ListaCodigos Departamentos;

 protected:
  data::Condition CondicionPropia() const override;
};

// "Profesores Tutores": the tutors of a shift and level on screen; the print (Inf_PTut.TLP over
// TempITut) lists every tutor of the selection.
class TInfProfesoresTutoresForm : public TListadoProfesores {
  Q_OBJECT
 public:
  explicit TInfProfesoresTutoresForm(common::ContextoPrincipal& principal,
                                     QWidget* parent = nullptr);
  void seleccionar() override;
  void BotonImprimirClick() override;

  QLineEdit* TurnoEdit;
  QComboBox* NivelBoxEdit;
  QLabel* NumeroLabel;

 protected:
  data::Condition CondicionPropia() const override;
};

// "Horario de los profesores para atención a padres y alumnos": Inf_PAte.TLP over TempIAte.
class TInfAtencionPadresForm : public TListadoProfesores {
  Q_OBJECT
 public:
  explicit TInfAtencionPadresForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  void seleccionar() override;
  void BotonImprimirClick() override;

  QComboBox* DptosBoxEdit;
  QLabel* NumeroLabel;
  ListaCodigos Departamentos;

 protected:
  data::Condition CondicionPropia() const override;
};

// "Profesores y grupos ": each current teacher with the groups of each teaching subject, built
// into TempPGru when the form is shown and printed with InfPAGru.TLP.
class TProfAsigForm : public TListadoProfesores {
  Q_OBJECT
 public:
  explicit TProfAsigForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TProfAsigForm() override;
  void Calcular();
  void seleccionar() override;
  void BotonImprimirClick() override;

  std::unique_ptr<data::TableDataset> Tabla;  // TempPGru in name order

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  bool calculado_ = false;
};

// "Reuniones de Departamento": the meeting day and hour of each department some teacher names,
// in TempIRD, printed with Inf_PRD.TLP.
class TInfReunionesDepartamentoForm : public QDialog {
  Q_OBJECT
 public:
  explicit TInfReunionesDepartamentoForm(common::ContextoPrincipal& principal,
                                         QWidget* parent = nullptr);
  ~TInfReunionesDepartamentoForm() override;
  void BotonImprimirClick();

  common::ContextoPrincipal& Principal;
  std::unique_ptr<data::TableDataset> TablaRD;
  ui::DbGrid* DBGrid1;
  QPushButton* BotonImprimir;
  QPushButton* BotonCerrar;
};

}  // namespace tav::staff
