/*
 * Gathers a listing kind, shift, level, course and school of origin, passes them to
 * ElaboraListadoInscripcion and launches the report template of that kind. The constructor builds
 * and wires the widgets and ends in FormCreate, which loads the levels and schools; choosing a
 * level then reloads the courses. The position in kListadosInscripcion ties the steps together: it
 * is the radio button's id, the Tipo of the selection and the index of the template.
 */
#include "pupils/matricula/TListadosInscripcionForm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "pupils/matricula/Preinscripcion.h"
#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "common/Servicios.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::pupils {

TListadosInscripcionForm::TListadosInscripcionForm(common::ContextoPrincipal& principal,
                                                   QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("ListadosInscripcionForm"));
  setWindowTitle(QStringLiteral("Listados y Certificaciones. Preinscripción"));
  auto* cuerpo = new QHBoxLayout(this);

  Tipo = new QGroupBox(QStringLiteral("Tipo"), this);
  Tipo->setObjectName(QStringLiteral("Tipo"));
  TipoBotones = new QButtonGroup(this);
  auto* tipos = new QVBoxLayout(Tipo);
  // The button id is the index into kListadosInscripcion, so the table needs at least seven
  // entries and its order is the order on screen: the fourth button has id 3 and launches entry 3.
  for (int i = 0; i < 7; ++i) {
    auto* r = new QRadioButton(QString::fromUtf8(kListadosInscripcion[i].Titulo), Tipo);
    TipoBotones->addButton(r, i);
    tipos->addWidget(r);
  }
  // One kind is ticked from the start, so checkedId() does not give -1, which BotonElaborarClick
  // would use as a table index.
  TipoBotones->button(0)->setChecked(true);
  cuerpo->addWidget(Tipo);

  auto* derecha = new QVBoxLayout;
  auto* datos = new QFormLayout;
  TurnoEdit = new QLineEdit(this);
  TurnoEdit->setObjectName(QStringLiteral("TurnoEdit"));
  TurnoEdit->setMaxLength(1);
  ComboBoxNiveles = new QComboBox(this);
  ComboBoxNiveles->setObjectName(QStringLiteral("ComboBoxNiveles"));
  CursoBoxEdit = new QComboBox(this);
  CursoBoxEdit->setObjectName(QStringLiteral("CursoBoxEdit"));
  ComboBoxColegios = new QComboBox(this);
  ComboBoxColegios->setObjectName(QStringLiteral("ComboBoxColegios"));
  ComboBoxColegios->setEditable(true);
  datos->addRow(QStringLiteral("Turno"), TurnoEdit);
  datos->addRow(QStringLiteral("Nivel"), ComboBoxNiveles);
  datos->addRow(QStringLiteral("Curso"), CursoBoxEdit);
  datos->addRow(QStringLiteral("Centro de Procedencia"), ComboBoxColegios);
  derecha->addLayout(datos);
  auto* nota = new QLabel(QStringLiteral(
                              "Indique el Centro de Procedencia si desea restringir el Listado a "
                              "los alumnos de un determinado Centro."),
                          this);
  nota->setWordWrap(true);
  derecha->addWidget(nota);
  derecha->addStretch(1);
  auto* botones = new QHBoxLayout;
  BotonElaborar = new QPushButton(QStringLiteral("&Elaborar"), this);
  BotonElaborar->setObjectName(QStringLiteral("BotonElaborar"));
  BotonElaborar->setToolTip(QStringLiteral("Elaborar el Listado o los Certificados"));
  BotonCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
  BotonCerrar->setObjectName(QStringLiteral("BotonCerrar"));
  botones->addStretch(1);
  botones->addWidget(BotonElaborar);
  botones->addWidget(BotonCerrar);
  derecha->addLayout(botones);
  cuerpo->addLayout(derecha, 1);

  // textEdited fires for typing and not for setText, so writing the capitals back does not call
  // this again.
  ui::connectGuarded(TurnoEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (t != t.toUpper()) TurnoEdit->setText(t.toUpper());
  });
  // editTextChanged also fires for setEditText, so the handler runs a second time after a
  // correction; the comparison ends it there: "abc" becomes "ABC", which already equals its
  // capitals.
  ui::connectGuarded(ComboBoxColegios, &QComboBox::editTextChanged, this, [this](const QString& t) {
    if (t != t.toUpper()) ComboBoxColegios->setEditText(t.toUpper());
  });
  ui::connectGuarded(ComboBoxNiveles, &QComboBox::currentIndexChanged, this,
                     &TListadosInscripcionForm::ComboBoxNivelesChange);
  ui::connectGuarded(BotonElaborar, &QPushButton::clicked, this,
                     &TListadosInscripcionForm::BotonElaborarClick);
  connect(BotonCerrar, &QPushButton::clicked, this, &QDialog::reject);
  auto* ayuda = new QShortcut(QKeySequence::HelpContents, this);
  connect(ayuda, &QShortcut::activated, this,
          [this] { common::MostrarAyuda(this, Principal, ContextoAyuda); });
  // Runs last because it fills combos that must already exist and be connected.
  FormCreate();
}

void TListadosInscripcionForm::FormCreate() {
  // The first item added to an empty combo becomes current and would signal a level nobody chose,
  // reloading the courses; the blocker lasts until the method returns.
  const QSignalBlocker quieto(ComboBoxNiveles);
  ComboBoxNiveles->addItems(ListaNivelesPreins(Principal));
  ComboBoxNiveles->setCurrentIndex(-1);
  ComboBoxColegios->addItems(ListaColegiosPreins(Principal));
  ComboBoxColegios->setCurrentIndex(-1);
  ComboBoxColegios->setEditText(QString());
}

void TListadosInscripcionForm::ComboBoxNivelesChange() {
  // Read before clear() so that a course that also exists in the new level stays selected.
  const QString curso = CursoBoxEdit->currentText();
  const QStringList cursos = ListaCursosPreins(Principal, ComboBoxNiveles->currentText());
  CursoBoxEdit->clear();
  CursoBoxEdit->addItems(cursos);
  // With courses "1" and "2" and "2" chosen before, indexOf gives 1; a course missing from the new
  // list gives -1, which leaves none selected.
  CursoBoxEdit->setCurrentIndex(int(cursos.indexOf(curso)));
}

void TListadosInscripcionForm::BotonElaborarClick() {
  SeleccionListado s;
  s.Tipo = TipoBotones->checkedId();
  s.Turno = TurnoEdit->text();
  s.Nivel = ComboBoxNiveles->currentText();
  s.Curso = CursoBoxEdit->currentText();
  s.Colegio = ComboBoxColegios->currentText();
  // Shift and school may stay blank; a level or course holding only spaces counts as missing.
  if (s.Nivel.trimmed().isEmpty() || s.Curso.trimmed().isEmpty()) {
    ui::showMessage(this, QStringLiteral(
                              "Datos incompletos: Es obligado introducir, al menos, el NIVEL y el "
                              "CURSO"));
    return;
  }
  // The data must be prepared before the template is launched, and an exception here leaves the
  // report unlaunched.
  ElaboraListadoInscripcion(Principal, s);
  Principal.Servicios().LanzarInforme(QString::fromLatin1(kListadosInscripcion[s.Tipo].Plantilla));
}

}  // namespace tav::pupils
