/*
 * Reads a level's NOTAS rows into memory once and answers lookups from that list by linear search,
 * so the table is not reopened after DelNivel. Where several entries match, the first in the
 * walk's order wins.
 */
#include "records/EscalaNotas.h"

#include "common/Clipper.h"
#include "data/Rows.h"

namespace tav::records {

using common::Clipper::AllTrim;

EscalaNotas EscalaNotas::DelNivel(const data::Databases& bases, const QString& nivel) {
  EscalaNotas escala;
  auto notas = data::openTable(bases, data::kTavDatos, QStringLiteral("NOTAS"),
                               QStringLiteral("NIVEL"));
  for (data::TableDataset& fila : data::walk(*notas, QStringLiteral("NIVEL"), nivel)) {
    Nota n;
    n.tipo = data::text(fila, QStringLiteral("TIPO"));
    n.clave = data::text(fila, QStringLiteral("CLAVE"));
    n.abrev = AllTrim(data::text(fila, QStringLiteral("ABREVNOTA")));
    n.valor = fila.field(QStringLiteral("VALOR"))->asFloat();
    n.aprobada = fila.field(QStringLiteral("APROBADA"))->asBoolean();
    escala.notas_ << n;
  }
  return escala;
}

// The pointer leads into notas_, so it is good only while this scale lives and its list is
// unchanged.
const EscalaNotas::Nota* EscalaNotas::busca(const QString& tipo, const QString& clave) const {
  for (const Nota& n : notas_)
    if (n.tipo == tipo && n.clave == clave) return &n;
  return nullptr;
}

const EscalaNotas::Nota* EscalaNotas::porAbreviatura(const QString& tipo,
                                                     const QString& abrev) const {
  // A row with a blank ABREVNOTA is kept with an empty abrev; without this test an empty text
  // would match it and pass for a grade.
  if (abrev.isEmpty()) return nullptr;
  for (const Nota& n : notas_)
    if (n.tipo == tipo && n.abrev == abrev) return &n;
  return nullptr;
}

QString EscalaNotas::texto(const QString& tipo, const QString& clave) const {
  const QString codigo = AllTrim(clave);
  if (codigo.isEmpty()) return {};
  const Nota* n = busca(tipo, codigo);
  return n ? n->abrev : codigo;
}

bool EscalaNotas::suspende(const QString& tipo, const QString& clave) const {
  const Nota* n = busca(tipo, AllTrim(clave));
  // An unknown code gives null and so counts as not failing.
  return n && !n->aprobada;
}

}  // namespace tav::records
