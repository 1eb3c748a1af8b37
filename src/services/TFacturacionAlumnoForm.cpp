/*
 * Shows and edits the billing lines of one pupil, and moves textbook and school material stock
 * along with them. Payers and lines follow the pupil through master links; the concept chosen
 * filters lines and fares, and RellenarPagadores() builds the grid from them. The hooks on
 * Facturac carry the rules: the "before" hooks refuse what is not allowed, AntesDeGuardarLinea()
 * completes the line from its fare, beforeWrite opens the stock delivery in entrega_ and the
 * "after" hooks close it. concepto_, editables_, articulo_ and tarifaAnotada_ carry state between
 * these steps, so their order matters. Leaving the form goes through done(), which saves first.
 */
#include "services/TFacturacionAlumnoForm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Accesos.h"
#include "common/ContextoPrincipal.h"
#include "core/Formats.h"
#include "data/Condition.h"
#include "data/Errors.h"
#include "data/Field.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "pupils/Pupils.h"
#include "services/AsignacionLibros.h"
#include "services/Existencias.h"
#include "services/LineasFacturacion.h"
#include "services/Recibos.h"
#include "ui/DbGrid.h"
#include "ui/DbLink.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::services {

using data::Condition;
using data::TableDataset;

namespace {

// Thrown by the line's write when "Anotar Libros" finds, under the stock's lock, that the pupil
// has the book already: the line is given up and counted as already there.
struct YaAnotado {};


// Concept numbers start at 1, while kConceptos and the radio button ids start at 0: concept 5 is
// kConceptos[4], "Libros", and 7 is kConceptos[6], "M. Escolar".
constexpr int kLibros = 5, kMaterial = 7;

const char* const kConceptos[] = {"Enseñanza",   "Transporte", "Comedor",    "Residencia",
                                  "Libros",      "Actividades", "M. Escolar", "Todos"};

}  // namespace

