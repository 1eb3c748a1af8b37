#pragma once
// "Facturación. Alumno": the billing lines (FACTURAC) of one pupil at a time, one concept at a
// time or all together. A new line takes its months, amounts and payer from the fare chosen by
// its description; months are marked paid by hand here. Under "Todos" only payers and paid
// marks can change. A textbook (concept 5) or school-material (concept 7) line is a copy handed
// to the pupil: adding it takes the copy out of stock and deleting it puts it back, the line and
// its stock movement as one piece of work.
#include <QDialog>
#include <memory>
#include <optional>

#include "services/LineasFacturacion.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::pupils {
class NavegadorAlumnos;
}
namespace tav::ui {
class DbGrid;
class DbNavigator;
}  // namespace tav::ui

namespace tav::services {

class EntregaAlumno;

class TFacturacionAlumnoForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kTodos = 8;

  explicit TFacturacionAlumnoForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TFacturacionAlumnoForm() override;

  void ElegirConcepto(int concepto);  // 1 to 7, or kTodos
  int Concepto() const { return concepto_; }
  void PagadoresClick();  // "Domiciliaciones"
  void BitBtn1Click();    // "Factura"
  // The order of the pupils: by group and name (TNCGAAN), by name (AAN) or by record number.
  void OrdenarAlumnos(const QString& tag);
  // "Visión parcial" (descriptions, totals and amounts only) or "Visión completa".
  void VisionCompleta(bool completa);
  void GuardarClick();
  // "Anotar Libros": a line for each textbook of the pupil's level, course and subjects (and
  // group) that has a fare and that the pupil has not got yet, each with its copy out of stock.
  void LibrosClick();
  // Whether the lines of the pupil shown may be changed: not for a group the user may not open.
  bool LineasEditables() const { return editables_; }

  common::ContextoPrincipal& Principal;
  data::TableDataset* Alumnos;
  data::TableDataset* Facturac;
  data::TableDataset* Tarifas;
  data::TableDataset* Pagador;
  QButtonGroup* RadioGroup1;
  QLabel* Nombre;
  QLabel* Datos;
  ui::DbNavigator* NavegadorAlumnos;
  ui::DbGrid* Rejilla;
  ui::DbNavigator* Navegador;
  QComboBox* MesBox;
  QPushButton* BotonLibros;  // "Anotar Libros", on concept 5 only
  QPushButton* BotonPagadores;
  QPushButton* BitBtn1;  // "Factura": the receipts of the month for the pupil's payers
  QPushButton* BotonBuscar;
  QPushButton* BotonBusquedaSecuencial;
  QPushButton* BotonBuscarPorNombre;
  std::unique_ptr<pupils::NavegadorAlumnos> Navegacion;
  QPushButton* BotonOrdenTNCG;
  QPushButton* BotonOrdenNombre;
  QPushButton* BotonOrdenClave;
  QPushButton* BotonVisionParcial;
  QPushButton* BotonVisionCompleta;
  QPushButton* BotonGuardar;
  QPushButton* BotonCancelar;  // "&Salir"

 protected:
  void done(int r) override;

 private:
  void AntesDeGuardarLinea();
  // The copy of a textbook or school-material line: recorded right before the line is written
  // or deleted, its movement written right after (CierraEntrega).
  void AbreEntrega(qint64 numero, const QString& expedCC, bool devolucion);
  void CierraEntrega();
  void AlumnoCambiado();
  void RellenarPagadores();

  int concepto_ = 1;
  bool completa_ = true;
  bool editables_ = true;
  // While "Anotar Libros" posts a line: the fare of the book, found by its code.
  std::optional<Tarifa> tarifaAnotada_;
  // The copy the line being posted hands out: its item number, once the line is complete.
  std::optional<qint64> articulo_;
  std::unique_ptr<EntregaAlumno> entrega_;
};

}  // namespace tav::services
