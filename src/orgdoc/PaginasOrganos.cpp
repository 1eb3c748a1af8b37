// Pages of the governing bodies (1) and of the teaching-coordination bodies (1B, 1C, 1D), and
// the table of every page of this group.
#include <QDate>
#include <QVector>
#include <array>

#include "common/ContextoPrincipal.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "orgdoc/DocOrganos.h"
#include "ui/MessageBox.h"

namespace tav::orgdoc {

using dbf::FieldDef;
using dbf::TagDef;

// Pages 21, 22 and 23 share one calculation, and the table passes it nothing but the context.
// Assigning to a code that is already in the table replaces its earlier entry.
void RegistrarPaginasOrganos(TablaPaginas& tabla) {
  tabla[QStringLiteral("1")] = CrearDatosAuxDoc1;
  tabla[QStringLiteral("1B")] = CrearDatosDoc1B;
  tabla[QStringLiteral("1C")] = CrearDatosDoc1C;
  tabla[QStringLiteral("1D")] = CrearDatosDoc1D;
  tabla[QStringLiteral("19")] = CalculaPag19;
  tabla[QStringLiteral("21")] = CalculaPag21;
  tabla[QStringLiteral("22")] = CalculaPag21;
  tabla[QStringLiteral("23")] = CalculaPag21;
  tabla[QStringLiteral("21B")] = CalculaPag21B;
}

namespace {

// ---- page 1 ----

// A list of names of the council with the slots the page has for it.
struct ListaConsejo {
  // The slot number, counted from 1, is added to this prefix both when the table is created and
  // when it is filled, so the two must build the name in the same way. The longest prefixes have
  // nine characters and five slots: CE_COMECO5 fills the ten characters a classic DBF field name
  // allows, and a tenth slot there would exceed them.
  const char* prefijo;  // field prefix: CE_PROF1 ... CE_PROF10
  int huecos;
  const char* rotulo;  // how the warning names it
  // Holds all the names found, even beyond the slots; the excess is what the warning lists.
  QStringList nombres;
};

// Five fixed fields come first, then one per slot: 10 for the teachers and 5 for each of the other
// five lists, 40 fields in all.
QVector<FieldDef> CamposTempCent(std::array<ListaConsejo, 6>& listas) {
  QVector<FieldDef> campos{
      FieldDef::D(QStringLiteral("DTOR_DESDE")), FieldDef::D(QStringLiteral("DTOR_HASTA")),
      FieldDef{QStringLiteral("NUM_PROFES"), dbf::FieldType::Long, 4, 0},
      FieldDef::C(QStringLiteral("CE_AYUNT"), 45), FieldDef::C(QStringLiteral("CE_NODOC"), 45)};
  for (const ListaConsejo& l : listas)
    for (int i = 1; i <= l.huecos; ++i)
      campos << FieldDef::C(QString::fromLatin1(l.prefijo) + QString::number(i), 45);
  return campos;
}

}  // namespace

// Builds page 1 as a single row. The council is read once, sorting its members into lists in
// memory; the row is then written from those lists, and whoever does not fit is reported at the
// end.
void CrearDatosAuxDoc1(ContextoDoc& c) {
  const data::Databases& bases = c.Principal.Bases;
  // In the order the fields stand in the table.
  std::array<ListaConsejo, 6> listas{{{"CE_PROF", 10, "Repr. Profesores", {}},
                                      {"CE_PADR", 5, "Repr. Padres", {}},
                                      {"CE_ALUM", 5, "Repr. Alumnos", {}},
                                      {"CE_COMECO", 5, "Comisión económica", {}},
                                      {"CE_COMDIS", 5, "Comisión de disciplina", {}},
                                      {"CE_OTROS", 5, "Otros cargos", {}}}};
  // These names are tied to positions in the array above, so a change in its order must be
  // repeated here, or members would land under another heading.
  ListaConsejo& profesores = listas[0];
  ListaConsejo& padres = listas[1];
  ListaConsejo& alumnos = listas[2];
  ListaConsejo& economica = listas[3];
  ListaConsejo& disciplina = listas[4];
  ListaConsejo& otros = listas[5];

  data::createScratchTable(bases, data::kTavTerminal, QStringLiteral("TempCent"),
                           CamposTempCent(listas));

  // Counts every teacher that AbrirTitulares returns, not only those on the council. The inner
  // block lets go of that table before the council is opened.
  int titulares = 0;
  {
    auto profes = AbrirTitulares(c);
    titulares = profes->recordCount();
  }

  // With no director the dates stay blank: the page prints them empty.
  QDate desde, hasta;
  QString municipal, noDocente;
  auto consejo = data::openTable(bases, data::kTavDatos, QStringLiteral("CESCOLAR"));
  consejo->forEachRow([&] {
    const QString tipo = data::text(*consejo, QStringLiteral("TIPO"));
    const QString nombre = data::text(*consejo, QStringLiteral("NOMBRE"));
    // The director, the municipal representative and the non-teaching one have a single place
    // each: if the council holds several rows of such a type, the last one read stays. The
    // comparison is exact, so a type spelled otherwise enters none of these lists.
    if (tipo == QLatin1String("Director/a")) {
      desde = consejo->field(QStringLiteral("NOMBRAMIEN"))->asDate();
      hasta = consejo->field(QStringLiteral("CESE"))->asDate();
    } else if (tipo == QLatin1String("Repr. Profesores")) {
      profesores.nombres << nombre;
    } else if (tipo == QLatin1String("Repr. Alumnos")) {
      alumnos.nombres << nombre;
    } else if (tipo == QLatin1String("Repr. Padres")) {
      padres.nombres << nombre;
    } else if (tipo == QLatin1String("Otros cargos")) {
      otros.nombres << nombre;
    } else if (tipo == QLatin1String("Repr. Municipal")) {
      municipal = nombre;
    } else if (tipo == QLatin1String("Repr. P.No Docente")) {
      noDocente = nombre;
    }
    // Outside the chain on purpose of the data: committee membership is independent of the type,
    // so a teachers' representative with both marks appears in three lists, and a member of an
    // unlisted type can still appear here.
    if (consejo->field(QStringLiteral("C_ECONOMIC"))->asBoolean()) economica.nombres << nombre;
    if (consejo->field(QStringLiteral("C_DISCIPLI"))->asBoolean()) disciplina.nombres << nombre;
    return true;
  });
  consejo.reset();

  auto t = data::openTable(bases, data::kTavTerminal, QStringLiteral("TempCent"), {},
                           data::Access::Writable);
  t->append();
  if (desde.isValid()) t->field(QStringLiteral("DTOR_DESDE"))->setValue(desde);
  if (hasta.isValid()) t->field(QStringLiteral("DTOR_HASTA"))->setValue(hasta);
  t->field(QStringLiteral("NUM_PROFES"))->setValue(titulares);
  t->field(QStringLiteral("CE_AYUNT"))->setValue(municipal);
  t->field(QStringLiteral("CE_NODOC"))->setValue(noDocente);
  QStringList fuera;
  // With 12 teachers' representatives, the first 10 go to CE_PROF1 to CE_PROF10 and mid(10) gives
  // the other two, reported as "Repr. Profesores (caben 10): " and their names. With fewer names
  // than slots, the remaining fields are not set.
  for (const ListaConsejo& l : listas) {
    for (int i = 0; i < l.nombres.size() && i < l.huecos; ++i)
      t->field(QString::fromLatin1(l.prefijo) + QString::number(i + 1))->setValue(l.nombres[i]);
    if (l.nombres.size() > l.huecos)
      fuera << QStringLiteral("%1 (caben %2): %3")
                   .arg(QString::fromUtf8(l.rotulo))
                   .arg(l.huecos)
                   .arg(l.nombres.mid(l.huecos).join(QStringLiteral(", ")));
  }
  // The row is posted and the table released before the warning, so the message box does not wait
  // with an unfinished row, and the page has its data even when names are left out.
  t->post();
  t.reset();
  if (!fuera.isEmpty())
    ui::warning(nullptr, QStringLiteral("La página 1 del DOC no tiene sitio para todos los "
                                        "miembros del Consejo Escolar. Quedan fuera:\n%1")
                             .arg(fuera.join(QLatin1Char('\n'))));
}

// ---- pages 1B, 1C, 1D ----

void CrearDatosDoc1B(ContextoDoc& c) {
  const data::Databases& bases = c.Principal.Bases;
  // The scratch table has to exist before it is opened for writing below. Its tag on DPTO allows
  // the heads to be read by department, whatever the order of the teachers.
  data::createScratchTable(
      bases, data::kTavTerminal, QStringLiteral("Temp_JD"),
      {FieldDef::C(QStringLiteral("DPTO"), 45), FieldDef::C(QStringLiteral("NOMBRE"), 45)},
      {TagDef::on(QStringLiteral("DPTO"))});
  auto dptos =
      data::openTable(bases, data::kTavDatos, QStringLiteral("DPTOS"), QStringLiteral("CODIGO"));
  auto profes = AbrirTitulares(c);
  auto t = data::openTable(bases, data::kTavTerminal, QStringLiteral("Temp_JD"), {},
                           data::Access::Writable);
  profes->forEachRow([&] {
    // Returning true moves on to the next teacher; only those marked as head of department get a
    // row.
    if (!profes->field(QStringLiteral("JDEPARTAM"))->asBoolean()) return true;
    // The teacher's row holds the department's code, while the page needs its name. An invalid
    // result becomes empty text, so the head is still listed, with the department blank.
    const QVariant dpto =
        dptos->lookup(QStringLiteral("CODIGO"), data::text(*profes, QStringLiteral("DEPARTAMEN")),
                      QStringLiteral("DPTO"));
    t->append();
    // Cut to the 45 characters the field was defined with.
    t->field(QStringLiteral("DPTO"))->setValue(dpto.toString().trimmed().left(45));
    t->field(QStringLiteral("NOMBRE"))->setValue(data::text(*profes, QStringLiteral("NOMBRE")));
    t->post();
    return true;
  });
}

void CrearDatosDoc1C(ContextoDoc& c) {
  const data::Databases& bases = c.Principal.Bases;
  // TNCG is 11 wide, the sum of TURNO, NIVEL, CURSO and GRUPO (1 + 5 + 3 + 2), and its tag gives
  // the order by group. DPTO takes the department's code here, five characters, not its name as in
  // page 1B.
  data::createScratchTable(
      bases, data::kTavTerminal, QStringLiteral("Temp_Tut"),
      {FieldDef::C(QStringLiteral("TNCG"), 11), FieldDef::C(QStringLiteral("TURNO"), 1),
       FieldDef::C(QStringLiteral("NIVEL"), 5), FieldDef::C(QStringLiteral("CURSO"), 3),
       FieldDef::C(QStringLiteral("GRUPO"), 2), FieldDef::C(QStringLiteral("NOMBRE"), 45),
       FieldDef::C(QStringLiteral("DPTO"), 5)},
      {TagDef::on(QStringLiteral("TNCG"))});
  auto profes = AbrirTitulares(c);
  auto t = data::openTable(bases, data::kTavTerminal, QStringLiteral("Temp_Tut"), {},
                           data::Access::Writable);
  profes->forEachRow([&] {
    const QString tncg = data::text(*profes, QStringLiteral("TNCG"));
    // A teacher with a blank group key is no tutor and gets no row. The trim serves this test
    // alone: the key is stored untrimmed, so any leading blanks it has still count in the order.
    if (tncg.trimmed().isEmpty()) return true;
    t->append();
    t->field(QStringLiteral("TNCG"))->setValue(tncg.left(11));
    t->field(QStringLiteral("TURNO"))->setValue(data::text(*profes, QStringLiteral("TURNOTUT")));
    t->field(QStringLiteral("NIVEL"))->setValue(data::text(*profes, QStringLiteral("NIVELTUT")));
    t->field(QStringLiteral("CURSO"))->setValue(data::text(*profes, QStringLiteral("CURSOTUT")));
    t->field(QStringLiteral("GRUPO"))->setValue(data::text(*profes, QStringLiteral("GRUPOTUT")));
    t->field(QStringLiteral("NOMBRE"))->setValue(data::text(*profes, QStringLiteral("NOMBRE")));
    t->field(QStringLiteral("DPTO"))->setValue(data::text(*profes, QStringLiteral("DEPARTAMEN")));
    t->post();
    return true;
  });
}

void CrearDatosDoc1D(ContextoDoc& c) {
  const data::Databases& bases = c.Principal.Bases;
  data::createScratchTable(
      bases, data::kTavTerminal, QStringLiteral("Temp_Car"),
      {FieldDef::C(QStringLiteral("CARGO"), 45), FieldDef::C(QStringLiteral("NOMBRE"), 45)},
      {TagDef::on(QStringLiteral("CARGO"))});
  auto cargos =
      data::openTable(bases, data::kTavDatos, QStringLiteral("CARGOS"), QStringLiteral("CODIGO"));
  auto profes = AbrirTitulares(c);
  auto t = data::openTable(bases, data::kTavTerminal, QStringLiteral("Temp_Car"), {},
                           data::Access::Writable);
  profes->forEachRow([&] {
    // The mark decides who is listed; the code in OTR_COORD only supplies the name of the post. A
    // teacher with a code but no mark is left out, and one whose lookup gives an invalid result is
    // listed with a blank post.
    if (!profes->field(QStringLiteral("OTR_CARGO"))->asBoolean()) return true;
    const QVariant cargo =
        cargos->lookup(QStringLiteral("CODIGO"), data::text(*profes, QStringLiteral("OTR_COORD")),
                       QStringLiteral("CARGO"));
    t->append();
    t->field(QStringLiteral("CARGO"))->setValue(cargo.toString().trimmed());
    t->field(QStringLiteral("NOMBRE"))->setValue(data::text(*profes, QStringLiteral("NOMBRE")));
    t->post();
    return true;
  });
}

}  // namespace tav::orgdoc
