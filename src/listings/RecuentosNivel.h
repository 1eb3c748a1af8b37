#pragma once
// What the counts of one level share: the walk over the pupils of the level, the six counters
// (pupils and repeaters, all, boys and girls) and the count by a row key with its totals row.
#include <QString>
#include <functional>

#include "KitListados.h"

namespace tav::listings {

// A pupil whose SEXO is "H" counts as a boy; any other value, empty included, as a girl.
bool EsChico(const data::TableDataset& alumno);

// Walks the pupils of `nivel` on the pupils' tag NIVEL: from the row found for the level
// (AllTrim) while NIVEL equals the level's text. False when the level is not found.
bool RecorrerNivel(const common::ContextoPrincipal& principal, const QString& nivel,
                   const std::function<void(const data::TableDataset&)>& visita);

// The shift test of the level counts: an empty shift (after AllTrim) takes every pupil.
bool PasaTurno(const data::TableDataset& alumno, const QString& turno);

struct Contadores {
  int totales = 0, repiten = 0, hTotales = 0, hRepiten = 0, mTotales = 0, mRepiten = 0;
  void Suma(const data::TableDataset& alumno);
  void Suma(const Contadores& otros);
};
// TOTALES, REPITEN, H_TOTALES, H_REPITEN, M_TOTALES, M_REPITEN.
QVector<dbf::FieldDef> CamposContadores();
// Writes the counters; `ceros`: zeros too, else only the counters above zero.
void EscribirContadores(dbf::Record& fila, const Contadores& c, bool ceros);

struct DefinicionRecuentoNivel {
  DefinicionTabla tabla;  // CODIGO (the row key) and CURSO first, then the form's fields
  QList<ui::GridColumn> columnas;
  std::function<QString(const data::TableDataset& alumno)> clave;
  // The new row of the key: CURSO (its label) and the form's own fields.
  std::function<void(const data::TableDataset& alumno, dbf::Record& fila)> nuevaFila;
  // The form's test besides the shift and the withdrawn pupils.
  std::function<bool(const data::TableDataset& alumno)> pasa;
};

// The count by level of the counts by level and by course and group: the level's courses must
// exist in NIVCUR; each pupil of the level who passes the tests adds to the row of its key
// (created when its first pupil is met); a last row "zz" / "TOTALES" sums them. A count that finds
// nobody says so and offers nothing to print. Returns whether the grid shows a result.
bool ContarPorNivel(common::ContextoPrincipal& principal, PanelListado& panel,
                    const DefinicionRecuentoNivel& def);

}  // namespace tav::listings
