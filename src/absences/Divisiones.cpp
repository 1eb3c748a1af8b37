/*
 * Rebuilds the division table by marking and sweeping: every row is first marked as not taken,
 * each division found among the attending pupils' subjects is marked again or appended, and what
 * stays unmarked is removed. The key built by ClaveTNC and lengthened with subject and division is
 * what ties a pupil's subject row to its division row. EscribirTempDivi then reads the saved
 * DIVISIO rows through its own dataset, so it reflects a recount only after that recount has
 * posted its changes.
 */
#include "absences/Divisiones.h"

#include <QDir>
#include <QSet>
#include <memory>

#include "common/BajaAlumno.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/TableSchema.h"
#include "core/Text.h"
#include "data/Condition.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"

namespace tav::absences {

using common::Clipper::AllTrim;
using data::TableDataset;

namespace {

void pon(TableDataset& ds, const char* campo, const QVariant& valor) {
  ds.field(QString::fromLatin1(campo))->setValue(valor);
}

}  // namespace

bool EsDivision(const QString& div) {
  const QString d = AllTrim(div);
  return !d.isEmpty() && d != QLatin1String("#");
}

QString ClaveTNC(const QString& turno, const QString& nivel, const QString& curso) {
  return AllTrim(turno) + AllTrim(nivel) + AllTrim(curso);
}

void RecuentoDivisiones(const common::ContextoPrincipal& p, TableDataset& divisiones,
                        const std::function<void(int, int)>& progreso) {
  const data::Condition filtro = divisiones.filter();
  divisiones.clearFilter();
  divisiones.disableControls();
  // The destructor puts controls and filter back on any way out, an exception included. The copy
  // of the filter has to be taken before clearFilter, and an empty one is not set again.
  struct Restaura {
    TableDataset& ds;
    data::Condition filtro;
    ~Restaura() {
      ds.enableControls();
      if (!filtro.isEmpty()) ds.setFilter(filtro);
    }
  } restaura{divisiones, filtro};

  // The findKey below looks up the full TNCAD key, so this order must be in force before the
  // pupils are visited.
  divisiones.setTagName(QStringLiteral("TNCAD"));
  // With the filter cleared this reaches the rows of every course; a row skipped here would keep
  // its old OK and escape the sweep at the end.
  for (divisiones.first(); !divisiones.eof() && !divisiones.isEmpty(); divisiones.next()) {
    divisiones.edit();
    pon(divisiones, "OK", false);
    divisiones.post();
  }

  auto alumnos =
      data::openTable(p.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"), QStringLiteral("EXPED"));
  auto alumAsg =
      data::openTable(p.Bases, data::kTavDatos, QStringLiteral("ALUMASG"), QStringLiteral("EXPED"));
  const int total = alumnos->recordCount();
  int k = 0;
  for (alumnos->first(); !alumnos->eof() && !alumnos->isEmpty(); alumnos->next()) {
    // Counted before the skip below, so the progress still reaches the total when some pupils have
    // left.
    if (progreso) progreso(++k, total);
    // A division taken only by pupils who have left therefore stays with OK false and is removed.
    if (common::AlumnoDeBaja(*alumnos)) continue;
    const QString exped = data::text(*alumnos, "EXPED");
    const QString grupo = data::text(*alumnos, "GRUPO");
    const QString tnc = ClaveTNC(data::text(*alumnos, "TURNO"), data::text(*alumnos, "NIVEL"),
                                 data::text(*alumnos, "CURSO"));
    for (TableDataset& asignatura : data::walk(*alumAsg, "EXPED", exped)) {
      const QString div = data::text(asignatura, "DIV");
      if (!EsDivision(div)) continue;
      // For shift "D", level "ESO", course "1", subject "MAT" and division "A", tnc is "DESO1",
      // tnca "DESO1MAT" and tncad "DESO1MATA".
      const QString tnca = tnc + AllTrim(data::text(asignatura, "ASIG"));
      const QString tncad = tnca + AllTrim(div);
      if (divisiones.findKey(tncad)) {
        divisiones.edit();
        pon(divisiones, "OK", true);
        const QString grupos = data::text(divisiones, "GRUPOS");
        // A plain substring test, as the list was always kept: group "A" is taken as present
        // in a list holding "1A".
        if (!grupos.contains(grupo))
          pon(divisiones, "GRUPOS",
              common::Clipper::SortCommaList(grupos + QLatin1Char(',') + grupo).left(20));
        divisiones.post();
      } else {
        divisiones.append();
        pon(divisiones, "TURNO", data::text(*alumnos, "TURNO"));
        pon(divisiones, "NIVEL", data::text(*alumnos, "NIVEL"));
        pon(divisiones, "CURSO", data::text(*alumnos, "CURSO"));
        pon(divisiones, "ASIG", data::text(asignatura, "ASIG"));
        pon(divisiones, "DIV", div);
        pon(divisiones, "TNC", tnc);
        pon(divisiones, "TNCA", tnca);
        pon(divisiones, "TNCAD", tncad);
        pon(divisiones, "GRUPOS", grupo);
        // Set from the start, or the sweep would delete the new row. The next pupil of the same
        // division finds it by its key and takes the branch above, which keeps one row per key.
        pon(divisiones, "OK", true);
        divisiones.post();
      }
    }
  }

  // Removing a row brings the following one under the cursor, so next() is called only when the
  // row is kept; calling it after a removal would skip a row.
  divisiones.first();
  while (!divisiones.eof() && !divisiones.isEmpty()) {
    if (!divisiones.field(QStringLiteral("OK"))->asBoolean())
      divisiones.remove();
    else
      divisiones.next();
  }
  divisiones.first();
}

// An empty box adds no part, so it places no limit on its field.
data::Condition FiltroDivisiones(const QString& turno, const QString& nivel, const QString& curso) {
  std::vector<data::Condition> partes;
  for (const auto& [campo, valor] : {std::pair{QStringLiteral("TURNO"), turno},
                                     std::pair{QStringLiteral("NIVEL"), nivel},
                                     std::pair{QStringLiteral("CURSO"), curso}})
    if (!valor.isEmpty()) partes.push_back(data::Condition::equal(campo, valor));
  return data::Condition::all(partes);
}

int EscribirTempDivi(const common::ContextoPrincipal& p) {
  const QString ruta = QDir(p.PathTerminal).filePath(kTempDivi + QStringLiteral(".DBF"));
  dbf::TableDef def;
  def.fields = {dbf::FieldDef::C(QStringLiteral("TURNO"), 1),
                dbf::FieldDef::C(QStringLiteral("NIVEL"), 5),
                dbf::FieldDef::C(QStringLiteral("CURSO"), 3),
                dbf::FieldDef::C(QStringLiteral("TNC"), 9)};
  // The 9 characters of TNC hold the widest key: 1 of shift, 5 of level and 3 of course.
  def.tags = {common::makeTag(QStringLiteral("TNC"), QStringLiteral("TNC"), false, false)};
  // The table of an earlier run is dropped first, so none of its rows can mix with the new ones.
  if (dbf::Table::exists(ruta)) dbf::Table::remove(ruta);
  dbf::Table::create(ruta, def);
  auto temp = dbf::Table::open(ruta);
  auto divisiones =
      data::openTable(p.Bases, data::kTavDatos, QStringLiteral("DIVISIO"), QStringLiteral("TNCAD"));
  // Remembers the keys already written, so a repeated TNC is caught even when its rows are not
  // next to each other. The first row met supplies the level, course and shift.
  QSet<QString> vistos;
  for (divisiones->first(); !divisiones->eof() && !divisiones->isEmpty(); divisiones->next()) {
    const QString tnc = data::text(*divisiones, "TNC");
    if (vistos.contains(tnc)) continue;
    vistos.insert(tnc);
    auto r = temp->blank();
    r.setValue(QStringLiteral("TNC"), tnc);
    r.setValue(QStringLiteral("NIVEL"), data::text(*divisiones, "NIVEL"));
    r.setValue(QStringLiteral("CURSO"), data::text(*divisiones, "CURSO"));
    r.setValue(QStringLiteral("TURNO"), data::text(*divisiones, "TURNO"));
    temp->append(r);
  }
  return int(vistos.size());
}

}  // namespace tav::absences
