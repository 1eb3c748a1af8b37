/*
 * Parses a column's filter text once, in the constructor, into conditions made of an operator and
 * a value, and then tests values against them. A blank filter passes every value, while one whose
 * number or date cannot be read keeps an error message and passes none. A subject list can give
 * several conditions, which must all hold; the other types give a single one. The column's type
 * decides both how the text is read and how values are compared.
 */
#include "FiltroListado.h"

namespace tav::designer {

namespace {

// Used for every type but subject lists, which accept only = and # and read < and > as plain text.
bool EsOperador(QChar c) {
  return c == QLatin1Char('#') || c == QLatin1Char('<') || c == QLatin1Char('=') ||
         c == QLatin1Char('>');
}

}  // namespace

// Returns an invalid date for anything that is not three whole numbers or not a day of the
// calendar, such as 31/2/2024; the constructor turns that into its error.
QDate FechaDeFiltro(const QString& texto) {
  const QStringList partes = texto.trimmed().split(QLatin1Char('/'));
  if (partes.size() != 3) return {};
  bool a = false, b = false, c = false;
  const int dia = partes[0].toInt(&a), mes = partes[1].toInt(&b);
  int ano = partes[2].toInt(&c);
  if (!a || !b || !c) return {};
  // Years written with one or two characters fall in the 2000s: "5/3/24" is 5 March 2024, and
  // "1/1/99" is in 2099.
  if (partes[2].size() <= 2) ano += 2000;
  return QDate(ano, mes, dia);
}

// Comma and point both serve as the decimal mark, so "1,5" and "1.5" are equal. Thousands marks
// are not taken: "1.234,5" becomes "1.234.5" and gives no number.
std::optional<double> NumeroDeFiltro(const QString& texto) {
  bool ok = false;
  const double v = QString(texto.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
  if (!ok) return std::nullopt;
  return v;
}

FiltroListado::FiltroListado(const QString& texto, TipoValorListado tipo) : tipo_(tipo) {
  const QString filtro = texto.trimmed();
  if (filtro.isEmpty()) return;
  vacio_ = false;

  if (tipo == TipoValorListado::ListaAsignaturas) {
    // Items are taken as written: a blank after a comma is part of the next item, and an empty
    // item (two commas together, or a comma at the end) is held by every list.
    const QStringList items = filtro.split(QLatin1Char(','));
    for (qsizetype i = 0; i < items.size(); ++i) {
      Condicion c;
      // The cut is made with the operator still in place, so "=" or "#" leaves nine characters for
      // the subject; the comma added below comes on top of them.
      QString item = items[i].left(10);
      if (!item.isEmpty() && (item[0] == QLatin1Char('=') || item[0] == QLatin1Char('#'))) {
        c.operador = item[0];
        item.remove(0, 1);
        // Every subject in the list is followed by a comma: so the last item names its subject
        // whole, the others match any subject that holds them.
        if (i == items.size() - 1) item += QLatin1Char(',');
      }
      // "=MAT,#FIS" gives two conditions: holds "MAT", and does not hold "FIS,". In "=MAT," the
      // last item is the empty one after the comma, so "MAT" gets no comma and also matches
      // "MATE,".
      c.texto = item;
      condiciones_ << c;
    }
    return;
  }

  Condicion c;
  QString resto = filtro;
  // The text is not empty here, so it has a first character. An operator alone leaves an empty
  // value: in a text column "=" asks for empty fields and "#" for filled ones, while for numbers
  // and dates it is an error.
  if (EsOperador(resto[0])) {
    c.operador = resto[0];
    resto.remove(0, 1);
  }
  c.texto = resto.left(100);
  if (tipo == TipoValorListado::Numero) {
    if (auto n = NumeroDeFiltro(c.texto)) c.numero = *n;
    else error_ = QStringLiteral("«%1» no es un número.").arg(c.texto);
  } else if (tipo == TipoValorListado::Fecha) {
    c.fecha = FechaDeFiltro(c.texto);
    if (!c.fecha.isValid()) error_ = QStringLiteral("«%1» no es una fecha (día/mes/año).").arg(c.texto);
  }
  // Added even after an error, when its number or date means nothing; Cumple checks the error
  // first and never compares with it.
  condiciones_ << c;
}

bool FiltroListado::Cumple(const QVariant& valor) const {
  if (vacio_) return true;
  if (!error_.isEmpty()) return false;
  for (const Condicion& c : condiciones_)
    if (!CumpleUna(c, valor)) return false;
  return true;
}

bool FiltroListado::CumpleUna(const Condicion& c, const QVariant& valor) const {
  if (tipo_ == TipoValorListado::ListaAsignaturas) {
    const bool esta = valor.toString().contains(c.texto, Qt::CaseSensitive);
    return c.operador == QLatin1Char('#') ? !esta : esta;
  }
  // -1, 0, 1 as the value comes before, equals or comes after the filter.
  int orden = 0;
  switch (tipo_) {
    case TipoValorListado::Numero: {
      // A value that does not convert to a number reads as 0, so an empty field meets "=0" and
      // "<5".
      const double v = valor.toDouble();
      orden = v < c.numero ? -1 : v > c.numero ? 1 : 0;
      break;
    }
    case TipoValorListado::Fecha: {
      // A row without a date passes only "#"; it does not count as earlier than every date, so "<"
      // leaves it out.
      const QDate d = valor.toDate();
      if (!d.isValid()) return c.operador == QLatin1Char('#');  // an empty date matches no date
      orden = d < c.fecha ? -1 : d > c.fecha ? 1 : 0;
      break;
    }
    default: {
      const QString v = valor.toString();
      // Containment is tried both ways: "1A" takes "21A" and also "1". An empty value is ruled out
      // by hand, since any text contains the empty string.
      if (c.operador.isNull())
        return v.contains(c.texto, Qt::CaseSensitive) ||
               (!v.isEmpty() && c.texto.contains(v, Qt::CaseSensitive));
      // Compared by character code, not by numeric value: "10" comes before "9", so "<9" takes it
      // in a text column.
      orden = QString::compare(v, c.texto, Qt::CaseSensitive);
      orden = orden < 0 ? -1 : orden > 0 ? 1 : 0;
      break;
    }
  }
  if (c.operador == QLatin1Char('#')) return orden != 0;
  // The bound itself is included in both directions: "<5" takes 4 and 5.
  if (c.operador == QLatin1Char('<')) return orden <= 0;
  if (c.operador == QLatin1Char('>')) return orden >= 0;
  return orden == 0;  // '=' and, for numbers and dates, no operator
}

// Tells the user the rules that the constructor and CumpleUna apply, down to the ten-character cut
// and the added comma, so a change there has to be carried into this text.
QString FiltroListado::Ayuda() {
  return QStringLiteral(
      "Filtro de una columna: solo se listan las filas que lo cumplen, aunque la columna no "
      "se imprima. Si el primer carácter es =, #, < o >, es el operador y el valor es lo que "
      "sigue, tal cual.\n"
      "En columnas de texto (se comparan carácter a carácter, por su código: las mayúsculas "
      "son distintas de las minúsculas y van antes que ellas; un espacio detrás del operador "
      "forma parte del valor):\n"
      "  =X   igual a X: la única forma de pedir un valor exacto\n"
      "  #X   distinto de X\n"
      "  <X   menor o igual que X\n"
      "  >X   mayor o igual que X\n"
      "  X    sin operador: el valor contiene X, o el valor (si no está vacío) está contenido en X. "
      "Ojo: en GRUPO, «1A» lista los grupos 1A, pero también los grupos «1» y «A»; para "
      "el grupo 1A solo, escriba «=1A».\n"
      "En columnas de números y de fechas (día/mes/año) se compara el valor; sin operador, "
      "igual a X. Si X no es un número o una fecha, el filtro no se aplica y se avisa antes de "
      "imprimir.\n"
      "En ASIGNATURAS, OPTATIVAS y PENDIENTES la lista lleva una coma tras cada asignatura "
      "(«MAT,LEN-A,»). El filtro se parte en cada coma y han de cumplirse todas las partes; "
      "escríbalas sin espacios, pues un espacio cuenta como parte. De cada parte valen solo "
      "sus 10 primeros caracteres, operador incluido:\n"
      "  #X   la lista no contiene X\n"
      "  =X   la lista contiene X en cualquier lugar\n"
      "  X    lo mismo que =X; < y > no son operadores aquí («<MAT» busca el texto «<MAT»)\n"
      "A la última parte, si empieza por = o #, se le añade una coma: así se busca la "
      "asignatura seguida de su coma, la única forma de pedir una asignatura completa. Ojo: "
      "en «=MAT,=FIS», «=MAT» (que no es la última) vale también para MATE, y «=FIS» pide "
      "«FIS,». «#REL» quita a quien tiene «REL,». En OPTATIVAS y "
      "PENDIENTES la asignatura va seguida de su división o curso: «=MAT-A», «=MAT(1)».");
}

}  // namespace tav::designer
