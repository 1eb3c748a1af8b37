#include "FiltroListado.h"

namespace tav::designer {

namespace {

bool EsOperador(QChar c) {
  return c == QLatin1Char('#') || c == QLatin1Char('<') || c == QLatin1Char('=') ||
         c == QLatin1Char('>');
}

// The subjects of a printed list: "MAT,LEN-A,FIS(1)," gives MAT, LEN, FIS.
QStringList Asignaturas(const QString& lista) {
  QStringList out;
  for (QString item : lista.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    item = item.trimmed();
    const qsizetype corte = item.indexOf(QRegularExpression(QStringLiteral("[-(]")));
    out << (corte > 0 ? item.left(corte) : item);
  }
  return out;
}

}  // namespace

QDate FechaDeFiltro(const QString& texto) {
  const QStringList partes = texto.trimmed().split(QLatin1Char('/'));
  if (partes.size() != 3) return {};
  bool a = false, b = false, c = false;
  const int dia = partes[0].toInt(&a), mes = partes[1].toInt(&b);
  int ano = partes[2].toInt(&c);
  if (!a || !b || !c) return {};
  if (partes[2].size() <= 2) ano += 2000;
  return QDate(ano, mes, dia);
}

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
  const QStringList partes = tipo == TipoValorListado::ListaAsignaturas
                                 ? filtro.split(QLatin1Char(','), Qt::SkipEmptyParts)
                                 : QStringList{filtro};
  for (const QString& parte : partes) {
    Condicion c;
    QString resto = parte.trimmed();
    if (!resto.isEmpty() && EsOperador(resto[0])) {
      c.operador = resto[0];
      resto = resto.mid(1).trimmed();
    }
    c.texto = resto;
    switch (tipo) {
      case TipoValorListado::Texto:
        break;
      case TipoValorListado::Numero:
        if (auto n = NumeroDeFiltro(resto)) c.numero = *n;
        else error_ = QStringLiteral("«%1» no es un número.").arg(resto);
        break;
      case TipoValorListado::Fecha:
        c.fecha = FechaDeFiltro(resto);
        if (!c.fecha.isValid())
          error_ = QStringLiteral("«%1» no es una fecha (día/mes/año).").arg(resto);
        break;
      case TipoValorListado::ListaAsignaturas:
        if (c.operador == QLatin1Char('<') || c.operador == QLatin1Char('>'))
          error_ = QStringLiteral("En una lista de asignaturas solo valen «=» y «#».");
        else if (resto.isEmpty())
          error_ = QStringLiteral("Falta la asignatura tras «%1».").arg(parte.trimmed());
        break;
    }
    condiciones_ << c;
  }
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
    const bool tiene = Asignaturas(valor.toString()).contains(c.texto);
    return c.operador == QLatin1Char('#') ? !tiene : tiene;
  }
  // -1, 0, 1 as the value comes before, equals or comes after the filter.
  int orden = 0;
  switch (tipo_) {
    case TipoValorListado::Numero: {
      const double v = valor.toDouble();
      orden = v < c.numero ? -1 : v > c.numero ? 1 : 0;
      break;
    }
    case TipoValorListado::Fecha: {
      const QDate d = valor.toDate();
      if (!d.isValid()) return c.operador == QLatin1Char('#');  // an empty date matches no date
      orden = d < c.fecha ? -1 : d > c.fecha ? 1 : 0;
      break;
    }
    default: {
      const QString v = valor.toString();
      if (c.operador.isNull()) return v.contains(c.texto, Qt::CaseSensitive);
      orden = QString::compare(v, c.texto, Qt::CaseSensitive);
      orden = orden < 0 ? -1 : orden > 0 ? 1 : 0;
      break;
    }
  }
  if (c.operador == QLatin1Char('#')) return orden != 0;
  if (c.operador == QLatin1Char('<')) return orden <= 0;
  if (c.operador == QLatin1Char('>')) return orden >= 0;
  return orden == 0;  // '=' and, for numbers and dates, no operator
}

QString FiltroListado::Ayuda() {
  return QStringLiteral(
      "Filtro de una columna (solo se listan las filas que lo cumplen; la columna no tiene "
      "que imprimirse para filtrar):\n"
      "  =X   igual a X\n"
      "  #X   distinto de X\n"
      "  <X   menor o igual que X\n"
      "  >X   mayor o igual que X\n"
      "  X    sin operador: el texto contiene X (en números y fechas, igual a X)\n"
      "Los textos se comparan letra a letra y distinguen mayúsculas; los números y las fechas "
      "(día/mes/año) por su valor.\n"
      "En ASIGNATURAS, OPTATIVAS y PENDIENTES se escriben asignaturas separadas por comas, "
      "y han de cumplirse todas: =MAT o MAT, el alumno tiene MAT; #REL, no la tiene.");
}

}  // namespace tav::designer
