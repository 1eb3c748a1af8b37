/*
 * Edits the page set-up and the columns of a user-defined listing in one dialog, over two linked
 * tables: cabecera_ stands on the listing's row and columnas_ follows it. Widgets bound to a field
 * write to cabecera_ themselves; the paper and font lists are filled by LeerCabecera and written
 * back by hand, with leyendo_ raised while they are being filled. Previewing and printing post
 * both tables first. A listing made here is in the tables from the start, and claveNueva_
 * remembers it until done() has asked whether it stays.
 */
#include "EditorListado.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include "DefinicionesListado.h"
#include "FiltroListado.h"
#include "InformeListado.h"
#include "PapelesListado.h"
#include "common/ContextoPrincipal.h"
#include "data/Rows.h"
#include "ui/DbChoice.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/MessageBox.h"

namespace tav::designer {

namespace {
const QString kClave = QStringLiteral("CLAVE");
}

// The context and the listing class are kept as references, so both must outlive the dialog.
EditorListado::EditorListado(const common::ContextoPrincipal& principal, const ClaseListado& clase,
                             const QStringList& titulos, QWidget* parent)
    : QDialog(parent), principal_(principal), clase_(clase) {
  setWindowTitle(QStringLiteral("Configurador de listados"));
  cabecera_ = data::TableDataset::openOn(&principal.Bases, this, QStringLiteral("TavDatos"),
                                         clase.TablaCabecera, kClave);
  columnas_ = data::TableDataset::openOn(&principal.Bases, this, QStringLiteral("TavDatos"),
                                         clase.TablaColumnas, kClave);
  // Ties the grid to the header row: only the columns whose CLAVE equals that of the current
  // listing are seen, and they change as the header moves.
  columnas_->setMaster(cabecera_, {kClave}, {kClave});

  // Makes a box bound to one field of cabecera_. Its parent is the dialog at first; the layouts
  // below may move it into a group box, where the recursive findChildren of GuardarCabecera and
  // done still reaches it.
  auto edit = [&](const char* nombre, const char* campo) {
    auto* e = new ui::DbEdit(this);
    e->setObjectName(QLatin1String(nombre));
    e->setField(cabecera_, QLatin1String(campo));
    return e;
  };
  EditTITULO = edit("EditTITULO", "TITULO");
  MSup = edit("MSup", "MARGSUP");
  MInf = edit("MInf", "MARGINF");
  MIzq = edit("MIzq", "MARGIZQ");
  MDer = edit("MDer", "MARGDER");
  FontSize = edit("FontSize", "SIZEFUENTE");
  AltoPag = edit("AltoPag", "ALTOPAG");
  AnchoPag = edit("AnchoPag", "ANCHOPAG");
  AltoLin = edit("AltoLin", "ALTOLINEA");
  NumCol = edit("NumCol", "NCOLUM");
  BordesRG = new ui::DbRadioGroup(QStringLiteral("Bordes"), this);
  BordesRG->setObjectName(QStringLiteral("BordesRG"));
  // The second text of each pair is what BORDES holds, so captions may be reworded but the numbers
  // must keep their meaning for the listings already stored.
  BordesRG->setItems({{"Ninguno", "1"}, {"Subrayado", "2"}, {"Recuadro", "3"}});
  BordesRG->setField(cabecera_, QStringLiteral("BORDES"));
  OrientaRG = new ui::DbRadioGroup(QStringLiteral("Orientación"), this);
  OrientaRG->setObjectName(QStringLiteral("OrientaRG"));
  OrientaRG->setItems({{"Vertical", "1"}, {"Horizontal", "2"}});
  OrientaRG->setField(cabecera_, QStringLiteral("ORIENTACIO"));
  FontName = new QComboBox(this);
  FontName->setObjectName(QStringLiteral("FontName"));
  QStringList fuentes = QFontDatabase::families();
  // New listings are created with Arial. setCurrentText on a list that can't be typed in selects
  // only an entry that exists, so the name is added when the system has no such font.
  if (!fuentes.contains(QStringLiteral("Arial"))) fuentes << QStringLiteral("Arial");
  fuentes.sort(Qt::CaseInsensitive);
  FontName->addItems(fuentes);
  PaperSize = new QComboBox(this);
  PaperSize->setObjectName(QStringLiteral("PaperSize"));
  // The position in this list is itself the stored value (SIZEPAG) and the index given to Papel(),
  // so NombresPapeles and Papel must keep the same order.
  PaperSize->addItems(NombresPapeles());

  // Two decimals, as the sizes of the paper list are given.
  AltoPag->setDecimals(2);
  AnchoPag->setDecimals(2);
  // Room for a title that says what the listing is.
  EditTITULO->setMinimumWidth(EditTITULO->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24);

  auto* margenes = new QGroupBox(QStringLiteral("Márgenes"), this);
  auto* fm = new QFormLayout(margenes);
  fm->addRow(QStringLiteral("Sup"), MSup);
  fm->addRow(QStringLiteral("Inf"), MInf);
  fm->addRow(QStringLiteral("Izq"), MIzq);
  fm->addRow(QStringLiteral("Der"), MDer);
  auto* fuente = new QGroupBox(QStringLiteral("Fuente"), this);
  auto* ff = new QFormLayout(fuente);
  ff->addRow(FontName);
  ff->addRow(QStringLiteral("Tamaño"), FontSize);
  auto* hoja = new QGroupBox(QStringLiteral("Hoja"), this);
  auto* fh = new QFormLayout(hoja);
  fh->addRow(PaperSize);
  fh->addRow(QStringLiteral("Alto"), AltoPag);
  fh->addRow(QStringLiteral("Ancho"), AnchoPag);
  auto* otros = new QFormLayout;
  otros->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  otros->addRow(QStringLiteral("Título"), EditTITULO);
  otros->addRow(QStringLiteral("Alto de línea"), AltoLin);
  otros->addRow(QStringLiteral("Número de columnas"), NumCol);

  DBNavigator = new ui::DbNavigator(this);
  DBNavigator->setObjectName(QStringLiteral("DBNavigator"));
  DBNavigator->setButtons(ui::NavButton::First | ui::NavButton::Prior | ui::NavButton::Next |
                          ui::NavButton::Last);
  DBNavigator->setDataset(cabecera_);

  Rejilla = new ui::DbGrid(this);
  Rejilla->setObjectName(QStringLiteral("DBGrid1"));
  Rejilla->setDataset(columnas_);
  // Only the titles differ between the editors. value() gives an empty title instead of failing
  // when the caller passes fewer than five.
  Rejilla->setColumns({{.field = "CAMPO", .title = titulos.value(0), .width = 33},
                       {.field = "XPOS", .title = titulos.value(1)},
                       {.field = "YPOS", .title = titulos.value(2)},
                       {.field = "LONG", .title = titulos.value(3)},
                       {.field = "FILTRO", .title = titulos.value(4), .width = 48}});
  Rejilla->setToolTip(FiltroListado::Ayuda());
  // The help on filters beside the columns, read whole by scrolling: it never takes the rows'
  // room nor is cut.
  auto* ayuda = new QLabel(FiltroListado::Ayuda());
  ayuda->setObjectName(QStringLiteral("AyudaFiltros"));
  ayuda->setWordWrap(true);
  ayuda->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  ayuda->setContentsMargins(6, 6, 6, 6);
  auto* marcoAyuda = new QScrollArea(this);
  marcoAyuda->setObjectName(QStringLiteral("MarcoAyudaFiltros"));
  marcoAyuda->setWidget(ayuda);
  // The label takes the width of the scroll area, so its text wraps there and only vertical
  // scrolling is needed.
  marcoAyuda->setWidgetResizable(true);
  marcoAyuda->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  marcoAyuda->setMinimumWidth(260);
  marcoAyuda->setMaximumWidth(380);

  BImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
  BImprimir->setObjectName(QStringLiteral("BImprimir"));
  BImprimir->setDefault(true);
  BVer = new QPushButton(QStringLiteral("Vista &Previa"), this);
  BVer->setObjectName(QStringLiteral("BVer"));
  BitBtn1 = new QPushButton(QStringLiteral("&Salir"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));

  auto* arriba = new QHBoxLayout;
  arriba->addLayout(otros, 1);
  for (QWidget* w : std::initializer_list<QWidget*>{margenes, BordesRG, fuente, hoja, OrientaRG})
    arriba->addWidget(w, 0, Qt::AlignTop);
  auto* medio = new QHBoxLayout;
  medio->addWidget(Rejilla, 1);
  medio->addWidget(marcoAyuda);
  auto* botones = new QHBoxLayout;
  botones->addWidget(DBNavigator);
  botones->addStretch();
  botones->addWidget(BImprimir);
  botones->addWidget(BVer);
  botones->addWidget(BitBtn1);
  auto* caja = new QVBoxLayout(this);
  caja->addLayout(arriba);
  caja->addLayout(medio, 1);
  caja->addLayout(botones);
  // As much of the screen as it can have: the columns are many.
  if (const QScreen* pantalla = screen()) {
    // Multiplied before dividing, as these are integers: 1920 x 1080 gives 1728 x 972, while 9 /
    // 10 on its own would be 0.
    const QRect area = pantalla->availableGeometry();
    resize(area.width() * 9 / 10, area.height() * 9 / 10);
  }

  // activated comes from a choice of the user, not from setCurrentIndex, so showing another
  // listing does not overwrite its paper size.
  connect(PaperSize, &QComboBox::activated, this, [this](int i) { PaperSizeChange(i); });
  connect(FontName, &QComboBox::activated, this, [this](int) {
    if (leyendo_ || !cabecera_->isActive() || cabecera_->isEmpty()) return;
    // The list is not bound to the table, so the row is put into editing by hand. That state is
    // also what makes done() ask about the change.
    cabecera_->edit();
    cabecera_->field(QStringLiteral("FUENTE"))->setValue(FontName->currentText());
  });
  // Moving to another listing stores the one left; the lists follow the row shown.
  connect(cabecera_, &data::TableDataset::scrolled, this, [this] { LeerCabecera(); });
  connect(BImprimir, &QPushButton::clicked, this, [this] { Ejecutar(InformeListado::Imprimir); });
  connect(BVer, &QPushButton::clicked, this, [this] { Ejecutar(InformeListado::VistaPrevia); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  // Fills the two lists for the row the tables opened on; later moves arrive through the scrolled
  // signal.
  LeerCabecera();
}

// Shows the paper and font of the current row in the lists that are not bound to a field. With no
// listing at all they stay as they were.
void EditorListado::LeerCabecera() {
  if (cabecera_->isEmpty()) return;
  leyendo_ = true;
  PaperSize->setCurrentIndex(cabecera_->field(QStringLiteral("SIZEPAG"))->asInteger());
  FontName->setCurrentText(data::text(*cabecera_, QStringLiteral("FUENTE")));
  leyendo_ = false;
}

// Choosing a paper copies its height and width into the row along with its index. The sizes remain
// ordinary fields, so they can then be changed by hand in AltoPag and AnchoPag.
void EditorListado::PaperSizeChange(int indice) {
  if (leyendo_ || cabecera_->isEmpty()) return;
  const PapelListado& p = Papel(indice);
  cabecera_->edit();
  cabecera_->field(QStringLiteral("SIZEPAG"))->setValue(indice);
  cabecera_->field(QStringLiteral("ALTOPAG"))->setValue(p.Alto);
  cabecera_->field(QStringLiteral("ANCHOPAG"))->setValue(p.Ancho);
}

// A key that is not found leads to NuevoListado, which fills the lists itself, hence the early
// return.
void EditorListado::Abrir(int clave) {
  if (!cabecera_->locate(kClave, clave)) {
    NuevoListado();
    return;
  }
  LeerCabecera();
}

// exec() returns only once done() lets the window close, so answering Cancel there keeps the
// caller waiting.
void EditorListado::EditarListado(int clave) {
  Abrir(clave);
  exec();
}

void EditorListado::NuevoListado() {
  const auto clave = NuevaClave(principal_, clase_);
  if (!clave) {
    ui::warning(this, QStringLiteral("No caben más listados: están usadas las 10.000 claves."));
    return;
  }
  // CrearListado writes to the tables by itself, not through the two datasets open here. They are
  // refreshed below before locate, so that the new row can be found and its columns shown.
  CrearListado(principal_, clase_, *clave);
  claveNueva_ = *clave;
  cabecera_->refresh();
  columnas_->refresh();
  cabecera_->locate(kClave, *clave);
  LeerCabecera();
}

// Keys run from 0 to 9999, so 0 is a real listing and only a negative number can mean that there
// is none.
int EditorListado::ClaveActual() const {
  if (cabecera_->isEmpty()) return -1;
  return cabecera_->field(kClave)->asInteger();
}

// Posts the columns first and the header after them. If the columns are refused, the header is not
// tried and stays in editing, so the user can correct the value and repeat.
bool EditorListado::GuardarCabecera() {
  // A value still in its box is written first.
  for (ui::DbEdit* e : findChildren<ui::DbEdit*>()) e->commit();
  try {
    if (columnas_->isEditing()) columnas_->post();
    if (cabecera_->isEditing()) cabecera_->post();
  } catch (const std::exception& e) {
    ui::error(this, QString::fromUtf8(e.what()));
    return false;
  }
  return true;
}

// EjecutarListado receives the key and not these datasets, so changes must be posted before it is
// called; if they are refused nothing is run.
void EditorListado::Ejecutar(int accion) {
  if (!GuardarCabecera() || ClaveActual() < 0) return;
  EjecutarListado(principal_, clase_, ClaveActual(), accion, this);
}

// QDialog sends Esc and the close box through reject() to done(), so this one override sees each
// way out.
void EditorListado::done(int r) {
  // However the window is left (Salir, Esc, the close box), nothing is kept or lost without the
  // user saying so: a new listing, or changes not stored yet, are asked about.
  for (ui::DbEdit* e : findChildren<ui::DbEdit*>()) e->commit();
  const bool cambios = cabecera_->isEditing() || columnas_->isEditing();
  // A new listing is asked about even when nothing is being edited: previewing it, for example,
  // posts its rows but does not mean that the user wants to keep it.
  if (cambios || claveNueva_ >= 0) {
    const QString titulo = data::text(*cabecera_, QStringLiteral("TITULO")).trimmed();
    const QString pregunta =
        claveNueva_ >= 0 ? QStringLiteral("¿Guardar el listado nuevo «%1»?").arg(titulo)
                         : QStringLiteral("¿Guardar los cambios del listado «%1»?").arg(titulo);
    const ui::Button respuesta = ui::messageBox(
        this, pregunta, QStringLiteral("Configurador de listados"), ui::Icon::Question,
        ui::Button::Yes | ui::Button::No | ui::Button::Cancel, ui::Button::Yes);
    // Returning without QDialog::done keeps the window open with the edits as they are. A save
    // that is refused does the same, after GuardarCabecera has shown the reason.
    if (respuesta == ui::Button::Cancel) return;
    if (respuesta == ui::Button::Yes && !GuardarCabecera()) return;
    if (respuesta == ui::Button::No) {
      // Pending edits are dropped before BorrarListado removes the rows they belong to. For a
      // listing that existed before, cancelling is all that No does: what was already posted by
      // moving, previewing or printing remains.
      if (columnas_->isEditing()) columnas_->cancel();
      if (cabecera_->isEditing()) cabecera_->cancel();
      if (claveNueva_ >= 0) BorrarListado(principal_, clase_, claveNueva_);
    }
    // The question is settled, so a later close of the same window does not ask again or delete a
    // listing that was kept.
    claveNueva_ = -1;
  }
  QDialog::done(r);
}

}  // namespace tav::designer
