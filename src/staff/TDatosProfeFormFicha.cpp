// The teacher record: the teacher sheet FichProf.TLP, printed from the scratch table TempPro.
#include <QDir>
#include <QHash>
#include <QList>

#include "common/ContextoPrincipal.h"
#include "core/Text.h"
#include "data/Helpers.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "staff/TDatosProfeForm.h"
#include "ui/DbChoice.h"
#include "ui/DbLink.h"

namespace tav::staff {

using tav::data::Field;
using tav::dbf::FieldDef;
using tav::dbf::FieldType;

namespace {

// Where a field of TempPro takes its value from.
enum class Origen { Copia, Descripcion, Vacio };
// Ties a TempPro column to the rule that fills it in LlenarTempPro: Copia takes the teacher field
// of the same name, Descripcion takes text from a combo, and Vacio leaves the column as blank()
// made it.
struct CampoFicha {
  FieldDef def;
  Origen origen;
};

// Six characters with the point and two decimals, so 999.99 is the largest value that fits.
FieldDef F(const char* nombre) { return FieldDef{QLatin1String(nombre), FieldType::Float, 6, 2}; }
FieldDef C(const char* nombre, int ancho) { return FieldDef::C(QLatin1String(nombre), ancho); }

// CrearTablaTemp creates the columns in this order and LlenarTempPro fills them by name, so a
// column added here reaches both. The list is built on the first call and shared by reference
// afterwards.
const QList<CampoFicha>& camposFicha() {
  static const QList<CampoFicha> campos = [] {
    QList<CampoFicha> c;
    // A name given to copia or texto must also be a field of wwProfesTable, because LlenarTempPro
    // looks it up there under that same name.
    auto copia = [&](FieldDef d) { c << CampoFicha{std::move(d), Origen::Copia}; };
    auto texto = [&](const char* n, int ancho) { copia(C(n, ancho)); };
    texto("CLAVE", 4);
    texto("NOMBRE", 45);
    texto("DNI", 12);
    texto("NRP1", 20);
    texto("NRP2", 20);
    // The suffix tells the two addresses apart: LOCALIDAD with "2" gives LOCALIDAD2, exactly the
    // ten characters a DBF field name may have.
    for (const char* s : {"1", "2"}) {
      const std::pair<const char*, int> domicilio[] = {
          {"DIRECCIO", 40}, {"NUM_VIA", 15},   {"VIVIENDA", 10},  {"NUM_VIV", 6},
          {"PISO", 2},      {"PUERTA", 2},     {"URBA", 25},      {"DISTRITO", 25},
          {"DPOSTAL", 5},   {"LOCALIDAD", 30}, {"PROVINCIA", 15}, {"TLFNO", 12}};
      for (const auto& [n, ancho] : domicilio)
        copia(FieldDef::C(QString::fromLatin1(n) + QLatin1String(s), ancho));
    }
    copia(FieldDef::D(QStringLiteral("FECHANACIM")));
    texto("NATURALDE", 25);
    texto("PROVNATDE", 15);
    texto("SEXO", 1);
    texto("OBSERVAC1", 50);
    c << CampoFicha{C("CARGO", 50), Origen::Descripcion};
    texto("TURNOTUT", 1);
    texto("NIVELTUT", 5);
    texto("CURSOTUT", 3);
    texto("GRUPOTUT", 2);
    texto("TNCG", 15);
    // Seven days by three kinds make 21 columns, from LUNESCL to DOMINGOOC. MIERCOL is cut short
    // because MIERCOLESCL would pass ten characters.
    for (const char* dia : {"LUNES", "MARTES", "MIERCOL", "JUEVES", "VIERNES", "SABADO", "DOMINGO"})
      for (const char* tipo : {"CL", "CC", "OC"})
        c << CampoFicha{
            FieldDef{QString::fromLatin1(dia) + QLatin1String(tipo), FieldType::Float, 6, 2},
            Origen::Vacio};
    for (const char* n :
         {"TOTALL", "TOTALC", "TOTALO", "La", "Lb", "Lc", "Ld", "Le", "Lf", "Lg", "Lh", "Ca",
          "Cb",     "Cc",     "Cd",     "Ce", "Cf", "Cg", "Ch", "Ci", "Cj", "Ck", "Cl", "Cm"})
      c << CampoFicha{F(n), Origen::Vacio};
    texto("TITULO", 50);
    c << CampoFicha{C("CATEGORIA", 50), Origen::Descripcion};
    c << CampoFicha{C("DEPARTAMEN", 50), Origen::Descripcion};
    texto("DEDICACION", 20);
    texto("OBSERVAC2", 50);
    c << CampoFicha{FieldDef::B(QStringLiteral("FOTO")), Origen::Vacio};
    for (const char* n : {"EDIRECTIVO", "JDEPARTAM", "CATEDRA"})
      copia(FieldDef::L(QLatin1String(n)));
    copia(FieldDef::N(QStringLiteral("REDUCCION"), 3));
    copia(FieldDef::N(QStringLiteral("NUM_PROF"), 4));
    texto("ESPECIALID", 30);
    c << CampoFicha{C("PROF_DE", 50), Origen::Descripcion};
    copia(FieldDef::N(QStringLiteral("ANT_CUERPO"), 2));
    copia(FieldDef::N(QStringLiteral("ANT_CENTRO"), 2));
    texto("NUM_SS", 15);
    copia(FieldDef::L(QStringLiteral("OTR_CARGO")));
    c << CampoFicha{C("OTR_COORD", 50), Origen::Descripcion};
    texto("TUT_PD_DIA", 10);
    texto("TUT_PD_HOR", 5);
    texto("TUT_AL_DIA", 10);
    texto("TUT_AL_HOR", 5);
    c << CampoFicha{FieldDef::L(QStringLiteral("PROFACTUAL")), Origen::Vacio};
    texto("EMAIL", 30);
    return c;
  }();
  return campos;
}

}  // namespace

// Creates the columns and index tags but adds no row; LlenarTempPro calls it before it opens the
// table.
void TDatosProfeForm::CrearTablaTemp() {
  QVector<FieldDef> campos;
  for (const CampoFicha& c : camposFicha()) campos << c.def;
  QVector<dbf::TagDef> tags;
  // Each tag sorts by the field it is named after, so these three names must stay in camposFicha.
  for (const char* t : {"TNCG", "NOMBRE", "CLAVE"}) {
    dbf::TagDef tag;
    tag.name = tag.expression = QLatin1String(t);
    tags << tag;
  }
  tav::data::createScratchTable(Principal.Bases, tav::data::kTavTerminal, QStringLiteral("TempPro"),
                                campos, tags);
}

// Writes the current teacher as one row of TempPro. The order matters: edits are committed first
// so that the fields hold what the screen shows, and the table is created before its file is
// opened.
void TDatosProfeForm::LlenarTempPro() {
  tav::ui::commitEdits(wwProfesTable);  // what is still being typed counts, unsaved
  CrearTablaTemp();
  // Must hold a key for each Descripcion column of camposFicha, since a missing one would pass a
  // null combo to Descripcion. The combos come from CrearTitulacion and CrearAcademicos, so those
  // pages must be built before printing.
  const QHash<QString, const tav::ui::DbComboBox*> combos = {
      {QStringLiteral("CARGO"), ComboCargo},
      {QStringLiteral("CATEGORIA"), ComboCategoria},
      {QStringLiteral("DEPARTAMEN"), ComboDepartamento},
      {QStringLiteral("PROF_DE"), ComboProfDe},
      {QStringLiteral("OTR_COORD"), ComboOtrCoord}};
  auto tabla =
      dbf::Table::open(QDir(Principal.PathTerminal).filePath(QStringLiteral("TempPro.DBF")));
  auto fila = tabla->blank();
  for (const CampoFicha& c : camposFicha()) {
    const QString nombre = c.def.name;
    if (c.origen == Origen::Vacio) continue;
    if (c.origen == Origen::Descripcion) {
      // The 50 matches the width given to the Descripcion columns in camposFicha; keep them in
      // step.
      fila.setValue(nombre,
                    Descripcion(combos.value(nombre), nombre.toLatin1().constData()).left(50));
      continue;
    }
    const Field* campo = wwProfesTable->field(nombre);
    if (campo->isNull()) continue;  // a missing date stays blank
    // Text is cut to the width of its TempPro column: a 40 character EMAIL keeps its first 30.
    // Other types go over through value() as they are.
    if (c.def.type == FieldType::Character)
      fila.setValue(nombre, core::trimRight(campo->asString()).left(c.def.length));
    else
      fila.setValue(nombre, campo->value());
  }
  tabla->append(fila);
}

// The row has to be in TempPro before the report starts, because the sheet is printed from that
// table.
void TDatosProfeForm::BotonImprimirFichaProfeClick() {
  LlenarTempPro();
  Principal.Servicios().LanzarInforme(kPlantillaFichaProfesor);
}

}  // namespace tav::staff