TFacturacionAlumnoForm::TFacturacionAlumnoForm(common::ContextoPrincipal& principal,
                                               QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("FacturacionAlumnoForm"));
  setWindowTitle(QStringLiteral("Facturación. Alumno"));

  Alumnos = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                 QStringLiteral("ALUMNOS"), QStringLiteral("EXPED"),
                                 {.readOnly = true});
  Alumnos->setObjectName(QStringLiteral("wwAlumnosTable"));
  // The pupil is looked up while the table is in EXPED order, where the file number is the key.
  // The order by group is set afterwards for browsing.
  if (!Principal.ExpedActual.trimmed().isEmpty()) Alumnos->findKey(Principal.ExpedActual);
  Alumnos->setTagName(QStringLiteral("TNCGAAN"));

  Pagador = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                 QStringLiteral("PAGADOR"), QStringLiteral("EXPED"),
                                 {.readOnly = true});
  // The link keeps Pagador on the payers of the current pupil, so the code below can go through
  // its rows without testing EXPED.
  Pagador->setMaster(Alumnos, {QStringLiteral("EXPED")}, {QStringLiteral("EXPED")});

  Tarifas = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                 QStringLiteral("TARIFAS"), QStringLiteral("DESCRIPCIO"),
                                 {.readOnly = true});

  Facturac = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                  QStringLiteral("FACTURAC"), QStringLiteral("EXPED"));
  Facturac->setObjectName(QStringLiteral("wwFacturacionTable"));
  Facturac->setMaster(Alumnos, {QStringLiteral("EXPED")}, {QStringLiteral("EXPED")});
  Facturac->beforeInsert = [this](TableDataset&) {
    if (concepto_ == kTodos)
      throw data::ValidationError(QStringLiteral(
          "No es posible Insertar registros si tiene marcado TODOS los conceptos"));
    if (!editables_)
      throw data::ValidationError(QStringLiteral(
          "El usuario actual no tiene permitido el acceso a este grupo"));
  };
  Facturac->beforeEdit = [this](TableDataset&) {
    if (!editables_)
      throw data::ValidationError(QStringLiteral(
          "El usuario actual no tiene permitido el acceso a este grupo"));
  };
  Facturac->beforeDelete = [this](TableDataset& f) {
    if (concepto_ == kTodos)
      throw data::ValidationError(QStringLiteral(
          "No es posible borrar registros si tiene marcado TODOS los conceptos"));
    if (!editables_)
      throw data::ValidationError(QStringLiteral(
          "El usuario actual no tiene permitido el acceso a este grupo"));
    // Deleting a line with months already collected would lose what the family paid.
    const LineaFacturacion l = LeerLinea(f);
    // Counts the months marked as paid. With none the line goes without a question; otherwise
    // anything but a clear yes ends in the exception below, which stops the delete.
    int pagados = 0;
    for (bool p : l.Pagado) pagados += p ? 1 : 0;
    if (pagados > 0 &&
        !ui::confirm(this,
                     QString::fromUtf8("La línea \"%1\" tiene %2 mes(es) ya cobrado(s).\n"
                                       "¿Borrarla de todos modos?")
                         .arg(l.Descripcion)
                         .arg(pagados),
                     {}, ui::Button::No))
      throw data::ValidationError(QString::fromUtf8("La línea se conserva."));
    // A textbook or material line gives its copy back. A code that names no item (a fare typed
    // by hand) has no copy to return.
    bool numero = false;
    // numero turns false for an empty code or one with letters, so "A12" opens no delivery while
    // "125" opens one for item 125. This comes after the refusals above, so a line that is kept
    // never has a return opened for it. afterDelete closes it.
    const qint64 articulo = l.Codigo.toLongLong(&numero);
    if ((l.Concepto == kLibros || l.Concepto == kMaterial) && numero)
      AbreEntrega(articulo, l.ExpedCC(), true);
  };
  Facturac->beforePost = [this](TableDataset&) { AntesDeGuardarLinea(); };
  // The copy's record is written right before the line, so that nothing that refuses the line
  // afterwards leaves a record for a line never written.
  Facturac->beforeWrite = [this](TableDataset& f) {
    if (!articulo_) return;
    // The number is taken out of articulo_ before the delivery is opened. If opening it throws, no
    // stale number is left for a later write to hand out.
    const qint64 articulo = *articulo_;
    articulo_.reset();
    AbreEntrega(articulo, LeerLinea(f).ExpedCC(), false);
    // A book "Anotar Libros" adds is the pupil's only line of its key: looked at again under the
    // stock's lock, since another workstation (the mass assignment) may have given it meanwhile.
    if (tarifaAnotada_ && entrega_->LineasAntes() > 0) throw YaAnotado{};
  };
  // The delivery opened before the write or the delete is closed here, once the line is really
  // stored or gone. Edits that opened none pass through, since CierraEntrega() does nothing
  // without a delivery.
  Facturac->afterPost = [this](TableDataset&) { CierraEntrega(); };
  Facturac->afterDelete = [this](TableDataset&) { CierraEntrega(); };
  Facturac->afterCancel = [this](TableDataset&) {
    // A cancelled line must not leave its item number behind. The same path serves LibrosClick(),
    // which cancels the line when YaAnotado arrives with the delivery already open.
    articulo_.reset();
    CierraEntrega();
  };

  // Header.
  Nombre = new QLabel(this);
  Nombre->setObjectName(QStringLiteral("Nombre"));
  Datos = new QLabel(this);
  Datos->setObjectName(QStringLiteral("Datos"));
  NavegadorAlumnos = new ui::DbNavigator(this);
  NavegadorAlumnos->setObjectName(QStringLiteral("wwDBNavigator1"));
  NavegadorAlumnos->setDataset(Alumnos);
  NavegadorAlumnos->setButtons(ui::NavButton::First | ui::NavButton::Prior |
                               ui::NavButton::Next | ui::NavButton::Last);
  // Each move in the pupil table brings the header, the access check and the payer lists up to
  // date, whether it came from the navigator or from a search.
  connect(Alumnos, &TableDataset::scrolled, this, [this] { AlumnoCambiado(); });

  auto* caja = new QGroupBox(this);
  auto* cajaLayout = new QGridLayout(caja);
  RadioGroup1 = new QButtonGroup(this);
  for (int i = 0; i < kTodos; ++i) {
    auto* b = new QRadioButton(QString::fromUtf8(kConceptos[i]), caja);
    RadioGroup1->addButton(b, i);
    cajaLayout->addWidget(b, 0, i);
  }
  // idClicked() comes from the user's click and not from setChecked(), so ElegirConcepto() can
  // check the button itself without being called again. The id is one less than the concept.
  ui::connectGuarded(RadioGroup1, &QButtonGroup::idClicked, this,
                     [this](int i) { ElegirConcepto(i + 1); });

  Rejilla = new ui::DbGrid(this);
  Rejilla->setObjectName(QStringLiteral("wwDBGrid"));
  Rejilla->setDataset(Facturac);
  Navegador = new ui::DbNavigator(this);
  Navegador->setDataset(Facturac);

  MesBox = new QComboBox(this);
  MesBox->setObjectName(QStringLiteral("MesBox"));
  MesBox->setEditable(true);
  for (int mes = 1; mes <= kMeses; ++mes) MesBox->addItem(AbreviaturaMes(mes));
  MesBox->setCurrentIndex(QDate::currentDate().month() - 1);

  BotonLibros = ui::namedButton(this, "Anotar Libros", "BotonLibros",
                                "Anotar los libros de texto del curso y asignaturas del alumno/a");
  ui::setWritesData(BotonLibros);
  ui::connectGuarded(BotonLibros, &QPushButton::clicked, this, &TFacturacionAlumnoForm::LibrosClick);
  BotonPagadores = new QPushButton(QStringLiteral("Domiciliaciones"), this);
  BotonPagadores->setObjectName(QStringLiteral("BotonPagadores"));
  BotonPagadores->setEnabled(Principal.Formularios.hayFormulario(QStringLiteral("TPagadoresForm")));
  BitBtn1 = ui::namedButton(this, "Factura", "BitBtn1", "Imprimir los recibos del mes del alumno/a");
  Navegacion = std::make_unique<pupils::NavegadorAlumnos>(Principal, *Alumnos, this);
  BotonBuscar = ui::namedButton(this, "Buscar", "BotonBuscar", "Búsqueda aleatoria de un alumno/a");
  BotonBusquedaSecuencial =
      ui::namedButton(this, "Secuencial", "BotonBusquedaSecuencial", "Búsqueda secuencial de un alumno/a");
  BotonBuscarPorNombre =
      ui::namedButton(this, "Por nombre", "BotonBuscarPorNombre", "Búsqueda de un alumno/a por su nombre");
  // Opened for one pupil (from the pupil record), the form stays on that pupil.
  if (!Principal.ExpedActual.trimmed().isEmpty()) {
    ui::showControls({BotonBuscar, BotonBusquedaSecuencial, BotonBuscarPorNombre}, false);
    NavegadorAlumnos->setEnabled(false);
  }
  // The lines follow the pupil, so the line being edited is dealt with before a search moves to
  // another one. The two searches below do the same.
  ui::connectGuarded(BotonBuscar, &QPushButton::clicked, this, [this] {
    Facturac->checkBrowseMode();
    Navegacion->BusquedaAleatoria();
  });
  ui::connectGuarded(BotonBusquedaSecuencial, &QPushButton::clicked, this, [this] {
    Facturac->checkBrowseMode();
    Navegacion->BusquedaSecuencial();
  });
  ui::connectGuarded(BotonBuscarPorNombre, &QPushButton::clicked, this, [this] {
    Facturac->checkBrowseMode();
    Navegacion->BuscarPorNombre();
  });
  BotonOrdenTNCG = ui::namedButton(this, "Grupo", "BotonOrdenTNCG", "Ordenar por turno, nivel, curso, grupo y nombre");
  BotonOrdenNombre = ui::namedButton(this, "Nombre", "BotonOrdenNombre", "Ordenar por apellidos y nombre");
  BotonOrdenClave = ui::namedButton(this, "Expediente", "BotonOrdenClave", "Ordenar por número de expediente");
  BotonVisionParcial = ui::namedButton(this, "Visión parcial", "BotonVisionParcial");
  BotonVisionCompleta = ui::namedButton(this, "Visión completa", "BotonVisionCompleta");
  const std::pair<QPushButton*, const char*> ordenes[] = {
      {BotonOrdenTNCG, "TNCGAAN"}, {BotonOrdenNombre, "AAN"}, {BotonOrdenClave, "EXPED"}};
  for (const auto& [b, tag] : ordenes) {
    // The lambda keeps its own copy of the tag, which outlives the loop.
    const QString t = QString::fromLatin1(tag);
    ui::connectGuarded(b, &QPushButton::clicked, this, [this, t] { OrdenarAlumnos(t); });
  }
  ui::connectGuarded(BotonVisionParcial, &QPushButton::clicked, this,
                     [this] { VisionCompleta(false); });
  ui::connectGuarded(BotonVisionCompleta, &QPushButton::clicked, this,
                     [this] { VisionCompleta(true); });
  BotonGuardar = new QPushButton(QStringLiteral("&Guardar"), this);
  BotonGuardar->setObjectName(QStringLiteral("BotonGuardar"));
  BotonCancelar = new QPushButton(QStringLiteral("&Salir"), this);
  BotonCancelar->setObjectName(QStringLiteral("BotonCancelar"));
  auto* cerrar = ui::speedButton(this, QStyle::SP_DialogCloseButton,
                                 QString::fromUtf8("Volver al Menú Principal"),
                                 QStringLiteral("BotonCerrar"));
  ui::connectGuarded(BotonPagadores, &QPushButton::clicked, this,
                     &TFacturacionAlumnoForm::PagadoresClick);
  ui::connectGuarded(BotonGuardar, &QPushButton::clicked, this,
                     &TFacturacionAlumnoForm::GuardarClick);
  ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TFacturacionAlumnoForm::BitBtn1Click);
  // This button and the close button differ only in the dialog's result: accept() and reject()
  // both lead to done(), so a pending line is saved either way.
  connect(BotonCancelar, &QPushButton::clicked, this, &QDialog::accept);
  connect(cerrar, &QToolButton::clicked, this, &QDialog::reject);

  auto* arriba = new QHBoxLayout;
  auto* cabecera = new QVBoxLayout;
  cabecera->addWidget(Nombre);
  cabecera->addWidget(Datos);
  arriba->addLayout(cabecera, 1);
  arriba->addWidget(BotonBuscar);
  arriba->addWidget(BotonBusquedaSecuencial);
  arriba->addWidget(BotonBuscarPorNombre);
  arriba->addWidget(BotonOrdenTNCG);
  arriba->addWidget(BotonOrdenNombre);
  arriba->addWidget(BotonOrdenClave);
  arriba->addWidget(NavegadorAlumnos);
  arriba->addWidget(cerrar);
  auto* abajo = new QHBoxLayout;
  abajo->addWidget(Navegador);
  abajo->addWidget(BotonVisionParcial);
  abajo->addWidget(BotonVisionCompleta);
  abajo->addWidget(BotonLibros);
  abajo->addStretch();
  abajo->addWidget(new QLabel(QStringLiteral("Mes"), this));
  abajo->addWidget(MesBox);
  abajo->addWidget(BitBtn1);
  abajo->addWidget(BotonPagadores);
  abajo->addWidget(BotonGuardar);
  abajo->addWidget(BotonCancelar);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(arriba);
  layout->addWidget(caja);
  layout->addWidget(Rejilla, 1);
  layout->addLayout(abajo);
  resize(1100, 560);

  // These two come last because they use the labels, the grid, the radio buttons and the hooks
  // made above. The first sets editables_ for the starting pupil; the second sets the concept, its
  // filters and the columns.
  AlumnoCambiado();
  ElegirConcepto(1);
}

