/*
 * Finds the pupils of one stop of a bus route for a shift and a trip, shows them, and prints that
 * stop or the whole route. Choosing a route fills the stop box; the search then needs all four
 * boxes set, has the pupils of the stop worked out, and opens the result table TempAPar in the
 * grid. Both print buttons stay disabled until a search has succeeded, and each printing writes
 * the report header before launching its template. The route number and stop key used in these
 * calls are kept in ruta_ and clave_.
 */
#include "services/TAlumnosPorParadaForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "common/ContextoPrincipal.h"
#include "common/Servicios.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "services/Transporte.h"
#include "ui/DbGrid.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::services {

using data::TableDataset;

TAlumnosPorParadaForm::TAlumnosPorParadaForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("AlumnosPorParadaForm"));
  setWindowTitle(QStringLiteral("Rutas, Paradas y Alumnos "));

  wwDBRutasComboBox = new QComboBox(this);
  wwDBRutasComboBox->setObjectName(QStringLiteral("wwDBRutasComboBox"));
  {
    std::unique_ptr<TableDataset> rutas(TableDataset::openOn(
        &Principal.Bases, nullptr, data::kTavDatos, QStringLiteral("RUTAS"),
        QStringLiteral("ID_RUTA"), {.readOnly = true}));
    // The isEmpty test keeps an empty RUTAS from adding a blank item. Each item carries its
    // ID_RUTA as data, which is what RutaElegida and BuscarClick read back, so the visible name
    // need not be unique.
    for (bool hay = rutas->first() && !rutas->isEmpty(); hay; hay = rutas->next())
      wwDBRutasComboBox->addItem(rutas->field(QStringLiteral("RUTA"))->asString().trimmed(),
                                 rutas->field(QStringLiteral("ID_RUTA"))->asInteger());
  }
  // Qt selects the first item added to an empty box, so the choice is undone here. BuscarClick
  // takes an index below 0 as nothing chosen, and as the signal is connected further down,
  // RutaElegida does not run yet.
  wwDBRutasComboBox->setCurrentIndex(-1);
  wwDBParadasComboBox = new QComboBox(this);
  wwDBParadasComboBox->setObjectName(QStringLiteral("wwDBParadasComboBox"));
  MananaTardeComboBox = new QComboBox(this);
  MananaTardeComboBox->setObjectName(QStringLiteral("MananaTardeComboBox"));
  // The position is the value: 0 for MAÑANA and 1 for TARDE are passed as they are to the search
  // and to the route listing, so the order of the items must not change.
  MananaTardeComboBox->addItems({QStringLiteral("MAÑANA"), QStringLiteral("TARDE")});
  MananaTardeComboBox->setCurrentIndex(-1);
  IdaVueltaComboBox = new QComboBox(this);
  IdaVueltaComboBox->setObjectName(QStringLiteral("IdaVueltaComboBox"));
  // Passed on by position too, 0 for IDA and 1 for VUELTA.
  IdaVueltaComboBox->addItems({QStringLiteral("IDA"), QStringLiteral("VUELTA")});
  IdaVueltaComboBox->setCurrentIndex(-1);
  connect(wwDBRutasComboBox, &QComboBox::currentIndexChanged, this,
          [this] { ui::guarded(this, [this] { RutaElegida(); }); });

  BotonContar = new QPushButton(QStringLiteral("&Buscar"), this);
  BotonContar->setObjectName(QStringLiteral("BotonContar"));
  BotonContar->setToolTip(QStringLiteral("Efectuar los cálculos"));
  BotonImprimir = new QPushButton(QStringLiteral("Actual Parada"), this);
  BotonImprimir->setObjectName(QStringLiteral("BotonImprimir"));
  BotonImprimir->setToolTip(QStringLiteral("imprimir alumnos de la Parada activa"));
  BotonImprimirTodasParadas = new QPushButton(QStringLiteral("Todas Paradas"), this);
  BotonImprimirTodasParadas->setObjectName(QStringLiteral("BotonImprimirTodasParadas"));
  BotonImprimirTodasParadas->setToolTip(
      QStringLiteral("imprimir alumnos de todas las paradas de la Ruta activa"));
  BotonSalir = new QPushButton(QStringLiteral("Salir"), this);
  BotonSalir->setObjectName(QStringLiteral("BotonSalir"));
  BotonSalir->setToolTip(QStringLiteral("salir"));
  // Nothing can be printed before a search; BuscarClick enables both buttons at its end.
  BotonImprimir->setEnabled(false);
  BotonImprimirTodasParadas->setEnabled(false);
  ui::connectGuarded(BotonContar, &QPushButton::clicked, this, &TAlumnosPorParadaForm::BuscarClick);
  ui::connectGuarded(BotonImprimir, &QPushButton::clicked, this,
                     &TAlumnosPorParadaForm::ImprimirParadaClick);
  ui::connectGuarded(BotonImprimirTodasParadas, &QPushButton::clicked, this,
                     &TAlumnosPorParadaForm::ImprimirRutaClick);
  connect(BotonSalir, &QPushButton::clicked, this, &QDialog::accept);

  wwDBGrid1 = new ui::DbGrid(this);
  wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
  wwDBGrid1->hide();

  auto* selectores = new QGridLayout;
  // The captions are plain char strings, and fromUtf8 below is needed for the ñ in one of them.
  const std::pair<const char*, QComboBox*> filas[] = {
      {"Ruta", wwDBRutasComboBox}, {"Parada", wwDBParadasComboBox},
      {"Mañana/Tarde", MananaTardeComboBox}, {"ida/vuelta", IdaVueltaComboBox}};
  int col = 0;
  // Captions go in row 0 and boxes in row 1. After the four pairs col is 4, which puts the search
  // button just to the right of the last box.
  for (const auto& [texto, combo] : filas) {
    selectores->addWidget(new QLabel(QString::fromUtf8(texto), this), 0, col);
    selectores->addWidget(combo, 1, col++);
  }
  selectores->addWidget(BotonContar, 1, col);
  auto* abajo = new QHBoxLayout;
  abajo->addWidget(
      new QLabel(QStringLiteral("Pulse el botón Buscar cada vez que cambie las condiciones"), this));
  abajo->addStretch();
  abajo->addWidget(BotonImprimir);
  abajo->addWidget(BotonImprimirTodasParadas);
  abajo->addWidget(BotonSalir);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(selectores);
  layout->addWidget(wwDBGrid1, 1);
  layout->addLayout(abajo);
  resize(wwDBGrid1->charsToPixels(150), 480);
}

