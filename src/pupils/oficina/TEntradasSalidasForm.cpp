/*
 * Runs the register dialog with one set of code for its two pages, whose differences are kept as
 * data in kHojas. The constructor prepares the folder, opens a table per page with abreTabla,
 * binds the editors through CreaPagina and fills the boxes last. The lower buttons and the search
 * act on the table TablaActual picks from the visible tab, while each navigator stays tied to its
 * own table. The order is fixed: folder before tables, tables before pages, pages before
 * ActualizaCombos, which uses all six boxes.
 */
#include "pupils/oficina/TEntradasSalidasForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Ayuda.h"
#include "common/CamposPagina.h"
#include "common/ContextoPrincipal.h"
#include "common/NumeroAlPostear.h"
#include "core/Text.h"
#include "data/TableDataset.h"
#include "pupils/oficina/Registro.h"
#include "ui/DbEditCombo.h"
#include "ui/DbLink.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/LocateDialog.h"

namespace tav::pupils {

namespace {

// campo is the column the box edits and also ends its object name, as in "CajaPROCEDEN"; etiqueta
// serves both as the field's display label and as the caption beside the box.
struct Caja {
  const char* campo;
  const char* etiqueta;
  const char* hint;  // of the speed button that opens the lists
};

// What tells the two pages apart.
struct Hoja {
  // A reference, so the row keeps no copy of the name: the object it is bound to must live as long
  // as kHojas.
  const QString& tabla;
  const char* titulo;
  const char* objeto;
  const char* nombre;         // "Entradas" / "Salidas", as the search calls them
  const char* etiquetaFecha;  // FECHA's caption
  // Tested both in abreTabla and in CreaPagina before FECH_DOC is touched; a page whose table has
  // no such column must keep it false.
  bool fechaDocumento;        // whether the page has FECH_DOC
  // The position in this array is what ties a box to its list in kListas, so the two must keep the
  // same order.
  Caja cajas[3];              // fed by the lists Lugares, Personas, Unidades
};

// The row number is also the tab number: 0 for entries, 1 for exits. CreaPagina, TablaActual and
// the search title rely on this.
const Hoja kHojas[2] = {
    {kEntradas,
     "Entrada",
     "HojaEntradas",
     "Entradas",
     "Fecha de entrada",
     true,
     {{"PROCEDEN", "Procedencia", "Crear/Editar Procedencias"},
      {"REMITENTE", "Remitente", "Crear/Editar Remitentes"},
      {"UNIDAD", "Unidad/Sección", "Crear/Editar Unidades/Secciones"}}},
    {kSalidas,
     "Salida",
     "HojaSalidas",
     "Salidas",
     "Fecha de salida",
     false,
     {{"DESTINO", "Destino", "Crear/Editar Destinos"},
      {"DESTINATAR", "Destinatario", "Crear/Editar Destinatarios"},
      {"UNIDAD", "Unidad/Sección", "Crear/Editar Unidades/Secciones"}}},
};

// Entry i feeds box i of both pages, so Procedencia and Destino share Lugares, and Remitente and
// Destinatario share Personas.
const ListaRegistro kListas[3] = {ListaRegistro::Lugares, ListaRegistro::Personas,
                                  ListaRegistro::Unidades};

// A fixed list, given once in CreaPagina and left alone by ActualizaCombos. The texts are in
// capitals because the box turns what is typed into upper case.
const QStringList kClases = {QStringLiteral("CARTA"), QStringLiteral("FAX"),
                             QStringLiteral("E-MAIL")};

using tav::core::u;

// The page's table: captions, required fields, the number proposed when a document starts and
// given for good when it is saved.
data::TableDataset* abreTabla(common::ContextoPrincipal& p, QObject* form, const Hoja& h) {
  data::TableDataset* t =
      data::TableDataset::openOn(&p.Bases, form, p.PathRegistro, h.tabla, QStringLiteral("NUMERO"));
  t->field(QStringLiteral("NUMERO"))->setDisplayLabel(QStringLiteral("Número"));
  t->field(QStringLiteral("FECHA"))->setDisplayLabel(u(h.etiquetaFecha));
  // FECHA here and CONTENIDO below are the fields made required; the three boxes and CLASE are
  // left optional.
  t->field(QStringLiteral("FECHA"))->setRequired(true);
  if (h.fechaDocumento)
    t->field(QStringLiteral("FECH_DOC"))->setDisplayLabel(QStringLiteral("Fecha documento"));
  for (const Caja& c : h.cajas) t->field(u(c.campo))->setDisplayLabel(u(c.etiqueta));
  t->field(QStringLiteral("CLASE"))->setDisplayLabel(QStringLiteral("Tipo documento"));
  t->field(QStringLiteral("CONTENIDO"))->setDisplayLabel(QStringLiteral("Contenido"));
  t->field(QStringLiteral("CONTENIDO"))->setRequired(true);
  // The number set here is only a proposal. If the highest is 41, two workstations starting a
  // document both see 42; the first to save keeps it and the second gets 43 through
  // NumeraAlPostear.
  t->onNewRecord = [](data::TableDataset& ds) {
    ds.field(QStringLiteral("NUMERO"))
        ->setValue(common::NumeroSiguiente(ds.tablePath(), QStringLiteral("NUMERO")));
  };
  // Set on each table separately, so entries and exits are numbered in independent series.
  common::NumeraAlPostear(*t, QStringLiteral("NUMERO"));
  return t;
}

}  // namespace

TEntradasSalidasForm::TEntradasSalidasForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("EntradasSalidasForm"));
  setWindowTitle(QStringLiteral("Registro de Entradas y Salidas"));
  // Must come before abreTabla, since the register tables may not exist yet in a new folder.
  PreparaRegistro(Principal.PathRegistro);
  wwEntradasTable = abreTabla(Principal, this, kHojas[0]);
  wwEntradasTable->setObjectName(QStringLiteral("wwEntradasTable"));
  wwSalidasTable = abreTabla(Principal, this, kHojas[1]);
  wwSalidasTable->setObjectName(QStringLiteral("wwSalidasTable"));

  // Both navigators exist all the time, each on its own table. Changing the page only swaps their
  // visibility; it neither saves nor cancels an edit pending on the other table.
  wwEntradasDBNavigator = new ui::DbNavigator(this);
  wwEntradasDBNavigator->setObjectName(QStringLiteral("wwEntradasDBNavigator"));
  wwSalidasDBNavigator = new ui::DbNavigator(this);
  wwSalidasDBNavigator->setObjectName(QStringLiteral("wwSalidasDBNavigator"));
  const ui::NavButtons todos = ui::NavButton::First | ui::NavButton::BackPage |
                               ui::NavButton::Prior | ui::NavButton::Next |
                               ui::NavButton::ForwardPage | ui::NavButton::Last |
                               ui::NavButton::Insert | ui::NavButton::Delete |
                               ui::NavButton::Post | ui::NavButton::Cancel |
                               ui::NavButton::Refresh | ui::NavButton::Filter;
  wwEntradasDBNavigator->setButtons(todos);
  wwEntradasDBNavigator->setDataset(wwEntradasTable);
  wwSalidasDBNavigator->setButtons(todos);
  wwSalidasDBNavigator->setDataset(wwSalidasTable);

  SpeedButton1 = ui::speedButton(this, QStyle::SP_FileDialogContentsView,
                                 QStringLiteral("Buscar Entradas/Salidass"),
                                 QStringLiteral("SpeedButton1"));
  ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this,
                     &TEntradasSalidasForm::SpeedButton1Click);
  C = ui::speedButton(this, QStyle::SP_DialogCloseButton,
                      QStringLiteral("Volver al Menú Principal"), QStringLiteral("C"));
  connect(C, &QToolButton::clicked, this, &QDialog::reject);

  // Needed before CreaPagina, which adds its own tab here; the order of the two calls below gives
  // the tabs the numbers 0 and 1.
  Paginas = new QTabWidget(this);
  Paginas->setObjectName(QStringLiteral("Paginas"));
  HojaEntradas = CreaPagina(0);
  HojaSalidas = CreaPagina(1);
  // Connected after both tabs are in, because adding the first one already emits currentChanged.
  // The constructor calls PaginasPageChange itself at the end.
  connect(Paginas, &QTabWidget::currentChanged, this, [this] { PaginasPageChange(); });

  auto boton = [this](const QString& texto, const char* objeto) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(QString::fromLatin1(objeto));
    // In a QDialog push buttons are auto-default, so without this Enter in an editor could press
    // one of them, such as "Nueva".
    b->setAutoDefault(false);
    return b;
  };
  BitBtn4 = boton(QStringLiteral("Nueva"), "BitBtn4");
  BitBtn1 = boton(QStringLiteral("Guardar"), "BitBtn1");
  BitBtn2 = boton(QStringLiteral("Cancelar"), "BitBtn2");
  BotonEntradas = boton(QStringLiteral("Libro Entradas"), "BotonEntradas");
  BotonSalidas = boton(QStringLiteral("Libro Salidas"), "BotonSalidas");
  BotonCerrar = boton(QStringLiteral("Cerrar"), "BotonCerrar");
  BotonAyuda = boton(QStringLiteral("Ayuda"), "BotonAyuda");
  // Only the buttons that change the page's table are marked; the books, closing and help stay
  // out.
  for (QPushButton* b : {BitBtn4, BitBtn1, BitBtn2}) ui::setWritesData(b);
  ui::connectGuarded(BitBtn4, &QPushButton::clicked, this, &TEntradasSalidasForm::BitBtn4Click);
  ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TEntradasSalidasForm::BitBtn1Click);
  ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &TEntradasSalidasForm::BitBtn2Click);
  ui::connectGuarded(BotonEntradas, &QPushButton::clicked, this,
                     &TEntradasSalidasForm::BotonEntradasClick);
  ui::connectGuarded(BotonSalidas, &QPushButton::clicked, this,
                     &TEntradasSalidasForm::BotonSalidasClick);
  connect(BotonCerrar, &QPushButton::clicked, this, &QDialog::reject);
  // Shared by the button and the platform's help key, so both open the same topic.
  auto ayuda = [this] { common::MostrarAyuda(this, Principal, 70100); };
  ui::connectGuarded(BotonAyuda, &QPushButton::clicked, this, ayuda);
  connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, ayuda);

  auto* barra = new QHBoxLayout;
  barra->addWidget(wwEntradasDBNavigator);
  barra->addWidget(wwSalidasDBNavigator);
  barra->addStretch();
  barra->addWidget(SpeedButton1);
  barra->addWidget(C);
  auto* abajo = new QHBoxLayout;
  for (QPushButton* b : {BitBtn4, BitBtn1, BitBtn2}) abajo->addWidget(b);
  abajo->addStretch();
  for (QPushButton* b : {BotonEntradas, BotonSalidas, BotonCerrar, BotonAyuda}) abajo->addWidget(b);
  auto* cuerpo = new QVBoxLayout(this);
  cuerpo->addLayout(barra);
  cuerpo->addWidget(Paginas, 1);
  cuerpo->addLayout(abajo);

  ActualizaCombos();
  wwEntradasTable->last();
  wwSalidasTable->last();
  Paginas->setCurrentIndex(0);
  // Called by hand because setCurrentIndex(0) emits nothing when tab 0 is already current, and the
  // exits navigator would stay visible.
  PaginasPageChange();
}