TFacturacionAlumnoForm::~TFacturacionAlumnoForm() {
  // A copy whose line was being written when the form went: its record is finished now, or else
  // at the next start.
  try {
    // An exception that left a destructor would end the program, so it is caught and dropped here.
    CierraEntrega();
  } catch (...) {
  }
}

void TFacturacionAlumnoForm::BitBtn1Click() {
  // The box can be typed into: only one of its twelve months names a month.
  const int mes = MesBox->findText(MesBox->currentText().trimmed().toUpper()) + 1;
  if (mes < 1) {
    ui::showMessage(this, QStringLiteral("Elija un mes de la lista."));
    return;
  }
  ImprimeRecibosAlumno(Principal, this,
                       Alumnos->field(QStringLiteral("EXPED"))->asString().trimmed(), mes);
}

// Runs on each move in the pupil table and once from the constructor. Besides the header it sets
// editables_, which the insert, edit and delete hooks read, so hiding the grid is not the only
// bar. An empty pupil table counts as permitted, which avoids the message when there is no pupil
// to protect.
void TFacturacionAlumnoForm::AlumnoCambiado() {
  const TableDataset& a = *Alumnos;
  Nombre->setText(data::text(a, "APELLIDO1").trimmed() + u' ' +
                  data::text(a, "APELLIDO2").trimmed() + QStringLiteral(", ") +
                  data::text(a, "NOMBRE").trimmed());
  Datos->setText(QString::fromUtf8("DNI: %1   nº Expediente: %2   %3 %4 %5-%6   %7")
                     .arg(data::text(a, "DNI").trimmed(), data::text(a, "EXPED").trimmed(),
                          data::text(a, "TURNO").trimmed(), data::text(a, "NIVEL").trimmed(),
                          data::text(a, "CURSO").trimmed(), data::text(a, "GRUPO").trimmed(),
                          data::text(a, "OPCION").trimmed()));
  // The lines of a pupil of a group the user may not open are neither shown nor changed.
  editables_ = Alumnos->isEmpty() ||
               common::GrupoPermitido(
                   Principal, data::text(a, "TURNO").trimmed(), data::text(a, "NIVEL").trimmed(),
                   data::text(a, "CURSO").trimmed(), data::text(a, "GRUPO").trimmed());
  Nombre->setVisible(editables_);
  Datos->setVisible(editables_);
  Rejilla->setVisible(editables_);
  if (!editables_)
    ui::information(this, QStringLiteral("El usuario actual no tiene permitido el acceso a este grupo"));
  // The payer pick list belongs to the pupil, so the columns are built again after each move.
  RellenarPagadores();
}

