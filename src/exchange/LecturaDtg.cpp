/*
 * Reads the group generator's file front to back through a single cursor and returns its pupil
 * records; a separate function splits the names they carry. The header is text separated by
 * blanks, and its counts decide how much to skip before the pupils and how many bytes must remain.
 * The records are fixed width, so even unused fields must be consumed in order.
 */
#include "exchange/LecturaDtg.h"

#include <QByteArray>
#include <cstdint>

#include "core/CodePage.h"
#include "core/UserError.h"

namespace tav::exchange {

namespace {

const QString kFirma = QStringLiteral("GRUPOS-V5");

// Reads the file field by field as the tool wrote it.
class Lector {
 public:
  explicit Lector(const QByteArray& b) : b_(b) {}
  // n > 0: the next n bytes; n = 0: up to the next blank, which is consumed. Zero bytes dropped.
  QString campo(int n) {
    QByteArray out;
    if (n > 0) {
      out = b_.mid(pos_, n);
      pos_ += out.size();
    } else {
      while (pos_ < b_.size() && b_[pos_] != ' ') out += b_[pos_++];
      if (pos_ < b_.size()) ++pos_;
    }
    out.replace('\0', QByteArray());
    return core::decode(core::CodePage::Cp1252, out);
  }
  // Past the end this gives 255, the same value the file uses for an absent one.
  int byte() { return pos_ < b_.size() ? std::uint8_t(b_[pos_++]) : 0xFF; }
  void saltar(qint64 n) { pos_ += n; }
  qint64 quedan() const { return b_.size() - pos_; }

 private:
  // Held by reference, so the bytes must outlive the reader.
  const QByteArray& b_;
  qint64 pos_ = 0;
};

}  // namespace

int CodigoDtg(QChar c) {
  const QByteArray b = core::encode(core::CodePage::Cp1252, QString(c));
  return b.isEmpty() ? 0 : std::uint8_t(b[0]);
}

QChar LetraDtg(int codigo) {
  const char c = char(codigo & 0xFF);
  return core::decode(core::CodePage::Cp1252, &c, 1).at(0);
}

QVector<RegistroDtg> LeerFicheroDtg(const QByteArray& fichero) {
  const core::UserError inadecuado(QStringLiteral("Archivo de datos inadecuado"));
  Lector l(fichero);
  if (!l.campo(0).startsWith(kFirma)) throw inadecuado;
  int n[6] = {};
  for (int& v : n) {
    bool ok = false;
    v = l.campo(0).toInt(&ok);
    if (!ok || v < 0) throw inadecuado;
  }
  l.campo(0);
  l.campo(0);
  const int asignaturas = n[0], cursos = n[1], plan = n[2], alumnos = n[3];
  const QChar baseGrupo = LetraDtg(n[4]), baseDivision = LetraDtg(n[5]);
  // The skip may pass the end; quedan then turns negative and the next test refuses the file, even
  // with no pupils announced.
  l.saltar(qint64(asignaturas) * 36 + qint64(cursos) * 68 + qint64(plan) * 79);
  // A file cut short is refused whole rather than read half.
  if (l.quedan() < qint64(alumnos) * 200) throw inadecuado;

  QVector<RegistroDtg> out;
  // Each turn consumes 51 + 4 + 1 + 4 bytes and 20 slots of 7, the 200 bytes checked above.
  for (int i = 0; i < alumnos; ++i) {
    RegistroDtg r;
    r.Nombre = l.campo(51);
    l.campo(4);
    const int g = l.byte();
    // The byte is an offset from the base letter: base "A" (65) and 2 give 67, "C".
    r.Grupo = g == 0xFF ? QStringLiteral(" ") : QString(LetraDtg(g + CodigoDtg(baseGrupo)));
    l.saltar(4);
    for (int s = 0; s < kAsignaturasDtg; ++s) {
      const QString cod = l.campo(5).left(4);
      const int dv = l.byte();
      l.saltar(1);
      if (cod.isEmpty()) continue;
      r.Asignaturas.append({cod, dv == 0xFF ? QStringLiteral(" ")
                                            : QString(LetraDtg(dv + CodigoDtg(baseDivision)))});
    }
    out.append(r);
  }
  return out;
}

PartesNombre PartirNombreDtg(const QString& nombre) {
  PartesNombre p;
  const qsizetype c1 = nombre.indexOf(QLatin1Char(','));
  if (c1 < 0) {
    p.Apellido1 = nombre;
    return p;
  }
  p.Apellido1 = nombre.left(c1);
  const qsizetype c2 = nombre.indexOf(QLatin1Char(','), c1 + 1);
  if (c2 < 0) {
    p.Apellido2 = nombre.mid(c1 + 2);
    return p;
  }
  // The 2 steps over the comma and its blank: in "GIL, RUIZ, ANA" the commas are at 3 and 9, so 4
  // characters from 5 give "RUIZ".
  p.Apellido2 = nombre.mid(c1 + 2, c2 - c1 - 2);
  p.Nombre = nombre.mid(c2 + 2).left(50);
  return p;
}

}  // namespace tav::exchange
