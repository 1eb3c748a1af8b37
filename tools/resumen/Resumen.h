#pragma once
// The parts of an installation's summary that do not run the program's work: the tables of its
// folders (counts and a hash of what the live records hold) and the normalisation that takes out
// of the text what varies from one run to the next on the same tree.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <utility>

#include "core/Paths.h"

namespace tav::resumen {

// What a summary written at another moment or in another folder shows differently, and what it
// is written as instead: each folder given (longest first, so that a folder inside another is
// taken whole), then the days around today in the ways the program writes a date, then the
// times of day "hh:mm:ss" between `desde` and `hasta` (a minute either side).
class Normalizacion {
 public:
  Normalizacion(QList<std::pair<QString, QString>> carpetas, const QDateTime& desde);
  // The run ended at `hasta`: its times of day are taken out too.
  void Termina(const QDateTime& hasta);
  QString Aplica(QString texto) const;
  // Only the folders: for the tables' values, where a host path may be stored.
  QString Carpetas(QString texto) const;
  // A date as the tables' hash takes it: the mark of a day around today, else ISO.
  QString Fecha(const QDate& fecha) const;

 private:
  void Prepara();

  QList<std::pair<QString, QString>> carpetas_;
  QDateTime desde_, hasta_;
  QList<std::pair<QRegularExpression, QString>> reglas_;
};

// One folder of the installation to summarise: its title and its host path.
struct CarpetaResumen {
  QString titulo;
  QString ruta;
};

// One line per table (.DBF, any case) below each folder, sorted by path: the records the file
// counts, how many are deleted, a hash of the fields' definitions and a hash of the live
// records' values (every field by name, memos by their text; the rows taken as a set, so that
// their order in the file does not count). Then one line per other file (indexes and memo files
// left out: what they hold is in the tables' lines) with its size and a hash of its bytes after
// normalising. Values drawn at random by design (web access codes, password hashes, the
// workstation's mail key) count only as filled or not.
QString ResumenTablas(const QList<CarpetaResumen>& carpetas, const Normalizacion& normalizacion);

}  // namespace tav::resumen
