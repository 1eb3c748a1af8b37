/*
 * Runs three dialogs over the activity rows of TARIFAS: the catalogue with its prices and billing
 * months, the valuation of one activity, and the read-only list of activities in a period. Each
 * dialog opens a dataset of its own, so pending edits are posted before control passes to another
 * dialog or to a report. The period choice drives the catalogue and the list: it selects the
 * filter and decides which widgets are visible. Slots that touch data run inside ui::guarded, and
 * the constructors finish by calling the refresh method themselves.
 */
#include "services/TActividadesForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "common/Servicios.h"
#include "core/Text.h"
#include "data/Field.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Errors.h"
#include "services/Actividades.h"
#include "services/LineasFacturacion.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"
#include "ui/DbLink.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"

namespace tav::services {

using ui::GridColumn;

namespace {

// The group names a heading that several columns have in common: DESDE and D_HORA both pass
// "Desde", so their own titles can be just the day and the hour. It stays empty for a column that
// stands alone.
GridColumn Columna(const QString& campo, int ancho, const QString& titulo, const QString& grupo = {}) {
  GridColumn c;
  c.field = campo;
  c.width = ancho;
  c.title = titulo;
  c.group = grupo;
  return c;
}

// The object name is independent of the caption: "CancelarBtn" is the button that reads
// "Valoración".
QPushButton* Boton(QWidget* parent, const char* nombre, const char* texto) {
  auto* b = new QPushButton(core::u(texto), parent);
  b->setObjectName(QLatin1String(nombre));
  return b;
}

// Each call creates a separate dataset with its own filter, owned by `owner` through the Qt
// parent. Database, table and tag are set before open(). The tag is the caller's choice: CONCEPTO
// for the catalogue and the valuation, DESDE for the list by period.
data::TableDataset* AbreTarifas(common::ContextoPrincipal& p, QObject* owner, const QString& tag) {
  auto* ds = new data::TableDataset(&p.Bases, owner);
  ds->setObjectName(QStringLiteral("wwTarifasTable"));
  ds->setDatabaseName(QStringLiteral("TavDatos"));
  ds->setTableName(QStringLiteral("TARIFAS"));
  ds->setTagName(tag);
  ds->open();
  return ds;
}

}  // namespace

// ---- the catalogue ----

TActividadesForm::TActividadesForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("ActividadesForm"));
  setWindowTitle(core::u("Actividades Extraescolares y Complementarias"));
  wwTarifasTable = AbreTarifas(Principal, this, QStringLiteral("CONCEPTO"));
  // The rules get a callback rather than a value, so they can ask for the period selected at that
  // moment. It reads LectivoRadio, which is created just below, so it must not be called before
  // then.
  ReglasActividades(*wwTarifasTable, [this] { return Lectivo(); });

  auto* selector = new QGroupBox(QStringLiteral("Actividades en periodo...."), this);
  LectivoRadio = new QRadioButton(QStringLiteral("Lectivo"), selector);
  LectivoRadio->setObjectName(QStringLiteral("LectivoRadio"));
  ExtraescolarRadio = new QRadioButton(QStringLiteral("Extraescolar"), selector);
  ExtraescolarRadio->setObjectName(QStringLiteral("ExtraescolarRadio"));
  // Checked before toggled is connected; otherwise MuestraVista would run now, while the grid and
  // the month boxes do not exist yet.
  LectivoRadio->setChecked(true);
  auto* hs = new QHBoxLayout(selector);
  hs->addWidget(LectivoRadio);
  hs->addWidget(ExtraescolarRadio);
  // The two radio buttons exclude each other, so listening to one is enough: it toggles on a
  // switch in either direction, and the view is rebuilt once.
  connect(LectivoRadio, &QRadioButton::toggled, this, [this] { ui::guarded(this, [this] { MuestraVista(); }); });

  Rejilla = new ui::DbGrid(this);
  Rejilla->setObjectName(QStringLiteral("wwTarifasGrid"));
  Rejilla->setDataset(wwTarifasTable);
  Rejilla->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Rejilla, &QWidget::customContextMenuRequested, this, [this](const QPoint& en) {
    // The month presets belong to the out-of-school view, where the months are grid columns; in
    // the school-period view a right click does nothing.
    if (Lectivo()) return;
    QMenu menu(this);
    const std::pair<const char*, Meses> acciones[] = {{"marcar todos los meses", Meses::Todos},
                                                      {"marcar sólo meses lectivos", Meses::Lectivos},
                                                      {"desmarcar todos los meses", Meses::Ninguno},
                                                      {"excluir meses verano", Meses::SinVerano}};
    for (const auto& [texto, meses] : acciones)
      connect(menu.addAction(core::u(texto)), &QAction::triggered, this, [this, m = meses] {
        ui::guarded(this, [this, m] { MarcaMeses(*wwTarifasTable, m); });
      });
    menu.exec(Rejilla->mapToGlobal(en));
  });

  // One check box per month of the current activity, September first.
  MesesGroup = new QGroupBox(QStringLiteral("Facturar en"), this);
  MesesGroup->setObjectName(QStringLiteral("MesesGroup"));
  auto* vm = new QVBoxLayout(MesesGroup);
  for (int mes : MesesCurso()) {
    static const char* const nombres[] = {"Ene.", "Feb.", "Mar.", "Abr.", "May.", "Jun.",
                                          "Jul.", "Ago.", "Sep.", "Oct.", "Nov.", "Dic."};
    // `nombres` runs by calendar month from January, whatever order MesesCurso gives, so month 9
    // takes nombres[8], "Sep.". The month must lie between 1 and 12.
    auto* c = new QCheckBox(QLatin1String(nombres[mes - 1]), MesesGroup);
    c->setObjectName(AbreviaturaMes(mes) + QStringLiteral("Check"));
    // Refreshes the box from the current row. With no rows it is simply unchecked, and the field
    // is not read.
    auto* enlace = new ui::DbFieldLink(c, [this, c, mes] {
      c->setChecked(!wwTarifasTable->isEmpty() && wwTarifasTable->field(AbreviaturaMes(mes))->asBoolean());
    });
    enlace->setField(wwTarifasTable, AbreviaturaMes(mes));
    // setChecked() in the refresh above also emits toggled. The filling() test keeps that from
    // being written back as if the user had clicked.
    connect(c, &QCheckBox::toggled, enlace, [enlace](bool on) {
      if (!enlace->filling()) enlace->write(on);
    });
    vm->addWidget(c);
  }
  NotaMeses = new QLabel(core::u("Pulse el botón derecho del ratón para establecer la periodicidad "
                                 "de facturación de la Actividad"),
                         this);
  NotaMeses->setWordWrap(true);

  auto* nav = new ui::DbNavigator(this);
  nav->setDataset(wwTarifasTable);
  nav->setButtons(ui::NavButtons(ui::NavButton::First) | ui::NavButton::Prior | ui::NavButton::Next |
                  ui::NavButton::Last | ui::NavButton::Insert | ui::NavButton::Delete |
                  ui::NavButton::Post | ui::NavButton::Cancel);
  auto* guardar = Boton(this, "ArchivarBoton", "&Guardar");
  ui::setWritesData(guardar);
  ValoracionBoton = Boton(this, "CancelarBtn", "Valoración");
  ValoracionBoton->setToolTip(core::u("Introducir Observaciones, incidencias y valoración."));
  auto* salir = Boton(this, "SalirBoton", "&Salir");
  // The grid's open cell is committed before isEditing() is asked, so that a value still being
  // typed counts as an edit. The dialog is accepted only when guarded returns true; otherwise it
  // stays open.
  connect(guardar, &QPushButton::clicked, this, [this] {
    if (ui::guarded(this, [this] {
          Rejilla->commitEdit();
          if (wwTarifasTable->isEditing()) wwTarifasTable->post();
        }))
      accept();
  });
  connect(ValoracionBoton, &QPushButton::clicked, this, [this] { ui::guarded(this, [this] { CancelarBtnClick(); }); });
  connect(salir, &QPushButton::clicked, this, &QDialog::reject);

  auto* centro = new QHBoxLayout;
  centro->addWidget(Rejilla, 1);
  centro->addWidget(MesesGroup);
  auto* botones = new QHBoxLayout;
  botones->addWidget(nav);
  botones->addStretch();
  botones->addWidget(ValoracionBoton);
  botones->addWidget(guardar);
  botones->addWidget(salir);
  auto* todo = new QVBoxLayout(this);
  todo->addWidget(selector);
  todo->addLayout(centro, 1);
  todo->addWidget(NotaMeses);
  todo->addLayout(botones);
  resize(1060, 540);
  // The radio button was set before its signal was connected, so the first view is built by hand,
  // after all the widgets it uses exist.
  MuestraVista();
}

