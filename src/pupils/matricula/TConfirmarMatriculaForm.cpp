/*
 * Lets the user pick a shift-level-course and allocates its places, working on the applications
 * table filtered to that choice. ComboBoxTNCChange is the entry point: it looks the place up,
 * keeps it in PlazaElegida, filters the grid and shows the counts. The button handlers do nothing
 * while PlazaElegida is empty. Otherwise they settle the table, pass the place to the functions of
 * the pre-enrolment module, and refresh the grid so that it shows what those functions wrote.
 */
#include "pupils/matricula/TConfirmarMatriculaForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "pupils/matricula/PreinscripcionUi.h"
#include "common/Accesos.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/Servicios.h"
#include "core/UserError.h"
#include "data/Condition.h"
#include "data/TableDataset.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::pupils {

using data::TableDataset;
using ui::GridColumn;
using ui::NavButton;

namespace {

// Shown in Memo1 while no course is chosen. It holds accented letters, so it must be read with
// fromUtf8; fromLatin1 would garble them.
const char* const kProcedimiento =
    "Elija el Turno-Nivel-Curso a analizar.\n"
    "Si hay más plazas que solicitudes, \"Adjudicar\" fija el nº de orden de cada solicitante "
    "según su puntuación total y admite a todos.\n"
    "Si hay más solicitudes que plazas, es obligatorio un sorteo público ante el Consejo "
    "Escolar: el programa no adjudica; resuelva los empates, escriba el nº de orden de cada "
    "solicitante y marque los admitidos.\n"
    "Después, \"Transferir a Matrícula\" convierte a los admitidos en alumnos del Centro.";

}  // namespace

