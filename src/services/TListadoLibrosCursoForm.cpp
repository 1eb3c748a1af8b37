/*
 * Gives the book listings their common parts: free functions that fill level and course boxes and
 * lay out a grid window, and a base dialog with two selectors and three print buttons. A change in
 * the level box refills the course box, and a chosen course records the pair in nivel_ and curso_.
 * A print button goes through Imprimir, which checks the selection and hands the mode to the
 * derived form's Imprime, where CursosDelModo supplies the courses.
 */
#include "services/TListadoLibrosCursoForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "common/ContextoPrincipal.h"
#include "data/Databases.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::services {

using data::TableDataset;

// Scans the table and compares trimmed values, so padding on either side does not matter. A level
// that is unknown or has no courses gives an empty list.
QStringList CursosDeNivel(common::ContextoPrincipal& p, const QString& nivel) {
  QStringList cursos;
  std::unique_ptr<TableDataset> nivcur(
      TableDataset::openOn(&p.Bases, nullptr, data::kTavDatos, QStringLiteral("NIVCUR"),
                           QStringLiteral("NIVEL"), {.readOnly = true}));
  nivcur->forEachRow([&] {
    if (nivcur->field(QStringLiteral("NIVEL"))->asString().trimmed() == nivel.trimmed())
      cursos << nivcur->field(QStringLiteral("CURSO"))->asString().trimmed();
    return true;
  });
  return cursos;
}

// Appends to the box without clearing it, so it is meant for a new one. Callers should connect
// their signals afterwards, or the filling would set them off.
void PonerNiveles(common::ContextoPrincipal& p, QComboBox* niveles) {
  std::unique_ptr<TableDataset> tabla(
      TableDataset::openOn(&p.Bases, nullptr, data::kTavDatos, QStringLiteral("NIVELES"),
                           QStringLiteral("NIVELES"), {.readOnly = true}));
  niveles->addItem(QString());
  tabla->forEachRow([&] {
    niveles->addItem(tabla->field(QStringLiteral("NIVELES"))->asString().trimmed());
    return true;
  });
  // Leaves nothing selected, not even the blank entry.
  niveles->setCurrentIndex(-1);
}

// Lays out the window and returns its parts, which belong to ventana. The grid and the navigator
// come without a dataset and BotonImprimir without a connection: those are left to the caller.
// Both closing buttons reject the dialog.
RejillaListado MontarRejillaListado(QDialog* ventana, QFormLayout* selectores,
                                    const QString& nombreRejilla) {
  RejillaListado r;
  r.Rejilla = new ui::DbGrid(ventana);
  r.Rejilla->setObjectName(nombreRejilla);
  r.Navegador = new ui::DbNavigator(ventana);
  r.Navegador->setButtons(ui::NavButton::First | ui::NavButton::Prior | ui::NavButton::Next |
                          ui::NavButton::Last);
  auto boton = [ventana](const char* texto, const char* nombre) {
    auto* b = new QPushButton(QString::fromUtf8(texto), ventana);
    b->setObjectName(QString::fromLatin1(nombre));
    // Keeps Enter in the dialog from pressing the button.
    b->setAutoDefault(false);
    return b;
  };
  r.BotonImprimir = boton("&Imprimir", "BotonImprimir");
  r.BitBtn1 = boton("&Cerrar", "BitBtn1");
  r.BotonCerrar = boton("Volver al Menú Principal", "BotonCerrar");
  QObject::connect(r.BitBtn1, &QPushButton::clicked, ventana, &QDialog::reject);
  QObject::connect(r.BotonCerrar, &QPushButton::clicked, ventana, &QDialog::reject);

  auto* arriba = new QHBoxLayout;
  arriba->addLayout(selectores);
  arriba->addStretch();
  arriba->addWidget(r.Navegador);
  auto* botones = new QHBoxLayout;
  botones->addStretch();
  for (QPushButton* b : {r.BotonImprimir, r.BitBtn1, r.BotonCerrar}) botones->addWidget(b);
  auto* layout = new QVBoxLayout(ventana);
  layout->addLayout(arriba);
  layout->addWidget(r.Rejilla, 1);
  layout->addLayout(botones);
  return r;
}

// Returns false just when a level was given and has no courses; the box is then left as it was. A
// blank level disables the box, keeps its entries and counts as success.
bool PonerCursosDeNivel(QWidget* ventana, common::ContextoPrincipal& p, const QString& nivel,
                        QComboBox* cursos, bool ordenados) {
  const QString n = nivel.trimmed();
  if (n.isEmpty()) {
    cursos->setEnabled(false);
    return true;
  }
  QStringList lista = CursosDeNivel(p, n);
  if (lista.isEmpty()) {
    ui::information(ventana, QStringLiteral("No hay cursos definidos en el Nivel"));
    return false;
  }
  // Sorted as text, so "10" comes before "2".
  if (ordenados) lista.sort();
  {
    // Filling the box selects its first entry and would emit currentTextChanged, making a course
    // look chosen by the user. The block lasts until the selection has been cleared.
    QSignalBlocker bloqueo(cursos);
    cursos->clear();
    cursos->addItems(lista);
    cursos->setCurrentIndex(-1);
  }
  cursos->setEnabled(true);
  return true;
}

