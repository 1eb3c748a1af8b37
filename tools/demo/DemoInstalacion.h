#pragma once
// A demonstration installation: a program folder, the workstation folder C:\TAV32P with its
// school-years table, and the data folder C:\TAV\C2026 of a secondary school (IES Miguel de
// Cervantes, Madrid) with its study plan, 400 day pupils and an evening group of adults, teachers
// and two users. Everything comes from a fixed seed, so two runs give the same school, save the
// families' web access codes, which are drawn at random as the program draws them.
#include <QList>
#include <QString>

#include "core/Paths.h"

namespace tav::demo {

inline const QString kRutaDatos = QStringLiteral("C:\\TAV\\C2026");
inline const QString kRutaTerminal = QStringLiteral("C:\\TAV32P");
inline constexpr int kAno = 2026;
inline constexpr int kAlumnos = 400;          // day shift ("D")
inline constexpr int kAlumnosNocturnos = 6;   // the evening group ("N"), after the day pupils

struct UsuarioDemo {
  QString nombre;
  QString clave;
};

struct OpcionesDemo {
  QString programa;     // the built program folder to copy (holds dbrefer)
  bool forzar = false;  // replace what a previous installation left
};

struct ResultadoDemo {
  QString carpetaDatos;  // host path of the data folder
  QList<UsuarioDemo> usuarios;
};

// Whether the root already holds an installation (a program folder or a school-years table).
bool HayInstalacion(const tav::core::InstallRoot& raiz);

// Writes the installation. Without `forzar` an existing installation is refused (IoError);
// with it, the program, workstation and data folders this tool writes are replaced first.
// Throws IoError, the engine's or the data layer's error; a failure leaves no half data folder.
ResultadoDemo InstalarDemo(const tav::core::InstallRoot& raiz, const OpcionesDemo& opciones);

}  // namespace tav::demo
