// The pupil record: the pages "Otros datos" (school of origin, transport, grant), "Títulos y
// Libros" and "Actividades".
#include <QByteArray>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "common/Ficha.h"
#include "data/TableDataset.h"
#include "pupils/ficha/TDatosAlumnoForm.h"
#include "pupils/ficha/TDatosAlumnoFormComun.h"
#include "ui/DbChoice.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"

namespace tav::pupils {

using tav::data::TableDataset;
using tav::ui::GridColumn;
using tav::ui::NavButton;
using namespace datos_alumno;

// Builds the page box by box, with the data widgets bound through c to the pupil's row in
// wwAlumnosTable. Widgets that are needed after this method returns are kept in members:
// CentroProcCombo, BotonesAlumno, EditHoraParada, CajasParada, ControlesTransporte and
// ControlesBeca. The lookup tables are passed as pointers here, so those members must be set
// before the call.
QWidget* TDatosAlumnoForm::CrearOtros() {
  auto* pagina = new QWidget;
  Campos c(wwAlumnosTable, pagina);

  auto* procedencia = new QGroupBox(QStringLiteral("Centro de procedencia"), pagina);
  auto* p = new QVBoxLayout(procedencia);
  // Key and display field are both NOMBRE, so CENTROPROC is matched against the school's name
  // itself and not against a separate id.
  CentroProcCombo = c.lookup("CENTROPROC", Colegios, "NOMBRE", "NOMBRE", 36);
  auto* centros = boton(pagina, "Centros", "SpeedButton1",
                        QStringLiteral("Crear, modificar y/o borrar Centros Escolares"));
  // The map key repeats the name given to boton above; change both together, or a search by name
  // misses the button.
  BotonesAlumno.insert(QStringLiteral("SpeedButton1"), centros);
  tav::ui::connectGuarded(centros, &QPushButton::clicked, this, &TDatosAlumnoForm::CentrosClick);
  p->addLayout(c.linea({{"", CentroProcCombo}, {"", centros}, {"Ingreso", c.fecha("F_INGRESO")}}));

  auto* valores = new QGroupBox(QStringLiteral("Valores"), pagina);
  auto* v = new QVBoxLayout(valores);
  v->addLayout(c.linea({{"1", c.edit("NUM1", 7)},
                        {"2", c.edit("NUM2", 7)},
                        {"3", c.edit("NUM3", 7)},
                        {"4", c.edit("NUM4", 7)},
                        {"5", c.edit("NUM5", 7)}}));
  v->addLayout(c.linea(
      {{"Nota media curso anterior", c.edit("NUM6", 7)}, {"Nº asignaturas", c.edit("NUM7", 4)}}));

  auto* transporte = new QGroupBox(QStringLiteral("Transporte escolar"), pagina);
  auto* t = new QGridLayout(transporte);
  t->addWidget(c.check("TRANSPORTE", "Sí"), 0, 0);
  auto* parada = c.edit("PARADA", 30);
  t->addWidget(c.etiqueta("Parada"), 0, 1);
  t->addWidget(parada, 0, 2, 1, 2);
  // Collects the label, route, stop and hour of the four trips, sixteen widgets in all, so that
  // they can be handled as a group. The TRANSPORTE box, PARADA and the two check boxes of the last
  // row are left out.
  ControlesTransporte = {};
  for (int i = 0; i < 4; ++i) {
    const Viaje& vi = kViajes[i];
    auto* etiqueta = c.etiqueta(vi.titulo);
    auto* ruta = c.lookup(vi.ruta, wwRutasTable, "ID_RUTA", "RUTA", 18);
    auto* stop = c.lookup(vi.parada, wwParadasTable, "RUTAORDEN", "PARADA", 22);
    // A plain read-only edit with no field behind it: nothing in this method fills it, so the hour
    // has to be written through EditHoraParada. Names count from 1, so trip 0 gets
    // EditHoraParada1.
    auto* hora = new QLineEdit(pagina);
    hora->setObjectName(QStringLiteral("EditHoraParada%1").arg(i + 1));
    hora->setReadOnly(true);
    hora->setMaximumWidth(ui::widthForChars(hora, 6, 16));
    // The hour and the stop box are appended in the same pass, in kViajes order, which keeps the
    // two lists in step: a stop box and its hour are found at the same index.
    EditHoraParada << hora;
    CajasParada << stop;
    // Row 0 holds the TRANSPORTE line, so trip i goes to row i + 1: trips 0 to 3 fill rows 1 to 4,
    // and row 5 is left for the insurance boxes.
    t->addWidget(etiqueta, i + 1, 0);
    t->addWidget(ruta, i + 1, 1);
    t->addWidget(stop, i + 1, 2);
    t->addWidget(hora, i + 1, 3);
    ControlesTransporte << etiqueta << ruta << stop << hora;
    // Entering a stop box offers only the stops of the trip's route.
    new VigiaFoco(
        stop,
        [this, stop, vi] {
          // The route is read on entering the box and not when the page is built, so a change of
          // pupil or of route counts the next time the box gets focus. The lambda holds its own
          // copy of vi, since it outlives the loop.
          const int idRuta = wwAlumnosTable->field(QLatin1String(vi.ruta))->asInteger();
          // All four trips share wwParadas2Table, so each entry replaces the filter set by the
          // previous box. idRuta is captured by value because the filter goes on being called
          // after this lambda has returned.
          wwParadas2Table->setFilterCallback([idRuta](TableDataset& ds) {
            return ds.field(QStringLiteral("ID_RUTA"))->asInteger() == idRuta;
          });
          stop->setLookup(wwParadas2Table, QStringLiteral("RUTAORDEN"), QStringLiteral("PARADA"));
        },
        [this, stop] {
          // Opening the drop-down list can itself take the focus from the box. Swapping the lookup
          // at that moment would replace the filtered stops while the user is choosing, so it
          // waits until the list is closed.
          if (stop->view()->isVisible()) return;
          // Back to the full table: the filter of wwParadas2Table will soon belong to another
          // trip, and this box could then no longer find the text of its own stop.
          stop->setLookup(wwParadasTable, QStringLiteral("RUTAORDEN"), QStringLiteral("PARADA"));
        });
  }
  t->addWidget(c.check("ABONA_SE", "Abona Seguro Escolar"), 5, 0, 1, 2);
  t->addWidget(c.check("SEGURO_CE", "Continuidad de estudios"), 5, 2);

  auto* servicios = new QGroupBox(QStringLiteral("Comedor y residencia"), pagina);
  auto* s = new QVBoxLayout(servicios);
  s->addLayout(c.linea({{"", c.check("COMEDOR", "Comedor")},
                        {"Turno", c.edit("COM_TURNO", 2)},
                        {"", c.check("RESIDENCIA", "Residencia")}}));

  auto* beca = new QGroupBox(QStringLiteral("Beca"), pagina);
  auto* b = new QGridLayout(beca);
  b->addWidget(c.check("BECA", "Solicita Beca"), 0, 0);
  auto* icg = c.check("BECA_ICG", "Ingreso en Centro");
  icg->setToolTip(
      QStringLiteral("el importe de la beca se ingresa en la Cuenta de Gestión del Centro"));
  b->addWidget(icg, 0, 1);
  // Starts the group afresh with the ICG box; the loop adds the five grant lookups. The BECA box
  // itself and TIPO_BECA stay outside it.
  ControlesBeca = {icg};
  for (int i = 1; i <= 5; ++i) {
    // Gives the field names BECA1 to BECA5. The local array keeps the characters alive while
    // lookup reads them through constData().
    const QByteArray nombre = "BECA" + QByteArray::number(i);
    auto* caja = c.lookup(nombre.constData(), Becas, "TIPO", "DESCRIPCIO", 22);
    // Two boxes to a row, starting at row 1: i = 1 gives (1, 0), i = 2 gives (1, 1) and i = 5
    // gives (3, 0), which leaves cell (3, 1) free for "Tipo" below.
    b->addWidget(caja, 1 + (i - 1) / 2, (i - 1) % 2);
    ControlesBeca << caja;
  }
  b->addLayout(c.linea({{"Tipo", c.edit("TIPO_BECA", 2)}}), 3, 1);

  auto* obs = new QGroupBox(QStringLiteral("Observaciones"), pagina);
  auto* ob = new QVBoxLayout(obs);
  ob->addWidget(c.edit("OBS1", 0));
  ob->addWidget(c.edit("OBS2", 0));

  auto* g = new QGridLayout(pagina);
  g->addWidget(procedencia, 0, 0);
  g->addWidget(valores, 1, 0);
  g->addWidget(servicios, 2, 0);
  g->addWidget(obs, 3, 0);
  // The right-hand boxes span two rows each, beside the four boxes on the left; the empty row 4
  // takes the spare height so that the boxes stay at the top.
  g->addWidget(transporte, 0, 1, 2, 1);
  g->addWidget(beca, 2, 1, 2, 1);
  g->setRowStretch(4, 1);
  return pagina;
}

// Lays the school stages out as a table, one row for each entry of etapas, all bound to the same
// pupil row. A further stage needs only another entry with its seven field names.
QWidget* TDatosAlumnoForm::CrearTitulos() {
  auto* pagina = new QWidget;
  Campos c(wwAlumnosTable, pagina);
  auto* titulos = new QGroupBox(QStringLiteral("Libros de escolaridad y títulos"), pagina);
  titulos->setObjectName(QStringLiteral("CajaTitulos"));
  auto* g = new QGridLayout(titulos);
  const char* cabeceras[] = {"",
                             "Nº Libro",
                             "Solicitud título",
                             "Fecha solicitud",
                             "Nº Registro",
                             "Fecha recogida",
                             "Libro en centro origen",
                             "Pedir libro nuevo"};
  // The bound is written by hand and must match the number of headings. The first is blank because
  // column 0 holds the stage names.
  for (int i = 0; i < 8; ++i) g->addWidget(c.etiqueta(cabeceras[i]), 0, i);
  struct Etapa {
    const char* titulo;
    const char *libro, *solicitud, *fechaSolicitud, *registro, *fechaRecogida, *pl, *nl;
  };
  // The values follow the member order of Etapa, which is also the column order. No name exceeds
  // ten characters, so the suffix sometimes replaces the last letter: FECSOLICIT becomes
  // FECSOLICI2, while NUMLIBRO simply grows to NUMLIBRO2.
  const Etapa etapas[] = {
      {"E.S.O.", "NUMLIBRO", "NUMSOLICIT", "FECSOLICIT", "NUMREGTIT", "FECRECOGID", "PLESO",
       "NLESO"},
      {"Bachillerato", "NUMLIBRO2", "NUMSOLICI2", "FECSOLICI2", "NUMREGTIT2", "FECRECOGI2", "PLBAC",
       "NLBAC"},
      {"F. Profesional", "NUMLIBRO3", "NUMSOLICI3", "FECSOLICI3", "NUMREGTIT3", "FECRECOGI3",
       "PLFP", "NLFP"},
  };
  int fila = 1;
  for (const Etapa& e : etapas) {
    g->addWidget(c.etiqueta(e.titulo), fila, 0);
    g->addWidget(c.edit(e.libro, 15), fila, 1);
    g->addWidget(c.edit(e.solicitud, 6), fila, 2);
    g->addWidget(c.fecha(e.fechaSolicitud), fila, 3);
    g->addWidget(c.edit(e.registro, 6), fila, 4);
    g->addWidget(c.fecha(e.fechaRecogida), fila, 5);
    g->addWidget(c.check(e.pl, ""), fila, 6, Qt::AlignHCenter);
    g->addWidget(c.check(e.nl, ""), fila, 7, Qt::AlignHCenter);
    ++fila;
  }
  auto* alfas = new QGroupBox(QStringLiteral("Otros datos"), pagina);
  auto* a = new QVBoxLayout(alfas);
  a->addLayout(c.linea({{"1", c.edit("ALFA1", 18)},
                        {"2", c.edit("ALFA2", 18)},
                        {"3", c.edit("ALFA3", 18)},
                        {"4", c.edit("ALFA4", 18)}}));
  a->addLayout(
      c.linea({{"Nº Identificación", c.edit("ALFA5", 18)}, {"Centro", c.edit("CENTRO", 11)}}));
  auto* layout = new QVBoxLayout(pagina);
  layout->addWidget(titulos);
  layout->addWidget(alfas);
  layout->addStretch();
  return pagina;
}

// Grid and navigator work on the same dataset, Facturac, so the buttons act on the line selected
// in the grid. Only the activity can be edited there, picked from Tarifas by its description; the
// remaining columns are read-only.
QWidget* TDatosAlumnoForm::CrearActividades() {
  auto* pagina = new QWidget;
  RejillaActividades = common::CrearRejilla(pagina, "RejillaActividades", Facturac);
  RejillaActividades->setColumns(
      {{.field = "DESCRIPCIO",
        .title = "Actividad",
        .width = 34,
        .editor = GridColumn::Editor::Lookup,
        .lookupDataset = Tarifas,
        .lookupKeyField = "DESCRIPCIO",
        .lookupDisplayField = "DESCRIPCIO"},
       {.field = "cDESDE", .title = "Día", .width = 10, .readOnly = true},
       {.field = "cDHora", .title = "Hora", .width = 5, .readOnly = true},
       {.field = "cHASTA", .title = "Día", .width = 10, .readOnly = true},
       {.field = "cHHora", .title = "Hora", .width = 5, .readOnly = true},
       {.field = "cExpedCC", .title = "Exped.CC", .width = 12, .readOnly = true},
       {.field = "cProf", .title = "Prof.", .width = 5, .readOnly = true}});
  // A line whose activity is not in school hours shows its dates and hours greyed.
  RejillaActividades->setCellStyle(
      [this](const tav::ui::GridRow& fila, const GridColumn& col, tav::ui::CellStyle& estilo) {
        // These two columns keep their normal look; the grey therefore reaches the four date and
        // hour columns and cExpedCC as well.
        if (col.field == QStringLiteral("DESCRIPCIO") || col.field == QStringLiteral("cProf"))
          return;
        // Lectivo is read from the row although the grid has no such column. An empty value
        // converts to false and is greyed too. The colour is taken from the palette at each call,
        // so it follows a change of theme.
        if (!fila.value(QStringLiteral("Lectivo")).toBool())
          estilo.background = palette().color(QPalette::Button);
      });
  auto* navegador =
      common::CrearNavegador(pagina, "NavegadorActividades", Facturac, common::kBotonesFila);
  const std::pair<NavButton, const char*> hints[] = {
      {NavButton::First, "primer registro"},    {NavButton::Prior, "registro anterior"},
      {NavButton::Next, "iguiente registro"},   {NavButton::Last, "último registro"},
      {NavButton::Insert, "Insertar registro"}, {NavButton::Delete, "borrar registro"},
      {NavButton::Post, "guardar cambios"},     {NavButton::Cancel, "cancelar cambios"}};
  // The navigator is built with the kBotonesFila set, and button() may give null for a button it
  // lacks; such a hint is skipped.
  for (const auto& [b, texto] : hints)
    if (QToolButton* w = navegador->button(b)) w->setToolTip(u(texto));

  auto* barra = common::LineaNavegador(navegador);
  // Two buttons with the same caption and the same action, told apart only by object name; each is
  // filed in BotonesAlumno under its own.
  for (const char* nombre : {"BitBtn2", "BitBtn8"}) {
    auto* b = boton(pagina, "Actividades", nombre);
    BotonesAlumno.insert(QLatin1String(nombre), b);
    tav::ui::connectGuarded(b, &QPushButton::clicked, this,
                            [this] { AbrirFormularioAlumno(QStringLiteral("TActividadesForm")); });
    barra->addWidget(b);
  }
  auto* layout = new QVBoxLayout(pagina);
  layout->addWidget(RejillaActividades, 1);
  layout->addLayout(barra);
  return pagina;
}

}  // namespace tav::pupils