TConfirmarMatriculaForm::TConfirmarMatriculaForm(common::ContextoPrincipal& principal,
                                                 QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("ConfirmarMatriculaForm"));
  setWindowTitle(QStringLiteral("Adjudicación de Plazas"));
  // The TOTAL order lists the applicants by their total, the figure on which the allocation rests.
  wwPeticionesTable =
      TableDataset::openOn(&Principal.Bases, this, QStringLiteral("TavDatos"),
                           QStringLiteral("PETICION"), QStringLiteral("TOTAL"));
  // wwPeticionesTableCalcFields: the applicant's name.
  wwPeticionesTable->ensureCalculatedField(QStringLiteral("Solicitante"),
                                           dbf::FieldType::Character, 60);
  // Builds the name from three trimmed fields: "A", "B" and "C" give "A B, C". The trimming
  // matters because fixed-width character fields would otherwise leave gaps inside the name.
  wwPeticionesTable->onCalcFields = [](TableDataset& ds) {
    const auto t = [&](const char* campo) {
      return common::Clipper::AllTrim(ds.field(QString::fromLatin1(campo))->asString());
    };
    ds.field(QStringLiteral("Solicitante"))
        ->setValue(t("APELLIDO1") + u' ' + t("APELLIDO2") + QStringLiteral(", ") + t("NOMBRE"));
  };
  // Starting condition only; ComboBoxTNCChange replaces it with the code chosen.
  wwPeticionesTable->setFilter(data::Condition::equal(QStringLiteral("TNC"), QString()));

  auto* cuerpo = new QVBoxLayout(this);
  auto* barra = BarraPreinscripcion(this, Principal, ContextoAyuda, &BotonCerrar);
  ComboBoxTNC = new QComboBox(this);
  ComboBoxTNC->setObjectName(QStringLiteral("ComboBoxTNC"));
  ComboBoxTNC->setToolTip(QStringLiteral("Turno-Nivel-Curso a analizar"));
  ComboBoxTNC->setMinimumWidth(120);
  // Both insertions are made at position 0, so the label added second pushes the combo to its
  // right and ends up in front of it.
  barra->insertWidget(0, ComboBoxTNC);
  barra->insertWidget(0, new QLabel(QStringLiteral("Turno-Nivel-Curso"), this));
  cuerpo->addLayout(barra);

  auto* cuentas = new QHBoxLayout;
  const char* titulos[3] = {"Vacantes", "Solicitudes", "Adjudicadas"};
  // Holds the addresses of the members, so that the loop can create each box and store it in its
  // own field. The order must match titulos: index 0 makes the label "Vacantes" and the box named
  // EditVacantes.
  QLineEdit** cajas[3] = {&EditVacantes, &EditSolicitudes, &EditAdjudicadas};
  for (int i = 0; i < 3; ++i) {
    Etiquetas[i] = new QLabel(QString::fromLatin1(titulos[i]), this);
    *cajas[i] = new QLineEdit(this);
    (*cajas[i])->setObjectName(QStringLiteral("Edit") + QString::fromLatin1(titulos[i]));
    (*cajas[i])->setReadOnly(true);
    (*cajas[i])->setMaximumWidth(60);
    cuentas->addWidget(Etiquetas[i]);
    cuentas->addWidget(*cajas[i]);
  }
  cuentas->addStretch(1);
  BotonAdjudicar = new QPushButton(QStringLiteral("Adjudicar "), this);
  BotonAdjudicar->setToolTip(QStringLiteral("Adjudicar plazas en función de las vacantes existentes"));
  BotonDesAdjudicar = new QPushButton(QStringLiteral("Anular Adj."), this);
  BotonDesAdjudicar->setToolTip(QStringLiteral("Anular la asignación de plazas existente"));
  BotonTransferir = new QPushButton(QStringLiteral("Transferir a Matrícula  "), this);
  BotonTransferir->setToolTip(QStringLiteral("Convertir los solicitantes en alumnos del Centro"));
  for (QPushButton* b : {BotonAdjudicar, BotonDesAdjudicar, BotonTransferir}) {
    ui::setWritesData(b);
    cuentas->addWidget(b);
  }
  BotonAdjudicar->setObjectName(QStringLiteral("BotonAdjudicar"));
  BotonDesAdjudicar->setObjectName(QStringLiteral("BotonDesAdjudicar"));
  BotonTransferir->setObjectName(QStringLiteral("BotonTransferir"));
  cuerpo->addLayout(cuentas);

  Memo1 = new QPlainTextEdit(QString::fromUtf8(kProcedimiento), this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  cuerpo->addWidget(Memo1);

  // Each pair joins the word offered in the list to its code in ADMITIDO: "Sí" goes with A, "No"
  // with E.
  QList<QPair<QString, QString>> admitido = {qMakePair(QStringLiteral("Sí"), QStringLiteral("A")),
                             qMakePair(QStringLiteral("No"), QStringLiteral("E"))};
  Rejilla = new ui::DbGrid(this);
  Rejilla->setObjectName(QStringLiteral("wwDBGrid1"));
  Rejilla->setDataset(wwPeticionesTable);
  QList<GridColumn> columnas = {
      {.field = "NUMERO", .title = "Ins", .width = 5, .readOnly = true},
      {.field = "Solicitante", .title = "Solicitante", .width = 36, .readOnly = true}};
  // One column for each of the first six entries of kApartados, headed by its position from 1: i =
  // 0 gives "1" and i = 5 gives "6". The table must keep at least six entries.
  for (int i = 0; i < 6; ++i)
    columnas << GridColumn{.field = QString::fromLatin1(kApartados[i].Campo),
                           .title = QString::number(i + 1),
                           .width = 4,
                           .readOnly = true};
  // ADMITIDO and NUM_ORDEN are the only columns not marked read-only, because after a public draw
  // the user enters the order and the admitted applicants by hand.
  columnas << GridColumn{.field = "TOTAL", .title = "tot", .width = 6, .readOnly = true}
           << GridColumn{.field = "ADMITIDO",
                         .title = "Admitido",
                         .width = 8,
                         .editor = GridColumn::Editor::PickList,
                         .pickList = admitido}
           << GridColumn{.field = "NUM_ORDEN", .title = "Orden", .width = 5};
  Rejilla->setColumns(columnas);
  cuerpo->addWidget(Rejilla, 1);

  Navegador = new ui::DbNavigator(this);
  Navegador->setDataset(wwPeticionesTable);
  // Movement buttons only: the navigator offers no way to insert or delete applications from here.
  Navegador->setButtons(NavButton::First | NavButton::Prior | NavButton::Next | NavButton::Last);
  auto* pie = new QHBoxLayout;
  pie->addWidget(Navegador);
  PanelBotonesListados = new QWidget(this);
  PanelBotonesListados->setObjectName(QStringLiteral("PanelBotonesListados"));
  auto* listados = new QHBoxLayout(PanelBotonesListados);
  listados->setContentsMargins(0, 0, 0, 0);
  // One row per listing button: the member to fill, object name, caption, tooltip and report
  // template. A new listing needs a row here and a member in the class.
  const struct {
    QPushButton** boton;
    const char* nombre;
    const char* titulo;
    const char* pista;
    const char* plantilla;
  } botones[] = {
      {&BotonCertificados, "BotonCertificados", "&Certificados",
       "Elaboración de Cerificados de Reserva de Plaza", "CERT_RES.TLR"},
      {&BotonLIbreEleccion, "BotonLIbreEleccion", "LIbre Eleccion",
       "Listado de Solicitudes Vía Libre eleccón del Centro", "LISLIBRE.TLR"},
      {&BotonPlazaReservada, "BotonPlazaReservada", "Plaza reservada",
       "Listado de Solicitantes con Plaza reservada", "LISRESER.TLR"},
      {&BotonListaEspera, "BotonListaEspera", "Lista Espera",
       "Listado de Solicitantes en Lista de Espera", "LISESPER.TLR"},
      {&BotonAdmitidos, "BotonAdmitidos", "Admitidos", "Listado de solicitantes admitidos",
       "LISADMIT.TLR"},
  };
  for (const auto& b : botones) {
    *b.boton = new QPushButton(QString::fromUtf8(b.titulo), PanelBotonesListados);
    (*b.boton)->setObjectName(QString::fromLatin1(b.nombre));
    (*b.boton)->setToolTip(QString::fromUtf8(b.pista));
    // Copied into the lambda by value, since b refers to a local array that no longer exists when
    // the button is clicked.
    const QString plantilla = QString::fromLatin1(b.plantilla);
    ui::connectGuarded(*b.boton, &QPushButton::clicked, this,
                       [this, plantilla] { Principal.Servicios().LanzarInforme(plantilla); });
    listados->addWidget(*b.boton);
  }
  pie->addWidget(PanelBotonesListados);
  pie->addStretch(1);
  BotonCancelar = new QPushButton(QStringLiteral("&Salir"), this);
  BotonCancelar->setObjectName(QStringLiteral("BotonCancelar"));
  BotonCancelar->setToolTip(QStringLiteral("Anular cambios y salir"));
  connect(BotonCancelar, &QPushButton::clicked, this, &QDialog::reject);
  pie->addWidget(BotonCancelar);
  cuerpo->addLayout(pie);

  // Connected before FormCreate fills the combo, which is why the filling there has to block the
  // signals.
  ui::connectGuarded(ComboBoxTNC, &QComboBox::currentTextChanged, this,
                     &TConfirmarMatriculaForm::ComboBoxTNCChange);
  ui::connectGuarded(BotonAdjudicar, &QPushButton::clicked, this,
                     &TConfirmarMatriculaForm::BotonAdjudicarClick);
  ui::connectGuarded(BotonDesAdjudicar, &QPushButton::clicked, this,
                     &TConfirmarMatriculaForm::BotonDesAdjudicarClick);
  ui::connectGuarded(BotonTransferir, &QPushButton::clicked, this,
                     &TConfirmarMatriculaForm::BotonTransferirClick);
  resize(900, 620);
  // Must come last: FormCreate hides and disables widgets that have to exist by then.
  FormCreate();
}

