#pragma once
// What the counts of one level share: the walk over the pupils of the level, the counters (pupils
// and repeaters, all, boys and girls) and the count by a row key with its totals row.
#include <QMap>
#include <QString>
#include <QVariant>
#include <functional>

#include "KitListados.h"

class QLabel;

namespace tav::listings {

// A pupil whose SEXO is "H" counts as a boy; any other value, empty included, as a girl.
bool EsChico(const data::TableDataset& alumno);

// Walks the pupils of `nivel` on the pupils' tag NIVEL: from the row found for the level
// (AllTrim) while NIVEL equals the level's text. False when the level is not found. An empty
// level walks every pupil. A user with a group list is shown only the pupils of his groups.
bool RecorrerNivel(const common::ContextoPrincipal& principal, const QString& nivel,
                   const std::function<void(const data::TableDataset&)>& visita);

// The shift test of the level counts: an empty shift (after AllTrim) takes every pupil.
bool PasaTurno(const data::TableDataset& alumno, const QString& turno);

// TOTALES, REPITEN, H_TOTALES, H_REPITEN, M_TOTALES, M_REPITEN.
QVector<dbf::FieldDef> CamposContadores();

// The six counters of a pupil: 1 in TOTALES and in H_TOTALES or M_TOTALES, and for a repeater
// in REPITEN and H_REPITEN or M_REPITEN.
QMap<QString, int> SeisContadores(const data::TableDataset& alumno);
// 1 in TOTALES and in HOMBRES or MUJERES.
QMap<QString, int> TotalPorSexo(const data::TableDataset& alumno);

struct DefinicionRecuentoNivel {
  DefinicionTabla tabla;  // the key field first, then the form's fields
  QList<ui::GridColumn> columnas;
  QString campoClave = QStringLiteral("CODIGO");  // its tag orders the grid
  std::function<QVariant(const data::TableDataset& alumno)> clave;
  // What a counted pupil adds to the counters of its row (field name -> amount).
  std::function<QMap<QString, int>(const data::TableDataset& alumno)> suma = SeisContadores;
  // The counters of the last row "zz" / "TOTALES", written whole; none: no totals row.
  QStringList totales = {QStringLiteral("TOTALES"),   QStringLiteral("REPITEN"),
                         QStringLiteral("H_TOTALES"), QStringLiteral("H_REPITEN"),
                         QStringLiteral("M_TOTALES"), QStringLiteral("M_REPITEN")};
  bool nivelOpcional = false;  // no level: every pupil of the school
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

// TOTALES 8 "Total ", HOMBRES 8 "Hombres", MUJERES 8 "Mujeres".
QList<ui::GridColumn> ColumnasPorSexo();
// A count by a numbered kind (TIPO) with its description: the pupils of the level whose logical
// field `marca` is true, boys and girls apart, no totals row.
DefinicionRecuentoNivel PorTipo(const QString& tabla, int anchoDescripcion, const QString& marca);

// A count form of the family of the condition counts: shift and level, the count by key of its
// definition, and the print with the one-row title table (TITULO "xxx", TURNO, NIVEL).
struct DefinicionRecuentoFormulario {
  QString caption;
  DefinicionRecuentoNivel recuento;
  QString titulo, plantilla;  // title table, template
};

class RecuentoNivel {
 public:
  RecuentoNivel(QDialog* form, common::ContextoPrincipal& principal,
                DefinicionRecuentoFormulario def);

  PanelListado Panel;
  QLabel* LabelTitulo;
  const DefinicionRecuentoFormulario Definicion;

  void Contar();
  void BotonImprimirClick();

 private:
  common::ContextoPrincipal& principal_;
};

}  // namespace tav::listings
