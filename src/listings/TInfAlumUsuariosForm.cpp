/*
 * Lists the pupils who use one chosen service and prints the result. The constructor builds the
 * choices and opens PARADAS; Contar then checks them, turns the service text into a yes/no field
 * of the pupil and lets ContarAlumnos pass each pupil to a callback that rejects him or fills his
 * row. Transport has its own scratch table, columns and template, so the same service must govern
 * counting and printing. ServicioContado carries it from one to the other: it is set only by a
 * count that listed someone, and without it nothing is printed.
 */
#include "TInfAlumUsuariosForm.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

#include "ListadosSencillos.h"
#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::listings {

using dbf::FieldDef;

namespace {

// Compared as text when choosing the field, the table and the template, and also offered in the
// combo box, so these uses must share this one constant.
const QString kTransporte = QStringLiteral("Transporte Escolar");

// The pupil's field of a service text; none for a text that is not one of the three.
QString CampoServicio(const QString& servicio) {
  if (servicio == kTransporte) return QStringLiteral("TRANSPORTE");
  if (servicio == QLatin1String("Comedor Escolar")) return QStringLiteral("COMEDOR");
  if (servicio == QLatin1String("Residencia")) return QStringLiteral("RESIDENCIA");
  return {};
}

}  // namespace

DefinicionListado TInfAlumUsuariosForm::Listado(bool transporte) {
  DefinicionListado d;
  // The two layouts differ in their fields, so each has a table name of its own.
  d.tabla = {transporte ? QStringLiteral("TemIUsu1") : QStringLiteral("TemIUsu2"),
             CamposAlumno() << FieldDef::C("TCGNOM", 35),
             TagsDe({QStringLiteral("TCGNOM"), QStringLiteral("NOMBRE")})};
  d.columnas = {{.field = "TURNO", .title = "Tur.", .width = 1},
                {.field = "NIVEL", .title = "Nivel", .width = 5},
                {.field = "CURSO", .title = "Cur.", .width = 3},
                {.field = "GRUPO", .title = "Gr.", .width = 2},
                {.field = "NOMBRE", .title = "Alumno/a", .width = 35}};
  d.ordenGrid = QStringLiteral("TCGNOM");
  // Transport rows are ordered by morning stop instead of by class; that order needs the extra
  // PARADA_M tag, and the route and stop fields must exist for Contar to write them.
  if (transporte) {
    d.tabla.campos << FieldDef::N("RUTA_M", 4) << FieldDef::N("RUTA_T", 4)
                   << FieldDef::C("PARADA_M", 25) << FieldDef::C("PARADA_T", 25);
    d.tabla.tags << dbf::TagDef::on(QStringLiteral("PARADA_M"));
    d.ordenGrid = QStringLiteral("PARADA_M");
    d.columnas << ui::GridColumn{.field = "RUTA_M", .title = "Ruta~  M.", .width = 4}
               << ui::GridColumn{.field = "PARADA_M", .title = "Parada~Mañana", .width = 20}
               << ui::GridColumn{.field = "RUTA_T", .title = "Ruta~  T.", .width = 4}
               << ui::GridColumn{.field = "PARADA_T", .title = "Parada~ tarde", .width = 20};
  }
  return d;
}

TInfAlumUsuariosForm::TInfAlumUsuariosForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Panel(this, {.grupo = false}), Principal(principal) {
  setWindowTitle(QStringLiteral("Alumnos Usuarios de Servicios"));
  ServicioComboBox = new QComboBox(this);
  ServicioComboBox->setObjectName(QStringLiteral("ServicioComboBox"));
  // The user may type here as well as pick, and NoInsert keeps typed text out of the list. Contar
  // can therefore receive a text that is none of the services offered.
  ServicioComboBox->setEditable(true);
  ServicioComboBox->setInsertPolicy(QComboBox::NoInsert);
  ServicioComboBox->addItems({kTransporte, QStringLiteral("Comedor Escolar"), QStringLiteral("Residencia")});
  // Adding items to an empty combo box selects the first one; this undoes it, so that the form
  // starts with no service and Contar asks for one.
  ServicioComboBox->setCurrentIndex(-1);
  ServicioComboBox->setMinimumWidth(160);
  Panel.AnadirEleccion(QStringLiteral("Servicio"), ServicioComboBox);
  Panel.PermitirEdicion();
  // Opened on RUTAORDEN because Contar looks stops up by the pupil's RUTAORD_M and RUTAORD_T keys.
  Paradas = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("PARADAS"),
                            QStringLiteral("RUTAORDEN"));
  ui::connectGuarded(Panel.NivelBoxEdit, &QComboBox::currentIndexChanged, this,
                     &TInfAlumUsuariosForm::NivelBoxEditChange);
  ui::connectGuarded(Panel.BotonContar, &QToolButton::clicked, this,
                     &TInfAlumUsuariosForm::BotonContarClick);
  ui::connectGuarded(Panel.BotonImprimir, &QToolButton::clicked, this,
                     &TInfAlumUsuariosForm::BotonImprimirClick);
  FormCreate();
}

