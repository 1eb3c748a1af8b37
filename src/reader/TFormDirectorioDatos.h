#pragma once
// "Directorio de los datos": the data folder of TAV32 the companion works on, typed as a stored
// (Windows) path. OK takes only a folder that holds the year's pupils (alumnos.dbf): any other
// would get a NotScan table of its own at the next start and read sheets into nothing.
#include <QDialog>

#include "core/Paths.h"

class QLineEdit;
class QPushButton;

namespace tav::reader {

class TFormDirectorioDatos : public QDialog {
  Q_OBJECT
 public:
  TFormDirectorioDatos(const core::InstallRoot& raiz, const QString& carpeta, QWidget* owner);

  // The folder typed, without the blanks around it. Throws core::UserError when it does not hold
  // alumnos.dbf.
  QString CarpetaComprobada() const;

  QLineEdit* EditDatos;
  QPushButton* BotonAceptar;
  QPushButton* BotonCancelar;

 private:
  const core::InstallRoot& raiz_;
};

// Whether the stored folder `carpeta` holds the year's pupils.
bool CarpetaConAlumnos(const core::InstallRoot& raiz, const QString& carpeta);

}  // namespace tav::reader
