#include "services/TInventarioTraspasosForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "data/Databases.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::services {

using data::TableDataset;

namespace {

constexpr int kContextoAyuda = 50500;
enum Columna { kOk, kCodigo, kArticulo, kDpto, kUnid, kTraspasar };

std::unique_ptr<TableDataset> Abre(common::ContextoPrincipal& p, const QString& tabla,
                                   const QString& tag) {
  return std::unique_ptr<TableDataset>(TableDataset::openOn(
      &p.Bases, nullptr, data::kTavDatos, tabla, tag, {.readOnly = true}));
}

QString Cadena(const TableDataset& t, const char* campo) {
  return t.field(QString::fromLatin1(campo))->asString().trimmed();
}

}  // namespace

TInventarioTraspasosForm::TInventarioTraspasosForm(common::ContextoPrincipal& principal,
                                                   QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("InventarioTraspasosForm"));
  setWindowTitle(QStringLiteral("Traspasos"));

  LocalOrigen = new QComboBox(this);
  LocalOrigen->setObjectName(QStringLiteral("LocalOrigen"));
  LocalDestino = new QComboBox(this);
  LocalDestino->setObjectName(QStringLiteral("LocalDestino"));
  // The rooms in code order, shown by their description; the box keeps the code.
  {
    auto locales = Abre(Principal, QStringLiteral("LOCALES"), QStringLiteral("CODLOCAL"));
    for (QComboBox* caja : {LocalOrigen, LocalDestino}) caja->addItem(QString(), QString());
    locales->forEachRow([&] {
      for (QComboBox* caja : {LocalOrigen, LocalDestino})
        caja->addItem(Cadena(*locales, "DESLOCAL").toUpper(), Cadena(*locales, "CODLOCAL"));
      return true;
    });
  }
  ui::connectGuarded(LocalOrigen, &QComboBox::activated, this,
                     [this](int) { ElegirOrigen(Codigo(LocalOrigen)); });

  Texto = new QLabel(QStringLiteral("Marque los artículos y ajuste las unidades que desee "
                                    "trasladar al Local de Destino  "),
                     this);
  Rejilla = new QTableWidget(0, 6, this);
  Rejilla->setObjectName(QStringLiteral("wwDBGrid1"));
  Rejilla->setHorizontalHeaderLabels({QStringLiteral("Ok"), QStringLiteral("Código"),
                                      QStringLiteral("Artículo"), QStringLiteral("Dpto."),
                                      QStringLiteral("Unid."), QStringLiteral("Tras-\npasar")});
  Rejilla->horizontalHeader()->setSectionResizeMode(kArticulo, QHeaderView::Stretch);
  Rejilla->verticalHeader()->hide();
  connect(Rejilla, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (pintando_) return;
    const int fila = item->row();
    ui::guarded(this, [&] {
      if (item->column() == kOk) Marcar(fila, item->checkState() == Qt::Checked);
      if (item->column() == kTraspasar) CambiarUnidades(fila, item->text().trimmed().toInt());
    });
  });

  auto boton = [this](const QString& texto, const char* nombre) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(QString::fromLatin1(nombre));
    return b;
  };
  BotonMarcar = boton(QStringLiteral("Marcar Todos"), "BotonMarcar");
  BotonDesmarcar = boton(QStringLiteral("Desmarcar Todos"), "BotonDesmarcar");
  BotonTraspasar = boton(QStringLiteral("Traspasar"), "BotonTraspasar");
  BotonAyuda = boton(QStringLiteral("&Ayuda"), "BotonAyuda");
  BotonCerrar = boton(QStringLiteral("&Cerrar"), "BotonCerrar");
  BotonCerrar->setToolTip(QStringLiteral("Cierra la ventana sin efectuar ningún Traspaso"));
  ui::connectGuarded(BotonMarcar, &QPushButton::clicked, this, [this] { MarcarTodos(true); });
  ui::connectGuarded(BotonDesmarcar, &QPushButton::clicked, this, [this] { MarcarTodos(false); });
  ui::connectGuarded(BotonTraspasar, &QPushButton::clicked, this,
                     &TInventarioTraspasosForm::TraspasarClick);
  ui::connectGuarded(BotonAyuda, &QPushButton::clicked, this,
                     [this] { common::MostrarAyuda(this, Principal, kContextoAyuda); });
  connect(BotonCerrar, &QPushButton::clicked, this, &QDialog::reject);

  auto* arriba = new QFormLayout;
  arriba->addRow(QStringLiteral("Local de Origen"), LocalOrigen);
  arriba->addRow(QStringLiteral("Local de Destino"), LocalDestino);
  auto* botones = new QHBoxLayout;
  for (QPushButton* b : {BotonMarcar, BotonDesmarcar, BotonTraspasar, BotonAyuda}) botones->addWidget(b);
  botones->addStretch();
  botones->addWidget(BotonCerrar);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(arriba);
  layout->addWidget(Texto);
  layout->addWidget(Rejilla, 1);
  layout->addLayout(botones);
  resize(640, 460);

  Rejilla->hide();
  MostrarControles();
}

QString TInventarioTraspasosForm::Codigo(QComboBox* caja) const {
  return caja->currentData().toString();
}