// Builds the grid's columns from scratch out of three things: the fares left by the current
// filter, the payers of the current pupil and the view chosen in completa_. It must therefore be
// called after any of them changes, as its callers do.
void TFacturacionAlumnoForm::RellenarPagadores() {
  QList<ui::GridColumn> columnas{
      {.field = QStringLiteral("DESCRIPCIO"), .title = QString::fromUtf8("Descripción"),
       .width = 30, .editor = ui::GridColumn::Editor::PickList},
      {.field = QStringLiteral("TOTAL"), .title = QStringLiteral("TOTAL"), .width = 9,
       .readOnly = true, .footer = ui::GridColumn::Footer::Sum, .footerThousands = true}};
  QList<QPair<QString, QString>> tarifas;
  Tarifas->forEachRow([&] {
    const QString d = data::text(*Tarifas, "DESCRIPCIO").trimmed();
    tarifas << qMakePair(d, d);
    return true;
  });
  columnas[0].pickList = tarifas;
  QList<QPair<QString, QString>> pagadores;
  Pagador->forEachRow([&] {
    const QString num = QString::number(Pagador->field(QStringLiteral("NUM"))->asInteger());
    // The first text of the pair is what the list shows and the second what the field stores:
    // payer 2 appears as "2" and the name, and the line keeps "2", the same form
    // AntesDeGuardarLinea() writes.
    pagadores << qMakePair(num + u' ' + data::text(*Pagador, "NOMBRE").trimmed(), num);
    return true;
  });
  for (int mes : MesesCurso()) {
    const QString m = AbreviaturaMes(mes);
    const QString grupo = mes == 9 ? QStringLiteral("Septiem.") : core::monthName(mes);
    if (!completa_) {
      // The summary: one column per month, titled with it.
      columnas << ui::GridColumn{.field = m, .title = grupo, .width = 8,
                                 .footer = ui::GridColumn::Footer::Sum, .footerThousands = true};
      continue;
    }
    // In the full view each month takes three columns under one heading: the amount in the month's
    // own field, the payer in PAG_ plus that name and the paid mark in P_ plus that name. The
    // field names are built from AbreviaturaMes(), so its texts must match the table.
    columnas << ui::GridColumn{.field = m, .title = QStringLiteral("Importe"), .width = 8,
                               .group = grupo, .footer = ui::GridColumn::Footer::Sum,
                               .footerThousands = true};
    columnas << ui::GridColumn{.field = QStringLiteral("PAG_") + m,
                               .title = QStringLiteral("Pag."), .width = 4,
                               .editor = ui::GridColumn::Editor::PickList,
                               .pickList = pagadores, .group = grupo};
    columnas << ui::GridColumn{.field = QStringLiteral("P_") + m, .title = QStringLiteral("Ok"),
                               .width = 3, .editor = ui::GridColumn::Editor::CheckBox,
                               .group = grupo};
  }
  Rejilla->setColumns(columnas);
}