// Builds one page from row pagina of kHojas, stores its boxes and buttons in the members and adds
// it as a tab. Only 0 and 1 are valid, as kHojas has two rows.
QWidget* TEntradasSalidasForm::CreaPagina(int pagina) {
  const Hoja& h = kHojas[pagina];
  data::TableDataset* tabla = pagina == 0 ? wwEntradasTable : wwSalidasTable;
  std::array<ui::DbEditCombo*, 3>& cajas = pagina == 0 ? CajasEntradas : CajasSalidas;
  // Created without a parent: addTab at the end hands it to the tab widget, and the editors made
  // here go with it as its children.
  auto* hoja = new QWidget;
  hoja->setObjectName(QString::fromLatin1(h.objeto));
  common::CamposPagina c(tabla, hoja);

  auto* g = new QGridLayout(hoja);
  int fila = 0;
  // Puts caption, editor and optional button in columns 0, 1 and 2 of the current row, then moves
  // fila on, so the order of the calls is the order on screen.
  auto linea = [&](const QString& etiqueta, QWidget* w, QWidget* boton = nullptr) {
    g->addWidget(new QLabel(etiqueta, hoja), fila, 0);
    g->addWidget(w, fila, 1);
    if (boton) g->addWidget(boton, fila, 2);
    ++fila;
  };
  auto* cabecera = new QHBoxLayout;
  cabecera->addWidget(c.edit("NUMERO", 8));
  cabecera->addSpacing(16);
  cabecera->addWidget(c.etiqueta(h.etiquetaFecha));
  cabecera->addWidget(c.fecha("FECHA"));
  if (h.fechaDocumento) {
    cabecera->addSpacing(16);
    cabecera->addWidget(c.etiqueta("Fecha documento"));
    cabecera->addWidget(c.fecha("FECH_DOC"));
  }
  cabecera->addStretch();
  g->addWidget(new QLabel(QStringLiteral("Número"), hoja), fila, 0);
  // Spans columns 1 and 2, as this row has no button; fila++ leaves the next row ready for linea.
  g->addLayout(cabecera, fila++, 1, 1, 2);

  // Also used for CLASE, which has no button and does not enter the arrays, so its caller sets the
  // list itself.
  auto caja = [&](const char* campo) {
    auto* cb = new ui::DbEditCombo(hoja);
    cb->setObjectName(QStringLiteral("Caja") + u(campo));
    cb->setUpperCase(true);
    cb->setField(tabla, u(campo));
    return cb;
  };
  for (int i = 0; i < 3; ++i) {
    cajas[size_t(i)] = caja(h.cajas[i].campo);
    // The buttons of both pages share one numbering: 0 to 2 for entries, 3 to 5 for exits. The
    // second box of the exits page gives 1 * 3 + 1, that is "BotonRegAux4".
    auto* b = ui::speedButton(hoja, QStyle::SP_FileDialogNewFolder, u(h.cajas[i].hint),
                              QStringLiteral("BotonRegAux") + QString::number(pagina * 3 + i));
    ui::connectGuarded(b, &QToolButton::clicked, this,
                       &TEntradasSalidasForm::BotonNuevosRegAuxClick);
    BotonesRegAux[size_t(pagina * 3 + i)] = b;
    linea(u(h.cajas[i].etiqueta), cajas[size_t(i)], b);
  }
  ui::DbEditCombo* clase = caja("CLASE");
  clase->setList(kClases);
  clase->setMaximumWidth(clase->fontMetrics().averageCharWidth() * 18 + 40);
  linea(QStringLiteral("Tipo documento"), clase);
  ui::DbEdit* contenido = c.edit("CONTENIDO", 0);
  contenido->setUpperCase(true);
  linea(QStringLiteral("Contenido"), contenido);
  g->setColumnStretch(1, 1);
  // fila is now 6: the heading took row 0, the boxes 1 to 3, CLASE 4 and CONTENIDO 5. This empty
  // row takes the spare height and keeps the others together at the top.
  g->setRowStretch(fila, 1);
  Paginas->addTab(hoja, u(h.titulo));
  return hoja;
}

