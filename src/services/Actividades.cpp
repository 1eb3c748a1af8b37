/*
 * Keeps the activity rows of TARIFAS consistent and prepares their listing. ReglasActividades
 * hangs its rules on the dataset's events, so a form that inserts, edits or saves through that
 * dataset gets them without calling anything else. MarcaMeses changes the current row and posts
 * it, which sets off the same save rules when they are installed. For the listing,
 * CondicionActividades picks the period, CondicionProgramadas narrows it by date, and
 * PreparaActividadesProgramadas copies the matching fares into two scratch tables.
 */
#include "services/Actividades.h"

#include "common/Clipper.h"
#include "common/TableSchema.h"
#include "core/Text.h"
#include "data/Errors.h"
#include "data/Field.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "services/LineasFacturacion.h"

namespace tav::services {

using data::CompareOp;
using data::Condition;
using data::TableDataset;

// The extracurricular case negates the same PLECTIVO test, so both periods hang on one condition.
// The concept goes with either of them, because TARIFAS also holds the fares of other concepts.
Condition CondicionActividades(bool lectivo) {
  const Condition plectivo = Condition::equal(QStringLiteral("PLECTIVO"), true);
  return Condition::equal(QStringLiteral("CONCEPTO"), kConceptoActividades) &&
         (lectivo ? plectivo : !plectivo);
}

// `lectivo` is copied into the handlers and called at each insert and each save, so it gives the
// period chosen at that moment. Whatever it refers to must live as long as the dataset can still
// insert or save.
void ReglasActividades(TableDataset& t, std::function<bool()> lectivo) {
  // The handler already there is kept and run first, so the values set below win over the ones it
  // puts in the same fields.
  const auto anterior = t.afterInsert;
  t.afterInsert = [anterior, lectivo](TableDataset& ds) {
    if (anterior) anterior(ds);
    ds.field(QStringLiteral("PLECTIVO"))->setValue(lectivo());
    ds.field(QStringLiteral("FACTURABLE"))->setValue(false);
    for (int m = 1; m <= kMeses; ++m) ds.field(AbreviaturaMes(m))->setValue(false);
  };
  t.field(QStringLiteral("CODIGO"))->addValidator([](data::Field& f) {
    const QString codigo = f.asString().trimmed();
    // The test is on plain A to Z and 0 to 9, after trimming the ends: lower case, accented
    // capitals, Ñ and inner blanks are refused.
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
  // Chained like the insert handler: the earlier rule runs first, and the derived fields below are
  // worked out from what it leaves in the row.
  const auto antes = t.beforePost;
  t.beforePost = [antes, lectivo](TableDataset& ds) {
    if (antes) antes(ds);
    ds.field(QStringLiteral("PLECTIVO"))->setValue(lectivo());
    const double importe = ds.field(QStringLiteral("IMPORTE"))->asFloat();
    const int iva = ds.field(QStringLiteral("IVA"))->asInteger();
    // Rounded to the cent as every fare is, so that the lines copied from it are exact.
    ds.field(QStringLiteral("FACTURACIO"))
        ->setValue(common::Clipper::Redondea2(iva > 0 ? importe + importe * iva / 100 : importe));
    // Concept and key are written at every save, so a changed code carries its key along: code AB1
    // is saved with CC 6AB1, the form the duplicate check on CODIGO looks for.
    ds.field(QStringLiteral("CONCEPTO"))->setValue(kConceptoActividades);
    ds.field(QStringLiteral("CC"))
        ->setValue(QStringLiteral("6") + ds.field(QStringLiteral("CODIGO"))->asString().trimmed());
  };
}

// A row already being edited stays in that edit, so the final post also saves its other pending
// changes. With no row there is nothing to mark and nothing is posted.
void MarcaMeses(TableDataset& t, Meses meses) {
  if (t.isEmpty()) return;
  if (!t.isEditing()) t.edit();
  for (int m = 1; m <= kMeses; ++m) {
    data::Field* f = t.field(AbreviaturaMes(m));
    // July and August are the summer months. Lectivos sets all twelve marks, ten on and these two
    // off, while SinVerano only clears these two and leaves the other ten as they were.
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

// The whole activity must fit in the period: with 1 September to 31 December, one that runs from
// 15 December to 10 January is left out. For extracurricular activities both dates are ignored.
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
  const data::Databases carpetas;  // both folders are named by their paths
  data::createScratchTable(
      carpetas, carpetaPuesto, QStringLiteral("TempAcP0"),
      {FieldDef::L(QStringLiteral("PLECTIVO")), FieldDef::D(QStringLiteral("DESDE")),
       FieldDef::D(QStringLiteral("HASTA"))});
  auto t0 = data::openTable(carpetas, carpetaPuesto, QStringLiteral("TempAcP0"), {},
                            data::Access::Writable);
  // TempAcP0 gets a single row describing the period asked for; its dates stay unset for
  // extracurricular activities, whose listing is not limited by date.
  t0->append();
  t0->field(QStringLiteral("PLECTIVO"))->setValue(lectivo);
  if (lectivo) {
    t0->field(QStringLiteral("DESDE"))->setValue(desde);
    t0->field(QStringLiteral("HASTA"))->setValue(hasta);
  }
  t0->post();

  data::createScratchTable(
      carpetas, carpetaPuesto, QStringLiteral("TempAcP1"),
      {FieldDef::C(QStringLiteral("CODIGO"), 4), FieldDef::C(QStringLiteral("DESCRIPCIO"), 40),
       FieldDef::L(QStringLiteral("PLECTIVO")), FieldDef::D(QStringLiteral("DESDE")),
       FieldDef::D(QStringLiteral("HASTA")), FieldDef::C(QStringLiteral("PROF"), 4),
       FieldDef::C(QStringLiteral("OBSERVACIO"), 40)},
      {common::makeTag(QStringLiteral("DESDE"), QStringLiteral("DESDE"), false, false)});
  auto t1 = data::openTable(carpetas, carpetaPuesto, QStringLiteral("TempAcP1"), {},
                            data::Access::Writable);

  // Read through the DESDE tag, so the rows are also appended to TempAcP1 in order of start date.
  auto tarifas =
      data::openTable(carpetas, carpetaDatos, QStringLiteral("TARIFAS"), QStringLiteral("DESDE"));
  tarifas->setFilter(CondicionProgramadas(lectivo, desde, hasta));
  int n = 0;
  tarifas->forEachRow([&] {
    t1->append();
    for (const char* f : {"CODIGO", "DESCRIPCIO", "PROF"})
      t1->field(core::u(f))->setValue(tarifas->field(core::u(f))->asString());
    // Cut to the 40 characters that the OBSERVACIO column of TempAcP1 was created with.
    t1->field(QStringLiteral("OBSERVACIO"))
        ->setValue(tarifas->field(QStringLiteral("OBSERVACIO"))->asString().left(40));
    const bool suyo = tarifas->field(QStringLiteral("PLECTIVO"))->asBoolean();
    t1->field(QStringLiteral("PLECTIVO"))->setValue(suyo);
    // Only a school-hours activity hands its dates on; in the others DESDE and HASTA are left
    // unset in the copy.
    if (suyo) {
      t1->field(QStringLiteral("DESDE"))
          ->setValue(tarifas->field(QStringLiteral("DESDE"))->asDate());
      t1->field(QStringLiteral("HASTA"))
          ->setValue(tarifas->field(QStringLiteral("HASTA"))->asDate());
    }
    t1->post();
    ++n;
    return true;
  });
  return n;
}

}  // namespace tav::services