// Switches the form to one concept, or to all of them. The line being edited is dealt with first,
// because its hooks read concepto_ and have to see the concept under which it was typed.
void TFacturacionAlumnoForm::ElegirConcepto(int concepto) {
  Facturac->checkBrowseMode();
  concepto_ = concepto;
  if (RadioGroup1->checkedId() != concepto - 1) RadioGroup1->button(concepto - 1)->setChecked(true);
  const bool todos = concepto == kTodos;
  BotonLibros->setVisible(concepto == kLibros);
  // Under "Todos" only what starts with P (payers and paid marks) can change.
  for (int i = 0; i < Facturac->fieldCount(); ++i) {
    data::Field* f = Facturac->field(i);
    f->setReadOnly(todos && !f->name().startsWith(u'P'));
  }
  if (todos) {
    Facturac->clearFilter();
    Tarifas->clearFilter();
  } else {
    Facturac->setFilter(Condition::equal(QStringLiteral("CONCEPTO"), concepto));
    // Only billable fares of the concept are offered. AntesDeGuardarLinea() searches this same
    // filtered table, so a description outside it is refused for a line typed by hand.
    Tarifas->setFilter(Condition::all({Condition::equal(QStringLiteral("CONCEPTO"), concepto),
                                       Condition::equal(QStringLiteral("FACTURABLE"), true)}));
  }
  Facturac->first();
  // The pick list of fares is read through the filter just set, so this has to come after it.
  RellenarPagadores();
}

