/*
 * Works out a pupil's final averages from the grade cells of one record row and the previous
 * course's figures, and reads those figures from ALUMNOS. CursosAnteriores returns them by EXPED,
 * and they match the P, mAnt and R that CalcularMedias takes. Both averages start from one
 * unrounded total and pass through RedondeaMedia once, at the end.
 */
#include "records/MediasBachillerato.h"

#include <cmath>

#include "data/Rows.h"

namespace tav::records {

// With one decimal, 6.25 is scaled to 62.5, rounds to 63 and comes back as 6.3.
double RedondeaMedia(double valor, int decimales) {
  const double escala = std::pow(10.0, decimales);
  return std::round(valor * escala) / escala;
}

MediasBachillerato CalcularMedias(const MarcoActa& m, const FilaActa& fila, int columnas,
                                  double P, double mAnt, double R, const ReglaMedias& regla) {
  MediasBachillerato out;
  const DatosActa& d = m.datos();
  if (fila.value(QStringLiteral("PROMO")) != regla.propuesto) return out;
  const auto marca = [&](const QString& t) {
    return t == regla.noCursa || t == kExenta || t == kConvalidada;
  };
  double suma = 0, religion = -1;
  int n = 0;
  for (int i = 1; i <= columnas; ++i) {
    const QString asig = d.asignatura(i);
    if (asig.isEmpty() || asig == d.AEstudio) continue;
    const bool esReligion = asig == d.Religion;
    if (!esReligion && !d.AsigPuntua.value(i - 1, true)) continue;
    const QString num = QString::number(i);
    const QString juni = fila.value(QStringLiteral("JUNI") + num);
    const QString sept = fila.value(QStringLiteral("SEPT") + num);
    if (marca(juni) || (juni.isEmpty() && sept.isEmpty())) continue;
    // Counted before the value is known: a grade whose ValorNota is -1 still widens the divisor
    // while adding nothing to suma.
    ++n;
    const double vj = juni.isEmpty() ? -1 : m.ValorNota(juni);
    const double vs = sept.isEmpty() ? -1 : m.ValorNota(sept);
    const double v = std::max(vj, vs);
    if (v == -1) continue;
    suma += v;
    if (esReligion) religion = v;
  }
  if (n <= 3) return out;
  const double total = mAnt * P + suma;
  const double a = n + mAnt > 0 ? total / (n + mAnt) : 0;
  double b = a;
  // Religion leaves both the total and the divisor. With P 7, mAnt 10, R 8 and nine grades adding
  // up to 63, a religion 9 among them, a is 133 / 19 = 7.0 and b is (133 - 9 - 8) / 17, rounded to
  // 6.8.
  if (R != 0 && religion != -1 && n + mAnt - 2 > 0)
    b = (total - religion - R) / (n + mAnt - 2);
  else if (R != 0 && religion == -1 && n + mAnt - 1 > 0)
    b = (total - R) / (n + mAnt - 1);
  else if (R == 0 && religion != -1 && n + mAnt - 1 > 0)
    b = (total - religion) / (n + mAnt - 1);
  out.calculadas = true;
  out.conReligion = RedondeaMedia(a, regla.decimales);
  out.sinReligion = RedondeaMedia(b, regla.decimales);
  return out;
}

QHash<QString, CursoAnterior> CursosAnteriores(const data::Databases& bases,
                                               const QVector<FilaActa>& filas) {
  QHash<QString, CursoAnterior> anteriores;
  auto alumnos = data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                 QStringLiteral("EXPED"));
  for (const FilaActa& f : filas) {
    const QString exped = f.value(QStringLiteral("EXPED"));
    for (data::TableDataset& r : data::walk(*alumnos, QStringLiteral("EXPED"), exped)) {
      anteriores.insert(exped, {r.field(QStringLiteral("NUM6"))->asFloat(),
                                r.field(QStringLiteral("NUM7"))->asFloat(),
                                r.field(QStringLiteral("NUM8"))->asFloat()});
      // insert replaces an existing entry, so stopping here keeps the first row found.
      break;
    }
  }
  return anteriores;
}

}  // namespace tav::records