bool TActividadesForm::Lectivo() const { return LectivoRadio->isChecked(); }

void TActividadesForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Every activation starts on the school-period view, also after the valuation closes.
  ui::guarded(this, [this] {
    // Checking the button emits toggled, which calls MuestraVista. When it is already checked no
    // signal would come, so the method is called directly; either way the view is rebuilt once.
    if (!Lectivo())
      LectivoRadio->setChecked(true);
    else
      MuestraVista();
  });
}

// Rebuilds filter, columns and side widgets for the selected period. A pending edit is posted
// first, because the row being edited may not belong to the new filter. If the post throws, the
// old filter and columns stay.
void TActividadesForm::MuestraVista() {
  if (wwTarifasTable->isEditing()) wwTarifasTable->post();
  wwTarifasTable->setFilter(CondicionActividades(Lectivo()));
  const QString facturar = QStringLiteral("Fac-~turar");
  if (Lectivo()) {
    const QString desde = QStringLiteral("Desde"), hasta = QStringLiteral("Hasta");
    const QString prof = QStringLiteral("Prof. responsables");
    Rejilla->setColumns(
        {Columna("CODIGO", 4, core::u("Cód.")), Columna("DESCRIPCIO", 24, core::u("Descripción")),
         Columna("PROF", 5, QStringLiteral("Prof.1"), prof),
         Columna("PROF2", 5, QStringLiteral("Prof.2"), prof),
         Columna("PROF3", 5, QStringLiteral("Prof.3"), prof),
         Columna("DESDE", 10, core::u("Día"), desde),
         Columna("D_HORA", 4, QStringLiteral("Hora"), desde),
         Columna("HASTA", 10, core::u("Día"), hasta),
         Columna("H_HORA", 4, QStringLiteral("Hora"), hasta), Columna("FACTURABLE", 4, facturar),
         Columna("IMPORTE", 8, QStringLiteral("Importe")),
         Columna("IVA", 3, QStringLiteral("IVA"))});
  } else {
    QList<GridColumn> cols{Columna("CODIGO", 4, core::u("Cód.")),
                           Columna("DESCRIPCIO", 30, core::u("Descripción")),
                           Columna("PROF", 6, QStringLiteral("Profesor~Respon.")),
                           Columna("FACTURABLE", 4, facturar),
                           Columna("IMPORTE", 8, QStringLiteral("Importe")),
                           Columna("IVA", 3, QStringLiteral("IVA"))};
    for (int mes : MesesCurso()) {
      QString titulo = AbreviaturaMes(mes).toLower();
      // Only the first letter goes back to upper case, so an abbreviation such as ENE would be
      // titled "Ene". It must not be empty.
      titulo[0] = titulo[0].toUpper();
      cols << Columna(AbreviaturaMes(mes), 3, titulo);
    }
    Rejilla->setColumns(cols);
  }
  // Each view has one way to set the months: check boxes in the school period, where the grid has
  // no month columns, and columns with the right-click presets, explained by the note, outside it.
  MesesGroup->setVisible(Lectivo());
  NotaMeses->setVisible(!Lectivo());
}

