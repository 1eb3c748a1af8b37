#pragma once
// The absence and reprimand listings (TListFal1Form .. TListFal3Form): one form, made for one
// member (absences/ListadosIncidencias.h). The first two show their list one group of the course
// at a time and step between the groups; the cross table shows one group with a column per
// subject. Printing writes the header table and runs the member's template.
#include <QDialog>
#include <QStringList>
#include <memory>

#include "absences/ListadosIncidencias.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DateLineEdit;
class DbGrid;
}  // namespace tav::ui

namespace tav::absences {

class TListFalForm : public QDialog {
  Q_OBJECT
 public:
  TListFalForm(common::ContextoPrincipal& principal, const MiembroListFal& miembro,
               QWidget* parent = nullptr);
  ~TListFalForm() override;

  void ComboBoxNivelesChange();
  void CursoBoxEditChange();
  void BotonContarClick();
  void Contar(const common::Avance& avance = {});
  void BotonSiguienteClick();
  void BotonAnteriorClick();
  void BotonImprimirClick();

  SeleccionListFal Seleccion() const;
  const QStringList& Grupos() const { return Grupos_; }
  int Indice() const { return Indice_; }
  data::TableDataset* Resultado() const { return Tabla_.get(); }

  common::ContextoPrincipal& Principal;
  const MiembroListFal& Miembro;

  QLineEdit* TurnoEdit;
  QComboBox* ComboBoxNiveles;
  QComboBox* CursoBoxEdit;
  QComboBox* GrupoBoxEdit = nullptr;
  ui::DateLineEdit* EntreEdit;
  ui::DateLineEdit* HastaEdit;
  QComboBox* ComboBoxTipoFalta = nullptr;
  QSpinBox* wwDBNumFaltas = nullptr;
  QPushButton* BotonContar;
  QPushButton* BotonSiguiente = nullptr;
  QPushButton* BotonAnterior = nullptr;
  QPushButton* BotonImprimir;
  QPushButton* BotonSalir;
  QWidget* Panel1;
  QLabel* GrupoLabel;
  QLabel* TipoLabel;
  ui::DbGrid* RecuentosDBGrid;

 private:
  void MuestraGrupo();

  QString Codigo_;  // the kind's code of the last count
  QStringList Grupos_, Asignaturas_;
  int Indice_ = 0;
  std::unique_ptr<data::TableDataset> Tabla_;
};

}  // namespace tav::absences
