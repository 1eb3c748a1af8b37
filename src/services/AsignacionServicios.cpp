/*
 * Assigns, replaces and removes a pupil's fares in the billing lines of FACTURAC, and saves a
 * batch of such changes as one recorded piece of work. GuardaAsignacion turns the batch into text
 * arguments, records them and hands them to CompletaAsignacion, which reads them back and, change
 * by change, updates the pupil's service mark and then the line. Lines are found through the tag
 * EXPEDCC, pupil plus fare code, and the months already paid are carried over when one fare
 * replaces another.
 */
#include "services/AsignacionServicios.h"

#include <functional>
#include <memory>

#include "common/ContextoPrincipal.h"
#include "common/TrabajoPendiente.h"
#include "data/Databases.h"
#include "data/Field.h"
#include "data/TableDataset.h"

namespace tav::services {

using data::TableDataset;

namespace {

// Both parts are trimmed before joining, so pupil "1234 " with fare "3A" gives "12343A".
// RecorreLineas compares this same text with the trimmed EXPEDCC of each row.
QString ClaveLinea(const QString& exped, const QString& cc) {
  return exped.trimmed() + cc.trimmed();
}

// Moves `facturac` onto the pupil's line of that fare; false when there is none.
bool BuscaLinea(TableDataset& facturac, const QString& exped, const QString& cc) {
  // The tag is changed only when another is active and is not put back, so the caller's dataset
  // stays on EXPEDCC afterwards.
  if (facturac.tagName() != QLatin1String("EXPEDCC"))
    facturac.setTagName(QStringLiteral("EXPEDCC"));
  return facturac.findKey(ClaveLinea(exped, cc));
}

}  // namespace

// Goes through the rows counting the pupil's payers and stops at the second, since by then the
// answer is known. With none, or with more than one, the result is empty: no payer can be chosen
// for the pupil.
QString PagadorUnico(TableDataset& pagador, const QString& exped) {
  int n = 0;
  QString num;
  const QString e = exped.trimmed();
  pagador.forEachRow([&] {
    if (pagador.field(QStringLiteral("EXPED"))->asString().trimmed() == e) {
      ++n;
      num = QString::number(pagador.field(QStringLiteral("NUM"))->asInteger());
    }
    return n < 2;
  });
  return n == 1 ? num : QString();
}

// Builds the line of the new fare and, when the pupil already has one to replace, rewrites that
// row instead of adding another.
void AsignaTarifa(TableDataset& facturac, const QString& exped, const Tarifa& tarifa,
                  const QString& pagador, const QString& ccAnterior) {
  LineaFacturacion nueva = LineaDeTarifa(exped, tarifa, pagador);
  // The line of the previous fare is tried first, then one of the new fare, which is what a
  // repeated run finds once the first has been rewritten. The search also leaves the dataset on
  // the row that is read and edited below.
  const bool hay = (!ccAnterior.trimmed().isEmpty() && BuscaLinea(facturac, exped, ccAnterior)) ||
                   BuscaLinea(facturac, exped, tarifa.CC);
  if (hay) {
    const LineaFacturacion vieja = LeerLinea(facturac);
    for (int i = 0; i < kMeses; ++i)
      if (vieja.Pagado[i]) {
        // A paid month keeps its amount, payer and mark; the unpaid ones take the new fare. If
        // January was paid at 50 and the new fare is 60, January stays at 50 and the unpaid months
        // that the fare bills go to 60.
        nueva.Importe[i] = vieja.Importe[i];
        nueva.Pagador[i] = vieja.Pagador[i];
        nueva.Pagado[i] = true;
      }
    facturac.edit();
  } else {
    facturac.append();
  }
  EscribirLinea(facturac, nueva);
  facturac.post();
}

namespace {

bool AlgunMesPagado(const LineaFacturacion& l) {
  for (bool p : l.Pagado)
    if (p) return true;
  return false;
}

// Runs `visita` on each of the pupil's lines of that fare; it returns whether it removed the row
// (which moves the dataset on by itself).
void RecorreLineas(TableDataset& facturac, const QString& exped, const QString& cc,
                   const std::function<bool()>& visita) {
  // The search gives the first line of the key; rows with equal keys lie together under this tag,
  // so the walk ends at the first different key.
  if (!BuscaLinea(facturac, exped, cc)) return;
  const QString clave = ClaveLinea(exped, cc);
  while (!facturac.eof() &&
         facturac.field(QStringLiteral("EXPEDCC"))->asString().trimmed() == clave) {
    // After a removal the dataset is already on the following row, and a further next() would jump
    // over it: of two equal lines, the second would remain.
    if (!visita() && !facturac.next()) break;
  }
}

}  // namespace

bool TieneMesesPagados(TableDataset& facturac, const QString& exped, const QString& cc) {
  bool pagado = false;
  RecorreLineas(facturac, exped, cc, [&] {
    pagado = pagado || AlgunMesPagado(LeerLinea(facturac));
    return false;
  });
  return pagado;
}

// Returns how many lines went, 0 when the pupil has none of that fare. A line kept for its paid
// months answers false, so the walk steps past it and still looks at the rest.
int QuitaTarifa(TableDataset& facturac, const QString& exped, const QString& cc,
                bool conservarPagadas) {
  int quitadas = 0;
  RecorreLineas(facturac, exped, cc, [&] {
    if (conservarPagadas && AlgunMesPagado(LeerLinea(facturac))) return false;
    facturac.remove();
    ++quitadas;
    return true;
  });
  return quitadas;
}

// The field of ALUMNOS that marks the service of a concept. An empty name tells CompletaAsignacion
// that the concept has no mark, and it then leaves ALUMNOS unopened.
QString CampoAlumnoDeConcepto(int concepto) {
  switch (concepto) {
    case 2:
      return QStringLiteral("TRANSPORTE");
    case 3:
      return QStringLiteral("COMEDOR");
    case 4:
      return QStringLiteral("RESIDENCIA");
    default:
      return {};
  }
}

// Two leading values, then one text per change: concept 3 without keeping paid lines, pupil 1234
// going from 3A to 3B, gives "3", "N", "1234|3A|3B". An empty side means no fare, as in
// "1234||3B". The bar is not escaped, so no part may contain one.
QStringList GuardadoAsignacion::Argumentos() const {
  QStringList a{QString::number(Concepto), ConservarPagadas ? QStringLiteral("S") : QStringLiteral("N")};
  for (const CambioAsignacion& c : Cambios)
    a << c.Exped.trimmed() + u'|' + c.Antes.trimmed() + u'|' + c.Ahora.trimmed();
  return a;
}

// Must read the same order that Argumentos writes. Missing parts come out empty, and a concept
// that is not a number becomes 0, which has no mark in ALUMNOS.
GuardadoAsignacion GuardadoAsignacion::DeArgumentos(const QStringList& argumentos) {
  GuardadoAsignacion g;
  g.Concepto = argumentos.value(0).toInt();
  g.ConservarPagadas = argumentos.value(1) == QLatin1String("S");
  for (int i = 2; i < argumentos.size(); ++i) {
    const QStringList partes = argumentos[i].split(u'|');
    g.Cambios << CambioAsignacion{partes.value(0), partes.value(1), partes.value(2)};
  }
  return g;
}

// Can be run again over changes partly done: the mark is written only when it differs, a line
// already removed is not found, and one already moved to the new fare is found under its new code.
void CompletaAsignacion(common::ContextoPrincipal& p, const QStringList& argumentos) {
  const GuardadoAsignacion g = GuardadoAsignacion::DeArgumentos(argumentos);
  std::unique_ptr<TableDataset> facturac(TableDataset::openOn(
      &p.Bases, nullptr, data::kTavDatos, QStringLiteral("FACTURAC"), QStringLiteral("EXPEDCC")));
  std::unique_ptr<TableDataset> tarifas(
      TableDataset::openOn(&p.Bases, nullptr, data::kTavDatos, QStringLiteral("TARIFAS"),
                           QStringLiteral("CC"), {.readOnly = true}));
  std::unique_ptr<TableDataset> pagador(
      TableDataset::openOn(&p.Bases, nullptr, data::kTavDatos, QStringLiteral("PAGADOR"),
                           QStringLiteral("EXPED"), {.readOnly = true}));
  std::unique_ptr<TableDataset> alumnos;
  const QString campo = CampoAlumnoDeConcepto(g.Concepto);
  if (!campo.isEmpty())
    alumnos.reset(TableDataset::openOn(&p.Bases, nullptr, data::kTavDatos,
                                       QStringLiteral("ALUMNOS"), QStringLiteral("EXPED")));
  for (const CambioAsignacion& c : g.Cambios) {
    if (alumnos && alumnos->findKey(c.Exped)) {
      // The mark follows the fare after the change, and is brought up to date even when the fare
      // stays the same and its line is left alone.
      const bool tiene = !c.Ahora.isEmpty();
      if (alumnos->field(campo)->asBoolean() != tiene) {
        alumnos->edit();
        alumnos->field(campo)->setValue(tiene);
        alumnos->post();
      }
    }
    if (c.Ahora.isEmpty()) {
      if (!c.Antes.isEmpty()) QuitaTarifa(*facturac, c.Exped, c.Antes, g.ConservarPagadas);
      continue;
    }
    if (c.Ahora == c.Antes) continue;
    if (!tarifas->findKey(c.Ahora)) continue;  // the fare is gone: nothing to bill
    const Tarifa t = LeerTarifa(*tarifas);
    // The previous code goes along so that its line is turned into the new one with its paid
    // months. ConservarPagadas plays no part here; it only counts when a fare is taken away
    // without another in its place.
    AsignaTarifa(*facturac, c.Exped, t, PagadorUnico(*pagador, c.Exped), c.Antes);
  }
}

// The work is recorded before the first write and marked finished only once everything is done; an
// exception in between skips Terminado. The first run goes through the same text arguments as a
// later completion, so both follow one path.
void GuardaAsignacion(common::ContextoPrincipal& p, const GuardadoAsignacion& guardado) {
  common::TrabajoPendiente trabajo(p.PathDatos, kTrabajoAsignacion, guardado.Argumentos(),
                                   &p.Raiz);
  CompletaAsignacion(p, guardado.Argumentos());
  trabajo.Terminado();
}

}  // namespace tav::services
