#include "CabeceraNotas.h"

#include <vector>

#include "MarcoHoja.h"
#include "MotorLectura.h"

namespace tav::reader {

namespace {

// Three is a minimum width: 7 gives "007", but 1000 would give four digits and shift the fields
// after it.
QString tres(int v) { return QStringLiteral("%1").arg(v, 3, 10, QLatin1Char('0')); }

QString bandera(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// Digits first..last (1-based) of the current row, or nothing when one is unreadable.
bool leerDigitos(MotorLectura& motor, int primero, int ultimo, std::vector<int>& out) {
  out.clear();
  for (int k = primero; k <= ultimo; ++k) {
    const int d = motor.ReadDigitChecked(k);
    if (d == MotorLectura::kIlegible) return false;
    out.push_back(d);
  }
  return true;
}

int numero(const std::vector<int>& d, size_t desde, size_t cuantos) {
  int v = 0;
  for (size_t i = desde; i < desde + cuantos; ++i) v = v * 10 + d[i];
  return v;
}

}  // namespace

int ControlClase(const QString& turno, const QString& nivel, const QString& curso,
                 const QString& grupo) {
  // Each field at its stored width, position-weighted: a character moved from one field to the
  // next, or two swapped, change it.
  const QString clave = turno.leftJustified(1, QLatin1Char(' '), true) +
                        nivel.leftJustified(5, QLatin1Char(' '), true) +
                        curso.leftJustified(3, QLatin1Char(' '), true) +
                        grupo.leftJustified(2, QLatin1Char(' '), true);
  quint32 s = 0;
  for (qsizetype i = 0; i < clave.size(); ++i) s += quint32(i + 1) * clave[i].unicode();
  // The remainder is 0..998, so adding 1 keeps 0 free to mean no check. With four empty fields the
  // key is 11 spaces: 32 * 66 = 2112, 2112 % 999 = 114, result 115.
  return int(s % 999) + 1;
}

QString CabeceraNotas::digitosLinea1() const {
  return DigitosDeTexto(nivel, 5) + DigitosDeTexto(curso, 3);
}

QString CabeceraNotas::digitosLinea2() const {
  // Indexes as read back: sheet 0-2, total 3-5, flags 6-11, columns 12-14, shift 15-17, group
  // 18-20, sum 21-23.
  return tres(hoja) + tres(total) + bandera(nota1) + bandera(nota2) + bandera(nota3) +
         bandera(observacion) + bandera(observacionesGenerales) + bandera(comentariosGenerales) +
         tres(columnas) + DigitosDeTexto(turno.left(1), 1) + DigitosDeTexto(grupo.left(1), 1) +
         tres(suma);
}

QString CabeceraNotas::digitosInicioLinea3() const {
  return DigitosDeTexto(grupo.mid(1, 1), 1) + tres(clase);
}

int LeerCabeceraNotas(MotorLectura& motor, CabeceraNotas& c) {
  if (!motor.LocateSheetFrame()) return -1;
  std::vector<int> d;
  if (!motor.LockNextMarkRow() || !leerDigitos(motor, 1, 24, d)) return -2;
  const auto nivel = TextoDeDigitos({d.begin(), d.begin() + 15});
  const auto curso = TextoDeDigitos({d.begin() + 15, d.end()});
  if (!nivel || !curso) return -2;
  c.nivel = *nivel;
  c.curso = *curso;
  if (!motor.LockNextMarkRow() || !leerDigitos(motor, 1, 24, d)) return -3;
  c.hoja = numero(d, 0, 3);
  c.total = numero(d, 3, 3);
  c.nota1 = d[6] == 1, c.nota2 = d[7] == 1, c.nota3 = d[8] == 1, c.observacion = d[9] == 1;
  c.observacionesGenerales = d[10] == 1, c.comentariosGenerales = d[11] == 1;
  // A flag is printed as 0 or 1, so a larger digit means a misread line. Fields already stored in
  // c stay changed after a failure.
  for (size_t i = 6; i < 12; ++i)
    if (d[i] > 1) return -3;
  c.columnas = numero(d, 12, 3);
  // The reader keeps so many subject columns per sheet; a sheet announcing more is refused
  // rather than read past them.
  if (c.columnas > kMaxColumnasHoja) return -3;
  const auto turno = TextoDeDigitos({d.begin() + 15, d.begin() + 18});
  const auto grupo = TextoDeDigitos({d.begin() + 18, d.begin() + 21});
  if (!turno || !grupo) return -3;
  c.turno = *turno;
  c.grupo = *grupo;
  c.suma = numero(d, 21, 3);
  return 0;
}

bool LeerClaseCabecera(MotorLectura& motor, CabeceraNotas& c) {
  std::vector<int> d;
  if (!leerDigitos(motor, 1, 6, d)) return false;
  const auto segundo = TextoDeDigitos({d.begin(), d.begin() + 3});
  const int control = numero(d, 3, 3);
  if (!segundo) return false;
  // Without a check nothing can confirm a second character, so one that is present makes the line
  // fail.
  if (control == 0) return segundo->isEmpty();
  const QString grupo = c.grupo.left(1) + *segundo;
  if (control != ControlClase(c.turno, c.nivel, c.curso, grupo)) return false;
  c.grupo = grupo;
  c.clase = control;
  return true;
}

}  // namespace tav::reader