// An index other than 1, even the -1 of a tab widget without pages, gives the entries table, so
// the result is one of the two tables.
data::TableDataset* TEntradasSalidasForm::TablaActual() const {
  return Paginas->currentIndex() == 1 ? wwSalidasTable : wwEntradasTable;
}

void TEntradasSalidasForm::PaginasPageChange() {
  const bool salidas = Paginas->currentIndex() == 1;
  wwEntradasDBNavigator->setVisible(!salidas);
  wwSalidasDBNavigator->setVisible(salidas);
}

void TEntradasSalidasForm::SpeedButton1Click() {
  auto* dialogo = new ui::LocateDialog(TablaActual(), this);
  dialogo->setWindowTitle(QStringLiteral("Buscar ") +
                          u(kHojas[Paginas->currentIndex() == 1 ? 1 : 0].nombre));
  // Starts with an empty text on CONTENIDO; the last argument asks for a match anywhere in the
  // field, so a word in the middle of the contents is found.
  dialogo->setSearch(QStringLiteral("CONTENIDO"), QString(), true);
  ui::execAndDelete(dialogo);
}

void TEntradasSalidasForm::BitBtn4Click() {
  data::TableDataset* t = TablaActual();
  // Comes before the state is examined, so that whatever it writes into the record counts in
  // isModified. If it fails, the method ends without posting, cancelling or appending.
  if (!ui::commitEdits(t)) return;
  // An untouched record is cancelled instead of posted, since a post would demand FECHA and
  // CONTENIDO from a document nobody filled in.
  if (t->isEditing()) {
    if (t->isModified())
      t->post();
    else
      t->cancel();
  }
  // Fires onNewRecord, which proposes the number.
  t->append();
}