// The valuation dialog reads TARIFAS through its own dataset, so the edit is posted before it
// opens. Only the description is handed over, to preselect the activity; an empty table passes an
// empty text, which starts the dialog with no choice.
void TActividadesForm::CancelarBtnClick() {
  Rejilla->commitEdit();
  if (wwTarifasTable->isEditing()) wwTarifasTable->post();
  const QString descripcion = wwTarifasTable->isEmpty()
                                  ? QString()
                                  : wwTarifasTable->field(QStringLiteral("DESCRIPCIO"))->asString().trimmed();
  ui::execAndDelete(new TActividadesValoracionForm(Principal, this, descripcion));
  MuestraVista();
}

// ---- valuation and incidents ----

TActividadesValoracionForm::TActividadesValoracionForm(common::ContextoPrincipal& principal,
                                                       QWidget* parent, const QString& descripcion)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("ActividadesValoracionForm"));
  setWindowTitle(core::u("Actividades extraescolares: Valoración e Incidencias"));
  Tarifas = AbreTarifas(Principal, this, QStringLiteral("CONCEPTO"));
  // Set before the loop below, so that the combo receives activities and no other tariffs. There
  // is no condition on the period here, so the list is not limited to the one shown in the
  // catalogue.
  Tarifas->setFilter(data::Condition::equal(QStringLiteral("CONCEPTO"), kConceptoActividades));
  ActividadesComboBox = new QComboBox(this);
  ActividadesComboBox->setObjectName(QStringLiteral("ActividadesComboBox"));
  // The blank entry takes index 0 and means that no activity is chosen; the first activity is
  // therefore at index 1.
  ActividadesComboBox->addItem(QString());
  Tarifas->forEachRow([this] {
    ActividadesComboBox->addItem(Tarifas->field(QStringLiteral("DESCRIPCIO"))->asString().trimmed());
    return true;
  });

  Detalle = new QWidget(this);
  auto* f = new QFormLayout(Detalle);
  ProfesorLabel = new QLabel(Detalle);
  ProfesorLabel->setObjectName(QStringLiteral("ProfesorLabel"));
  f->addRow(QStringLiteral("Profesor"), ProfesorLabel);
  Fechas = new QWidget(Detalle);
  auto* hf = new QHBoxLayout(Fechas);
  hf->setContentsMargins(0, 0, 0, 0);
  for (const char* campo : {"DESDE", "HASTA"}) {
    auto* e = new ui::DbEdit(Fechas);
    e->setObjectName(QLatin1String(campo) + QStringLiteral("Edit"));
    e->setField(Tarifas, QLatin1String(campo));
    e->setReadOnly(true);
    // The label is made from the field name: "DESDE" gives "D" plus "esde", that is "Desde".
    hf->addWidget(new QLabel(QString::fromLatin1(campo).left(1) + QString::fromLatin1(campo).mid(1).toLower(), Fechas));
    hf->addWidget(e);
  }
  f->addRow(Fechas);
  const std::pair<const char*, const char*> textos[] = {
      {"OBSERVACIO", "Observaciones"}, {"VALORACIO", "Valoración"}, {"INCIDENCIA", "Incidencias"}};
  for (const auto& [campo, etiqueta] : textos) {
    auto* e = new ui::DbEdit(Detalle);
    // ActividadesComboBoxChange looks up "OBSERVACIOEdit" by this name to set the focus, so the
    // field name and the suffix must stay as they are.
    e->setObjectName(QLatin1String(campo) + QStringLiteral("Edit"));
    e->setField(Tarifas, QLatin1String(campo));
    f->addRow(core::u(etiqueta), e);
  }
  auto* guardar = Boton(this, "BotonGuardar", "&Guardar");
  auto* imprimir = Boton(this, "BotonImprimir", "&Imprimir");
  auto* salir = Boton(this, "BotonCerrar", "&Salir");
  ui::setWritesData(guardar);
  connect(guardar, &QPushButton::clicked, this, [this] { ui::guarded(this, [this] { BotonGuardarClick(); }); });
  connect(imprimir, &QPushButton::clicked, this, [this] { ui::guarded(this, [this] { BotonImprimirClick(); }); });
  connect(salir, &QPushButton::clicked, this, [this] {
    // What was not saved with "Guardar" is dropped.
    if (Tarifas->isEditing()) Tarifas->cancel();
    reject();
  });
  auto* botones = new QHBoxLayout;
  botones->addStretch();
  for (auto* b : {guardar, imprimir, salir}) botones->addWidget(b);
  auto* todo = new QVBoxLayout(this);
  auto* arriba = new QHBoxLayout;
  arriba->addWidget(new QLabel(QStringLiteral("Actividad"), this));
  arriba->addWidget(ActividadesComboBox, 1);
  todo->addLayout(arriba);
  todo->addWidget(Detalle);
  todo->addLayout(botones);
  // Marks the buttons that make sense only with an activity chosen. ActividadesComboBoxChange
  // finds them by this property; the exit button lacks it and stays visible.
  guardar->setProperty("detalle", true);
  imprimir->setProperty("detalle", true);
  connect(ActividadesComboBox, &QComboBox::currentIndexChanged, this,
          [this] { ui::guarded(this, [this] { ActividadesComboBoxChange(); }); });
  const int i = ActividadesComboBox->findText(descripcion.trimmed());
  // An empty or unknown description falls back to the blank entry at index 0.
  ActividadesComboBox->setCurrentIndex(descripcion.trimmed().isEmpty() || i < 0 ? 0 : i);
  // The combo already stands at 0 after filling, so setting 0 again emits no signal. Without this
  // call the empty detail area would stay visible.
  ActividadesComboBoxChange();
}

