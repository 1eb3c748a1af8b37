/*
 * Loads stock rows from INVENTEX, lets the user mark and adjust them in a grid, and confirms,
 * carries out and reports the resulting transfers. The loaders build FilaTraspaso records that the
 * grid keeps in filas_; an edit, click or choice goes to a method that changes the record, and
 * Pintar then redraws the cells from it. The table widget is therefore only a view, and what is to
 * be moved is read from the records. The dialog puts the hint, buttons and search rows around the
 * grid and starts with the grid hidden, so rows have to be loaded and both grid and controls shown
 * once something is chosen.
 */
#include "services/RejillaTraspasos.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "data/Databases.h"
#include "data/Field.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "ui/Forms.h"
#include "ui/GridTitle.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"
#include "ui/SearchDialog.h"

namespace tav::services {

using data::TableDataset;

namespace {

// The stock rows whose `tag` key holds `valor`, with the description `campoDescripcion` of
// `tablaDescripcion` looked up along `tagDescripcion`.
QList<FilaTraspaso> FilasDe(common::ContextoPrincipal& p, const char* tag, const QString& valor,
                            const char* tablaDescripcion, const char* tagDescripcion,
                            const char* campoDescripcion, bool porArticulo) {
  QList<FilaTraspaso> filas;
  // A blank code gives no rows here, before any table is opened, instead of selecting stock whose
  // key is blank.
  if (valor.trimmed().isEmpty()) return filas;
  auto inventex = data::openTable(p.Bases, data::kTavDatos, "INVENTEX", tag);
  auto otra = data::openTable(p.Bases, data::kTavDatos, tablaDescripcion, tagDescripcion);
  // The same value at both ends narrows the table to one key of `tag`, which is why INVENTEX was
  // opened in that order.
  inventex->setRange(valor.trimmed(), valor.trimmed());
  inventex->forEachRow([&] {
    FilaTraspaso f;
    f.Articulo = data::text(*inventex, "CODARTICUL").trimmed();
    // Each row starts as a complete move to its own room: destination equal to origin and all its
    // units to move. The later edits are measured against this starting point.
    f.Local = f.Destino = data::text(*inventex, "CODLOCAL").trimmed();
    f.Depart = data::text(*inventex, "DEPART").trimmed();
    f.Unidades = f.ATraspasar = inventex->field(QStringLiteral("NUMARTICUL"))->asInteger();
    // What describes a row is the side that varies: for one article the room is looked up, for one
    // room the article.
    f.Descripcion = otra->lookup(QString::fromLatin1(tagDescripcion),
                                 porArticulo ? f.Local : f.Articulo,
                                 QString::fromLatin1(campoDescripcion))
                        .toString()
                        .trimmed();
    filas << f;
    return true;
  });
  // The range fixes one key only, so the rows are ordered here by the other. The sort is stable,
  // so rows with equal codes, such as one article in two departments, keep the order in which they
  // were read.
  std::stable_sort(filas.begin(), filas.end(), [porArticulo](const auto& a, const auto& b) {
    return porArticulo ? a.Local < b.Local : a.Articulo < b.Articulo;
  });
  return filas;
}

}  // namespace

// The dialog works directly on `tabla`, so the user's choice is read back from the row the table
// is left on. The table must therefore outlive the dialog, and nothing may move it between
// accepting and reading the code.
QString Buscar(QWidget* padre, common::ContextoPrincipal& p, const Busqueda& b) {
  auto tabla = data::openTable(p.Bases, data::kTavDatos, b.tabla, b.campoDescripcion);
  // "Buscar por: Descripción", not the stored field name.
  tabla->field(QString::fromLatin1(b.campoDescripcion))
      ->setDisplayLabel(QString::fromUtf8("Descripción"));
  auto* dialogo =
      new ui::SearchDialog(tabla.get(), padre, QString::fromLatin1(b.campoDescripcion));
  dialogo->setWindowTitle(QString::fromUtf8(b.titulo));
  dialogo->setUpperCase(true);
  if (ui::execAndDelete(dialogo) != QDialog::Accepted || tabla->isEmpty()) return {};
  return data::text(*tabla, b.campoCodigo).trimmed();
}

QString TextoUnidades(int n) {
  return n == 1 ? QStringLiteral("1 unidad") : QStringLiteral("%1 unidades").arg(n);
}

QStringList DescribeTraspasos(common::ContextoPrincipal& p, const QList<Traspaso>& traspasos) {
  auto articulos = data::openTable(p.Bases, data::kTavDatos, "ARTICULO", "CODIGO");
  auto locales = data::openTable(p.Bases, data::kTavDatos, "LOCALES", "CODLOCAL");
  const auto descripcion = [](TableDataset& t, const char* tag, const char* campo,
                              const QString& codigo) {
    const QString d = t.lookup(QString::fromLatin1(tag), codigo.trimmed(), QString::fromLatin1(campo))
                          .toString()
                          .trimmed();
    // A code without a description, or with a blank one, is shown as the code itself, so the
    // sentence never has a gap.
    return d.isEmpty() ? codigo.trimmed() : d;
  };
  QStringList out;
  for (const Traspaso& t : traspasos) {
    QString articulo = descripcion(*articulos, "CODIGO", "DESCRIPCIO", t.Articulo);
    if (!t.Depart.trimmed().isEmpty()) articulo += QStringLiteral(" (Dpto. %1)").arg(t.Depart.trimmed());
    // The four texts go into a single arg call, which replaces all the places at once; with
    // chained calls a description containing "%1" would itself be filled in.
    out << QStringLiteral("%1 de %2 de %3 a %4")
               .arg(TextoUnidades(t.Unidades), articulo,
                    descripcion(*locales, "CODLOCAL", "DESLOCAL", t.Origen).toUpper(),
                    descripcion(*locales, "CODLOCAL", "DESLOCAL", t.Destino).toUpper());
  }
  return out;
}

QList<QPair<QString, QString>> LocalesPorCodigo(common::ContextoPrincipal& p) {
  QList<QPair<QString, QString>> out;
  auto locales = data::openTable(p.Bases, data::kTavDatos, "LOCALES", "CODLOCAL");
  locales->forEachRow([&] {
    out << qMakePair(data::text(*locales, "CODLOCAL").trimmed(),
                     data::text(*locales, "DESLOCAL").trimmed().toUpper());
    return true;
  });
  return out;
}

QList<FilaTraspaso> FilasDelLocal(common::ContextoPrincipal& p, const QString& local) {
  return FilasDe(p, "CODLOCAL", local, "ARTICULO", "CODIGO", "DESCRIPCIO", false);
}

QList<FilaTraspaso> FilasDelArticulo(common::ContextoPrincipal& p, const QString& articulo) {
  return FilasDe(p, "CODARTICUL", articulo, "LOCALES", "CODLOCAL", "DESLOCAL", true);
}

// The base class takes the column count before `columnas` is moved into its member. From there on
// the parameters are spent, and the body has to use columnas_ and locales_.
RejillaTraspasos::RejillaTraspasos(QList<Titulo> columnas, QList<QPair<QString, QString>> locales,
                                   QWidget* parent)
    : QTableWidget(0, int(columnas.size()), parent),
      columnas_(std::move(columnas)),
      locales_(std::move(locales)) {
  QStringList titulos;
  for (const Titulo& t : columnas_) titulos << ui::gridTitleText(t.texto);
  setHorizontalHeaderLabels(titulos);
  verticalHeader()->hide();
  // Indice gives -1 when a form shows no description column, and the header must not be given that
  // index.
  for (Columna c : {Columna::Descripcion})
    if (Indice(c) >= 0) horizontalHeader()->setSectionResizeMode(Indice(c), QHeaderView::Stretch);
  connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    // Filling cells in Pintar also changes items; pintando_ keeps those changes from being taken
    // for typing by the user.
    if (pintando_ || columnas_[item->column()].columna != Columna::ATraspasar) return;
    // Text that is no number becomes 0 and is refused as not greater than zero. Row and number are
    // taken from the item before the call, because the repaint replaces the item; it must not be
    // used afterwards.
    ui::guarded(this, [&] { CambiarUnidades(item->row(), item->text().trimmed().toInt()); });
  });
  // The whole mark cell is the check box: a click anywhere in it, not only on the small square,
  // turns the mark over (the square itself is not checkable, or a click on it would count twice).
  connect(this, &QTableWidget::cellClicked, this, [this](int fila, int col) {
    if (columnas_[col].columna == Columna::Ok) ui::guarded(this, [&] { Alternar(fila); });
  });
}

