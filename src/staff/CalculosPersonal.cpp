/*
 * Calculates the figures and texts of the staff reports from the arguments alone, without tables,
 * widgets or shared state, so the functions can be called in any order. Rounding and padding are
 * left to the Clipper helpers.
 */
#include "staff/CalculosPersonal.h"

#include <algorithm>

#include "common/Clipper.h"

namespace tav::staff {

namespace Clipper = common::Clipper;

QString AgrupaNumeros(const QString& numeros) {
  const QString lista = numeros.trimmed();
  if (lista.isEmpty()) return {};
  QStringList items;
  // Padding makes the text sort follow the values: "9" would come after "10", but "09" comes
  // before it.
  for (const QString& n : lista.split(QLatin1Char(',')))
    items << Clipper::StrZero(n.trimmed(), 2);
  std::sort(items.begin(), items.end());
  // Each item back as a plain number, then joined: "-" after its predecessor plus one.
  QString unidos;
  int anterior = 0;
  bool primero = true;
  for (const QString& item : items) {
    bool ok = false;
    const int valor = item.toInt(&ok);
    const QString texto = ok ? QString::number(valor) : item;
    if (!primero)
      unidos += (ok && valor == anterior + 1) ? QLatin1Char('-') : QLatin1Char(',');
    unidos += texto;
    // After an item that is not a number, -2 makes the next test look for -1, so a following day
    // gets a comma.
    anterior = ok ? valor : -2;
    primero = false;
  }
  // A run of several "-" keeps only its ends: 3-4-5 is 3-5.
  QStringList partes = unidos.split(QLatin1Char(','));
  for (QString& parte : partes) {
    const int desde = parte.indexOf(QLatin1Char('-'));
    const int hasta = parte.lastIndexOf(QLatin1Char('-'));
    // In "10-11-12" the dashes are at 2 and 5, which leaves "10" and "12"; "3-4" has a single dash
    // and stays.
    if (desde != hasta) parte = parte.left(desde) + QLatin1Char('-') + parte.mid(hasta + 1);
  }
  return partes.join(QLatin1Char(','));
}

// MesDeOrden undoes this for months 1 to 12: 10 gives 2, and 2 gives 10 back. Neither checks its
// range.
int MesEscolar(int mes) { return mes >= 9 ? mes - 8 : mes + 4; }

int MesDeOrden(int orden) { return orden <= 4 ? orden + 8 : orden - 4; }

double DiasEquivalentes(bool diaEntero, double horas) {
  return diaEntero ? 1.0 : Clipper::Redondea2(horas / 7.0);
}

int HorasDeFalta(TipoHoras tipo, double lectivas, double cargos, double complementarias) {
  // Rounding each field before adding can differ from rounding the sum: 2.5 and 2.5 give 2 + 2 =
  // 4, not 5.
  const auto h = [](double x) { return int(Clipper::RedondeaPar(x)); };
  switch (tipo) {
    case TipoHoras::Lectivas:
      return h(lectivas);
    case TipoHoras::LectivasCargos:
      return h(lectivas) + h(cargos);
    case TipoHoras::Complementarias:
      return h(complementarias);
    case TipoHoras::Todas:
      return h(lectivas) + h(cargos) + h(complementarias);
  }
  // Reached when tipo holds a number outside the enumeration.
  return 0;
}

double HorasLectivasDia(int diaSemana, const std::array<double, 6>& horasSemana) {
  // The range check also keeps day 7 from reading past the six elements.
  return diaSemana >= 1 && diaSemana <= 6 ? horasSemana[diaSemana - 1] : 0.0;
}

bool DedicacionCompleta(double periodosLectivos) { return periodosLectivos >= 15; }

QStringList LineasClaves(const QStringList& codigos, const QStringList& nombres) {
  QStringList lineas{QStringLiteral("CLAVES:")};
  QString linea;
  for (int i = 0; i < codigos.size(); ++i) {
    // value(i) gives an empty name when nombres is shorter than codigos.
    linea += Clipper::AllTrim(codigos[i]) + QStringLiteral(": ") + nombres.value(i) +
             QStringLiteral(", ");
    if (linea.size() > 230) {
      lineas << linea;
      linea.clear();
    }
  }
  lineas << linea;
  return lineas;
}

}  // namespace tav::staff
