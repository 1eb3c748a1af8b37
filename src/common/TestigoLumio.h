#pragma once
// The one-time pass with which Tav32 lets the mark-sheet companion Lumio32p write into the
// year's tables. Anyone can start the companion, so the companion does not trust its command
// line: Tav32 checks the user's rights first, then leaves a pass in its workstation folder — a
// file that only the running user can read or write, holding a random token, the verb it allows,
// the user and when it was issued — and starts the companion with the verb and the pass's file
// name. The companion reads the pass, deletes it at once (it serves one run only) and writes
// nothing unless it held together. Both sides are here so that they cannot drift apart.
#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tav::common {

// How long a pass stays good after it was issued: Tav32 starts the companion right away.
inline constexpr int kVigenciaTestigoSegundos = 300;

struct TestigoLumio {
  bool Valido = false;
  QString Motivo;   // why it was refused, in Spanish, when not Valido
  QString Verbo;    // the verb it allows
  QString Usuario;  // the user Tav32 checked
};

// Tav32's side: writes a new pass for `verbo` and `usuario` into `carpetaTerminal` (made when
// missing), readable and writable by its owner only, and returns its file name without folder.
// Throws core::IoError when the file cannot be written.
QString EmitirTestigoLumio(const QString& carpetaTerminal, const QString& verbo,
                           const QString& usuario,
                           const QDateTime& ahora = QDateTime::currentDateTimeUtc());

// The companion's side: reads the pass `nombre` of `carpetaTerminal`, deletes it, and tells
// whether it allows `verbo` now. A name with a folder in it, a file that is not the running
// user's own, one that others may read, a pass of another verb, an old one or one whose token
// does not match its name are refused with the reason.
TestigoLumio ConsumirTestigoLumio(const QString& carpetaTerminal, const QString& nombre,
                                  const QString& verbo,
                                  const QDateTime& ahora = QDateTime::currentDateTimeUtc());

// The companion's program file: in the folder of the running program, where both programs ship,
// never looked up through the search path, which could start another program of that name.
QString ProgramaLumio32p(const QString& carpetaEjecutable = QCoreApplication::applicationDirPath());

// The command line Tav32 starts the companion with: the verb, the pass when there is one (see
// EmitirTestigoLumio) and the installation root.
QStringList ArgumentosLumio32p(const QString& verbo, const QString& testigo, const QString& raiz);

}  // namespace tav::common
