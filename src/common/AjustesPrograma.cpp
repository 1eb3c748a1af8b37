/*
 * Reads settings from two INI files, one laid over the other, and writes only to the upper one.
 * The de functions find both paths, lectura takes a snapshot of the two files, and Lectura looks
 * up each key in the copy before the shipped file. A single readString takes new snapshots each
 * time, so code that needs many keys should keep one Lectura; that one does not show later writes.
 */
#include "common/AjustesPrograma.h"

#include <QDir>
#include <QFileInfo>

#include "common/ContextoPrincipal.h"
#include "data/Databases.h"
#include "core/Paths.h"

namespace tav::common {

namespace {

// The file of that name in the folder, whatever its case on disk; the name as given when absent.
QString enCarpeta(const QString& carpeta, const QString& nombre) {
  const QString ruta = QDir(carpeta).filePath(nombre);
  const QString hallado = core::findFileNoCase(ruta);
  // The path of an absent file is still needed: it is where the first write creates the copy.
  return hallado.isEmpty() ? ruta : hallado;
}

}  // namespace

AjustesPrograma::AjustesPrograma(QString enviado, QString copia)
    : enviado_(std::move(enviado)), copia_(std::move(copia)) {}

AjustesPrograma AjustesPrograma::de(const ContextoPrincipal& p, const QString& nombre) {
  // Either folder may be empty in the context; the installation root then supplies its program
  // folder, or the host path of C:\TAV32P.
  const QString programa = p.PathPrograma.isEmpty() ? p.Raiz.programFolder() : p.PathPrograma;
  const QString terminal =
      p.PathTerminal.isEmpty() ? p.Raiz.hostPath(QStringLiteral("C:\\TAV32P")) : p.PathTerminal;
  return AjustesPrograma(enCarpeta(programa, nombre), enCarpeta(terminal, nombre));
}

AjustesPrograma AjustesPrograma::de(const data::Databases& bases, const QString& nombre) {
  return AjustesPrograma(enCarpeta(bases.folderFor(data::kTavServidor), nombre),
                         enCarpeta(bases.folderFor(data::kTavTerminal), nombre));
}

QString AjustesPrograma::Lectura::readString(const QString& section, const QString& key,
                                             const QString& defaultValue) const {
  // Asks whether the key exists instead of testing for an empty result, which could not tell a key
  // emptied in the copy from one it lacks.
  if (copia_.valueExists(section, key)) return copia_.readString(section, key);
  return enviado_.readString(section, key, defaultValue);
}

bool AjustesPrograma::Lectura::readBool(const QString& section, const QString& key,
                                        bool defaultValue) const {
  if (copia_.valueExists(section, key)) return copia_.readBool(section, key, defaultValue);
  return enviado_.readBool(section, key, defaultValue);
}

bool AjustesPrograma::Lectura::valueExists(const QString& section, const QString& key) const {
  return copia_.valueExists(section, key) || enviado_.valueExists(section, key);
}

QStringList AjustesPrograma::Lectura::keys(const QString& section) const {
  QStringList out = enviado_.keys(section);
  // Names that differ only in case are one key, in the shipped spelling: shipped A, B and copy b,
  // C give A, B, C.
  for (const QString& k : copia_.keys(section))
    if (!out.contains(k, Qt::CaseInsensitive)) out << k;
  return out;
}

AjustesPrograma::Lectura AjustesPrograma::lectura() const {
  // A missing file reads as empty: IniFile gives defaults for it.
  return Lectura(core::IniFile(enviado_).snapshot(), core::IniFile(copia_).snapshot());
}

QString AjustesPrograma::readString(const QString& section, const QString& key,
                                    const QString& defaultValue) const {
  return lectura().readString(section, key, defaultValue);
}

void AjustesPrograma::writeString(const QString& section, const QString& key,
                                  const QString& value) {
  apply({core::IniFile::Change::write(section, key, value)});
}

void AjustesPrograma::apply(const QList<core::IniFile::Change>& changes) {
  // The folder may not exist before the first write; mkpath leaves an existing one alone.
  QDir().mkpath(QFileInfo(copia_).absolutePath());
  core::IniFile(copia_).apply(changes);
}

}  // namespace tav::common