// nombresBotones gives the object names in the order current course, current level, all levels,
// exit; a missing one is left empty.
TListadoLibrosCursoForm::TListadoLibrosCursoForm(common::ContextoPrincipal& principal,
                                                 QWidget* parent,
                                                 const QStringList& nombresBotones)
    : QDialog(parent), Principal(principal) {
  NivelBox = new QComboBox(this);
  NivelBox->setObjectName(QStringLiteral("NivelBox"));
  CursoBox = new QComboBox(this);
  CursoBox->setObjectName(QStringLiteral("CursoBox"));
  CursoBox->setEnabled(false);
  // Done before the connections below, so that filling the box does not run ElegirNivel.
  PonerNiveles(Principal, NivelBox);
  ui::connectGuarded(NivelBox, &QComboBox::currentTextChanged, this,
                     [this](const QString& t) { ElegirNivel(t); });
  ui::connectGuarded(CursoBox, &QComboBox::currentTextChanged, this,
                     [this](const QString& t) { ElegirCurso(t); });

  auto boton = [this, &nombresBotones](int i, const char* texto, const char* hint) {
    auto* b = new QPushButton(QString::fromUtf8(texto), this);
    b->setObjectName(nombresBotones.value(i));
    b->setToolTip(QString::fromUtf8(hint));
    b->setAutoDefault(false);
    return b;
  };
  BotonCurso = boton(0, "&Curso actual",
                     "Imprime la Hoja de Petición de Libros del Nivel y Curso seleccionado");
  BotonNivel = boton(1, "&Nivel actual",
                     "Imprime las Hojas de Petición de todos los Cursos del Nivel seleccionado");
  BotonTodos = boton(2, "&Todos Niveles",
                     "Imprime las Hojas de Petición de todos los Niveles y Cursos");
  BotonSalir = boton(3, "&Salir", "");
  ui::connectGuarded(BotonCurso, &QPushButton::clicked, this, [this] { Imprimir(CursoActual); });
  ui::connectGuarded(BotonNivel, &QPushButton::clicked, this, [this] { Imprimir(NivelActual); });
  ui::connectGuarded(BotonTodos, &QPushButton::clicked, this, [this] { Imprimir(Todos); });
  connect(BotonSalir, &QPushButton::clicked, this, &QDialog::reject);

  auto* selectores = new QFormLayout;
  selectores->addRow(QStringLiteral("Nivel"), NivelBox);
  selectores->addRow(QStringLiteral("Curso"), CursoBox);
  auto* botones = new QHBoxLayout;
  for (QPushButton* b : {BotonCurso, BotonNivel, BotonTodos, BotonSalir}) botones->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(selectores);
  layout->addStretch();
  layout->addLayout(botones);
  resize(460, 200);
}

void TListadoLibrosCursoForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The user starts at the level each time the form is shown.
  NivelBox->setFocus();
}

void TListadoLibrosCursoForm::ElegirNivel(const QString& nivel) {
  // The result is not needed, as the message for a level without courses has already been shown.
  PonerCursosDeNivel(this, Principal, nivel, CursoBox, true);
}

// Level and course are taken together, so the stored pair comes from one moment. Blank text is
// ignored and the last full pair stays, which is why Imprimir also looks at the boxes.
void TListadoLibrosCursoForm::ElegirCurso(const QString& curso) {
  const QString n = NivelBox->currentText().trimmed(), c = curso.trimmed();
  if (n.isEmpty() || c.isEmpty()) return;
  nivel_ = n;
  curso_ = c;
}

QList<TListadoLibrosCursoForm::CursoListado> TListadoLibrosCursoForm::CursosDelModo(
    Modo modo) const {
  // Needs no table: the key is joined from the pair, "ESO" and "1" giving "ESO1". The other modes
  // take it from the NIVCURSO field.
  if (modo == CursoActual) return {{nivel_, curso_, nivel_ + curso_}};
  QList<CursoListado> cursos;
  std::unique_ptr<TableDataset> nivcur(
      TableDataset::openOn(&Principal.Bases, nullptr, data::kTavDatos, QStringLiteral("NIVCUR"),
                           QStringLiteral("NIVEL"), {.readOnly = true}));
  nivcur->forEachRow([&] {
    const QString n = nivcur->field(QStringLiteral("NIVEL"))->asString().trimmed();
    if (modo == Todos || n == nivel_)
      cursos << CursoListado{n, nivcur->field(QStringLiteral("CURSO"))->asString().trimmed(),
                             nivcur->field(QStringLiteral("NIVCURSO"))->asString().trimmed()};
    return true;
  });
  return cursos;
}

void TListadoLibrosCursoForm::Imprimir(Modo modo) {
  // The selection is taken when a course is chosen; a selector emptied since leaves it incomplete.
  if (nivel_.isEmpty() || curso_.isEmpty() || NivelBox->currentText().trimmed().isEmpty() ||
      CursoBox->currentText().trimmed().isEmpty()) {
    ui::information(this, QStringLiteral("Datos incompletos"));
    return;
  }
  Imprime(modo);
}

}  // namespace tav::services
