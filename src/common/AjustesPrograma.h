#pragma once
// The settings files that ship in the program folder and that each school changes (TAV32.INI,
// TEXTOS.INI). The program folder is the installation's, read-only for the users and shared by
// them, so nothing is ever written there: a change goes to a copy of the same name and format in
// the workstation folder, and the shipped file stays the default. A key is read from the copy when
// the copy holds it (even empty: the school emptied it on purpose), else from the shipped file,
// else it takes the caller's default. A copy holds only the keys the school changed, so a newer
// shipped file still brings its new keys and defaults.
#include <QList>
#include <QString>
#include <QStringList>

#include "core/IniFile.h"

namespace tav::data {
class Databases;
}

namespace tav::common {

class ContextoPrincipal;

inline const QString kTav32Ini = QStringLiteral("TAV32.INI");
inline const QString kTextosIni = QStringLiteral("TEXTOS.INI");

class AjustesPrograma {
 public:
  // `enviado`: the shipped file; `copia`: the installation's copy (neither need exist).
  AjustesPrograma(QString enviado, QString copia);
  // The file `nombre` of the installation `p`: shipped in its program folder, copied into its
  // workstation folder.
  static AjustesPrograma de(const ContextoPrincipal& p, const QString& nombre);
  // The same, the two folders taken from the named databases of the program and workstation
  // folders (for code that has the databases only, such as the printed records).
  static AjustesPrograma de(const data::Databases& bases, const QString& nombre);

  const QString& enviado() const { return enviado_; }
  const QString& copia() const { return copia_; }

  // Both files as read once, for many keys.
  class Lectura {
   public:
    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue = {}) const;
    // As IniFile reads it, from the file that holds the key.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    bool valueExists(const QString& section, const QString& key) const;
    // The keys of the section in either file: the shipped file's in its order, then those
    // only the copy has.
    QStringList keys(const QString& section) const;

   private:
    friend class AjustesPrograma;
    Lectura(core::IniFile::Snapshot enviado, core::IniFile::Snapshot copia)
        : enviado_(std::move(enviado)), copia_(std::move(copia)) {}
    core::IniFile::Snapshot enviado_, copia_;
  };
  Lectura lectura() const;

  QString readString(const QString& section, const QString& key,
                     const QString& defaultValue = {}) const;
  // Into the copy (made, with its folder, on the first write).
  void writeString(const QString& section, const QString& key, const QString& value);
  // Several writes into the copy at once.
  void apply(const QList<core::IniFile::Change>& changes);

 private:
  QString enviado_, copia_;
};

}  // namespace tav::common
