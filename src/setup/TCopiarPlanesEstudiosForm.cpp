/*
 * Asks for a source and a target study plan, each given by level, course and one of the options A
 * to J, and for the kind of subjects to copy, then passes the choices to CopiarPlanEstudios.
 * Choosing a level refills the course box beside it, while the option boxes keep their ten
 * letters. Nothing is written before OK is pressed, and the dialog closes as accepted only once
 * the copy has returned.
 */
#include "setup/TCopiarPlanesEstudiosForm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "setup/PlanEstudios.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::setup {

using common::ContextoPrincipal;

namespace {

QComboBox* lista(QWidget* parent, const QString& nombre) {
  auto* c = new QComboBox(parent);
  c->setObjectName(nombre);
  // Keeps a box readable while it has no items, as the course boxes are until a level is chosen.
  c->setMinimumContentsLength(6);
  return c;
}

// Qt selects the first item added to an empty box. Going back to -1 leaves the box blank, so the
// user has to choose, and BitBtn1Click can tell that nothing was chosen.
void llenar(QComboBox* c, const QStringList& items) {
  c->clear();
  c->addItems(items);
  c->setCurrentIndex(-1);
}

}  // namespace

TCopiarPlanesEstudiosForm::TCopiarPlanesEstudiosForm(ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("CopiarPlanesEstudiosForm"));
  setWindowTitle(QStringLiteral("Copiar Plan de Estudios"));

  QStringList opciones;
  for (const QChar c : QStringLiteral("ABCDEFGHIJ")) opciones << QString(c);
  const QStringList niveles = CodigosNiveles(Principal.Bases);

  auto* origen = new QGroupBox(QStringLiteral("Copiar Plan de Estudios de ..."), this);
  NivelOrigen = lista(origen, QStringLiteral("NivelOrigen"));
  CursoOrigen = lista(origen, QStringLiteral("CursoOrigen"));
  ModalidadOrigen = lista(origen, QStringLiteral("ModalidadOrigen"));
  auto* copiar = new QGroupBox(QStringLiteral("copiar"), origen);
  Copiar = new QButtonGroup(this);
  auto* filasCopiar = new QVBoxLayout(copiar);
  const QStringList modos = {QStringLiteral("todas las asignaturas"),
                             QStringLiteral("sólo comunes"), QStringLiteral("sólo optativas")};
  // The index becomes the button's id, and BitBtn1Click casts that id to ModoCopia, so the order
  // of the texts must follow the values of that enum.
  for (int i = 0; i < modos.size(); ++i) {
    auto* r = new QRadioButton(modos[i], copiar);
    Copiar->addButton(r, i);
    filasCopiar->addWidget(r);
  }
  // The group is exclusive, so with one button checked from the start checkedId does not return
  // -1.
  Copiar->button(0)->setChecked(true);
  auto* cajasOrigen = new QFormLayout;
  cajasOrigen->addRow(QStringLiteral("Nivel"), NivelOrigen);
  cajasOrigen->addRow(QStringLiteral("Curso"), CursoOrigen);
  cajasOrigen->addRow(QStringLiteral("Modalidad"), ModalidadOrigen);
  auto* filaOrigen = new QHBoxLayout(origen);
  filaOrigen->addLayout(cajasOrigen);
  filaOrigen->addWidget(copiar);

  auto* destino = new QGroupBox(QStringLiteral("en..."), this);
  NivelDestino = lista(destino, QStringLiteral("NivelDestino"));
  CursoDestino = lista(destino, QStringLiteral("CursoDestino"));
  ModalidadDestino = lista(destino, QStringLiteral("ModalidadDestino"));
  auto* cajasDestino = new QFormLayout;
  cajasDestino->addRow(QStringLiteral("Nivel"), NivelDestino);
  cajasDestino->addRow(QStringLiteral("Curso"), CursoDestino);
  cajasDestino->addRow(QStringLiteral("Modalidad"), ModalidadDestino);
  auto* aviso = new QLabel(
      QStringLiteral("Las asignaturas de la Modalidad del Turno-Nivel-Curso origen se añadirán a "
                     "las existentes en la Modalidad del Turno-Nivel-Curso destino"),
      destino);
  aviso->setWordWrap(true);
  auto* filaDestino = new QHBoxLayout(destino);
  filaDestino->addLayout(cajasDestino);
  filaDestino->addWidget(aviso, 1);

  // Filled before the signals are connected, so that setting up the levels does not set off
  // LlenarCursos; both course boxes start empty.
  llenar(NivelOrigen, niveles);
  llenar(NivelDestino, niveles);
  llenar(ModalidadOrigen, opciones);
  llenar(ModalidadDestino, opciones);
  // The signal also fires when code changes the index, so selecting a level from code refills the
  // courses too.
  tav::ui::connectGuarded(NivelOrigen, &QComboBox::currentIndexChanged, this,
                          [this] { LlenarCursos(NivelOrigen, CursoOrigen); });
  tav::ui::connectGuarded(NivelDestino, &QComboBox::currentIndexChanged, this,
                          [this] { LlenarCursos(NivelDestino, CursoDestino); });

  BotonAceptar = new QPushButton(QStringLiteral("OK"), this);
  BotonAceptar->setObjectName(QStringLiteral("BitBtn1"));
  BotonAceptar->setDefault(true);
  BotonCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
  BotonCerrar->setObjectName(QStringLiteral("BotonCerrar"));
  tav::ui::connectGuarded(BotonAceptar, &QPushButton::clicked, this,
                          &TCopiarPlanesEstudiosForm::BitBtn1Click);
  connect(BotonCerrar, &QPushButton::clicked, this, &QDialog::reject);

  auto* botones = new QHBoxLayout;
  botones->addStretch();
  botones->addWidget(BotonAceptar);
  botones->addWidget(BotonCerrar);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(origen);
  layout->addWidget(destino);
  layout->addLayout(botones);
}

// The course box keeps its text only while that course belongs to the level chosen.
void TCopiarPlanesEstudiosForm::LlenarCursos(QComboBox* nivel, QComboBox* curso) {
  // Read before llenar, which clears the box and its text.
  const QString antes = curso->currentText();
  llenar(curso, CursosDeNivel(Principal.Bases, nivel->currentText()));
  // findText gives -1 when the new level lacks the course, which leaves the box blank. With "2"
  // chosen, a new level offering "1" and "2" keeps "2"; one offering just "1" leaves no course,
  // and OK then asks for the data again.
  curso->setCurrentIndex(curso->findText(antes));
}

void TCopiarPlanesEstudiosForm::BitBtn1Click() {
  // A box with nothing selected has an empty text. The first one found ends the check, so the
  // message appears once however many are blank, and the dialog stays open with the other choices
  // kept.
  for (QComboBox* c :
       {NivelOrigen, CursoOrigen, ModalidadOrigen, NivelDestino, CursoDestino, ModalidadDestino}) {
    if (c->currentText().trimmed().isEmpty()) {
      tav::ui::showMessage(this, QStringLiteral("Datos incompletos"));
      return;
    }
  }
  CopiarPlanEstudios(Principal.Bases, NivelOrigen->currentText(), CursoOrigen->currentText(),
                     ModalidadOrigen->currentText(), NivelDestino->currentText(),
                     CursoDestino->currentText(), ModalidadDestino->currentText(),
                     ModoCopia(Copiar->checkedId()));
  // Not reached when the copy throws: the guard around this handler takes the error and the dialog
  // stays open, so the choices can be changed and tried again.
  accept();
}

}  // namespace tav::setup
