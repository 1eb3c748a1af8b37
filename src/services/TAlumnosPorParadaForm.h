#pragma once
// "Rutas, Paradas y Alumnos ": the pupils who get on at a stop of a route on a shift and trip, and
// the listings of that stop ("ALUMPARA.TLA") or of the whole route ("ALUMPARR.TLA"). The four
// pickers only offer what exists: a route of RUTAS, a stop of that route, a shift and a trip.
#include <QDialog>

class QComboBox;
class QPushButton;
namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbGrid;
}

namespace tav::services {

class TAlumnosPorParadaForm : public QDialog {
  Q_OBJECT
 public:
  explicit TAlumnosPorParadaForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TAlumnosPorParadaForm() override;

  // The stops of the chosen route, in order.
  void RutaElegida();
  // "&Buscar".
  void BuscarClick();
  // "Actual Parada" and "Todas Paradas".
  void ImprimirParadaClick();
  void ImprimirRutaClick();

  common::ContextoPrincipal& Principal;
  QComboBox* wwDBRutasComboBox;
  QComboBox* wwDBParadasComboBox;
  QComboBox* MananaTardeComboBox;
  QComboBox* IdaVueltaComboBox;
  QPushButton* BotonContar;
  QPushButton* BotonImprimir;
  QPushButton* BotonImprimirTodasParadas;
  QPushButton* BotonSalir;
  ui::DbGrid* wwDBGrid1;
  data::TableDataset* Resultado = nullptr;  // TempAPar after a search

 private:
  void EscribeCabecera();
  int ruta_ = 0;
  QString clave_;
};

}  // namespace tav::services
