#pragma once
// The identity of a grades sheet, printed in the digits of its first three header lines and read
// back from them: level and course (line 1); sheet number and total, the columns printed, the
// subject columns, shift and the group's first character (line 2); the group's second character
// and a check of the whole class (the first six glyphs of line 3, before the subject codes).
//
// Sheets printed before the class check carry "000000" there: their group is known by its first
// character only, so a pupil of a sister group ("A1" on an "A2" sheet) cannot be told from the
// sheet's own. Such a sheet reads with a check of 0 (CabeceraNotas::grupoCompleto() false).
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
  QString turno;     // the shift (one character)
  QString grupo;     // up to 2 characters; the first only on a sheet without the class check
  // A sum of the grade keys the sheet was printed with (ClavesNotas::suma), 0 when unknown.
  int suma = 0;

  // A check of shift, level, course and whole group in 1..999 (ControlClase) printed on the sheet;
  // 0 on sheets printed without it.
  int clase = 0;

  bool grupoCompleto() const { return clase != 0; }

  // The 24 digits of header line 1 and of header line 2, and the first six of line 3.
  QString digitosLinea1() const;
  QString digitosLinea2() const;
  QString digitosInicioLinea3() const;
  bool operator==(const CabeceraNotas&) const = default;
};

// Reads the frame and the first two header lines of the page loaded in `motor` into `cabecera`.
// Returns 0, or the header line to report (−1 the frame, −2 line 1, −3 line 2): a line not found,
// a digit that cannot be read without doubt, a character code above 255, or more subject columns
// than a sheet carries.
int LeerCabeceraNotas(MotorLectura& motor, CabeceraNotas& cabecera);

// The check of a class printed on its sheets, in 1..999: a misread group, level, course or shift
// gives another number nearly always.
int ControlClase(const QString& turno, const QString& nivel, const QString& curso,
                 const QString& grupo);

// Reads the group's second character and the class check from the first six glyphs of header
// line 3, locked in `motor`, into `cabecera`. False when a digit cannot be read or the check is
// not that of the class the header names; a check of 0 (an older sheet) leaves the group as it
// was.
bool LeerClaseCabecera(MotorLectura& motor, CabeceraNotas& cabecera);

}  // namespace tav::reader