TAlumnosPorParadaForm::~TAlumnosPorParadaForm() = default;

// Refills the stops whenever the route changes. The old stops go first, even when no route is left
// chosen, so a stop of another route cannot stay selected.
void TAlumnosPorParadaForm::RutaElegida() {
  wwDBParadasComboBox->clear();
  if (wwDBRutasComboBox->currentIndex() < 0) return;
  ruta_ = wwDBRutasComboBox->currentData().toInt();
  // The RUTAORDEN tag gives the stops in their order along the route, and the same field is kept
  // as each item's data to become clave_ in the search.
  std::unique_ptr<TableDataset> paradas(TableDataset::openOn(
      &Principal.Bases, nullptr, data::kTavDatos, QStringLiteral("PARADAS"),
      QStringLiteral("RUTAORDEN"), {.readOnly = true}));
  paradas->setFilter(data::Condition::equal(QStringLiteral("ID_RUTA"), ruta_));
  for (bool hay = paradas->first() && !paradas->isEmpty(); hay; hay = paradas->next())
    wwDBParadasComboBox->addItem(paradas->field(QStringLiteral("PARADA"))->asString().trimmed(),
                                 paradas->field(QStringLiteral("RUTAORDEN"))->asString().trimmed());
  // Leaves the stop unchosen, so BuscarClick refuses to run until the user picks one of the new
  // route.
  wwDBParadasComboBox->setCurrentIndex(-1);
}