// Leaves the form in its resting state, with the instructions visible and no course selected. When
// there are no vacancies it says so and returns with an empty combo, so no course can be chosen.
void TConfirmarMatriculaForm::FormCreate() {
  DesactivarControles();
  const QStringList tncs = ListaTNCVacantes(Principal);
  if (tncs.isEmpty()) {
    ui::showMessage(this, QStringLiteral("NO existen vacantes en nigún Nivel-Curso"));
    return;
  }
  // Adding items to an empty combo selects the first one. Unblocked, that would run
  // ComboBoxTNCChange and load a course nobody picked; the index is then put back to -1.
  const QSignalBlocker quieto(ComboBoxTNC);
  ComboBoxTNC->addItems(tncs);
  ComboBoxTNC->setCurrentIndex(-1);
}

// Swaps the instructions for the working controls. The access level is read from the Tag property
// at each call, so it may be set after construction but before a course is chosen. With read-only
// access the counts and the grid still appear, while the action buttons stay disabled and the
// listings panel stays hidden.
void TConfirmarMatriculaForm::ActivarControles() {
  const bool escribe = property("Tag").toInt() != common::AccesoLectura;
  // The casts give the braced list a single element type; without them the mix of button and
  // widget pointers would not compile.
  for (QWidget* b : {static_cast<QWidget*>(BotonAdjudicar), static_cast<QWidget*>(BotonDesAdjudicar),
                     static_cast<QWidget*>(BotonTransferir), PanelBotonesListados})
    b->setEnabled(escribe);
  PanelBotonesListados->setVisible(escribe);
  for (QWidget* w : {static_cast<QWidget*>(EditVacantes), static_cast<QWidget*>(EditSolicitudes),
                     static_cast<QWidget*>(EditAdjudicadas), static_cast<QWidget*>(Rejilla),
                     static_cast<QWidget*>(Navegador)})
    w->setVisible(true);
  for (QLabel* l : Etiquetas) l->setVisible(true);
  Memo1->setVisible(false);
}