void RejillaTraspasos::Alternar(int fila) {
  if (fila >= 0 && fila < filas_.size()) Marcar(fila, !filas_[fila].Marcada);
}

// Space on the mark cell is used up here and does not reach the table's own key handling. The
// current cell is set again after the repaint so that the keyboard user stays on the same row.
void RejillaTraspasos::keyPressEvent(QKeyEvent* e) {
  const QModelIndex i = currentIndex();
  if (e->key() == Qt::Key_Space && i.isValid() && columnas_[i.column()].columna == Columna::Ok) {
    ui::guarded(this, [&] { Alternar(i.row()); });
    setCurrentCell(i.row(), i.column());
    return;
  }
  QTableWidget::keyPressEvent(e);
}

int RejillaTraspasos::Indice(Columna c) const {
  for (int i = 0; i < columnas_.size(); ++i)
    if (columnas_[i].columna == c) return i;
  return -1;
}

void RejillaTraspasos::ParaBajas() { bajas_ = true; }

// Replaces all rows, so marks, units and destinations edited in the previous ones are gone.
void RejillaTraspasos::Cargar(QList<FilaTraspaso> filas) {
  filas_ = std::move(filas);
  Pintar();
}

QList<FilaTraspaso> RejillaTraspasos::Marcadas() const {
  QList<FilaTraspaso> out;
  for (const FilaTraspaso& f : filas_)
    if (f.Marcada) out << f;
  return out;
}

