#pragma once
// The grade scale of one level (the rows of NOTAS of that level), read once per record: what a
// stored grade code prints as and whether it fails.
#include <QString>
#include <QVector>

namespace tav::data {
class Databases;
}

namespace tav::records {

class EscalaNotas {
 public:
  struct Nota {
    QString tipo;   // grade kind: "1", "2", "3", "5"
    QString clave;  // the code stored in the grade tables
    QString abrev;  // the printed abbreviation, without blanks around it
    double valor = 0;
    bool aprobada = true;
  };

  EscalaNotas() = default;
  // The scale of `nivel` in the data folder, in the order of the NIVEL tag.
  static EscalaNotas DelNivel(const data::Databases& bases, const QString& nivel);

  // What code `clave` of grade kind `tipo` prints as: its abbreviation, or the code itself when
  // the level's scale does not have it. Empty for an empty code.
  QString texto(const QString& tipo, const QString& clave) const;
  // Whether the code is a failing grade: the scale has it and says it does not pass. A code the
  // scale does not have never fails here.
  bool suspende(const QString& tipo, const QString& clave) const;

  // The first entry of kind `tipo` whose printed abbreviation is `abrev` exactly (what the record
  // forms find in the work table): whether it passes and its value are read from that one row.
  // Null when the scale has none, or for an empty text, which is no grade at all.
  const Nota* porAbreviatura(const QString& tipo, const QString& abrev) const;

  const QVector<Nota>& notas() const { return notas_; }

 private:
  const Nota* busca(const QString& tipo, const QString& clave) const;
  QVector<Nota> notas_;
};

}  // namespace tav::records
