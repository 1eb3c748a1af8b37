/*
 * Offers two ways of replacing pupil data in bulk, one on each tab: a grid of filters and new
 * contents covering all the fields, and a plain text replacement in a single field. The form only
 * gathers what was typed; each Sustituir button hands it to a function of CondicionesAlumnos,
 * which does the work. The completion message follows that call, so it does not appear if the call
 * throws.
 */
#include "pupils/matricula/TConfsusti.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "pupils/matricula/CondicionesAlumnos.h"
#include "pupils/matricula/RejillaCondiciones.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"
#include "core/UserError.h"

namespace tav::pupils {

TConfsusti::TConfsusti(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("TConfsusti"));
  setWindowTitle(QStringLiteral("Sustituciones de datos de alumnos"));
  setModal(true);
  // The field list only: the table itself must be free for the exclusive rebuild.
  const QStringList campos = CamposDeAlumnos(Principal);

  Paginas = new QTabWidget(this);
  Paginas->setObjectName(QStringLiteral("Paginas"));

  auto* todos = new QWidget(Paginas);
  auto* aviso = new QLabel(QStringLiteral("ATENCIÓN - Este proceso puede sustituir datos de forma "
                                          "masiva. Para utilizarlo deberá conocerse su operativa.  "),
                           todos);
  aviso->setWordWrap(true);
  // The order of these headings is relied on by BOKClick, which reads columns 2 and 3 by number.
  // Moving or inserting a column means changing those indexes too.
  SGrid = CreaRejillaCondiciones(
      todos,
      {QStringLiteral("Nº"), QStringLiteral("Campo"), QStringLiteral("FILTRO (requisitos a cumplir)"),
       QStringLiteral("NUEVO CONTENIDO del CAMPO")},
      campos, 0);
  BLimpiar = new QPushButton(QStringLiteral("&Limpiar"), todos);
  BLimpiar->setObjectName(QStringLiteral("BLimpiar"));
  BOK = new QPushButton(QStringLiteral("&Sustituir"), todos);
  BOK->setObjectName(QStringLiteral("BOK"));
  ui::setWritesData(BOK);
  auto* cerrar = new QPushButton(QStringLiteral("&Cerrar"), todos);
  cerrar->setObjectName(QStringLiteral("BCerrar"));
  connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
  ui::connectGuarded(BLimpiar, &QPushButton::clicked, this, &TConfsusti::BLimpiarClick);
  ui::connectGuarded(BOK, &QPushButton::clicked, this, &TConfsusti::BOKClick);
  auto* botones = new QVBoxLayout;
  botones->addWidget(LeyendaFiltros(todos, true));
  botones->addStretch();
  // Buttons in a QDialog are auto-default, so Enter could press one of them. Turning that off
  // keeps a stray Enter from starting a mass replacement.
  for (QPushButton* b : {BLimpiar, BOK, cerrar}) {
    b->setAutoDefault(false);
    botones->addWidget(b);
  }
  auto* cuerpoTodos = new QVBoxLayout(todos);
  cuerpoTodos->addWidget(aviso);
  auto* filaTodos = new QHBoxLayout;
  filaTodos->addWidget(SGrid, 1);
  filaTodos->addLayout(botones);
  cuerpoTodos->addLayout(filaTodos, 1);
  Paginas->addTab(todos, QStringLiteral("Condiciones para todos los campos"));

  auto* uno = new QWidget(Paginas);
  CBCampo = new QComboBox(uno);
  CBCampo->setObjectName(QStringLiteral("CBCampo"));
  CBCampo->addItems(campos);
  // addItems selects the first field by itself; going back to -1 forces a deliberate choice, and
  // BOK2Click tests for it.
  CBCampo->setCurrentIndex(-1);
  EdBuscar = new QLineEdit(uno);
  EdBuscar->setObjectName(QStringLiteral("EdBuscar"));
  EdSustituir = new QLineEdit(uno);
  EdSustituir->setObjectName(QStringLiteral("EdSustituir"));
  BOK2 = new QPushButton(QStringLiteral("&Sustituir"), uno);
  BOK2->setObjectName(QStringLiteral("BOK2"));
  // Same precaution as on the first page: Enter in either text box must not launch the
  // replacement.
  BOK2->setAutoDefault(false);
  ui::setWritesData(BOK2);
  ui::connectGuarded(BOK2, &QPushButton::clicked, this, &TConfsusti::BOK2Click);
  auto* formulario = new QFormLayout;
  formulario->addRow(QStringLiteral("Seleccionar el campo que se quiere sustituir"), CBCampo);
  formulario->addRow(QStringLiteral("Buscar"), EdBuscar);
  formulario->addRow(QStringLiteral("Sustituir"), EdSustituir);
  auto* explicacion = new QLabel(
      QStringLiteral("Sustituye Buscar por Sustituir en la posición del texto en la que se "
                     "encuentra. Ejemplo: Campo=NOMBRE Buscar=RI Sustituir=RÍ  -- MARIA se "
                     "sustituye por MARÍA"),
      uno);
  explicacion->setWordWrap(true);
  auto* cuerpoUno = new QVBoxLayout(uno);
  cuerpoUno->addLayout(formulario);
  cuerpoUno->addWidget(explicacion);
  cuerpoUno->addWidget(BOK2, 0, Qt::AlignRight);
  cuerpoUno->addStretch();
  Paginas->addTab(uno, QStringLiteral("Un solo campo"));

  auto* cuerpo = new QVBoxLayout(this);
  cuerpo->addWidget(Paginas);
  resize(900, 560);
}

// Empties the grid of the first page only; the field and the texts on the second page are kept.
void TConfsusti::BLimpiarClick() { LimpiaRejilla(*SGrid); }

// Columns count from 0, so 2 is the filter and 3 the new content, after the number and the field
// name. No confirmation is asked here: the click goes straight to the replacement.
void TConfsusti::BOKClick() {
  SustituyeDatosAlumnos(Principal, TextosDeColumna(*SGrid, 2), TextosDeColumna(*SGrid, 3));
  ui::showMessage(this, QStringLiteral("Sustitución finalizada"));
}

// Refuses to go on without a field, since currentText would then name none. The throw comes before
// any data is touched.
void TConfsusti::BOK2Click() {
  if (CBCampo->currentIndex() < 0)
    throw core::UserError(QStringLiteral("Seleccionar el campo que se quiere sustituir"));
  // Both texts are passed exactly as typed, with no trimming, so leading or trailing spaces count
  // as part of the text. An empty box is not stopped here either.
  SustituyeTextoAlumnos(Principal, CBCampo->currentText(), EdBuscar->text(), EdSustituir->text());
  ui::showMessage(this, QStringLiteral("Sustitución finalizada"));
}

}  // namespace tav::pupils
