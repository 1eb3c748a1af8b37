#pragma once
// What one absence sheet says once its page has been read: the header (month, model, entry kind
// or fortnight, subject column) and, per pupil row, the record number and which cells are dark.
// The sheet's reader fills it from the page image; the writing of FALTASA takes it from there.
#include <QString>
#include <vector>

namespace tav::reader {

// The three sheets: monthly (one kind of entry for the whole page), fortnightly with a cell per
// day for absence, lateness and expulsion, and fortnightly with the day's absences as a number
// written with the weights 1, 2 and 4.
enum class ModeloFaltas { Mensual, Letras, Numerico };

// The most pupil rows taken from one page, and the mark positions of one row.
inline constexpr int kMaxFilasFaltas = 200;
inline constexpr int kMarcasFaltas = 50;

// One pupil row as read.
struct AbsencePageRow {
  int Linea = 0;        // from 1, as printed
  int Expediente = -1;  // −1: a digit could not be read with certainty
  // '1' for a dark cell, a blank otherwise. Monthly: position d − 1 is day d (0 to 30).
  // Fortnightly: position 3k + i is cell i (0 to 2) of day column k (0 to 15).
  QString Marcas = QString(kMarcasFaltas, QLatin1Char(' '));
  // The mark positions whose cell was neither plainly marked nor plainly empty (a fill just under
  // the least one): such a row is not to be written as read.
  std::vector<int> Dudosas;
};

struct HojaFaltasLeida {
  int Mes = 0;  // 1 to 12
  ModeloFaltas Modelo = ModeloFaltas::Mensual;
  int Tipo = 0;               // monthly: 0 absence, 1 lateness, 2 expulsion, 3 justification
  int Quincena = 0;           // fortnightly: 0 first (days 1 to 16), 1 second (days 16 to 31)
  int ColumnaAsignatura = -1; // 0 to 23: a position in the group's subject list
  std::vector<AbsencePageRow> Filas;
};

}  // namespace tav::reader
