/*
 * Asks for a title and a range of application dates, has AvisoTitulos gather the pupils concerned
 * and then launches the letter template. The level codes are read once, when the dialog is built,
 * and passed along with each request. The template is reached only after the input has been
 * accepted and at least one pupil found; otherwise a message is shown and the dialog stays open
 * for another try.
 */
#include "pupils/oficina/TTitulosForm.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "common/Servicios.h"
#include "ui/DbDateEdit.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::pupils {

// Claves is a copy taken here, so a change to the level codes while the dialog is open is not
// noticed. The order of the three titles matters: the position chosen is what TituloDe later turns
// into a title, so a reordered list must be matched there.
TTitulosForm::TTitulosForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent),
      Principal(principal),
      Claves(ClavesEstudios::Lee(principal.PathDatos)),
      TituloGroup(this, QStringLiteral("Título de"),
                  {QStringLiteral("Educación Secundaria Obligatoria"),
                   QStringLiteral("Bachillerato"), QStringLiteral("Formación Profesional")},
                  "TituloGroup") {
  setObjectName(QStringLiteral("TitulosForm"));
  setWindowTitle(QStringLiteral("Aviso de recogida de Títulos"));
  BotonImprimir = ui::speedButton(this, QStyle::SP_DialogSaveButton,
                                  QStringLiteral("imprimir cartas con la clave"),
                                  QStringLiteral("BotonImprimir"));
  BotonImprimir->setText(QStringLiteral("Imprimir Cartas"));
  BotonImprimir->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  auto* solicitados = new QGroupBox(QStringLiteral("Solicitados"), this);
  DesdeEdit = new ui::DateLineEdit(solicitados);
  DesdeEdit->setObjectName(QStringLiteral("DesdeEdit"));
  HastaEdit = new ui::DateLineEdit(solicitados);
  HastaEdit->setObjectName(QStringLiteral("HastaEdit"));
  // Read once, so that both defaults come from the same day even around midnight. Opened on 15
  // May, the range runs from 1 January to 15 May of that year.
  const QDate hoy = QDate::currentDate();
  DesdeEdit->setDate(QDate(hoy.year(), 1, 1));
  HastaEdit->setDate(hoy);
  auto* fechas = new QGridLayout(solicitados);
  fechas->addWidget(new QLabel(QStringLiteral("Desde"), solicitados), 0, 0);
  fechas->addWidget(DesdeEdit, 0, 1);
  fechas->addWidget(new QLabel(QStringLiteral("Hasta"), solicitados), 1, 0);
  fechas->addWidget(HastaEdit, 1, 1);
  BotonAyuda = new QPushButton(QStringLiteral("&Ayuda"), this);
  BotonAyuda->setObjectName(QStringLiteral("BotonAyuda"));
  BotonSalir = new QPushButton(QStringLiteral("&Salir"), this);
  BotonSalir->setObjectName(QStringLiteral("BotonSalir"));
  ui::connectGuarded(BotonImprimir, &QToolButton::clicked, this, &TTitulosForm::BotonImprimirClick);
  ui::connectGuarded(BotonAyuda, &QPushButton::clicked, this,
                     [this] { common::MostrarAyuda(this, Principal, 0); });
  connect(BotonSalir, &QPushButton::clicked, this, &QDialog::reject);

  auto* raiz = new QVBoxLayout(this);
  auto* barra = new QHBoxLayout;
  barra->addWidget(BotonImprimir);
  barra->addStretch();
  raiz->addLayout(barra);
  auto* medio = new QHBoxLayout;
  medio->addWidget(TituloGroup.Caja);
  medio->addWidget(solicitados);
  raiz->addLayout(medio);
  auto* pie = new QHBoxLayout;
  pie->addStretch();
  pie->addWidget(BotonAyuda);
  pie->addWidget(BotonSalir);
  raiz->addLayout(pie);
}

// Checks the input, gathers the pupils, then prints. A negative index means that no title is
// chosen. "Desde" must be strictly earlier than "Hasta", so a range of a single day is refused
// with the same message as a missing date.
void TTitulosForm::BotonImprimirClick() {
  const int titulo = TituloGroup.Elegida();
  const QDate desde = DesdeEdit->date(), hasta = HastaEdit->date();
  if (titulo < 0 || !desde.isValid() || !hasta.isValid() || desde >= hasta) {
    ui::showMessage(this, QStringLiteral("Datos incompletos o erróneos"));
    return;
  }
  // This call has to come before the template is launched, and its result decides whether there is
  // anything to print: 0 ends here with a message.
  if (AvisoTitulos(Principal, TituloDe(titulo), desde, hasta, Claves) == 0) {
    ui::showMessage(this, QStringLiteral("No hay Alumnos con tales condiciones"));
    return;
  }
  Principal.Servicios().LanzarInforme(QStringLiteral("Titulos.TLA"));
}

}  // namespace tav::pupils