void TFacturacionAlumnoForm::OrdenarAlumnos(const QString& tag) {
  Facturac->checkBrowseMode();
  // A tag other than the two tested falls to the order by group, which is how TNCGAAN gets there.
  Navegacion->Ordenar(tag == QLatin1String("AAN")     ? pupils::NavegadorAlumnos::Orden::Nombre
                      : tag == QLatin1String("EXPED") ? pupils::NavegadorAlumnos::Orden::Expediente
                                                      : pupils::NavegadorAlumnos::Orden::Grupo);
}

void TFacturacionAlumnoForm::VisionCompleta(bool completa) {
  // The open cell is put into the line and the line is dealt with before the columns are replaced,
  // since the field being typed into may have no column in the new view.
  Rejilla->commitEdit();
  Facturac->checkBrowseMode();
  completa_ = completa;
  RellenarPagadores();
}

// Checks a line about to be posted and completes it from its fare. An edited line gets its
// concept, CC and code again but keeps its amounts; a new one also gets the pupil, the amounts and
// the payer. Stock is not touched here: the item number is only left in articulo_ for beforeWrite.
// Any exception refuses the post.
void TFacturacionAlumnoForm::AntesDeGuardarLinea() {
  TableDataset& f = *Facturac;
  LineaFacturacion l = LeerLinea(f);
  // A paid mark stands only on a month that is billed.
  for (int mes = 1; mes <= kMeses; ++mes)
    if (l.Pagado[mes - 1] && l.Importe[mes - 1] == 0)
      throw data::ValidationError(
          QString::fromUtf8("No se puede marcar como pagado %1: no tiene importe.")
              .arg(core::monthName(mes).toLower()));
  if (concepto_ == kTodos) return;

  const bool nueva = f.state() == data::DatasetState::Insert;
  // The copy a textbook or material line handed out is the item of its code: another fare would
  // give back, when the line goes, an item the pupil never had.
  if (!nueva && (concepto_ == kLibros || concepto_ == kMaterial) && f.table() &&
      f.table()->read(f.recno()).value(QStringLiteral("DESCRIPCIO")).toString().trimmed() !=
          l.Descripcion.trimmed())
    throw data::ValidationError(QString::fromUtf8(
        "Una línea de libros o de material escolar no puede cambiar de descripción: bórrela y "
        "añada la nueva, para que las existencias cuadren."));
  // The fare on offer whose description the line carries; a book "Anotar Libros" adds, the fare
  // of its code.
  Tarifa tarifa;
  // A fare set by LibrosClick() wins over the search by description, so two books with the same
  // title cannot be mixed up. For a line typed by hand the first fare with that description is
  // taken, and returning false ends the search.
  bool hay = tarifaAnotada_.has_value();
  if (hay) tarifa = *tarifaAnotada_;
  Tarifas->forEachRow([&] {
    if (!hay && data::text(*Tarifas, "DESCRIPCIO").trimmed() == l.Descripcion) {
      tarifa = LeerTarifa(*Tarifas);
      hay = true;
    }
    return !hay;
  });
  if (!hay) throw data::ValidationError(QString::fromUtf8("Descripción no válida"));
  // A new textbook or material line hands out a copy of the item its fare's code numbers.
  articulo_.reset();
  if (nueva && (concepto_ == kLibros || concepto_ == kMaterial)) {
    bool numero = false;
    const qint64 articulo = tarifa.Codigo.toLongLong(&numero);
    // The code must be a number, because the delivery finds its item by it. Refusing here comes
    // before anything is written.
    if (!numero)
      throw data::ValidationError(
          QString::fromUtf8("La tarifa «%1» tiene el código «%2», que no es un número de %3: "
                            "no se puede anotar.")
              .arg(tarifa.Descripcion, tarifa.Codigo,
                   concepto_ == kLibros ? QStringLiteral("libro") : QStringLiteral("material")));
    // Only noted for now. beforeWrite opens the delivery, when the checks in this method have been
    // passed.
    articulo_ = articulo;
  }
  // These three come from the fare even on an edited line, so a new description under another
  // concept than books or material brings its own CC and code with it.
  l.Concepto = concepto_;
  l.CC = tarifa.CC;
  l.Codigo = tarifa.Codigo;
  if (nueva) {
    l.Exped = data::text(*Alumnos, "EXPED").trimmed();
    // The payer is the one Pagador stands on, or an empty text when the pupil has none.
    const QString pagador =
        Pagador->isEmpty() ? QString()
                           : QString::number(Pagador->field(QStringLiteral("NUM"))->asInteger());
    if (concepto_ == kMaterial) {
      // School material is billed once, in the month after the current one.
      const int mes = QDate::currentDate().month() % 12 + 1;
      // The remainder carries the year over: in December 12 % 12 + 1 gives 1, January, stored at
      // index 0; in May 5 % 12 + 1 gives 6, June, at index 5. The other months keep what was
      // typed.
      l.Importe[mes - 1] = tarifa.Facturacion;
      l.Pagador[mes - 1] = pagador;
    } else {
      const LineaFacturacion deTarifa = LineaDeTarifa(l.Exped, tarifa, pagador);
      // Only the months marked in the fare are overwritten. An amount typed by hand in another
      // month stays in the new line.
      for (int i = 0; i < kMeses; ++i)
        if (tarifa.Meses[i]) {
          l.Importe[i] = deTarifa.Importe[i];
          l.Pagador[i] = deTarifa.Pagador[i];
        }
    }
  }
  // The completed copy goes back into the record still being posted; the write that follows stores
  // it.
  EscribirLinea(f, l);
}

