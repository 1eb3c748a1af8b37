/*
 * Shows one book of the register in a read-only grid, narrowed by date or by dialog, and prints
 * what is left in view. The grid, the navigator, both dialogs and the printing work on the one
 * dataset Tabla, so its current filter and row are shared by them. The constructor makes sure the
 * tables exist, opens the dataset, wires the controls and then fills in the two dates. Texts,
 * columns, table and template come from the DefinicionLibro, so nothing here asks which book it
 * is.
 */
#include "pupils/oficina/LibroRegistro.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "common/Servicios.h"
#include "data/TableDataset.h"
#include "ui/DbDateEdit.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/FilterDialog.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/LocateDialog.h"

namespace tav::pupils {

using tav::ui::NavButton;

// Libro is held as a reference and read again by the help shortcut, the filter dialog and
// printing, so the definition passed in has to outlive the form; the function statics behind
// LibroEntradas and LibroSalidas do.
TLibroRegistroForm::TLibroRegistroForm(common::ContextoPrincipal& principal,
                                       const DefinicionLibro& libro, QWidget* parent)
    : QDialog(parent), Libro(libro), Principal(principal) {
  setObjectName(libro.objeto);
  setWindowTitle(libro.titulo);
  // Has to come before the opening below, which needs the book's table to be in the folder.
  PreparaRegistro(Principal.PathRegistro);
  Tabla = data::TableDataset::openOn(&Principal.Bases, this, Principal.PathRegistro, libro.tabla,
                                     QStringLiteral("NUMERO"), {.readOnly = true});
  Tabla->setObjectName(QStringLiteral("Tabla"));

  Rejilla = new ui::DbGrid(this);
  Rejilla->setObjectName(QStringLiteral("Rejilla"));
  Rejilla->setDataset(Tabla);
  QList<ui::GridColumn> columnas;
  // A width of 0 passes through unchanged and stands for the field's own width; CONTENIDO asks for
  // 44 characters.
  for (const auto& c : libro.columnas) columnas << ui::GridColumn{.field = c.campo, .title = c.titulo, .width = c.ancho};
  Rejilla->setColumns(columnas);

  Navegador = new ui::DbNavigator(this);
  Navegador->setObjectName(QStringLiteral("Navegador"));
  Navegador->setButtons(NavButton::First | NavButton::BackPage | NavButton::Prior |
                        NavButton::Next | NavButton::ForwardPage | NavButton::Last);
  Navegador->setDataset(Tabla);

  DesdeDate = new ui::DateLineEdit(this);
  DesdeDate->setObjectName(QStringLiteral("DesdeDate"));
  DesdeDate->setToolTip(libro.hintDesde);
  HastaDate = new ui::DateLineEdit(this);
  HastaDate->setObjectName(QStringLiteral("HastaDate"));
  HastaDate->setToolTip(libro.hintHasta);
  // Typing a date and picking one are separate signals, so both are tied to the same handler for
  // each of the two boxes.
  for (ui::DateLineEdit* fecha : {DesdeDate, HastaDate}) {
    fecha->setMaximumWidth(fecha->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 40);
    ui::connectGuarded(fecha, &QLineEdit::editingFinished, this,
                       &TLibroRegistroForm::DesdeDateChange);
    ui::connectGuarded(fecha, &ui::DateLineEdit::datePicked, this,
                       [this] { DesdeDateChange(); });
  }

  SpeedButton2 = ui::speedButton(this, QStyle::SP_FileDialogListView,
                                 QStringLiteral("Filtrar ") + libro.nombre,
                                 QStringLiteral("SpeedButton2"));
  ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this,
                     &TLibroRegistroForm::SpeedButton2Click);
  SpeedButton1 = ui::speedButton(this, QStyle::SP_FileDialogContentsView,
                                 QStringLiteral("Buscar ") + libro.nombre,
                                 QStringLiteral("SpeedButton1"));
  ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this,
                     &TLibroRegistroForm::SpeedButton1Click);
  BotonImprimir = ui::speedButton(this, QStyle::SP_FileDialogDetailedView, libro.hintImprimir,
                                  QStringLiteral("BotonImprimir"));
  ui::connectGuarded(BotonImprimir, &QToolButton::clicked, this,
                     &TLibroRegistroForm::BotonImprimirClick);
  C = ui::speedButton(this, QStyle::SP_DialogCloseButton,
                      QStringLiteral("Volver al Menú Principal"), QStringLiteral("C"));
  connect(C, &QToolButton::clicked, this, &QDialog::reject);
  auto* ayuda = new QShortcut(QKeySequence::HelpContents, this);
  connect(ayuda, &QShortcut::activated, this,
          [this] { common::MostrarAyuda(this, Principal, Libro.ayuda); });

  auto* barra = new QHBoxLayout;
  barra->addWidget(Navegador);
  barra->addSpacing(12);
  barra->addWidget(new QLabel(QStringLiteral("Desde"), this));
  barra->addWidget(DesdeDate);
  barra->addWidget(new QLabel(QStringLiteral("Hasta"), this));
  barra->addWidget(HastaDate);
  barra->addStretch();
  for (QToolButton* b : {SpeedButton2, SpeedButton1, BotonImprimir, C}) barra->addWidget(b);
  auto* cuerpo = new QVBoxLayout(this);
  cuerpo->addLayout(barra);
  cuerpo->addWidget(Rejilla, 1);
  resize(1180, 540);

  // "Desde" is the date of the first document in number order; no filter until a date changes.
  const QDate hoy = QDate::currentDate();
  // With no documents, or with a first one that has no date, the variant gives an invalid date and
  // "Desde" falls back to today.
  const QVariant primera =
      Tabla->first() ? Tabla->field(QStringLiteral("FECHA"))->value() : QVariant();
  DesdeDate->setDate(primera.toDate().isValid() ? primera.toDate() : hoy);
  HastaDate->setDate(hoy);
}