// Mirror of ActivarControles, without the access check since everything goes off. A widget added
// to one of the two must be added to the other.
void TConfirmarMatriculaForm::DesactivarControles() {
  for (QWidget* b : {static_cast<QWidget*>(BotonAdjudicar), static_cast<QWidget*>(BotonDesAdjudicar),
                     static_cast<QWidget*>(BotonTransferir), PanelBotonesListados})
    b->setEnabled(false);
  PanelBotonesListados->setVisible(false);
  for (QWidget* w : {static_cast<QWidget*>(EditVacantes), static_cast<QWidget*>(EditSolicitudes),
                     static_cast<QWidget*>(EditAdjudicadas), static_cast<QWidget*>(Rejilla),
                     static_cast<QWidget*>(Navegador)})
    w->setVisible(false);
  for (QLabel* l : Etiquetas) l->setVisible(false);
  Memo1->setVisible(true);
}

// Clears the earlier choice first, so that if the lookup fails the buttons cannot act on the
// previous course.
void TConfirmarMatriculaForm::ComboBoxTNCChange() {
  const QString elegido = ComboBoxTNC->currentText();
  PlazaElegida.reset();
  if (elegido.isEmpty()) {
    DesactivarControles();
    return;
  }
  ActivarControles();
  PlazaElegida = BuscaPlaza(Principal, elegido);
  // The controls were already turned on above, so they are turned off again before the throw;
  // nothing after it would run.
  if (!PlazaElegida) {
    DesactivarControles();
    throw core::UserError(QStringLiteral("No existen plazas en ") + elegido);
  }
  // Called before the filter changes, so that a row still being edited is dealt with while it is
  // still the current one.
  wwPeticionesTable->checkBrowseMode();
  wwPeticionesTable->setFilter(data::Condition::equal(QStringLiteral("TNC"), elegido));
  wwPeticionesTable->setTagName(QStringLiteral("TOTAL"));
  wwPeticionesTable->first();
  MuestraCuentas();
}

