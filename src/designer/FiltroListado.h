#pragma once
// The filter a column of a user-defined listing carries, and the test of a value against it.
//
// The rules are those the schools' stored definitions were written for, surprises included;
// Ayuda() states them for the user. A filter's first character is its operator when it is
// "#", "<", "=" or ">"; the value is what follows, as typed.
//   Texts: "#X" differs, "=X" equals, "<X" is X or before it, ">X" is X or after it, ordinal
//   and case-sensitive; with no operator the value holds X or, when not empty, is held in X,
//   so "1A" also lets "1" and "A" through.
//   Numbers and dates (day/month/year): the same operators by value; no operator means equal.
//   Subject lists ("ASIGNATURAS", "OPTATIVAS", "PENDIENTES", printed "MAT,LEN-A,"): the whole
//   filter is cut at each comma into items of up to 10 characters, all of which must hold. An
//   item "#X" holds when the list does not contain X, any other when it does, "=X" and "X"
//   alike; "<" and ">" are no operators there. The last item, when written with "=" or "#",
//   is looked for followed by its comma: that is the only way to name a subject exactly.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace tav::designer {

enum class TipoValorListado { Texto, Numero, Fecha, ListaAsignaturas };

class FiltroListado {
 public:
  // Reads `texto` (the stored filter) for a value of kind `tipo`. An empty filter lets every
  // value through. A filter that cannot be read leaves Error() set.
  FiltroListado(const QString& texto, TipoValorListado tipo);

  bool Vacio() const { return vacio_; }
  // Empty when the filter is sound; else why not, in Spanish.
  const QString& Error() const { return error_; }
  // Text: the value's text. Number: a double. Date: a QDate. Subject list: the list as printed
  // ("MAT,LEN-A,"). A filter in error lets nothing through.
  bool Cumple(const QVariant& valor) const;

  // What each operator does, for the editor's help.
  static QString Ayuda();

 private:
  struct Condicion {
    QChar operador;  // '#', '<', '=', '>' or null (none); in a subject list only '#' counts
    QString texto;
    double numero = 0;
    QDate fecha;
  };
  bool CumpleUna(const Condicion& c, const QVariant& valor) const;

  TipoValorListado tipo_;
  bool vacio_ = true;
  QString error_;
  QList<Condicion> condiciones_;
};

// A date typed as day/month/year (two-digit years are of this century), or an invalid date.
QDate FechaDeFiltro(const QString& texto);
// A number typed with a comma or a point for decimals; nullopt when it is not one.
std::optional<double> NumeroDeFiltro(const QString& texto);

}  // namespace tav::designer
