#pragma once
// The identity of a grades sheet, printed in the digits of its first two header lines and read
// back from them: level and course (line 1); sheet number and total, the columns printed, the
// subject columns, shift and group (line 2).
#include <QString>

namespace tav::reader {

class MotorLectura;

struct CabeceraNotas {
  QString nivel;  // up to 5 characters
  QString curso;  // up to 3
  int hoja = 0, total = 0;
  bool nota1 = false, nota2 = false, nota3 = false, observacion = false;
  bool observacionesGenerales = false, comentariosGenerales = false;
  int columnas = 0;  // subject columns announced
  QString turno;     // first character of the shift
  QString grupo;     // up to 2 characters
  // A sum of the grade keys the sheet was printed with (ClavesNotas::suma), 0 when unknown.
  int suma = 0;

  // The 24 digits of header line 1 and of header line 2.
  QString digitosLinea1() const;
  QString digitosLinea2() const;
  bool operator==(const CabeceraNotas&) const = default;
};

// Reads the frame and the first two header lines of the page loaded in `motor` into `cabecera`.
// Returns 0, or the header line to report (−1 the frame, −2 line 1, −3 line 2): a line not found,
// a digit that cannot be read without doubt, a character code above 255, or more subject columns
// than a sheet carries.
int LeerCabeceraNotas(MotorLectura& motor, CabeceraNotas& cabecera);

}  // namespace tav::reader
