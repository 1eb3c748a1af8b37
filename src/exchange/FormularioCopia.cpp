/*
 * Builds the dialog frame that the copy windows share and turns its controls into values the
 * derived forms can use. The constructor stacks hidden gauges, an empty layout for the form's own
 * controls, the folder choice, the password box and the buttons. Carpeta reads the folder choice
 * when it is called, and Progreso shows the gauges and hands out the callback that moves them. The
 * handlers connected here serve only the folder choice, so the two buttons do nothing until a form
 * connects them.
 */
#include "FormularioCopia.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "common/ContextoPrincipal.h"
#include "ui/Forms.h"

namespace tav::exchange {

TFormularioCopia::TFormularioCopia(common::ContextoPrincipal& principal, QWidget* parent,
                                   const QString& titulo, const QString& grupo,
                                   const QString& boton)
    : QDialog(parent), p(principal) {
  setWindowTitle(titulo);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  auto* todo = new QVBoxLayout(this);
  MajorStat = new QProgressBar(this);
  MajorStat->setObjectName(QStringLiteral("MajorStat"));
  MinorStat = new QProgressBar(this);
  MinorStat->setObjectName(QStringLiteral("MinorStat"));
  ProgressText = new QLabel(this);
  ProgressText->setObjectName(QStringLiteral("ProgressText"));
  todo->addWidget(MajorStat);
  todo->addWidget(MinorStat);
  todo->addWidget(ProgressText);
  // Empty bars read as boxes to type in: they show only once a copy runs.
  MajorStat->hide();
  MinorStat->hide();
  Cuerpo = new QVBoxLayout;
  todo->addLayout(Cuerpo);

  auto* caja = new QGroupBox(grupo, this);
  // The object name follows the title text: exactly "Destino" gives RadioDestino, and another
  // title gives RadioOrigen.
  caja->setObjectName(grupo == QLatin1String("Destino") ? QStringLiteral("RadioDestino")
                                                        : QStringLiteral("RadioOrigen"));
  auto* rejilla = new QGridLayout(caja);
  RadioBak = new QRadioButton(QStringLiteral("Unidad c: (directorio BAK)"), caja);
  RadioOtra = new QRadioButton(QStringLiteral("Otra carpeta (disco extraíble, unidad de red):"), caja);
  CarpetaOtra = new QLineEdit(caja);
  CarpetaOtra->setObjectName(QStringLiteral("CarpetaOtra"));
  BElegir = new QPushButton(QStringLiteral("..."), caja);
  RadioBak->setChecked(true);
  CarpetaOtra->setEnabled(false);
  BElegir->setEnabled(false);
  rejilla->addWidget(RadioBak, 0, 0, 1, 2);
  rejilla->addWidget(RadioOtra, 1, 0, 1, 2);
  rejilla->addWidget(CarpetaOtra, 2, 0);
  rejilla->addWidget(BElegir, 2, 1);
  todo->addWidget(caja);
  // The two radio buttons exclude each other, so this one signal covers both directions: choosing
  // the BAK folder unchecks RadioOtra and disables the box and its button again.
  connect(RadioOtra, &QRadioButton::toggled, this, [this](bool otra) {
    CarpetaOtra->setEnabled(otra);
    BElegir->setEnabled(otra);
  });
  connect(BElegir, &QPushButton::clicked, this, [this] {
    const QString elegida = QFileDialog::getExistingDirectory(this, windowTitle(), CarpetaOtra->text());
    // A cancelled folder dialog returns an empty string, and the path already typed then stays.
    if (!elegida.isEmpty()) CarpetaOtra->setText(QDir::toNativeSeparators(elegida));
  });

  auto* claves = new QGridLayout;
  Clave = new QLineEdit(this);
  Clave->setObjectName(QStringLiteral("Clave"));
  Clave->setEchoMode(QLineEdit::Password);
  claves->addWidget(new QLabel(QStringLiteral("Contraseña:"), this), 0, 0);
  claves->addWidget(Clave, 0, 1);
  todo->addLayout(claves);

  auto* botones = new QHBoxLayout;
  BCopiar = new QPushButton(boton, this);
  BCopiar->setObjectName(QStringLiteral("BCopiar"));
  // Both write: the restore the year's tables, the backup its archives and the stamp of DOC.INI.
  ui::setWritesData(BCopiar);
  BCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  BCancelar->setObjectName(QStringLiteral("BCancelar"));
  botones->addStretch();
  botones->addWidget(BCopiar);
  botones->addWidget(BCancelar);
  todo->addLayout(botones);
  // The fixed size constraint makes the window follow its contents, so it grows by itself when
  // Progreso shows the gauges.
  todo->setSizeConstraint(QLayout::SetFixedSize);
}

QString TFormularioCopia::Carpeta() const {
  // The typed path is only trimmed and given forward slashes; an empty box yields an empty string,
  // which the caller has to handle.
  if (RadioBak->isChecked()) return CarpetaBak(p);
  return QDir::fromNativeSeparators(CarpetaOtra->text().trimmed());
}

Avance TFormularioCopia::Progreso() {
  MajorStat->show();
  MinorStat->show();
  // The callback holds this form's pointer, so the form must outlive the work. Both amounts are
  // fractions from 0 to 1, rounded to the gauges' default range of 0 to 100: 0.256 shows as 26. An
  // empty file name keeps the last one on screen. Processing events also delivers clicks, so a
  // button's handler can run in the middle of the work.
  return {[this](double total, double paso, const QString& fichero) {
    MajorStat->setValue(static_cast<int>(std::lround(total * 100)));
    MinorStat->setValue(static_cast<int>(std::lround(paso * 100)));
    if (!fichero.isEmpty()) ProgressText->setText(fichero);
    QApplication::processEvents();
  }};
}

}  // namespace tav::exchange