// Checks the choices, drops the previous result, runs the search and shows the new one.
void TAlumnosPorParadaForm::BuscarClick() {
  for (const QComboBox* c :
       {wwDBParadasComboBox, wwDBRutasComboBox, MananaTardeComboBox, IdaVueltaComboBox}) {
    if (c->currentIndex() < 0) {
      ui::error(this, QStringLiteral(
                          "DATOS INCOMPLETOS: Es Obligado indicar Ruta, Parada, Turno y Viaje"));
      return;
    }
  }
  // Hidden and disabled before any work starts, so if the search fails the previous pupils are
  // neither shown nor printable.
  wwDBGrid1->hide();
  BotonImprimir->setEnabled(false);
  BotonImprimirTodasParadas->setEnabled(false);
  ruta_ = wwDBRutasComboBox->currentData().toInt();
  clave_ = wwDBParadasComboBox->currentData().toString();
  // The grid releases the dataset before it is deleted, and TempAPar is closed before the search,
  // whose result is opened below under that same name. The null guards against a second delete if
  // the search throws.
  wwDBGrid1->setDataset(nullptr);
  delete Resultado;
  Resultado = nullptr;
  // Shift and trip go as box positions: an afternoon return trip is 1 and 1.
  BuscaAlumnosParada(Principal.Bases, ruta_, clave_, MananaTardeComboBox->currentIndex(),
                     IdaVueltaComboBox->currentIndex());
  Resultado = TableDataset::openOn(&Principal.Bases, this, data::kTavTerminal,
                                   QStringLiteral("TempAPar"), QStringLiteral("TNCGAAN"),
                                   {.readOnly = true});
  wwDBGrid1->setDataset(Resultado);
  // The four route and stop pairs show both trips of both shifts for each pupil, whichever shift
  // and trip were searched for.
  wwDBGrid1->setColumns({
      {.field = QStringLiteral("TURNO"), .title = QStringLiteral("T."), .width = 2},
      {.field = QStringLiteral("NIVEL"), .title = QStringLiteral("Nivel"), .width = 5},
      {.field = QStringLiteral("CURSO"), .title = QStringLiteral("Cur."), .width = 3},
      {.field = QStringLiteral("GRUPO"), .title = QStringLiteral("Gr."), .width = 3},
      {.field = QStringLiteral("NOMBRE"), .title = QStringLiteral("Alumno/a"), .width = 35},
      {.field = QStringLiteral("ID_RUTA_M"), .title = QStringLiteral("MAÑANA Ruta"), .width = 4},
      {.field = QStringLiteral("PARADA_M"), .title = QStringLiteral("Parada Ida"), .width = 25},
      {.field = QStringLiteral("ID_RUTA_MV"), .title = QStringLiteral("Ruta"), .width = 4},
      {.field = QStringLiteral("PARADA_MV"), .title = QStringLiteral("Parada Vuelta"), .width = 25},
      {.field = QStringLiteral("ID_RUTA_T"), .title = QStringLiteral("TARDE Ruta"), .width = 4},
      {.field = QStringLiteral("PARADA_T"), .title = QStringLiteral("Parada Ida"), .width = 25},
      {.field = QStringLiteral("ID_RUTA_TV"), .title = QStringLiteral("Ruta"), .width = 4},
      {.field = QStringLiteral("PARADA_TV"), .title = QStringLiteral("Parada Vuelta"), .width = 25},
  });
  BotonImprimir->setEnabled(true);
  BotonImprimirTodasParadas->setEnabled(true);
  wwDBGrid1->show();
}

// Both listings call this first, since the header has to be in place when the template is
// launched.
void TAlumnosPorParadaForm::EscribeCabecera() {
  EscribeCabeceraListado(Principal.Bases,
                         {.ruta = ruta_,
                          .textoRuta = wwDBRutasComboBox->currentText(),
                          .textoParada = wwDBParadasComboBox->currentText(),
                          .textoTurno = MananaTardeComboBox->currentText(),
                          .textoViaje = IdaVueltaComboBox->currentText(),
                          .clave = clave_});
}

// Writes the header only; no pupils are searched for again here.
void TAlumnosPorParadaForm::ImprimirParadaClick() {
  EscribeCabecera();
  Principal.Servicios().LanzarInforme(QStringLiteral("ALUMPARA.TLA"));
}

void TAlumnosPorParadaForm::ImprimirRutaClick() {
  EscribeCabecera();
  // The listing of the whole route needs its own pupils, so they are written here by route, shift
  // and trip, with no stop key.
  EscribeAlumnosRuta(Principal.Bases, ruta_, MananaTardeComboBox->currentIndex(),
                     IdaVueltaComboBox->currentIndex());
  Principal.Servicios().LanzarInforme(QStringLiteral("ALUMPARR.TLA"));
}

}  // namespace tav::services