// Looks the place up again by its own code, because the stored copy may be out of date after an
// allocation. If the row is gone PlazaElegida stays empty, and from then on the button handlers
// return at once.
void TConfirmarMatriculaForm::MuestraCuentas() {
  if (!PlazaElegida) return;
  PlazaElegida = BuscaPlaza(Principal, PlazaElegida->TNC());
  if (!PlazaElegida) return;
  const CuentaSolicitudes c = CuentaDe(Principal, *PlazaElegida);
  EditVacantes->setText(QString::number(PlazaElegida->Plazas));
  EditSolicitudes->setText(QString::number(c.Solicitudes));
  EditAdjudicadas->setText(QString::number(c.Adjudicadas));
}

// Adjudica decides whether the places suffice and returns a text when there is something to tell.
// The text is shown last, so that the grid and the counts behind the message are already up to
// date.
void TConfirmarMatriculaForm::BotonAdjudicarClick() {
  if (!PlazaElegida) return;
  wwPeticionesTable->checkBrowseMode();
  const QString aviso = Adjudica(Principal, *PlazaElegida);
  wwPeticionesTable->refresh();
  wwPeticionesTable->first();
  MuestraCuentas();
  if (!aviso.isEmpty()) ui::showMessage(this, aviso);
}

// Follows the same order as BotonAdjudicarClick: settle the edit, write, refresh, return to the
// first row and count again. It asks for no confirmation.
void TConfirmarMatriculaForm::BotonDesAdjudicarClick() {
  if (!PlazaElegida) return;
  wwPeticionesTable->checkBrowseMode();
  AnulaAdjudicacion(Principal, *PlazaElegida);
  wwPeticionesTable->refresh();
  wwPeticionesTable->first();
  MuestraCuentas();
}

// Checks the counts before asking, so the user is not made to confirm a transfer with nothing to
// do. With 0 applications the first message appears; with 30 applications and SinTransferir at 0,
// the second.
void TConfirmarMatriculaForm::BotonTransferirClick() {
  if (!PlazaElegida) return;
  wwPeticionesTable->checkBrowseMode();
  const CuentaSolicitudes c = CuentaDe(Principal, *PlazaElegida);
  if (c.Solicitudes == 0) {
    ui::showMessage(this, QStringLiteral("NO HAY SOLICITUDES QUE TRANSFERIR"));
    return;
  }
  if (c.SinTransferir == 0) {
    ui::showMessage(this, QStringLiteral("Las Solicitudes han sido transferidas con anterioridad"));
    return;
  }
  // Only an explicit Ok goes on; Cancel or any other answer leaves the data untouched.
  if (ui::messageBox(this, QStringLiteral("La trasferencia es un proceso irreversible ¿Está seguro?"),
                     QStringLiteral("Confirmación de Matrícula"), ui::Icon::Warning,
                     ui::Button::Ok | ui::Button::Cancel) != ui::Button::Ok)
    return;
  const Transferencia t = TransfiereSolicitudes(Principal, *PlazaElegida);
  wwPeticionesTable->refresh();
  // One message per entry in DniRepetidos, before the total: two repeated entries give two
  // warnings and then the number transferred.
  for (int i = 0; i < t.DniRepetidos.size(); ++i)
    ui::showMessage(this, QStringLiteral("Ya existe un alumno el DNI del Solicitante"));
  ui::showMessage(this, QStringLiteral("Se han transferido %1 solicitudes").arg(t.Transferidas));
}

}  // namespace tav::pupils