void TEntradasSalidasForm::BitBtn1Click() {
  data::TableDataset* t = TablaActual();
  if (!ui::commitEdits(t)) return;
  // A record that is only being browsed is put into edit first, so that post has an open edit to
  // close. "Guardar" on an unchanged document therefore still goes through a whole edit and post.
  if (!t->isEditing()) t->edit();
  t->post();
}

// There is no commitEdits here, as the pending values are to be dropped, not written.
void TEntradasSalidasForm::BitBtn2Click() { TablaActual()->cancel(); }

void TEntradasSalidasForm::BotonEntradasClick() {
  Principal.AbrirFormulario(QStringLiteral("TLibroRegistroEntradasForm"), this);
}

void TEntradasSalidasForm::BotonSalidasClick() {
  Principal.AbrirFormulario(QStringLiteral("TLibroRegistroSalidasForm"), this);
}

// Serves all six buttons without asking which was pressed, because the refill covers every box. It
// must follow the form, so that texts added there are offered at once.
void TEntradasSalidasForm::BotonNuevosRegAuxClick() {
  Principal.AbrirFormulario(QStringLiteral("TRegistroDefinicionesForm"), this);
  ActualizaCombos();
}

void TEntradasSalidasForm::ActualizaCombos() {
  for (int i = 0; i < 3; ++i) {
    // Read once per list and given to both pages, so the matching boxes offer the same texts.
    const QStringList lista = ConceptosRegistro(Principal.PathRegistro, kListas[i]);
    CajasEntradas[size_t(i)]->setList(lista);
    CajasSalidas[size_t(i)]->setList(lista);
  }
}

}  // namespace tav::pupils
