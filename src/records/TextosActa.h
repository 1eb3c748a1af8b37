#pragma once
// The printed captions of a record: one section of TEXTOS.INI, keys "T1", "T2" and so on, as the
// texts editor left them (the installation's copy, else the program folder's file). A missing file, section or key reads as an empty text. The section is read once,
// when the record is built.
#include <QHash>
#include <QString>

namespace tav::data {
class Databases;
}

namespace tav::records {

class TextosActa {
 public:
  TextosActa() = default;
  TextosActa(const data::Databases& bases, const QString& seccion);
  QString operator()(const QString& clave) const { return textos_.value(clave.toUpper()); }

 private:
  QHash<QString, QString> textos_;  // by upper-cased key
};

}  // namespace tav::records