void TFacturacionAlumnoForm::AbreEntrega(qint64 numero, const QString& expedCC, bool devolucion) {
  CierraEntrega();
  entrega_ = std::make_unique<EntregaAlumno>(
      Principal, concepto_ == kMaterial ? AlmacenMaterial() : AlmacenLibros(), numero,
      data::text(*Alumnos, "EXPED").trimmed(), expedCC, devolucion);
}

// The delivery is moved out of entrega_ before Registra() is called. If that throws, the member is
// already empty, so neither a later hook nor the destructor registers it twice. Calling this with
// no delivery open does nothing, which lets the hooks call it freely.
void TFacturacionAlumnoForm::CierraEntrega() {
  if (!entrega_) return;
  const std::unique_ptr<EntregaAlumno> entrega = std::move(entrega_);
  entrega->Registra();
}

// Adds a line for each textbook the pupil should have and does not yet have billed. The list comes
// from the books of the level and course, narrowed by the pupil's subjects and group. Each book is
// posted as an ordinary new line, so the same hooks fill in the amounts and hand out the copy.
// Books already there or without a fare are counted and skipped.
void TFacturacionAlumnoForm::LibrosClick() {
  if (concepto_ != kLibros) ElegirConcepto(kLibros);  // the lines it adds are of that concept
  // Saves the line in hand before new ones are appended. A refusal throws and ends the method with
  // nothing added.
  GuardarClick();
  if (Alumnos->isEmpty()) return;
  const QString exped = data::text(*Alumnos, "EXPED").trimmed();
  QStringList codigos;
  {
    std::unique_ptr<TableDataset> alumasg(TableDataset::openOn(
        &Principal.Bases, nullptr, data::kTavDatos, QStringLiteral("ALUMASG"),
        QStringLiteral("EXPED"), {.readOnly = true}));
    codigos = LibrosDelAlumno(LibrosDelCurso(Principal, data::text(*Alumnos, "NIVEL").trimmed(),
                                             data::text(*Alumnos, "CURSO").trimmed()),
                              AsignaturasDelAlumno(*alumasg, exped),
                              data::text(*Alumnos, "GRUPO").trimmed());
  }
  if (codigos.isEmpty()) {
    ui::information(this, QString::fromUtf8(
                              "No hay libros de texto del nivel, curso y asignaturas del alumno/a."));
    return;
  }
  // A second view of TARIFAS ordered by CC, so that findKey() can look up the book's code. The
  // form's own Tarifas is ordered by description and filtered, and keeps both.
  std::unique_ptr<TableDataset> tarifas(
      TableDataset::openOn(&Principal.Bases, nullptr, data::kTavDatos, QStringLiteral("TARIFAS"),
                           QStringLiteral("CC"), {.readOnly = true}));
  int anotados = 0, yaAnotados = 0, sinTarifa = 0;
  Centimos total = 0;
  Facturac->disableControls();
  try {
    for (const QString& cc : codigos) {
      if (!tarifas->findKey(cc)) {
        ++sinTarifa;
        continue;
      }
      // EXPEDCC joins the file number and the fare's code: pupil 1520 and code 0042 are searched
      // as 15200042. This first look avoids starting a line for nothing; beforeWrite looks again
      // under the lock.
      if (Facturac->findSavedRow({QStringLiteral("EXPEDCC")}, {exped + cc}) != 0) {
        ++yaAnotados;
        continue;
      }
      // Set before the post because two hooks read it: AntesDeGuardarLinea() takes the fare from
      // it, and beforeWrite takes it as the sign to check for a line added meanwhile.
      tarifaAnotada_ = LeerTarifa(*tarifas);
      Facturac->append();
      Facturac->field(QStringLiteral("DESCRIPCIO"))->setValue(tarifaAnotada_->Descripcion);
      try {
        // beforePost fills in the pupil, the code and the amounts during this call, so the
        // description is all that needs setting by hand.
        Facturac->post();
      } catch (const YaAnotado&) {
        // The cancel drops the unwritten line and, through afterCancel, closes the delivery opened
        // for it. The loop then goes on with the next book.
        Facturac->cancel();
        tarifaAnotada_.reset();
        ++yaAnotados;
        continue;
      }
      // Left set, this fare would be applied to the next line typed by hand, whatever its
      // description.
      tarifaAnotada_.reset();
      // TOTAL is read after the post, because the amounts were filled in during it.
      total += ACentimos(Facturac->field(QStringLiteral("TOTAL"))->asFloat());
      ++anotados;
    }
  } catch (...) {
    // Only the line in hand is given up; books posted before the failure stay billed. The controls
    // are enabled again before the error goes on, or the grid would stay frozen on a form that is
    // still open.
    tarifaAnotada_.reset();
    if (Facturac->isEditing()) Facturac->cancel();
    Facturac->enableControls();
    Facturac->refresh();
    throw;
  }
  Facturac->enableControls();
  Facturac->refresh();
  // The message says what was done: stock goes down only for the books added.
  QString texto =
      anotados == 0
          ? QString::fromUtf8("No se ha anotado ningún libro de texto en la facturación de %1; "
                              "las existencias no cambian.")
                .arg(Nombre->text())
          : QString::fromUtf8("Anotados %1 libro(s) de texto en la facturación de %2, por %3 "
                              "euros en total; las existencias de cada uno de ellos bajan en 1.")
                .arg(anotados)
                .arg(Nombre->text(), TextoImporte(total));
  // With 6 books, of which 2 were already there and 1 has no fare, the text says 3 added and then
  // 3 not added: 2 and 1.
  if (yaAnotados + sinTarifa > 0)
    texto += QString::fromUtf8("\nNo anotados %1: %2 ya lo estaban y %3 no tienen tarifa.")
                 .arg(yaAnotados + sinTarifa)
                 .arg(yaAnotados)
                 .arg(sinTarifa);
  ui::information(this, texto);
}

