#pragma once
// The teacher statistics: teachers per category split by sex and dedication (ProfCatD.TLP over
// TempPro1), per category and department as a matrix (ProfCat.TLP over TempPro2 and the header
// row of TempPro3), and per combination of levels taught directly (ProfNiv.TLP over TempPro3).
// Each counts the current staff narrowed by its selections into a scratch table of the
// workstation folder, shows it in a grid and prints it.
#include <QDialog>
#include <QVector>
#include <memory>

#include "staff/ListadosProfesores.h"

class QListWidget;

namespace tav::staff {

// Columns C0 .. C30 of the matrix; a department past them counts in the last.
constexpr int kColumnas = 31;
extern const QString kTodos;  // the "every one" entry of a choice list
extern const QString kNota;   // the warning under the counts that read the timetables

// The counters of one row of a count.
struct Cuenta {
  QString nombre;
  int total = 0, hombres = 0, mujeres = 0, dTotal = 0, dParcial = 0;
  QVector<int> columnas = QVector<int>(kColumnas, 0);
  void suma(const QString& sexo) {
    ++total;
    if (sexo == QLatin1String("H")) ++hombres;
    if (sexo == QLatin1String("M")) ++mujeres;
  }
};

// A list's entry compared without regard to case; -1 when missing.
int PosicionSinMayusculas(const QStringList& lista, const QString& valor);
// The field's text, "xxx" when empty.
QString ValorOXxx(const data::TableDataset& ds, const char* campo);
// The teacher's teaching periods of the week (La .. Lh).
double PeriodosLectivos(const data::TableDataset& p);
QComboBox* ComboLista(QWidget* padre, const char* nombre, const QStringList& items);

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

}  // namespace tav::staff
