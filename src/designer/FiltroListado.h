#pragma once
// The filter a column of a user-defined listing carries, and the test of a value against it.
//
// A filter starts with its operator, or has none:
//   "#X"  the value differs from X           "=X"  the value equals X
//   "<X"  the value is X or comes before it   ">X"  the value is X or comes after it
//   "X"   (no operator) the value contains X (text); equals X (numbers and dates)
// Texts compare letter by letter, capitals apart; numbers and dates by their value, a date
// written as day/month/year. A subject list ("ASIGNATURAS", "OPTATIVAS", "PENDIENTES") takes a
// list of items separated by commas, every one of which must hold: "=X" or "X" holds when the
// pupil has subject X (whatever division or course follows it in the list), "#X" when not.
#include <QDate>
#include <QRegularExpression>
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
    QChar operador;  // '#', '<', '=', '>' or null (none)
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
