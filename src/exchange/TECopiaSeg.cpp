#include "TECopiaSeg.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "core/UserError.h"
#include "ui/Forms.h"
#include "ui/MessageBox.h"

namespace tav::exchange {

TECopiaSeg::TECopiaSeg(common::ContextoPrincipal& principal, QWidget* parent)
    : TFormularioCopia(principal, parent, QStringLiteral("Efectuar copia de seguridad"),
                       QStringLiteral("Destino"), QStringLiteral("Efectuar copia")) {
  // What is copied, as a choice of two: a box to tick read as if it left the data out.
  auto* que = new QGroupBox(QStringLiteral("Qué se copia"), this);
  auto* opciones = new QVBoxLayout(que);
  RadioDatosCurso = new QRadioButton(QStringLiteral("Los datos del curso"), que);
  RadioDatosCurso->setObjectName(QStringLiteral("RadioDatosCurso"));
  RadioSoloFotos = new QRadioButton(QStringLiteral("Solo las fotos"), que);
  RadioSoloFotos->setObjectName(QStringLiteral("RadioSoloFotos"));
  RadioDatosCurso->setChecked(true);
  opciones->addWidget(RadioDatosCurso);
  opciones->addWidget(RadioSoloFotos);
  Cuerpo->addWidget(que);
  CBCifrar = new QCheckBox(QStringLiteral("Cifrar la copia con contraseña (AES-256)"), this);
  CBCifrar->setObjectName(QStringLiteral("CBCifrar"));
  Cuerpo->addWidget(CBCifrar);
  Clave2 = new QLineEdit(this);
  Clave2->setObjectName(QStringLiteral("Clave2"));
  Clave2->setEchoMode(QLineEdit::Password);
  auto* repetir = new QGridLayout;
  repetir->addWidget(new QLabel(QStringLiteral("Repita la contraseña:"), this), 0, 0);
  repetir->addWidget(Clave2, 0, 1);
  static_cast<QBoxLayout*>(layout())->insertLayout(layout()->count() - 1, repetir);
  Clave->setEnabled(false);
  Clave2->setEnabled(false);
  connect(CBCifrar, &QCheckBox::toggled, this, [this](bool cifrar) {
    Clave->setEnabled(cifrar);
    Clave2->setEnabled(cifrar);
  });
  ui::makeOkButton(this, BCopiar, [this] { BCopiarClick(); });
  ui::makeCancelButton(this, BCancelar);
}

void TECopiaSeg::BCopiarClick() {
  QString clave;
  if (CBCifrar->isChecked()) {
    clave = Clave->text();
    if (clave.isEmpty())
      throw core::UserError(QStringLiteral("Escriba la contraseña con la que cifrar la copia."));
    if (clave != Clave2->text())
      throw core::UserError(QStringLiteral("Las dos contraseñas no coinciden: escríbalas de nuevo."));
  }
  // The BAK folder is made and held by the backup itself: checked here first, the folder written
  // into would be whatever is at its name afterwards.
  const QString destino = RadioBak->isChecked() ? RutaBak(p) : Carpeta();
  ResultadoCopia r;
  {
    ui::HourglassCursor reloj;
    if (RadioSoloFotos->isChecked()) {
      r = CopiarFotos(p, destino, clave, Progreso());
    } else {
      // The BAK folder is recorded as drive "C:", as earlier versions did; another folder by
      // itself.
      const QString unidad = RadioBak->isChecked() ? kUnidadBak : QDir::toNativeSeparators(destino);
      r = CopiarDatos(p, destino, unidad, clave, QDate::currentDate(), Progreso());
    }
  }
  // Something left out of the copy, or not noted, is a warning: the copy is not all it seems.
  if (r.avisos.isEmpty())
    ui::information(this, Resumen(r));
  else
    ui::warning(this, Resumen(r));
}

}  // namespace tav::exchange