void RejillaTraspasos::Marcar(int fila, bool marcada) {
  if (fila < 0 || fila >= filas_.size()) return;
  filas_[fila].Marcada = marcada;
  Pintar();
}

void RejillaTraspasos::MarcarTodos(bool marcar) {
  for (FilaTraspaso& f : filas_) f.Marcada = marcar;
  Pintar();
}

// For a row holding 10 units, 4 is stored and marks it, 10 is stored and unmarks it even if it was
// marked by hand, and 11, 0 or -1 are refused. With bajas_ set the number is stored in the same
// way but the mark stays as the user left it.
void RejillaTraspasos::CambiarUnidades(int fila, int unidades) {
  if (fila < 0 || fila >= filas_.size()) return;
  FilaTraspaso& f = filas_[fila];
  if (unidades > f.Unidades || unidades <= 0) {
    // The typed text is still in the cell while the record keeps the old number, so repainting
    // before the message box restores it.
    Pintar();  // the cell shows the units it had
    if (unidades > f.Unidades)
      ui::error(this, bajas_ ? QStringLiteral("No puede dar de Baja a más artículos de los que existen")
                             : QStringLiteral("No puede traspasar más artículos de los que existen"));
    else
      ui::error(this, bajas_
                          ? QStringLiteral("El nº de unidades a dar de baja debe ser mayor que cero.")
                          : QStringLiteral("El nº de unidades a traspasar debe ser mayor que cero."));
    return;
  }
  f.ATraspasar = unidades;
  if (!bajas_) f.Marcada = unidades != f.Unidades;
  Pintar();
}

void RejillaTraspasos::CambiarDestino(int fila, const QString& local) {
  if (fila < 0 || fila >= filas_.size()) return;
  FilaTraspaso& f = filas_[fila];
  // Picking the room already set returns early, so reopening the list without a change does not
  // mark the row.
  if (f.Destino == local.trimmed()) return;
  f.Destino = local.trimmed();
  f.Marcada = true;
  Pintar();
}

