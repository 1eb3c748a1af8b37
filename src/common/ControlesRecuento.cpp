#include "common/ControlesRecuento.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/DbDateEdit.h"
#include "ui/DbGrid.h"

namespace tav::common {

void AnadeRotulado(QBoxLayout* fila, const QString& rotulo, QWidget* control) {
  auto* columna = new QVBoxLayout;
  auto* etiqueta = new QLabel(rotulo, control->parentWidget());
  etiqueta->setBuddy(control);
  columna->addWidget(etiqueta);
  columna->addWidget(control);
  fila->addLayout(columna);
}

QLineEdit* CajaTurno(QWidget* padre) {
  auto* e = new QLineEdit(padre);
  e->setObjectName(QStringLiteral("TurnoEdit"));
  e->setMaxLength(1);
  e->setFixedWidth(40);
  e->setToolTip(QStringLiteral("turno "));
  // The shift is always upper case, as typed or pasted.
  QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
    if (t != t.toUpper()) e->setText(t.toUpper());
  });
  return e;
}

QComboBox* ListaDesplegable(const QString& nombre, QWidget* padre) {
  auto* c = new QComboBox(padre);
  c->setObjectName(nombre);
  c->setMinimumWidth(80);
  return c;
}

ui::DateLineEdit* CajaFecha(const QString& nombre, QWidget* padre) {
  auto* d = new ui::DateLineEdit(padre);
  d->setObjectName(nombre);
  d->setFixedWidth(100);
  return d;
}

QPushButton* Boton(const QString& nombre, const QString& texto, const QString& pista,
                   QWidget* padre) {
  auto* b = new QPushButton(texto, padre);
  b->setObjectName(nombre);
  b->setToolTip(pista);
  b->setAutoDefault(false);
  return b;
}

QList<ui::GridColumn> ConPie(QList<ui::GridColumn> columnas, const QMap<QString, int>& totales,
                             const QString& rotuloPrimera) {
  for (int i = 0; i < columnas.size(); ++i) {
    ui::GridColumn& c = columnas[i];
    c.footer = ui::GridColumn::Footer::Text;
    if (totales.contains(c.field))
      c.footerText = QString::number(totales.value(c.field));
    else
      c.footerText = i == 0 ? rotuloPrimera : QString();
  }
  return columnas;
}

PanelRecuentos CreaPanelRecuentos(QWidget* padre, bool conRotulos) {
  PanelRecuentos p;
  p.Panel1 = new QWidget(padre);
  p.Panel1->setObjectName(QStringLiteral("Panel1"));
  p.Capa = new QVBoxLayout(p.Panel1);
  p.Capa->setContentsMargins(0, 0, 0, 0);
  if (conRotulos) {
    auto* rotulos = new QHBoxLayout;
    p.GrupoLabel = new QLabel(p.Panel1);
    p.GrupoLabel->setObjectName(QStringLiteral("GrupoLabel"));
    QFont negrita = p.GrupoLabel->font();
    negrita.setBold(true);
    p.GrupoLabel->setFont(negrita);
    p.TipoLabel = new QLabel(p.Panel1);
    p.TipoLabel->setObjectName(QStringLiteral("TipoLabel"));
    rotulos->addWidget(p.GrupoLabel);
    rotulos->addWidget(p.TipoLabel);
    rotulos->addStretch();
    p.Capa->addLayout(rotulos);
  }
  p.RecuentosDBGrid = new ui::DbGrid(p.Panel1);
  p.RecuentosDBGrid->setObjectName(QStringLiteral("RecuentosDBGrid"));
  p.RecuentosDBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  p.Capa->addWidget(p.RecuentosDBGrid);
  return p;
}

}  // namespace tav::common
