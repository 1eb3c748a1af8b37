#include "absences/Divisiones.h"

#include <QDir>
#include <QSet>
#include <memory>

#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/TableSchema.h"
#include "core/Text.h"
#include "data/Condition.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"

namespace tav::absences {

using common::Clipper::AllTrim;
using data::TableDataset;

namespace {

QString texto(const TableDataset& ds, const char* campo) {
  return core::trimRight(ds.field(QString::fromLatin1(campo))->asString());
}

void pon(TableDataset& ds, const char* campo, const QVariant& valor) {
  ds.field(QString::fromLatin1(campo))->setValue(valor);
}

std::unique_ptr<TableDataset> abre(const common::ContextoPrincipal& p, const QString& tabla,
                                   const QString& tag) {
  return std::unique_ptr<TableDataset>(TableDataset::openOn(&p.Bases, nullptr, data::kTavDatos,
                                                            tabla, tag, {.readOnly = true}));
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
  struct Restaura {
    TableDataset& ds;
    data::Condition filtro;
    ~Restaura() {
      ds.enableControls();
      if (!filtro.isEmpty()) ds.setFilter(filtro);
    }
  } restaura{divisiones, filtro};

  divisiones.setTagName(QStringLiteral("TNCAD"));
  for (divisiones.first(); !divisiones.eof() && !divisiones.isEmpty(); divisiones.next()) {
    divisiones.edit();
    pon(divisiones, "OK", false);
    divisiones.post();
  }

  auto alumnos = abre(p, QStringLiteral("ALUMNOS"), QStringLiteral("EXPED"));
  auto alumAsg = abre(p, QStringLiteral("ALUMASG"), QStringLiteral("EXPED"));
  const int total = alumnos->recordCount();
  int k = 0;
  for (alumnos->first(); !alumnos->eof() && !alumnos->isEmpty(); alumnos->next()) {
    if (progreso) progreso(++k, total);
    if (!AllTrim(texto(*alumnos, "BAJA")).isEmpty()) continue;
    const QString exped = texto(*alumnos, "EXPED");
    const QString grupo = texto(*alumnos, "GRUPO");
    const QString tnc = ClaveTNC(texto(*alumnos, "TURNO"), texto(*alumnos, "NIVEL"),
                                 texto(*alumnos, "CURSO"));
    alumAsg->findNearest(exped);
    for (; !alumAsg->eof() && !alumAsg->isEmpty() && texto(*alumAsg, "EXPED") == exped;
         alumAsg->next()) {
      const QString div = texto(*alumAsg, "DIV");
      if (!EsDivision(div)) continue;
      const QString tnca = tnc + AllTrim(texto(*alumAsg, "ASIG"));
      const QString tncad = tnca + AllTrim(div);
      if (divisiones.findKey(tncad)) {
        divisiones.edit();
        pon(divisiones, "OK", true);
        const QString grupos = texto(divisiones, "GRUPOS");
        // A plain substring test, as the list was always kept: group "A" is taken as present
        // in a list holding "1A".
        if (!grupos.contains(grupo))
          pon(divisiones, "GRUPOS",
              common::Clipper::SortCommaList(grupos + QLatin1Char(',') + grupo).left(20));
        divisiones.post();
      } else {
        divisiones.append();
        pon(divisiones, "TURNO", texto(*alumnos, "TURNO"));
        pon(divisiones, "NIVEL", texto(*alumnos, "NIVEL"));
        pon(divisiones, "CURSO", texto(*alumnos, "CURSO"));
        pon(divisiones, "ASIG", texto(*alumAsg, "ASIG"));
        pon(divisiones, "DIV", div);
        pon(divisiones, "TNC", tnc);
        pon(divisiones, "TNCA", tnca);
        pon(divisiones, "TNCAD", tncad);
        pon(divisiones, "GRUPOS", grupo);
        pon(divisiones, "OK", true);
        divisiones.post();
      }
    }
  }

  divisiones.first();
  while (!divisiones.eof() && !divisiones.isEmpty()) {
    if (!divisiones.field(QStringLiteral("OK"))->asBoolean())
      divisiones.remove();
    else
      divisiones.next();
  }
  divisiones.first();
}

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
  def.tags = {common::makeTag(QStringLiteral("TNC"), QStringLiteral("TNC"), false, false)};
  if (dbf::Table::exists(ruta)) dbf::Table::remove(ruta);
  dbf::Table::create(ruta, def);
  auto temp = dbf::Table::open(ruta);
  auto divisiones = abre(p, QStringLiteral("DIVISIO"), QStringLiteral("TNCAD"));
  QSet<QString> vistos;
  for (divisiones->first(); !divisiones->eof() && !divisiones->isEmpty(); divisiones->next()) {
    const QString tnc = texto(*divisiones, "TNC");
    if (vistos.contains(tnc)) continue;
    vistos.insert(tnc);
    auto r = temp->blank();
    r.setValue(QStringLiteral("TNC"), tnc);
    r.setValue(QStringLiteral("NIVEL"), texto(*divisiones, "NIVEL"));
    r.setValue(QStringLiteral("CURSO"), texto(*divisiones, "CURSO"));
    r.setValue(QStringLiteral("TURNO"), texto(*divisiones, "TURNO"));
    temp->append(r);
  }
  return int(vistos.size());
}

}  // namespace tav::absences
