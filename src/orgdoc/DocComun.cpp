#include <QChar>
#include <cmath>

#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "data/Condition.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "orgdoc/DocOrganos.h"
#include "ui/MessageBox.h"

namespace tav::orgdoc {

std::unique_ptr<data::TableDataset> AbrirTitulares(const ContextoDoc& c) {
  auto t = data::openTable(c.Principal.Bases, data::kTavDatos, QStringLiteral("PROFESOR"),
                           QStringLiteral("CLAVE"));
  t->setFilter(data::Condition::equal(QStringLiteral("TITULAR_SUST"), QStringLiteral("T")));
  t->first();
  return t;
}

int NumeroRegistro(const data::TableDataset& profesores) { return int(profesores.recno()); }

namespace {

bool EsNumero(const QString& parte) {
  const QString n = parte.trimmed();
  if (n.isEmpty()) return false;
  for (const QChar ch : n)
    if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
  return true;
}

}  // namespace

std::optional<DiaHora> LeeDiaHora(const QString& claveDH, const QString& clave) {
  const qsizetype desde = common::Clipper::RTrim(clave).size();
  DiaHora dh{claveDH.mid(desde, 2), claveDH.mid(desde + 2, 2)};
  if (dh.Dia.size() != 2 || dh.Hora.size() != 2 || !EsNumero(dh.Dia) || !EsNumero(dh.Hora))
    return std::nullopt;
  return dh;
}

void AvisaClavesIlegibles(const QString& pagina, const QStringList& entradas) {
  if (entradas.isEmpty()) return;
  ui::warning(nullptr,
              QStringLiteral("Página %1 del DOC: estas clases del horario no indican bien el día "
                             "y la hora y no se han contado:\n%2")
                  .arg(pagina, entradas.join(QLatin1Char('\n'))));
}

QStringList ListaComas(const QString& texto) {
  QStringList lista;
  QString resto = common::Clipper::StripSpaces(texto);
  for (qsizetype coma = resto.indexOf(QLatin1Char(',')); coma >= 0;
       coma = resto.indexOf(QLatin1Char(','))) {
    lista << resto.left(coma);
    resto = common::Clipper::StripSpaces(resto.mid(coma + 1));
  }
  if (!resto.isEmpty()) lista << resto;
  return lista;
}

double Redondea(double horas) { return std::nearbyint(horas); }

}  // namespace tav::orgdoc
