/*
 * Fills the two scratch tables behind the averages listing. The heading row is written and closed
 * first; then one forward pass over the caller's pupils copies those that match the selection into
 * the detail table. The pass relies on the caller's order, because it stops at the first pupil of
 * another level.
 */
#include "evaluation/ListEva4.h"

#include "common/Clipper.h"
#include "common/TableSchema.h"
#include "core/Text.h"
#include "data/Databases.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Types.h"

namespace tav::evaluation {

using common::Clipper::AllTrim;
using data::TableDataset;
using dbf::FieldDef;

namespace {

using tav::core::u;

}  // namespace

int LlenarTablasListEva4(const data::Databases& bases, const SeleccionListEva4& seleccion,
                         TableDataset& alumnos) {
  data::createScratchTable(
      bases, data::kTavTerminal, u("TempLE4a"),
      {FieldDef::C(u("TURNO"), 1), FieldDef::C(u("NIVEL"), 5), FieldDef::C(u("CURSO"), 3),
       FieldDef::C(u("EVAL"), 5), FieldDef::D(u("FECHA")), FieldDef::C(u("CENTROPROC"), 40),
       FieldDef::N(u("ANNOINGRES"), 4)});
  {
    // The inner block closes the heading table as soon as its one row is posted.
    auto cabecera =
        data::openTable(bases, data::kTavTerminal, "TempLE4a", {}, data::Access::Writable);
    cabecera->append();
    cabecera->field(u("TURNO"))->setValue(seleccion.Turno);
    cabecera->field(u("NIVEL"))->setValue(seleccion.Nivel);
    cabecera->field(u("CURSO"))->setValue(seleccion.Curso);
    cabecera->field(u("CENTROPROC"))->setValue(seleccion.CentroProc);
    cabecera->post();
  }
  auto tag = [](const char* campo) { return common::makeTag(u(campo), u(campo), false, false); };
  data::createScratchTable(
      bases, data::kTavTerminal, u("TempLEs4"),
      {FieldDef::C(u("EXPED"), 6), FieldDef::C(u("GRUPNOM"), 41), FieldDef::C(u("NOMBRE"), 40),
       FieldDef::C(u("GRUPO"), 2), FieldDef::C(u("TNCG"), 11),
       {u("NOTAMEDIA"), dbf::FieldType::Float, 10, 3}, {u("NUM_ASIG"), dbf::FieldType::Float, 10, 3},
       {u("NOTRELI"), dbf::FieldType::Float, 10, 3}},
      {tag("EXPED"), tag("NOMBRE"), tag("GRUPNOM"), tag("GRUPO")});

  // Opened once and kept for the whole pass, with one append and post per pupil listed.
  auto filas = data::openTable(bases, data::kTavTerminal, "TempLEs4", {}, data::Access::Writable);
  const QString nivel = core::trimRight(seleccion.Nivel);
  const QString curso = core::trimRight(seleccion.Curso);
  const QString centro = AllTrim(seleccion.CentroProc);
  int escritas = 0;
  // A different NIVEL ends the loop instead of being skipped, so the pupils of the level must
  // stand together, starting at the first row.
  for (alumnos.first();
       !alumnos.eof() && !alumnos.isEmpty() && data::text(alumnos, "NIVEL") == nivel;
       alumnos.next()) {
    if (!data::text(alumnos, "BAJA").isEmpty() || data::text(alumnos, "CURSO") != curso) continue;
    if (!centro.isEmpty() && AllTrim(data::text(alumnos, "CENTROPROC")) != centro) continue;
    const QString nombre = AllTrim(data::text(alumnos, "APELLIDO1")) + u(" ") +
                           AllTrim(data::text(alumnos, "APELLIDO2")) + u(", ") +
                           AllTrim(data::text(alumnos, "NOMBRE"));
    const QString grupo = data::text(alumnos, "GRUPO");
    filas->append();
    filas->field(u("EXPED"))->setValue(data::text(alumnos, "EXPED"));
    // Group and name run together without a separator: group "A" and "Gil Paz, Ana" give "AGil
    // Paz, Ana", which sorts by group and then by name.
    filas->field(u("GRUPNOM"))->setValue(AllTrim(grupo) + nombre);
    filas->field(u("NOMBRE"))->setValue(nombre);
    filas->field(u("GRUPO"))->setValue(grupo);
    // With the widths declared above for these names, 1 + 5 + 3 + 2 characters fill the 11 of
    // TNCG; trimming a part would shift those after it.
    QString tncg;  // the four fields as stored, blanks included
    for (const char* campo : {"TURNO", "NIVEL", "CURSO", "GRUPO"})
      tncg += alumnos.field(u(campo))->asString();
    filas->field(u("TNCG"))->setValue(tncg);
    // Read as numbers: a pupil whose averages were never computed is listed with 0.
    for (auto [destino, origen] :
         {std::pair{"NOTAMEDIA", "NUM6"}, {"NUM_ASIG", "NUM7"}, {"NOTRELI", "NUM8"}})
      filas->field(u(destino))->setValue(alumnos.field(u(origen))->asFloat());
    filas->post();
    ++escritas;
  }
  return escritas;
}

}  // namespace tav::evaluation
