#pragma once
// What the five read-only visit listings and counts share: the frame of the day and dates lists
// and the frame of the monthly counts. Each listing prints through scratch tables of the
// workstation folder and its template.
#include <QDate>
#include <QDialog>
#include <QStringList>
#include <memory>

#include "pupils/Visitas.h"

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DateLineEdit;
class DbGrid;
class DbNavigator;
}  // namespace tav::ui

namespace tav::pupils {

namespace visitas {
using Tabla = std::unique_ptr<data::TableDataset>;
// A table of a named database opened on `tag`, read-only unless told.
Tabla abre(const common::ContextoPrincipal& p, const QString& base, const QString& tabla,
           const QString& tag = {}, bool lectura = true);
QPushButton* boton(QWidget* padre, const QString& texto, const char* nombre);
// The pupil's fields copied to a listing row, and their calculated twins on the visits.
extern const char* const kCamposAlumno[4];
extern const char* const kCalculados[4];
}  // namespace visitas

// A read-only text shown in a box of its own (the result of a visit).
void MostrarResultado(QWidget* parent, const QString& titulo, const QString& texto);

// The day list and the dates list: the visits whose day lies in a range of dates, in DIAHORA
// order, each with its pupil's name and group.
class TVisitasFechasBase : public QDialog {
  Q_OBJECT
 public:
  TVisitasFechasBase(common::ContextoPrincipal& principal, QWidget* parent);
  ~TVisitasFechasBase() override;

  // Re-applies the filter of the dates chosen (compared as dates).
  void Filtrar();
  // The visits shown, as their numbers, in the order shown.
  QList<int> NumerosMostrados() const;
  void BotonImprimirClick();

  common::ContextoPrincipal& Principal;
  data::TableDataset* wwVisitasTable;
  data::TableDataset* wwAlumnosTable;
  ui::DbGrid* Rejilla;
  QToolButton* BotonImprimir;
  QPushButton* BotonCerrar2;

 protected:
  virtual QDate Desde() const = 0;
  virtual QDate Hasta() const = 0;
  // Fills the header table of the print (TempViD0 / TempViF0).
  virtual void CrearTabla0() = 0;
  // Fills the rows (TempViD1 / TempViF1).
  virtual void CrearTabla1() = 0;
  virtual QString Plantilla() const = 0;
  QWidget* CrearBarra(const QString& pistaImprimir);
  // The visits shown written to `tabla` of the workstation (re-created), one row each.
  void EscribirVisitas(const QString& tabla, visitas::Impreso impreso, bool conAsistentes);
};

// The monthly counts: the grid of the scratch table with a footer of month counters.
class TVisitasRecuentoBase : public QDialog {
  Q_OBJECT
 public:
  TVisitasRecuentoBase(common::ContextoPrincipal& principal, QWidget* parent);
  void FormActivate();
  void BotonImprimirClick();
  const visitas::Recuento& Contadores() const { return Contadores_; }

  common::ContextoPrincipal& Principal;
  data::TableDataset* Tabla = nullptr;
  ui::DbGrid* Rejilla;
  QPushButton* BotonImprimir;
  QPushButton* BotonCerrar2;

 protected:
  virtual visitas::Recuento Contar(const std::function<void()>& avance) = 0;
  virtual QString NombreTabla() const = 0;
  virtual QString OrdenTabla() const = 0;
  virtual QString Plantilla() const = 0;
  // The columns before the months.
  virtual QList<QPair<QString, QString>> ColumnasFijas() const = 0;

 private:
  visitas::Recuento Contadores_;
};

}  // namespace tav::pupils
