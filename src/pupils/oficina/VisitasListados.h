#pragma once
// The read-only visit listings and counts: the day list and the dates list are one form, the
// monthly counts by group and by teacher another, each made from a definition and registered
// under its own name; the teacher's list (TVisitasProfesorForm.h) shares the helpers. Each
// listing prints through scratch tables of the workstation folder and its template.
#include <QDate>
#include <QDialog>
#include <QStringList>
#include <memory>

#include "pupils/oficina/Visitas.h"
#include "ui/GridModel.h"

class QComboBox;
class QLabel;
class QLayout;
class QPushButton;
class QToolButton;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class Databases;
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

// What tells the day list from the dates list.
struct DefinicionVisitasFechas {
  QString objeto, titulo;
  // One day ("Fecha", with the current visit's data, its attendees and "Resultado" beside the
  // grid), else two dates ("Desde", "Hasta", with a navigator).
  bool unDia = false;
  QList<ui::GridColumn> columnas;
  QString pistaImprimir;
  QString tablaCabecera;  // the print's header table: FECHA, or DESDE and HASTA
  QString tablaFilas;     // the print's rows, one a visit
  visitas::Impreso impreso = visitas::Impreso::Carta;
  bool conAsistentes = false;  // the rows name the attendees
  QString plantilla;
  QSize tamano;
};

DefinicionVisitasFechas VisitasDia();
DefinicionVisitasFechas VisitasEntreFechas();

// The day list and the dates list: the visits whose day lies in a range of dates, in DIAHORA
// order, each with its pupil's name and group.
class TVisitasFechasForm : public QDialog {
  Q_OBJECT
 public:
  TVisitasFechasForm(common::ContextoPrincipal& principal, DefinicionVisitasFechas def,
                     QWidget* parent = nullptr);
  ~TVisitasFechasForm() override;

  // Today (the first of this month as the start of a range), then the visits of those dates.
  void FormActivate();
  // Re-applies the filter of the dates chosen (compared as dates).
  void FechaChange();
  // The visits shown, as their numbers, in the order shown.
  QList<int> NumerosMostrados() const;
  void BotonImprimirClick();
  void BitBtn1Click();  // "Resultado" of the day list

  const DefinicionVisitasFechas Definicion;
  common::ContextoPrincipal& Principal;
  data::TableDataset* wwVisitasTable;
  data::TableDataset* wwAlumnosTable;
  ui::DateLineEdit* DesdeFecha;            // the day's date in the day list
  ui::DateLineEdit* HastaFecha = nullptr;  // none in the day list
  ui::DbGrid* Rejilla;
  QToolButton* BotonImprimir;
  QPushButton* BotonCerrar2;
  // The day list's attendees of the current visit and its "Resultado".
  data::TableDataset* wwAsistentesTable = nullptr;
  ui::DbGrid* RejillaAsistentes = nullptr;
  QPushButton* BitBtn1 = nullptr;

 private:
  QDate Desde() const;
  QDate Hasta() const;
  QWidget* CrearBarra();
  QLayout* CrearFechas();
  QLayout* CrearDetalle();
  // The visits shown written to the rows' table of the workstation (re-created), one row each.
  void EscribirVisitas();
};

// What tells one monthly count from another.
struct DefinicionRecuentoVisitas {
  QString objeto, titulo;
  std::function<visitas::Recuento(const data::Databases&, const std::function<void()>& avance)>
      contar;
  QString tabla, orden, plantilla;  // the scratch table the count writes, its order, its print
  QList<QPair<QString, QString>> columnasFijas;  // the columns before the months
};

DefinicionRecuentoVisitas VisitasPorGrupo();
DefinicionRecuentoVisitas VisitasPorProfesor();

// The monthly counts: the grid of the scratch table with a footer of month counters.
class TVisitasRecuentoForm : public QDialog {
  Q_OBJECT
 public:
  TVisitasRecuentoForm(common::ContextoPrincipal& principal, DefinicionRecuentoVisitas def,
                       QWidget* parent = nullptr);
  void FormActivate();
  void BotonImprimirClick();
  const visitas::Recuento& Contadores() const { return Contadores_; }

  const DefinicionRecuentoVisitas Definicion;
  common::ContextoPrincipal& Principal;
  data::TableDataset* Tabla = nullptr;
  ui::DbGrid* Rejilla;
  QPushButton* BotonImprimir;
  QPushButton* BotonCerrar2;

 private:
  visitas::Recuento Contadores_;
};

}  // namespace tav::pupils
