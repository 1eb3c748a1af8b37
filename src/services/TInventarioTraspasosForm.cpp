#include "services/TInventarioTraspasosForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::services {

namespace {
constexpr int kContextoAyuda = 50500;
}

TInventarioTraspasosForm::TInventarioTraspasosForm(common::ContextoPrincipal& principal,
                                                   QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("InventarioTraspasosForm"));
  setWindowTitle(QStringLiteral("Traspasos"));

  LocalOrigen = new QComboBox(this);
  LocalOrigen->setObjectName(QStringLiteral("LocalOrigen"));
  LocalDestino = new QComboBox(this);
  LocalDestino->setObjectName(QStringLiteral("LocalDestino"));
  const auto locales = LocalesPorCodigo(Principal);
  for (QComboBox* caja : {LocalOrigen, LocalDestino}) {
    caja->addItem(QString(), QString());
    for (const auto& [codigo, descripcion] : locales) caja->addItem(descripcion, codigo);
  }
  ui::connectGuarded(LocalOrigen, &QComboBox::activated, this,
                     [this](int) { ElegirOrigen(Codigo(LocalOrigen)); });

  Texto = new QLabel(QStringLiteral("Marque los artículos y ajuste las unidades que desee "
                                    "trasladar al Local de Destino  "),
                     this);
  using C = RejillaTraspasos::Columna;
  Rejilla = new RejillaTraspasos({{C::Ok, QStringLiteral("Ok")},
                                  {C::Articulo, QStringLiteral("Código")},
                                  {C::Descripcion, QStringLiteral("Artículo")},
                                  {C::Depart, QStringLiteral("Dpto.")},
                                  {C::Unidades, QStringLiteral("Unid.")},
                                  {C::ATraspasar, QStringLiteral("Tras-\npasar")}},
                                 {}, this);
  Rejilla->setObjectName(QStringLiteral("wwDBGrid1"));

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
  ui::connectGuarded(BotonMarcar, &QPushButton::clicked, this,
                     [this] { Rejilla->MarcarTodos(true); });
  ui::connectGuarded(BotonDesmarcar, &QPushButton::clicked, this,
                     [this] { Rejilla->MarcarTodos(false); });
  ui::connectGuarded(BotonTraspasar, &QPushButton::clicked, this,
                     &TInventarioTraspasosForm::TraspasarClick);
  ui::connectGuarded(BotonAyuda, &QPushButton::clicked, this,
                     [this] { common::MostrarAyuda(this, Principal, kContextoAyuda); });
  connect(BotonCerrar, &QPushButton::clicked, this, &QDialog::reject);

  auto* arriba = new QFormLayout;
  arriba->addRow(QStringLiteral("Local de Origen"), LocalOrigen);
  arriba->addRow(QStringLiteral("Local de Destino"), LocalDestino);
  auto* botones = new QHBoxLayout;
  for (QPushButton* b : {BotonMarcar, BotonDesmarcar, BotonTraspasar, BotonAyuda})
    botones->addWidget(b);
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
  const QString origen = Codigo(LocalOrigen);
  Rejilla->Cargar(FilasDelLocal(Principal, origen));
  Rejilla->setVisible(!Rejilla->Filas().isEmpty());
  MostrarControles();
  if (!origen.isEmpty() && Rejilla->Filas().isEmpty())
    ui::showMessage(this,
                    QStringLiteral("ERROR: No existe el Local Indicado. Reconstruya los índices"));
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

void TInventarioTraspasosForm::TraspasarClick() {
  const QString origen = Codigo(LocalOrigen), destino = Codigo(LocalDestino);
  if (origen.isEmpty() || destino.isEmpty() || origen == destino) {
    ui::showMessage(this, QStringLiteral("Debe indicar el local de Origen y de Destino y ambos "
                                         "deben ser diferentes"));
    return;
  }
  QList<Traspaso> traspasos;
  for (const FilaTraspaso& f : Rejilla->Marcadas())
    traspasos << Traspaso{f.Articulo, f.Depart, origen, destino, f.ATraspasar};
  Traspasa(Principal, traspasos);
  LocalOrigen->setCurrentIndex(0);
  LocalDestino->setCurrentIndex(0);
  Rejilla->Cargar({});
  Rejilla->hide();
  MostrarControles();
}

}  // namespace tav::services
