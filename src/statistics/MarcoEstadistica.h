#pragma once
// The form every evaluation statistic of counts by subject and group is built on: the selection
// panel (shift, level, course, option, evaluation, pupils), the button bar, the results panel
// with the grid, the level change, the count run in the wait window, the switch between the
// count table TempEst1 and the percentage table TempEst2, the stepping through groups and the
// printing with the header row TempEst0.
//
// A statistic derives from it, says in a DescripcionMarco how it differs (caption, which
// controls, templates, stepping), and does its own count in Recuento(): it reads the selection,
// writes the two tables (EstadisticaEvaluacion.h) and returns the groups and the grid's columns,
// or nothing after showing why it stopped. The frame does the rest the same way for all.
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "common/TWaitForm.h"
#include "statistics/EstadisticaEvaluacion.h"
#include "ui/GridModel.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbGrid;
}

namespace tav::statistics {

// What a statistic of the family differs in.
struct DescripcionMarco {
  QString clase;   // the form's name
  QString titulo;  // its caption
  bool conEvaluacion = true;  // the evaluation list
  bool conPasos = true;       // "G.&Siguiente" and "G. &Anterior"
  bool filtraGrupo = true;    // the grid shows one group at a time (else every row)
  QString textoPorcentajes = QStringLiteral("Porcentajes");  // the switch's caption on numbers
  QString plantillaNumeros, plantillaPorcentajes;             // templates of the program folder
  QString pistaImprimir = QStringLiteral("imprimir estadísticas");
  QString textoImprimir = QStringLiteral("Imprimir");
};

// What a count hands back to the frame when it reached its end.
struct ResultadoRecuento {
  QStringList grupos;                   // the groups to step through, sorted
  QList<ui::GridColumn> columnas;       // the grid's columns on the count table
  QList<ui::GridColumn> columnasPct;    // and on the percentage table
  QStringList cabeceras;                // the headings C1, C2, ... of the header row
};

class MarcoEstadistica : public QDialog {
  Q_OBJECT
 public:
  MarcoEstadistica(common::ContextoPrincipal& principal, const DescripcionMarco& descripcion,
                   QWidget* parent = nullptr);
  ~MarcoEstadistica() override;

  // ---- handlers ----
  void ComboBoxNivelesChange();
  void BotonContarClick();  // the count in the wait window
  // The count itself (hourglass on, restored on every way out), then the result on show.
  void Contar(const common::Avance& avance = {});
  void BotonCommutarClick();
  void BotonSiguienteClick();
  void BotonAnteriorClick();
  void BotonImprimirClick();

  // ---- state, for the statistics and their tests ----
  Seleccion SeleccionActual() const;
  // The evaluation key of the last count (empty when it found none and stopped).
  const QString& ClaveEval() const { return ClaveEval_; }
  const QStringList& Grupos() const { return Resultado_.grupos; }
  int GrupoActual() const { return Grupo_; }
  bool MuestraPorcentajes() const { return Porcentajes_; }
  // The table the grid shows, the count and the percentage table (null before a count).
  data::TableDataset* TablaMostrada() const;
  data::TableDataset* TablaCuentas() const { return Tabla1_.get(); }
  data::TableDataset* TablaPorcentajes() const { return Tabla2_.get(); }
  const ResultadoRecuento& Resultado() const { return Resultado_; }
  const DescripcionMarco& Descripcion() const { return Descripcion_; }

  common::ContextoPrincipal& Principal;

  QLineEdit* TurnoEdit;
  QComboBox* ComboBoxNiveles;
  QComboBox* CursoBoxEdit;
  QLineEdit* OpcionEdit;
  QComboBox* ComboBoxEvaluaciones = nullptr;
  QComboBox* SexoComboBox;
  QPushButton* BotonContar;
  QPushButton* BotonCommutar;
  QPushButton* BotonSiguiente = nullptr;
  QPushButton* BotonAnterior = nullptr;
  QPushButton* BotonImprimir;
  QPushButton* BotonSalir;
  QLabel* GrupoLabel;
  QLabel* TipoLabel;
  QWidget* Panel1;
  ui::DbGrid* RecuentosDBGrid;

 protected:
  // The statistic's count: reads the selection, shows its messages with Aviso, writes TempEst1
  // and TempEst2; nothing when it stopped. It hides the result (OcultaResultado) where its
  // steps say so, and always before it re-creates the tables, which the grid holds open until
  // then; a count that stops before hiding leaves the result before on show.
  virtual std::optional<ResultadoRecuento> Recuento(const common::Avance& avance) = 0;
  // The header row printed with the result: the selection's texts and the count's headings.
  // Taken when a count reaches its end, so that a printout carries the selection of its data,
  // whatever the panel shows by then.
  virtual Cabecera CabeceraImpresion() const;

  // Step 1 of every count: the result hidden, the result buttons disabled, the tables let go.
  void OcultaResultado();
  // A plain message box, with the normal cursor while it is up.
  void Aviso(const QString& texto);
  void Avisos(const QStringList& textos);
  // The evaluation key of the chosen description, or nothing when there is none: the message
  // says so when the level has no evaluations or a description given is not among them, and the
  // count must stop then (the key of a count before is never used for another evaluation).
  std::optional<QString> BuscaClaveEval();

  // The band of the selection panel, the layout of the whole form and that of the results
  // panel, for the controls a statistic adds.
  QHBoxLayout* FilaSeleccion;
  QHBoxLayout* FilaBotones;
  QVBoxLayout* Capas;
  QVBoxLayout* CapaResultado;

 private:
  void MuestraResultado();
  void MuestraGrupo();
  void MuestraTabla();

  DescripcionMarco Descripcion_;
  QString ClaveEval_;
  ResultadoRecuento Resultado_;
  Cabecera Cabecera_;  // the header row of the result on show
  int Grupo_ = 0;
  bool Porcentajes_ = false;
  std::unique_ptr<data::TableDataset> Tabla1_, Tabla2_;
};

// A read-only column of the grid.
ui::GridColumn Columna(const QString& campo, const QString& titulo, int ancho);

}  // namespace tav::statistics
