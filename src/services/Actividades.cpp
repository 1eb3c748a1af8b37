#include "services/Actividades.h"

#include <QDir>

#include "common/Clipper.h"
#include "common/TableSchema.h"
#include "data/Errors.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "dbf/Cursor.h"
#include "dbf/Table.h"
#include "services/LineasFacturacion.h"

namespace tav::services {

using data::CompareOp;
using data::Condition;
using data::TableDataset;

Condition CondicionActividades(bool lectivo) {
  const Condition plectivo = Condition::equal(QStringLiteral("PLECTIVO"), true);
  return Condition::equal(QStringLiteral("CONCEPTO"), kConceptoActividades) &&
         (lectivo ? plectivo : !plectivo);
}

void ReglasActividades(TableDataset& t, std::function<bool()> lectivo) {
  const auto anterior = t.afterInsert;
  t.afterInsert = [anterior, lectivo](TableDataset& ds) {
    if (anterior) anterior(ds);
    ds.field(QStringLiteral("PLECTIVO"))->setValue(lectivo());
    ds.field(QStringLiteral("FACTURABLE"))->setValue(false);
    for (int m = 1; m <= kMeses; ++m) ds.field(AbreviaturaMes(m))->setValue(false);
  };
  t.field(QStringLiteral("CODIGO"))->addValidator([](data::Field& f) {
    const QString codigo = f.asString().trimmed();
    for (QChar c : codigo)
      if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
        throw data::ValidationError(QStringLiteral("CARÁCTER NO VÁLIDO EN EL CÓDIGO   (") + c +
                                    QLatin1Char(')'));
    // The row being edited is not "another": re-typing its own code is allowed.
    if (f.dataset().valueStoredInOtherRow(QStringLiteral("CC"), QStringLiteral("6") + codigo,
                                          data::CurrentRow::Skipped))
      throw data::ValidationError(QStringLiteral("YA EXISTE OTRA ACTIVIDAD CON IGUAL CÓDIGO"));
  });
  t.field(QStringLiteral("DESCRIPCIO"))->addValidator([](data::Field& f) {
    if (f.dataset().valueStoredInOtherRow(QStringLiteral("DESCRIPCIO"), f.asString(),
                                          data::CurrentRow::Skipped))
      throw data::ValidationError(QStringLiteral("YA EXISTE OTRA ACTIVIDAD CON IGUAL DESCRIPCIÓN"));
  });
  const auto antes = t.beforePost;
  t.beforePost = [antes, lectivo](TableDataset& ds) {
    if (antes) antes(ds);
    ds.field(QStringLiteral("PLECTIVO"))->setValue(lectivo());
    const double importe = ds.field(QStringLiteral("IMPORTE"))->asFloat();
    const int iva = ds.field(QStringLiteral("IVA"))->asInteger();
    // Rounded to the cent as every fare is, so that the lines copied from it are exact.
    ds.field(QStringLiteral("FACTURACIO"))
        ->setValue(common::Clipper::Redondea2(iva > 0 ? importe + importe * iva / 100 : importe));
    ds.field(QStringLiteral("CONCEPTO"))->setValue(kConceptoActividades);
    ds.field(QStringLiteral("CC"))
        ->setValue(QStringLiteral("6") + ds.field(QStringLiteral("CODIGO"))->asString().trimmed());
  };
}

void MarcaMeses(TableDataset& t, Meses meses) {
  if (t.isEmpty()) return;
  if (!t.isEditing()) t.edit();
  for (int m = 1; m <= kMeses; ++m) {
    data::Field* f = t.field(AbreviaturaMes(m));
    const bool verano = m == 7 || m == 8;
    switch (meses) {
      case Meses::Todos: f->setValue(true); break;
      case Meses::Lectivos: f->setValue(!verano); break;
      case Meses::Ninguno: f->setValue(false); break;
      case Meses::SinVerano:
        if (verano) f->setValue(false);
        break;
    }
  }
  t.post();
}

Condition CondicionProgramadas(bool lectivo, const QDate& desde, const QDate& hasta) {
  Condition c = CondicionActividades(lectivo);
  if (lectivo)
    c = c && Condition::compare(QStringLiteral("DESDE"), CompareOp::GreaterEqual, desde) &&
        Condition::compare(QStringLiteral("HASTA"), CompareOp::LessEqual, hasta);
  return c;
}

int PreparaActividadesProgramadas(const QString& carpetaDatos, const QString& carpetaPuesto,
                                  bool lectivo, const QDate& desde, const QDate& hasta) {
  using dbf::FieldDef;
  using dbf::Table;
  const auto crea = [&](const QString& nombre, const dbf::TableDef& def) {
    const QString r = QDir(carpetaPuesto).filePath(nombre);
    if (Table::exists(r)) Table::remove(r);
    Table::create(r, def);
    return Table::open(r, {dbf::OpenMode::Exclusive});
  };
  dbf::TableDef d0;
  d0.fields = {FieldDef::L(QStringLiteral("PLECTIVO")), FieldDef::D(QStringLiteral("DESDE")),
               FieldDef::D(QStringLiteral("HASTA"))};
  auto t0 = crea(QStringLiteral("TempAcP0"), d0);
  dbf::Record r0 = t0->blank();
  r0.setValue(QStringLiteral("PLECTIVO"), lectivo);
  if (lectivo) {
    r0.setValue(QStringLiteral("DESDE"), desde);
    r0.setValue(QStringLiteral("HASTA"), hasta);
  }
  t0->append(r0);

  dbf::TableDef d1;
  d1.fields = {FieldDef::C(QStringLiteral("CODIGO"), 4),     FieldDef::C(QStringLiteral("DESCRIPCIO"), 40),
               FieldDef::L(QStringLiteral("PLECTIVO")),      FieldDef::D(QStringLiteral("DESDE")),
               FieldDef::D(QStringLiteral("HASTA")),         FieldDef::C(QStringLiteral("PROF"), 4),
               FieldDef::C(QStringLiteral("OBSERVACIO"), 40)};
  d1.tags << common::makeTag(QStringLiteral("DESDE"), QStringLiteral("DESDE"), false, false);
  auto t1 = crea(QStringLiteral("TempAcP1"), d1);

  TableDataset tarifas;
  tarifas.setDatabaseName(carpetaDatos);
  tarifas.setTableName(QStringLiteral("TARIFAS"));
  tarifas.setTagName(QStringLiteral("DESDE"));
  tarifas.setReadOnly(true);
  tarifas.open();
  tarifas.setFilter(CondicionProgramadas(lectivo, desde, hasta));
  int n = 0;
  for (bool hay = tarifas.first(); hay && !tarifas.eof(); hay = tarifas.next()) {
    dbf::Record r = t1->blank();
    for (const char* f : {"CODIGO", "DESCRIPCIO", "PROF"})
      r.setValue(QLatin1String(f), tarifas.field(QLatin1String(f))->asString());
    r.setValue(QStringLiteral("OBSERVACIO"), tarifas.field(QStringLiteral("OBSERVACIO"))->asString().left(40));
    const bool suyo = tarifas.field(QStringLiteral("PLECTIVO"))->asBoolean();
    r.setValue(QStringLiteral("PLECTIVO"), suyo);
    if (suyo) {
      r.setValue(QStringLiteral("DESDE"), tarifas.field(QStringLiteral("DESDE"))->asDate());
      r.setValue(QStringLiteral("HASTA"), tarifas.field(QStringLiteral("HASTA"))->asDate());
    }
    t1->append(r);
    ++n;
  }
  return n;
}

}  // namespace tav::services
