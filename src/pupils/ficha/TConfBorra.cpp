/*
 * Turns the conditions typed in a grid into a list of pupils and deletes them after a
 * confirmation. The grid and its interpretation come from helpers shared through the matricula
 * headers; this dialog only passes the filter column on and handles the questions and messages.
 * The list is worked out afresh at each press of "&Borrar", and the dialog stays open afterwards
 * with its conditions in place.
 */
#include "pupils/ficha/TConfBorra.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "pupils/ficha/AltaBajaAlumno.h"
#include "pupils/matricula/CondicionesAlumnos.h"
#include "pupils/matricula/RejillaCondiciones.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::pupils {

TConfBorra::TConfBorra(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("TConfBorra"));
  setWindowTitle(QStringLiteral("Configurador de eliminación de alumnos"));
  setModal(true);
  // The first field (DNI) is no condition of a deletion.
  SGrid = CreaRejillaCondiciones(
      this,
      {QStringLiteral("Nº"), QStringLiteral("Campos"),
       QStringLiteral("FILTRO (características de los alumnos a borrar)")},
      CamposDeAlumnos(Principal), 1);
  BLimpiar = new QPushButton(QStringLiteral("&Limpiar"), this);
  BLimpiar->setObjectName(QStringLiteral("BLimpiar"));
  BOK = new QPushButton(QStringLiteral("&Borrar"), this);
  BOK->setObjectName(QStringLiteral("BOK"));
  ui::setWritesData(BOK);
  auto* cerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
  cerrar->setObjectName(QStringLiteral("BCerrar"));
  connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
  ui::connectGuarded(BLimpiar, &QPushButton::clicked, this, &TConfBorra::BLimpiarClick);
  ui::connectGuarded(BOK, &QPushButton::clicked, this, &TConfBorra::BOKClick);
  auto* botones = new QVBoxLayout;
  botones->addWidget(LeyendaFiltros(this, false));
  botones->addStretch();
  for (QPushButton* b : {BLimpiar, BOK, cerrar}) {
    // Without this, Enter could press whichever button the dialog took as its default, "&Borrar"
    // among them.
    b->setAutoDefault(false);
    botones->addWidget(b);
  }
  auto* cuerpo = new QHBoxLayout(this);
  cuerpo->addWidget(SGrid, 1);
  cuerpo->addLayout(botones);
  resize(760, 560);
}

void TConfBorra::BLimpiarClick() { LimpiaRejilla(*SGrid); }

// Column 2 is the filter text; the other two are the number and the field name. The list is
// fetched once and used for the count, the confirmation and the deletion, so the pupils removed
// are exactly those counted even if the data change while the question is open.
void TConfBorra::BOKClick() {
  const QStringList alumnos = AlumnosParaBorrar(Principal, TextosDeColumna(*SGrid, 2));
  if (alumnos.isEmpty()) {
    ui::showMessage(this, QStringLiteral("Ningún alumno cumple las condiciones indicadas"));
    return;
  }
  if (!ui::confirm(this,
                   QStringLiteral("Se eliminarán %1 alumnos con todos sus datos (asignaturas, "
                                  "notas, faltas, fotografía, facturación, pagadores...).\n"
                                  "¿Continuar?")
                       .arg(alumnos.size()),
                   {}, ui::Button::No))
    return;
  // The closing message is reached only if this returns; an error thrown here skips it.
  BorraAlumnos(Principal, alumnos);
  ui::showMessage(this, QStringLiteral("Borrado finalizado. %1 Alumnos eliminados")
                            .arg(alumnos.size()));
}

}  // namespace tav::pupils
