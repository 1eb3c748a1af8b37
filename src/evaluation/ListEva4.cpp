#include "evaluation/ListEva4.h"

#include "common/Clipper.h"
#include "common/TableSchema.h"
#include "core/Text.h"
#include "data/Databases.h"
#include "data/Helpers.h"
#include "data/TableDataset.h"
#include "dbf/Types.h"

namespace tav::evaluation {

using common::Clipper::AllTrim;
using data::TableDataset;
using dbf::FieldDef;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

QString Texto(const TableDataset& ds, const char* campo) {
  return core::trimRight(ds.field(u(campo))->asString());
}

std::unique_ptr<TableDataset> Abre(const data::Databases& bases, const char* tabla) {
  return std::unique_ptr<TableDataset>(
      TableDataset::openOn(&bases, nullptr, data::kTavTerminal, u(tabla)));
}

}  // namespace

int LlenarTablasListEva4(const data::Databases& bases, const SeleccionListEva4& seleccion,
                         TableDataset& alumnos) {
  data::createScratchTable(
      bases, data::kTavTerminal, u("TempLE4a"),
      {FieldDef::C(u("TURNO"), 1), FieldDef::C(u("NIVEL"), 5), FieldDef::C(u("CURSO"), 3),
       FieldDef::C(u("EVAL"), 5), FieldDef::D(u("FECHA")), FieldDef::C(u("CENTROPROC"), 40),
       FieldDef::N(u("ANNOINGRES"), 4)});
  {
    auto cabecera = Abre(bases, "TempLE4a");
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

  auto filas = Abre(bases, "TempLEs4");
  const QString nivel = core::trimRight(seleccion.Nivel);
  const QString curso = core::trimRight(seleccion.Curso);
  const QString centro = AllTrim(seleccion.CentroProc);
  int escritas = 0;
  for (alumnos.first(); !alumnos.eof() && !alumnos.isEmpty() && Texto(alumnos, "NIVEL") == nivel;
       alumnos.next()) {
    if (!Texto(alumnos, "BAJA").isEmpty() || Texto(alumnos, "CURSO") != curso) continue;
    if (!centro.isEmpty() && AllTrim(Texto(alumnos, "CENTROPROC")) != centro) continue;
    const QString nombre = AllTrim(Texto(alumnos, "APELLIDO1")) + u(" ") +
                           AllTrim(Texto(alumnos, "APELLIDO2")) + u(", ") +
                           AllTrim(Texto(alumnos, "NOMBRE"));
    const QString grupo = Texto(alumnos, "GRUPO");
    filas->append();
    filas->field(u("EXPED"))->setValue(Texto(alumnos, "EXPED"));
    filas->field(u("GRUPNOM"))->setValue(AllTrim(grupo) + nombre);
    filas->field(u("NOMBRE"))->setValue(nombre);
    filas->field(u("GRUPO"))->setValue(grupo);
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