void TActividadesValoracionForm::ActividadesComboBoxChange() {
  const QString elegida = ActividadesComboBox->currentText();
  // A blank choice skips the search. When locate succeeds, Tarifas stands on the chosen activity,
  // and both the linked editors and the reads below depend on that position.
  const bool hay = !elegida.isEmpty() &&
                   Tarifas->locate(QStringLiteral("DESCRIPCIO"), elegida);
  Detalle->setVisible(hay);
  for (auto* b : findChildren<QPushButton*>())
    if (b->property("detalle").toBool()) b->setVisible(hay);
  // Without a match the current row is not the chosen activity, so its fields must not be read.
  if (!hay) return;
  Fechas->setVisible(Tarifas->field(QStringLiteral("PLECTIVO"))->asBoolean());
  // The name starts out as the code and is replaced only when PROFESOR has that key. An empty code
  // skips the lookup, and an error other than a missing table is thrown on.
  const QString clave = Tarifas->field(QStringLiteral("PROF"))->asString().trimmed();
  QString nombre = clave;
  // A school without the staff's table shows the teacher's code.
  if (!clave.isEmpty()) {
    try {
      auto profesores = data::openTable(Principal.Bases, data::kTavDatos,
                                        QStringLiteral("PROFESOR"), QStringLiteral("CLAVE"));
      if (profesores->findKey(clave)) nombre = data::text(*profesores, "NOMBRE").trimmed();
    } catch (const dbf::DbfError& e) {
      if (e.kind() != dbf::ErrorKind::NotFound) throw;
    }
  }
  ProfesorLabel->setText(nombre);
  if (auto* e = findChild<ui::DbEdit*>(QStringLiteral("OBSERVACIOEdit"))) e->setFocus();
}