// Redraws the whole grid from filas_ after every change. Items are created anew each time, while
// the destination boxes are kept and only set to the current value.
void RejillaTraspasos::Pintar() {
  pintando_ = true;
  setRowCount(int(filas_.size()));
  for (int i = 0; i < filas_.size(); ++i) {
    const FilaTraspaso& f = filas_[i];
    for (int col = 0; col < columnas_.size(); ++col) {
      const Columna c = columnas_[col].columna;
      QString texto;
      switch (c) {
        case Columna::Ok: break;
        case Columna::Articulo: texto = f.Articulo; break;
        case Columna::Local: texto = f.Local; break;
        case Columna::Descripcion: texto = f.Descripcion; break;
        case Columna::Depart: texto = f.Depart; break;
        case Columna::Unidades: texto = QString::number(f.Unidades); break;
        case Columna::ATraspasar: texto = QString::number(f.ATraspasar); break;
        case Columna::Destino: texto = f.Destino; break;
      }
      auto* item = new QTableWidgetItem(texto);
      Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
      // Only the units to move can be typed over; the other cells change through clicks, the space
      // bar or the room list.
      if (c == Columna::ATraspasar) flags |= Qt::ItemIsEditable;
      item->setFlags(flags);
      if (c == Columna::Ok) item->setCheckState(f.Marcada ? Qt::Checked : Qt::Unchecked);
      if (c == Columna::Unidades || c == Columna::ATraspasar)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      setItem(i, col, item);
      if (c == Columna::Destino) {
        // An existing box is reused because this repaint may be running inside that box's own
        // signal, by way of CambiarDestino; putting a new widget in the cell would delete the box
        // while it is still in use.
        auto* caja = qobject_cast<QComboBox*>(cellWidget(i, col));
        if (!caja) {
          caja = new QComboBox(this);
          for (const auto& [codigo, descripcion] : locales_)
            caja->addItem(codigo + QStringLiteral(" - ") + descripcion, codigo);
          setCellWidget(i, col, caja);
          // The handler looks for the row that holds the box at that moment instead of remembering
          // a row number. It listens to `activated`, which only the user's choice raises, so
          // setting the index below does not come back here.
          connect(caja, &QComboBox::activated, this, [this, caja, col](int) {
            for (int r = 0; r < rowCount(); ++r)
              if (cellWidget(r, col) == caja)
                ui::guarded(this, [&] { CambiarDestino(r, caja->currentData().toString()); });
          });
        }
        // A destination that is not among locales_ gives index -1, and the box shows nothing
        // selected.
        caja->setCurrentIndex(caja->findData(f.Destino));
      }
    }
  }
  pintando_ = false;
}

MarcoTraspasos::MarcoTraspasos(common::ContextoPrincipal& principal, QWidget* parent,
                               int contextoAyuda, QList<RejillaTraspasos::Titulo> columnas,
                               QList<QPair<QString, QString>> locales)
    : QDialog(parent), Principal(principal) {
  // Has no parent until addLayout hands it to the dialog's layout below. It is empty here; derived
  // forms add their rows after this constructor has run.
  Arriba = new QFormLayout;
  Texto = new QLabel(QStringLiteral("Marque los artículos y ajuste las unidades que desee "
                                    "trasladar al Local de Destino  "),
                     this);
  Rejilla = new RejillaTraspasos(std::move(columnas), std::move(locales), this);
  Rejilla->setObjectName(QStringLiteral("wwDBGrid1"));

  BotonMarcar = ui::namedButton(this, QStringLiteral("Marcar Todos"), "BotonMarcar");
  BotonDesmarcar = ui::namedButton(this, QStringLiteral("Desmarcar Todos"), "BotonDesmarcar");
  BotonTraspasar = ui::namedButton(this, QStringLiteral("Traspasar"), "BotonTraspasar");
  BotonAyuda = ui::namedButton(this, QStringLiteral("&Ayuda"), "BotonAyuda");
  BotonCerrar = ui::namedButton(this, QStringLiteral("&Cerrar"), "BotonCerrar");
  BotonCerrar->setToolTip(QStringLiteral("Cierra la ventana sin efectuar ningún Traspaso"));
  ui::connectGuarded(BotonMarcar, &QPushButton::clicked, this,
                     [this] { Rejilla->MarcarTodos(true); });
  ui::connectGuarded(BotonDesmarcar, &QPushButton::clicked, this,
                     [this] { Rejilla->MarcarTodos(false); });
  // The lambda defers the virtual call until the click, when the derived form that implements it
  // is fully built.
  ui::connectGuarded(BotonTraspasar, &QPushButton::clicked, this, [this] { TraspasarClick(); });
  ui::connectGuarded(BotonAyuda, &QPushButton::clicked, this, [this, contextoAyuda] {
    common::MostrarAyuda(this, Principal, contextoAyuda);
  });
  connect(BotonCerrar, &QPushButton::clicked, this, &QDialog::reject);

  auto* botones = new QHBoxLayout;
  for (QPushButton* b : {BotonMarcar, BotonDesmarcar, BotonTraspasar, BotonAyuda})
    botones->addWidget(b);
  botones->addStretch();
  botones->addWidget(BotonCerrar);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(Arriba);
  layout->addWidget(Texto);
  layout->addWidget(Rejilla, 1);
  layout->addLayout(botones);
  Rejilla->hide();
  MostrarControles(false);
}