// Opens the payers form on the current pupil, passing the pupil through Principal.ExpedActual. The
// pending line is saved first, and a refusal stops the form from opening. The access level passed
// on follows that of this form, so a read-only user does not gain rights by going through here.
void TFacturacionAlumnoForm::PagadoresClick() {
  GuardarClick();
  const QString antes = Principal.ExpedActual;
  Principal.ExpedActual = data::text(*Alumnos, "EXPED").trimmed();
  Principal.AbrirFormulario(QStringLiteral("TPagadoresForm"), this,
                            ui::isReadOnlyForm(this) ? common::AccesoLectura : common::AccesoTotal);
  // The constructor takes a filled ExpedActual as an order to stay on one pupil and hides the
  // searches. If it was empty before, it is emptied again so that the next opening is not tied to
  // this pupil.
  if (antes.isEmpty()) Principal.ExpedActual.clear();
  // Payers may have been added or changed meanwhile, so the rows are read again before the pick
  // lists are rebuilt from them.
  Pagador->refresh();
  RellenarPagadores();
}

// Saves what is pending in three steps: the open grid cell goes into the line, remaining edits are
// committed, and the line is posted if it is still being edited. Without the first step the text
// of the open cell would miss the post. A refusal by the hooks comes out as an exception, which
// stops the callers before they go on.
void TFacturacionAlumnoForm::GuardarClick() {
  Rejilla->commitEdit();
  ui::commitEdits(Facturac);
  if (Facturac->isEditing()) Facturac->post();
}

// Every way out keeps a pending line: it is saved, or the form stays open on a refusal.
void TFacturacionAlumnoForm::done(int r) {
  // guarded() gives false when GuardarClick() throws, and then the base done() is not called: the
  // dialog stays open with the line still there to be corrected or cancelled.
  if (!ui::guarded(this, [this] { GuardarClick(); })) return;
  QDialog::done(r);
}

}  // namespace tav::services
