#pragma once
// The absence and discipline statistics (TEstFal1Form .. TEstFal5Form): one form, made for one
// member of the family (absences/EstadisticasFaltas.h), which shows the controls that member
// asks for, runs its count in the wait window, shows the scratch table one course or group at a
// time with the totals of the rows shown under the grid, and prints it through its template.
//
// The box beside "Incluir Bajas" does what it says: ticked, withdrawn pupils are counted too.
#include <QDialog>
#include <QMap>
#include <QStringList>
#include <memory>

#include "absences/EstadisticasFaltas.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DateLineEdit;
class DbGrid;
class DbNavigator;
}  // namespace tav::ui

namespace tav::absences {

class TEstFalForm : public QDialog {
  Q_OBJECT
 public:
  TEstFalForm(common::ContextoPrincipal& principal, const MiembroEstFal& miembro,
              QWidget* parent = nullptr);
  ~TEstFalForm() override;

  void ComboBoxNivelesChange();
  void BotonContarClick();
  // The count itself, with the wait window's progress when given.
  void Contar(const common::Avance& avance = {});
  void BotonSiguienteClick();
  void BotonAnteriorClick();
  void BotonImprimirClick();

  // The selection as the controls hold it.
  SeleccionEstFal Seleccion() const;
  const QStringList& Entradas() const { return Entradas_; }
  int Posicion() const { return Posicion_; }
  // The footer totals of the rows shown.
  const QMap<QString, int>& Totales() const { return Totales_; }
  // The scratch table shown (null before a count).
  data::TableDataset* Resultado() const { return Tabla_.get(); }

  common::ContextoPrincipal& Principal;
  const MiembroEstFal& Miembro;

  QLineEdit* TurnoEdit = nullptr;
  QComboBox* ComboBoxNiveles = nullptr;
  QComboBox* CursoBoxEdit = nullptr;
  ui::DateLineEdit* EntreEdit = nullptr;
  ui::DateLineEdit* HastaEdit = nullptr;
  QComboBox* wwTipoDBComboBox = nullptr;
  QCheckBox* ExcluirBajas = nullptr;
  QPushButton* BotonContar;
  QPushButton* BotonSiguiente = nullptr;
  QPushButton* BotonAnterior = nullptr;
  QPushButton* BotonImprimir;
  QPushButton* BotonSalir;
  QLabel* GrupoLabel = nullptr;
  QLabel* TipoLabel = nullptr;
  QWidget* Panel1;
  ui::DbGrid* RecuentosDBGrid;
  ui::DbNavigator* Navegador = nullptr;

 private:
  void MuestraEntrada();
  void CalculaSubTotales();
  void PintaSubTotales();
  void OcultaResultado();

  SeleccionEstFal Contada_;  // the selection of the last count
  QStringList Entradas_;
  int Posicion_ = 0;
  QMap<QString, int> Totales_;
  std::unique_ptr<data::TableDataset> Tabla_;
};

}  // namespace tav::absences