TInfAlumUsuariosForm::~TInfAlumUsuariosForm() = default;

void TInfAlumUsuariosForm::FormCreate() {
  PonerLista(Panel.NivelBoxEdit, ListaNiveles(Principal.Bases));
}

void TInfAlumUsuariosForm::NivelBoxEditChange() {
  PonerLista(Panel.CursoBoxEdit, ListaCursos(Principal.Bases, Panel.Nivel()));
}

void TInfAlumUsuariosForm::BotonContarClick() {
  Panel.EjecutarEnEspera(Principal, [this] { Contar(); });
}

void TInfAlumUsuariosForm::Contar() {
  Panel.Label2->setVisible(false);
  const QString servicio = ServicioComboBox->currentText();
  // Shift and course are optional. This return comes before ServicioContado is cleared, so an
  // incomplete request leaves the previous count printable.
  if (Panel.Nivel().isEmpty() || servicio.isEmpty()) {
    ui::showMessage(this, kDatosIncompletos +
                              QStringLiteral("Al menos debe indicar el NIVEL y el Servicio."));
    return;
  }
  FiltroAlumnos filtro;
  filtro.igual(QStringLiteral("TURNO"), Panel.Turno())
      .igual(QStringLiteral("NIVEL"), Panel.Nivel())
      .igual(QStringLiteral("CURSO"), Panel.Curso());
  const QString campo = CampoServicio(servicio);
  const bool transporte = servicio == kTransporte;
  // Gives the name of a stop from its key, or an empty text when the key is empty or not found. A
  // successful findKey leaves Paradas on the record that is then read.
  auto parada = [this](const QString& clave) {
    return !clave.isEmpty() && Paradas->findKey(clave)
               ? data::text(*Paradas, QStringLiteral("PARADA"))
               : QString();
  };
  // Cleared before the count starts, so a count that fails or lists nobody leaves nothing to
  // print.
  ServicioContado.clear();
  const int listados = ContarAlumnos(Principal, Panel, Listado(transporte), filtro,
                [&](const data::TableDataset& a, dbf::Record& fila) {
                  // An unknown service has an empty campo, which rejects each pupil: the count
                  // gives 0 and ServicioContado stays empty.
                  if (campo.isEmpty() || !a.field(campo)->asBoolean()) return false;
                  EscribirAlumno(a, fila);
                  fila.setValue(QStringLiteral("TCGNOM"), ClaveClase(a));
                  if (!transporte) return true;
                  // The suffix builds the field names for morning and afternoon: with "M",
                  // ID_RUTA_M goes to RUTA_M, and the stop found through RUTAORD_M goes to
                  // PARADA_M.
                  for (const char* t : {"M", "T"}) {
                    const int ruta = a.field(QStringLiteral("ID_RUTA_") + QLatin1String(t))->asInteger();
                    // A route of 0 or less is not written, but the stop below is looked up all the
                    // same.
                    if (ruta > 0) fila.setValue(QStringLiteral("RUTA_") + QLatin1String(t), ruta);
                    fila.setValue(
                        QStringLiteral("PARADA_") + QLatin1String(t),
                        parada(data::text(a, QStringLiteral("RUTAORD_") + QLatin1String(t))));
                  }
                  return true;
                });
  if (listados > 0) ServicioContado = servicio;
}

void TInfAlumUsuariosForm::BotonImprimirClick() {
  // Saves a row still being edited in the grid, since its changes would otherwise be pending when
  // the printing starts.
  if (Panel.TablaRecuentos->isEditing()) Panel.TablaRecuentos->post();
  // The template of the service counted: the transport one reads columns the others lack.
  const QString servicio = ServicioContado;
  if (servicio.isEmpty()) return;
  Imprimir(Principal,
           {QStringLiteral("TemIUsu0"),
            {FieldDef::C("TITULO", 50), FieldDef::C("TURNO", 1), FieldDef::C("NIVEL", 5),
             FieldDef::C("CURSO", 3)},
            {}},
           {{QStringLiteral("TITULO"), servicio},
            {QStringLiteral("TURNO"), Panel.Turno()},
            {QStringLiteral("NIVEL"), Panel.Nivel()},
            {QStringLiteral("CURSO"), Panel.Curso()}},
           servicio == kTransporte ? QStringLiteral("Inf_Usu1.TLA") : QStringLiteral("Inf_Usu2.TLA"));
}

}  // namespace tav::listings
