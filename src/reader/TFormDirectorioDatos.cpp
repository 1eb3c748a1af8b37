/*
 * Asks for the data folder and accepts it only when alumnos.dbf is found there. The OK button and
 * any caller wanting the folder go through CarpetaComprobada, which trims the text, has
 * CarpetaConAlumnos test it and throws if the test fails.
 */
#include "reader/TFormDirectorioDatos.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/UserError.h"
#include "ui/Forms.h"

namespace tav::reader {

// A blank path is refused before it reaches hostPath. Only core::UserError counts as "no"; any
// other exception goes through to the caller.
bool CarpetaConAlumnos(const core::InstallRoot& raiz, const QString& carpeta) {
  if (carpeta.trimmed().isEmpty()) return false;
  try {
    const QString host = raiz.hostPath(carpeta.trimmed());
    // The name is matched without regard to case, so ALUMNOS.DBF also counts on a case-sensitive
    // file system.
    return !core::findFileNoCase(QDir(host).filePath(QStringLiteral("alumnos.dbf"))).isEmpty();
  } catch (const core::UserError&) {
    return false;  // a path outside the installation
  }
}

// The starting folder is shown as given, without a check. The installation root is kept by
// reference and must outlive the dialog.
TFormDirectorioDatos::TFormDirectorioDatos(const core::InstallRoot& raiz, const QString& carpeta,
                                           QWidget* owner)
    : QDialog(owner), raiz_(raiz) {
  setWindowTitle(QStringLiteral("Directorio de los datos"));
  EditDatos = new QLineEdit(carpeta, this);
  EditDatos->setObjectName(QStringLiteral("EditDatos"));
  EditDatos->setMinimumWidth(ui::widthForChars(EditDatos, 40, 12));
  BotonAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
  BotonAceptar->setObjectName(QStringLiteral("BotonAceptar"));
  BotonCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  BotonCancelar->setObjectName(QStringLiteral("BotonCancelar"));
  // The returned folder is not used here: the call is made for the exception that refuses a wrong
  // one.
  ui::makeOkButton(this, BotonAceptar, [this] { CarpetaComprobada(); });
  ui::makeCancelButton(this, BotonCancelar);

  auto* capa = new QVBoxLayout(this);
  capa->addWidget(new QLabel(QStringLiteral("Donde se encuentran los datos de TAV32"), this));
  capa->addWidget(EditDatos);
  auto* botones = new QHBoxLayout();
  botones->addStretch();
  botones->addWidget(BotonAceptar);
  botones->addWidget(BotonCancelar);
  capa->addLayout(botones);
}

QString TFormDirectorioDatos::CarpetaComprobada() const {
  const QString carpeta = EditDatos->text().trimmed();
  if (!CarpetaConAlumnos(raiz_, carpeta))
    throw core::UserError(
        QStringLiteral("En la carpeta «%1» no están los datos de TAV32 (no hay alumnos).\n"
                       "Indique la carpeta de datos del curso.")
            .arg(carpeta));
  // The result is the path as typed, not the host path that the check worked out from it.
  return carpeta;
}

}  // namespace tav::reader
