/*
 * Turns a record's raw bytes into a kind and its arguments, or into nothing plus a reason. The
 * checks run in order: size, text, kind, then each argument; the first failure ends the reading,
 * so a record is taken whole or not at all. The test for paths leading outside also serves the
 * check of plain file names.
 */
#include "common/LecturaTrabajo.h"

#include <QRegularExpression>

namespace tav::common {

namespace {

// Tab is let through because NotasLeidas.cpp joins the parts of an argument with it.
bool tieneControl(const QString& texto) {
  for (const QChar c : texto)
    if (c.category() == QChar::Other_Control && c != u'\t') return true;
  return false;
}

void motivo(QString* salida, const QString& texto) {
  if (salida) *salida = texto;
}

}  // namespace

bool SaleDeCarpeta(const QString& texto) {
  if (texto.startsWith(u'/') || texto.startsWith(u'\\') || texto.startsWith(u'~')) return true;
  if (texto.size() >= 2 && texto[1] == u':' && texto[0].isLetter()) return true;
  // Both separators count, so "a\..\b" gives the steps "a", "..", "b" and is refused, while "a..b"
  // is one harmless step.
  for (const QString& paso : QString(texto).replace(u'\\', u'/').split(u'/'))
    if (paso.trimmed() == QLatin1String("..")) return true;
  return false;
}

bool NombreSimple(const QString& nombre) {
  return !nombre.trimmed().isEmpty() && nombre != QLatin1String(".") &&
         nombre != QLatin1String("..") && !nombre.contains(u'/') && !nombre.contains(u'\\') &&
         !nombre.contains(u':') && !tieneControl(nombre) && !SaleDeCarpeta(nombre);
}

std::optional<RegistroTrabajo> LeeRegistroTrabajo(const QByteArray& contenido, QString* por) {
  if (contenido.size() > kMaxRegistroTrabajo) {
    motivo(por, QStringLiteral("el registro es demasiado grande"));
    return std::nullopt;
  }
  const QString texto = QString::fromUtf8(contenido);
  // Decoding replaces invalid UTF-8, so such bytes don't come back equal when encoded again.
  if (texto.toUtf8() != contenido || texto.contains(QChar(u'\0'))) {
    motivo(por, QStringLiteral("el registro no es texto"));
    return std::nullopt;
  }
  QStringList lineas = texto.split(u'\n');
  // Drops just the empty piece after the final line break: "T\nx\n\n" keeps the arguments "x" and
  // "".
  if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
  // At most 40 characters; a "\r" left by a CRLF ending fails here too.
  static const QRegularExpression tipo(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,39}$"));
  if (lineas.isEmpty() || !tipo.match(lineas.first()).hasMatch()) {
    motivo(por, QStringLiteral("el registro no nombra ningún tipo de trabajo"));
    return std::nullopt;
  }
  RegistroTrabajo r;
  // Taking the kind out leaves only arguments for the loop.
  r.Tipo = lineas.takeFirst();
  for (const QString& a : std::as_const(lineas)) {
    if (tieneControl(a)) {
      motivo(por, QStringLiteral("un dato del registro lleva caracteres de control"));
      return std::nullopt;
    }
    if (SaleDeCarpeta(a)) {
      motivo(por, QStringLiteral("el registro nombra un lugar fuera de las carpetas del programa "
                                 "(«%1»)")
                      .arg(a.left(80)));
      return std::nullopt;
    }
  }
  r.Argumentos = lineas;
  return r;
}

}  // namespace tav::common
