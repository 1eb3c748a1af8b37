#pragma once
// The nine text files of the web export and their upload.
//
// The files are written in the workstation folder, in Windows-1252, fields separated by ";",
// every line ended by CR LF. They are the whole interface of the school's web site, so their
// layout does not move. A pupil is published only under a key the family was given (the
// father's or the mother's web code, or the pupil's DNI when the school chose to allow it):
// a pupil who has none gets no line in any file and is counted instead. Withdrawn pupils are
// not published at all.
//
// A generation writes every file to a temporary name, owner-only and checked to the last byte on
// disk, and renames the nine together at the end; a mark beside them says the last generation
// finished, and the upload refuses without it.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class Databases;
}

namespace tav::exchange {

// The nine files in the order they are uploaded, with the line the log shows before each.
struct FicheroWeb {
  QString nombre;
  QString rotulo;
};
const QList<FicheroWeb>& FicherosWeb();

// What a generation published.
struct ResultadoGeneracionWeb {
  int alumnos = 0;   // pupils with lines
  int sinClave = 0;  // pupils left out for want of a key
  int ficheros = 0;  // files written
  qint64 bytes = 0;  // their size together
};

// Writes the nine files into `carpeta` from the tables of the data folder of `bases`, dated
// `hoy`. `dniComoClave`: the pupil's DNI may serve as key. `avance(hecho, total)` is told the
// progress. Throws what the tables or the files throw; the folder then keeps the files of the
// generation before, and the mark is gone.
ResultadoGeneracionWeb GenerarFicherosWeb(const data::Databases& bases, const QString& carpeta,
                                          const QDate& hoy, bool dniComoClave,
                                          const std::function<void(int, int)>& avance = {});

// Whether the last generation in `carpeta` finished (the mark and the nine files are there).
bool GeneracionWebTerminada(const QString& carpeta);

// The school's choices for the export, from TAV32.INI ([Web]): the pupil's DNI as key
// (ClaveDNI=1) and the upload without TLS (FTPSinCifrar=1); both off when missing.
bool DniComoClaveWeb(const common::ContextoPrincipal& p);
bool FtpWebSinCifrar(const common::ContextoPrincipal& p);

// The upload of the nine files with the server settings of CENTRO.
struct ResultadoEnvioWeb {
  bool enviado = false;
  QString error;  // in Spanish, for the user
};
// `registro` receives each line of the log ("Conectando", "Subiendo Texto.txt", ...). Refuses
// without a finished generation, with a folder that names a parent, and when the password
// cannot be read on this workstation. The server is IP_SERV ("host" or "host:port"). `caFile`:
// certificates trusted besides the system's.
ResultadoEnvioWeb EnviarFicherosWeb(const common::ContextoPrincipal& p, const QString& carpeta,
                                    const std::function<void(const QString&)>& registro,
                                    const QString& caFile = {});

}  // namespace tav::exchange
