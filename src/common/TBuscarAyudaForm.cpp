/*
 * Narrows a list of help topics to those matching the words typed and hands back the anchor of the
 * one selected. Temas stays whole: each change of the text empties the list widget and fills it
 * again from there. Each row carries its anchor as item data, so Elegido reads it from the current
 * row without going back to Temas. BotonMostrar is enabled only while a row is current.
 */
#include "common/TBuscarAyudaForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/Forms.h"

namespace tav::common {

namespace {

// Lower case without accents: "Recuperación" and "recuperacion" are found alike.
QString Plano(const QString& texto) {
  // Form D splits an accented letter into its base and a mark ("ó" into "o" and U+0301), and the
  // mark is dropped. "ñ" becomes "n" the same way, so "ano" also finds "año".
  QString plano;
  for (const QChar c : texto.normalized(QString::NormalizationForm_D))
    if (c.category() != QChar::Mark_NonSpacing) plano += c.toLower();
  return plano;
}

}  // namespace

TBuscarAyudaForm::TBuscarAyudaForm(QList<TemaAyuda> temas, QWidget* parent)
    : QDialog(parent), Temas(std::move(temas)) {
  setObjectName(QStringLiteral("BuscarAyudaForm"));
  setWindowTitle(QStringLiteral("Buscar Ayuda sobre"));

  auto* etiqueta = new QLabel(QStringLiteral("Escriba las palabras que busca:"), this);
  EditPalabras = new QLineEdit(this);
  EditPalabras->setObjectName(QStringLiteral("EditPalabras"));
  etiqueta->setBuddy(EditPalabras);
  ListaTemas = new QListWidget(this);
  ListaTemas->setObjectName(QStringLiteral("ListaTemas"));
  BotonMostrar = new QPushButton(QStringLiteral("&Mostrar"), this);
  BotonMostrar->setObjectName(QStringLiteral("BotonMostrar"));
  BotonCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  BotonCancelar->setObjectName(QStringLiteral("BotonCancelar"));

  tav::ui::makeOkButton(this, BotonMostrar);
  tav::ui::makeCancelButton(this, BotonCancelar);
  // Enter in the words' box shows the topic selected: it is a dialog that asks one thing.
  tav::ui::setEnterAccepts(this);
  BotonMostrar->setDefault(true);
  connect(EditPalabras, &QLineEdit::textChanged, this, &TBuscarAyudaForm::Filtrar);
  // Goes through the button because click() does nothing while it is disabled.
  connect(ListaTemas, &QListWidget::itemDoubleClicked, BotonMostrar, &QPushButton::click);
  connect(ListaTemas, &QListWidget::currentRowChanged, this,
          [this](int fila) { BotonMostrar->setEnabled(fila >= 0); });

  auto* botones = new QHBoxLayout;
  botones->addStretch();
  botones->addWidget(BotonMostrar);
  botones->addWidget(BotonCancelar);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(etiqueta);
  layout->addWidget(EditPalabras);
  layout->addWidget(ListaTemas, 1);
  layout->addLayout(botones);
  resize(420, 380);
  // The box is still empty, so this first pass lists every topic.
  Filtrar();
}

void TBuscarAyudaForm::Filtrar() {
  // Blank text gives no words at all, and then every title passes the test below.
  const QStringList palabras =
      Plano(EditPalabras->text()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  ListaTemas->clear();
  for (const TemaAyuda& t : Temas) {
    const QString titulo = Plano(t.titulo);
    bool vale = true;
    // Words match anywhere in the title, in any order and in part: "not alu" finds "Alumnos y
    // notas".
    for (const QString& p : palabras) vale = vale && titulo.contains(p);
    if (!vale) continue;
    // Giving the list as parent appends the item and makes the list its owner; clear() deletes it
    // on the next pass.
    auto* item = new QListWidgetItem(t.titulo, ListaTemas);
    item->setData(Qt::UserRole, t.ancla);
  }
  ListaTemas->setCurrentRow(ListaTemas->count() > 0 ? 0 : -1);
  // currentRowChanged is silent when the row stays the same: with no topics at the start it
  // remains -1, and the button would keep its initial enabled state.
  BotonMostrar->setEnabled(ListaTemas->currentRow() >= 0);
}

QString TBuscarAyudaForm::Elegido() const {
  const QListWidgetItem* item = ListaTemas->currentItem();
  return item ? item->data(Qt::UserRole).toString() : QString();
}

QStringList TBuscarAyudaForm::Mostrados() const {
  QStringList titulos;
  for (int i = 0; i < ListaTemas->count(); ++i) titulos << ListaTemas->item(i)->text();
  return titulos;
}

}  // namespace tav::common