// The grid is not among these widgets, so whoever shows or hides the controls has to do the same
// with Rejilla.
void MarcoTraspasos::MostrarControles(bool elegido) {
  for (QWidget* w : std::initializer_list<QWidget*>{Texto, BotonMarcar, BotonDesmarcar,
                                                    BotonTraspasar, BotonAyuda})
    w->setVisible(elegido);
}

// The order matters: the check comes before the question, so the user is not asked about a
// transfer that would be refused, and the descriptions are made once, before the move, and serve
// both question and result.
bool MarcoTraspasos::Traspasar(const QList<Traspaso>& traspasos) {
  if (traspasos.isEmpty()) {
    ui::showMessage(this, QStringLiteral("No ha marcado ningún artículo para traspasar."));
    return false;
  }
  CompruebaTraspasos(Principal, traspasos);
  const QStringList lineas = DescribeTraspasos(Principal, traspasos);
  if (!ui::confirm(this, QStringLiteral("¿Traspasar %1?").arg(lineas.join(QStringLiteral(",\n")))))
    return false;
  Traspasa(Principal, traspasos);
  int total = 0;
  for (const Traspaso& t : traspasos) total += t.Unidades;
  // The singular depends on the units, not on the number of transfers. One transfer of 5 reads
  // "Traspasadas 5 unidades…" with no total line; two of 5 and 3 add "En total, 8 unidades."
  QString hecho = (total == 1 ? QStringLiteral("Traspasada %1.") : QStringLiteral("Traspasadas %1."))
                      .arg(lineas.join(QStringLiteral(",\n")));
  if (traspasos.size() > 1) hecho += QStringLiteral("\nEn total, %1.").arg(TextoUnidades(total));
  ui::information(this, hecho);
  return true;
}

// `caja` needs its object name before this call, since the button's name is built from it. Rows
// appear in Arriba in the order of the calls.
QToolButton* MarcoTraspasos::ConBusqueda(const QString& etiqueta, QComboBox* caja,
                                         const QString& indicacion, const Busqueda& b,
                                         std::function<void(const QString&)> elegir) {
  auto* boton = ui::speedButton(this, QStyle::SP_FileDialogContentsView, indicacion,
                                caja->objectName() + QStringLiteral("Buscar"));
  // The search and the callback are captured by value because the click comes long after this
  // method has returned. Busqueda holds bare pointers, so its texts must live as long as the
  // button, as string literals do.
  ui::connectGuarded(boton, &QToolButton::clicked, this, [this, b, elegir = std::move(elegir)] {
    const QString codigo = Buscar(this, Principal, b);
    if (!codigo.isEmpty()) elegir(codigo);
  });
  auto* fila = new QHBoxLayout;
  fila->addWidget(caja, 1);
  fila->addWidget(boton);
  Arriba->addRow(etiqueta, fila);
  return boton;
}

void MarcoTraspasos::Vaciar() {
  Rejilla->Cargar({});
  Rejilla->hide();
  MostrarControles(false);
}

}  // namespace tav::services