// Each editor hands its text to the dataset first; only then can isEditing() tell whether there is
// something to post.
void TActividadesValoracionForm::BotonGuardarClick() {
  for (auto* e : findChildren<ui::DbEdit*>()) e->commit();
  if (Tarifas->isEditing()) Tarifas->post();
}

void TActividadesValoracionForm::BotonImprimirClick() {
  // The report is launched by name alone, with no field values, so the texts on screen must be in
  // the table beforehand. If saving throws, nothing is launched.
  BotonGuardarClick();
  Principal.Servicios().LanzarInforme(QStringLiteral("InfAcVal.TLA"));
}

// ---- activities of a period ----

TActividadesProgramadasForm::TActividadesProgramadasForm(common::ContextoPrincipal& principal,
                                                         QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("ActividadesProgramadasForm"));
  setWindowTitle(QStringLiteral("Actividades Programadas"));
  Tarifas = AbreTarifas(Principal, this, QStringLiteral("DESDE"));
  Tarifas->setReadOnly(true);
  Periodo = new QComboBox(this);
  Periodo->setObjectName(QStringLiteral("Periodo"));
  // The order matters: Lectivo() takes index 0 to be the school period.
  Periodo->addItems({QStringLiteral("Lectivo"), QStringLiteral("No Lectivo")});
  // Without a valid start date the range begins on 1 September of Ano: 2023 would give 01/09/2023.
  const QDate inicio = Principal.DiaInicio.isValid() ? Principal.DiaInicio : QDate(Principal.Ano, 9, 1);
  Desde = new QDateEdit(inicio, this);
  Desde->setObjectName(QStringLiteral("Desde"));
  Hasta = new QDateEdit(QDate::currentDate(), this);
  Hasta->setObjectName(QStringLiteral("Hasta"));
  for (QDateEdit* d : {Desde, Hasta}) {
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    connect(d, &QDateEdit::dateChanged, this, [this] { ui::guarded(this, [this] { Selecciona(); }); });
  }
  // Connected only after the items and both dates exist, because Selecciona reads all of them.
  // Nothing has triggered it by the end of the constructor, hence the explicit call there.
  connect(Periodo, &QComboBox::currentIndexChanged, this, [this] { ui::guarded(this, [this] { Selecciona(); }); });
  Rejilla = new ui::DbGrid(this);
  Rejilla->setDataset(Tarifas);
  Rejilla->setColumns({Columna("DESCRIPCIO", 30, QStringLiteral("Actividad")),
                       Columna("PLECTIVO", 5, QStringLiteral("P.Lect.")),
                       Columna("DESDE", 10, QStringLiteral("Desde")), Columna("HASTA", 10, QStringLiteral("Hasta")),
                       Columna("PROF", 5, QStringLiteral("Prof.")),
                       Columna("OBSERVACIO", 30, QStringLiteral("Observaciones"))});
  auto* imprimir = Boton(this, "BotonImprimir", "Imprimir");
  connect(imprimir, &QPushButton::clicked, this, [this] { ui::guarded(this, [this] { BotonImprimirClick(); }); });
  auto* cerrar = Boton(this, "BotonCerrar", "&Salir");
  connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
  auto* arriba = new QHBoxLayout;
  arriba->addWidget(new QLabel(QStringLiteral("En periodo"), this));
  arriba->addWidget(Periodo);
  arriba->addWidget(new QLabel(QStringLiteral("Desde"), this));
  arriba->addWidget(Desde);
  arriba->addWidget(new QLabel(QStringLiteral("Hasta"), this));
  arriba->addWidget(Hasta);
  arriba->addStretch();
  auto* abajo = new QHBoxLayout;
  abajo->addStretch();
  abajo->addWidget(imprimir);
  abajo->addWidget(cerrar);
  auto* todo = new QVBoxLayout(this);
  todo->addLayout(arriba);
  todo->addWidget(Rejilla, 1);
  todo->addLayout(abajo);
  resize(820, 480);
  Selecciona();
}

bool TActividadesProgramadasForm::Lectivo() const { return Periodo->currentIndex() == 0; }

// The date boxes are hidden outside the school period, but they keep their values and are still
// passed to the condition. The range is passed as entered, with no check here that it starts
// before it ends.
void TActividadesProgramadasForm::Selecciona() {
  Desde->setVisible(Lectivo());
  Hasta->setVisible(Lectivo());
  Tarifas->setFilter(CondicionProgramadas(Lectivo(), Desde->date(), Hasta->date()));
}

void TActividadesProgramadasForm::BotonImprimirClick() {
  // Gets the same period and dates as the grid's filter, so a change to the arguments of one must
  // be made in the other. It runs before the launch, so if it throws, no report is started.
  PreparaActividadesProgramadas(Principal.PathDatos, Principal.PathTerminal, Lectivo(), Desde->date(),
                                Hasta->date());
  Principal.Servicios().LanzarInforme(Lectivo() ? QStringLiteral("InfAcPrL.TLA")
                                                : QStringLiteral("InfAcPrN.TLA"));
}

}  // namespace tav::services