void TLibroRegistroForm::DesdeDateChange() {
  // The old filter goes first, whether a date range or the dialog's, because with both dates empty
  // no new one is set and the whole register must show again.
  Tabla->clearFilter();
  const data::Condition filtro = FiltroFechas(DesdeDate->date(), HastaDate->date());
  if (!filtro.isEmpty()) Tabla->setFilter(filtro);
  Tabla->first();
}

void TLibroRegistroForm::SpeedButton2Click() {
  auto* dialogo = new ui::FilterDialog(Tabla, this);
  // CONTENIDO heads the list and is then skipped among the grid's columns, so it is not offered
  // twice: the entries book gives CONTENIDO, NUMERO, FECHA, CLASE, FECH_DOC, PROCEDEN, REMITENTE.
  QStringList campos = {QStringLiteral("CONTENIDO")};
  for (const auto& c : Libro.columnas)
    if (!campos.contains(c.campo)) campos << c.campo;
  dialogo->setFields(campos);
  dialogo->setMatchStart(true);
  ui::execAndDelete(dialogo);
}

void TLibroRegistroForm::SpeedButton1Click() {
  auto* dialogo = new ui::LocateDialog(Tabla, this);
  dialogo->setWindowTitle(QStringLiteral("Buscar"));
  dialogo->setSearch(QStringLiteral("CONTENIDO"), QString(), true);
  ui::execAndDelete(dialogo);
}

void TLibroRegistroForm::BotonImprimirClick() {
  // Controls are detached while the rows are read for the scratch tables. They must be attached
  // again on both ways out, hence the catch that enables them and rethrows; otherwise an error in
  // writing would leave the grid cut off from its data.
  Tabla->disableControls();
  try {
    EscribeTablasLibro(Libro, Principal.PathTerminal, *Tabla, DesdeDate->date(), HastaDate->date());
  } catch (...) {
    Tabla->enableControls();
    throw;
  }
  Tabla->enableControls();
  // Runs after EscribeTablasLibro has returned and so closed the scratch tables it held in
  // exclusive mode; the template reads them. An error in writing skips this step.
  Principal.Servicios().LanzarInforme(Libro.plantilla);
}

}  // namespace tav::pupils
