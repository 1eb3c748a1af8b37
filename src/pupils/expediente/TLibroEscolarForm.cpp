/*
 * Takes a kind of book and an action from two option groups, has SolicitudLibros work out the
 * pupils concerned and then launches the letter for the action. The groups are read as positions
 * and cast straight to EtapaLibro and AccionLibro, so the order of the captions in the constructor
 * has to match those enumerations. The level codes are read once, when the dialog is built, and
 * the same ones serve each print.
 */
#include "pupils/expediente/TLibroEscolarForm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "common/Servicios.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::pupils {

// Members are initialised in the header's order, whatever the order written here; the groups can
// take this as parent because the QDialog base is built before them.
TLibroEscolarForm::TLibroEscolarForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent),
      Principal(principal),
      Claves(ClavesEstudios::Lee(principal.PathDatos)),
      LibroGroup(this, QStringLiteral("Libro Escolar"),
                 {QStringLiteral("Educación Secundaria Obligatoria"), QStringLiteral("Bachillerato"),
                  QStringLiteral("Formación Profesional. Grado Medio"),
                  QStringLiteral("Formación Profesional. Grado Superior")},
                 "LibroGroup"),
      AccionGroup(this, QStringLiteral("Acción"),
                  {QStringLiteral("Solicitud de Nuevo Libro"),
                   QStringLiteral("Petición del Libro al Centro de Procedencia")},
                  "AccionGroup") {
  setObjectName(QStringLiteral("LibroEscolarForm"));
  setWindowTitle(QStringLiteral("Libro Escolar de Calificaciones"));
  BotonImprimir = ui::speedButton(this, QStyle::SP_DialogSaveButton, QStringLiteral("Imprimir"),
                                  QStringLiteral("BotonImprimir"));
  BotonImprimir->setText(QStringLiteral("Imprimir"));
  BotonImprimir->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  BotonAyuda = new QPushButton(QStringLiteral("&Ayuda"), this);
  BotonAyuda->setObjectName(QStringLiteral("BotonAyuda"));
  BotonSalir = new QPushButton(QStringLiteral("&Salir"), this);
  BotonSalir->setObjectName(QStringLiteral("BotonSalir"));
  ui::connectGuarded(BotonImprimir, &QToolButton::clicked, this,
                     &TLibroEscolarForm::BotonImprimirClick);
  ui::connectGuarded(BotonAyuda, &QPushButton::clicked, this,
                     [this] { common::MostrarAyuda(this, Principal, 0); });
  connect(BotonSalir, &QPushButton::clicked, this, &QDialog::reject);

  auto* raiz = new QVBoxLayout(this);
  auto* barra = new QHBoxLayout;
  barra->addWidget(BotonImprimir);
  barra->addStretch();
  raiz->addLayout(barra);
  raiz->addWidget(LibroGroup.Caja);
  raiz->addWidget(AccionGroup.Caja);
  auto* pie = new QHBoxLayout;
  pie->addStretch();
  pie->addWidget(BotonAyuda);
  pie->addWidget(BotonSalir);
  raiz->addLayout(pie);
}

void TLibroEscolarForm::BotonImprimirClick() {
  const int etapa = LibroGroup.Elegida(), accion = AccionGroup.Elegida();
  // A position below 0 means that nothing is chosen in that group; stopping here also keeps such a
  // value from being cast to an enumeration.
  if (etapa < 0 || accion < 0) {
    ui::showMessage(this, QStringLiteral("Datos incompletos"));
    return;
  }
  // This call has to come before the report: its result tells whether there is anyone to print
  // for, and with 0 no letter is launched.
  if (SolicitudLibros(Principal, EtapaLibro(etapa), AccionLibro(accion), Claves) == 0) {
    ui::showMessage(this, QStringLiteral("No hay Alumnos con tales condiciones"));
    return;
  }
  // The template depends on the action alone; the stage counts only through the call above, so
  // "Bachillerato" and "Educación Secundaria Obligatoria" share the letter of the same action.
  Principal.Servicios().LanzarInforme(PlantillaLibro(AccionLibro(accion)));
}

}  // namespace tav::pupils