void TInventarioTraspasosForm::ElegirOrigen(const QString& local) {
  const int i = LocalOrigen->findData(local.trimmed());
  LocalOrigen->setCurrentIndex(i < 0 ? 0 : i);
  filas_.clear();
  const QString origen = Codigo(LocalOrigen);
  if (!origen.isEmpty()) {
    auto inventex = Abre(Principal, QStringLiteral("INVENTEX"), QStringLiteral("CODLOCAL"));
    auto articulos = Abre(Principal, QStringLiteral("ARTICULO"), QStringLiteral("CODIGO"));
    inventex->setRange(origen, origen);
    inventex->forEachRow([&] {
      Fila f;
      f.Articulo = Cadena(*inventex, "CODARTICUL");
      f.Descripcion = articulos->lookup(QStringLiteral("CODIGO"), f.Articulo,
                                        QStringLiteral("DESCRIPCIO"))
                          .toString()
                          .trimmed();
      f.Depart = Cadena(*inventex, "DEPART");
      f.Unidades = f.ATraspasar = inventex->field(QStringLiteral("NUMARTICUL"))->asInteger();
      filas_ << f;
      return true;
    });
    std::stable_sort(filas_.begin(), filas_.end(),
                     [](const Fila& a, const Fila& b) { return a.Articulo < b.Articulo; });
  }
  Pintar();
  Rejilla->setVisible(!filas_.isEmpty());
  MostrarControles();
  if (!origen.isEmpty() && filas_.isEmpty())
    ui::showMessage(this, QStringLiteral("ERROR: No existe el Local Indicado. Reconstruya los índices"));
}

void TInventarioTraspasosForm::ElegirDestino(const QString& local) {
  const int i = LocalDestino->findData(local.trimmed());
  LocalDestino->setCurrentIndex(i < 0 ? 0 : i);
}

void TInventarioTraspasosForm::MostrarControles() {
  const bool hay = !Codigo(LocalOrigen).isEmpty();
  for (QWidget* w : std::initializer_list<QWidget*>{Texto, BotonMarcar, BotonDesmarcar,
                                                    BotonTraspasar, BotonAyuda})
    w->setVisible(hay);
}

void TInventarioTraspasosForm::Pintar() {
  pintando_ = true;
  Rejilla->setRowCount(filas_.size());
  for (int i = 0; i < filas_.size(); ++i) {
    const Fila& f = filas_[i];
    auto celda = [&](int columna, const QString& texto, bool editable) {
      auto* item = new QTableWidgetItem(texto);
      Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
      if (editable) flags |= Qt::ItemIsEditable;
      item->setFlags(flags);
      if (columna >= kUnid) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      Rejilla->setItem(i, columna, item);
      return item;
    };
    auto* ok = celda(kOk, QString(), false);
    ok->setFlags(ok->flags() | Qt::ItemIsUserCheckable);
    ok->setCheckState(f.Marcada ? Qt::Checked : Qt::Unchecked);
    celda(kCodigo, f.Articulo, false);
    celda(kArticulo, f.Descripcion, false);
    celda(kDpto, f.Depart, false);
    celda(kUnid, QString::number(f.Unidades), false);
    celda(kTraspasar, QString::number(f.ATraspasar), true);
  }
  pintando_ = false;
}

void TInventarioTraspasosForm::Marcar(int fila, bool marcada) {
  if (fila < 0 || fila >= filas_.size()) return;
  filas_[fila].Marcada = marcada;
  Pintar();
}

void TInventarioTraspasosForm::MarcarTodos(bool marcar) {
  for (Fila& f : filas_) f.Marcada = marcar;
  Pintar();
}

void TInventarioTraspasosForm::CambiarUnidades(int fila, int unidades) {
  if (fila < 0 || fila >= filas_.size()) return;
  Fila& f = filas_[fila];
  if (unidades > f.Unidades || unidades <= 0) {
    Pintar();  // the cell shows the units it had
    ui::error(this, unidades > f.Unidades
                        ? QStringLiteral("No puede traspasar más artículos de los que existen")
                        : QStringLiteral("El nº de unidades a traspasar debe ser mayor que cero."));
    return;
  }
  f.ATraspasar = unidades;
  f.Marcada = unidades != f.Unidades;
  Pintar();
}

void TInventarioTraspasosForm::TraspasarClick() {
  const QString origen = Codigo(LocalOrigen), destino = Codigo(LocalDestino);
  if (origen.isEmpty() || destino.isEmpty() || origen == destino) {
    ui::showMessage(this, QStringLiteral("Debe indicar el local de Origen y de Destino y ambos "
                                         "deben ser diferentes"));
    return;
  }
  QList<Traspaso> traspasos;
  for (const Fila& f : filas_)
    if (f.Marcada) traspasos << Traspaso{f.Articulo, f.Depart, origen, destino, f.ATraspasar};
  Traspasa(Principal, traspasos);
  LocalOrigen->setCurrentIndex(0);
  LocalDestino->setCurrentIndex(0);
  filas_.clear();
  Pintar();
  Rejilla->hide();
  MostrarControles();
}

}  // namespace tav::services
