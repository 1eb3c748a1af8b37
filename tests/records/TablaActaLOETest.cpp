// The work tables of the designed newer-law records: where the subjects go (the fixed columns of a
// record kind, the group rows of a community), the pupils' rows, the header and the counts. The
// small school of EscuelaActas, with a fourth course of its own:
//
// Grades of ESO, kind 1: I "IN-3" (fails), S "SF-5", B "BI-6", N "NT-8", X "SB-10", L "APTO-1",
// P "NP" (fails); kind 5: M "MED".
// Study plan of ESO 4, in order: LEN MATA MATB INGL FRAN FQ BG INF TEC RELI TAL EF HIS.
// Pupils of ESO 4 A, shift D, in name order:
//   0401 Abad Ruiz, Ana    LEN MATA INGL FQ BG INF TEC, RELI exempt, EF annulled;
//                          Final: LEN B (kind 5: M), MATA I, INGL S, FQ N, BG X, INF S,
//                          TEC S, RELI N; Extraordinaria: MATA P; promotion N, then S;
//                          pending MAT and LEN of course 3 (Final MAT I, LEN S; Extra MAT S),
//                          FRA of course 2 annulled
//   0402 Bravo Cid, Blas   LEN MATB FRAN TAL, FQ annulled; Final: LEN S, MATB S, FRAN B,
//                          TAL N; Extraordinaria: TAL S; promotion S
//   0403 Cano Díaz, Eva    withdrawn; HIS
//   0404 Diez Gil, Luis    of group B; LEN; pending LEN of course 3
// The tutor of ESO 4 A is Rosa Mar; Pedro Sanz teaches its MATA.
#include <gtest/gtest.h>

#include <functional>

#include "EscuelaActas.h"
#include "records/PreparacionActa.h"
#include "records/TablaActaLOE.h"

namespace actastest {
namespace {

using namespace tav::records;
using Registro = QVariantMap;

class TablaActaLOETest : public EscuelaActas {
 protected:
  void SetUp() override {
    EscuelaActas::SetUp();
    centroYProfesores();
    create("ASIGNATURASACTAS");
    nota("1", "I", "IN-3", false);
    nota("1", "S", "SF-5", true);
    nota("1", "B", "BI-6", true);
    nota("1", "N", "NT-8", true);
    nota("1", "X", "SB-10", true);
    nota("1", "P", "NP", false);
    nota("1", "L", "APTO-1", true);
    nota("5", "M", "MED", true);
    int orden = 1;
    for (const char* a :
         {"LEN", "MATA", "MATB", "INGL", "FRAN", "FQ", "BG", "INF", "TEC", "RELI", "TAL", "EF", "HIS"})
      asignatura("ESO4", a, orden++);
    row("PROFESOR", {{"CLAVE", "P3"}, {"NOMBRE", "Rosa Mar"}, {"TNCG", "DESO4A"}});
    row("PROFASIG", {{"CLAVE", "P2"}, {"ASIGNATURA", "MATA"}, {"TURNO", "D"}, {"NIVEL", "ESO"},
                     {"CURSO", "4"}, {"GRUPO", "A"}});
    row("ASIGNOM", {{"COD", "MATA"}, {"ASIGNATURA", "Matemáticas A"}});

    cuarto("0401", "A", "Abad", "Ruiz", "Ana");
    matricula("0401", {{"LEN", ""}, {"MATA", ""}, {"INGL", ""}, {"FQ", ""}, {"BG", ""},
                       {"INF", ""}, {"TEC", ""}, {"RELI", "E"}});
    anulada("0401", "EF");
    notas("0401", "F", {{"MATA", "I"}, {"INGL", "S"}, {"FQ", "N"}, {"BG", "X"},
                        {"INF", "S"}, {"TEC", "S"}, {"RELI", "N"}});
    row("ALUMNOT", {{"EXPEDEVAL", clave("0401", "F")}, {"EXPED", "0401"}, {"ASIG", "LEN"},
                    {"NOT1", "B"}, {"NOT5", "M"}});
    notas("0401", "X", {{"MATA", "P"}});
    promocion("0401", "F", "N");
    promocion("0401", "X", "S");
    pendiente("0401", "MAT", "3");
    pendiente("0401", "LEN", "3");
    pendiente("0401", "FRA", "2", true);
    notaPendiente("0401", "F", "MAT", "3", "I");
    notaPendiente("0401", "F", "LEN", "3", "S");
    notaPendiente("0401", "X", "MAT", "3", "S");

    cuarto("0402", "A", "Bravo", "Cid", "Blas");
    matricula("0402", {{"LEN", ""}, {"MATB", ""}, {"FRAN", ""}, {"TAL", ""}});
    anulada("0402", "FQ");
    notas("0402", "F", {{"LEN", "S"}, {"MATB", "S"}, {"FRAN", "B"}, {"TAL", "N"}});
    notas("0402", "X", {{"TAL", "S"}});
    promocion("0402", "F", "S");

    cuarto("0403", "A", "Cano", "Díaz", "Eva", {{"BAJA", "01/02"}});
    matricula("0403", {{"HIS", ""}});
    cuarto("0404", "B", "Diez", "Gil", "Luis");
    matricula("0404", {{"LEN", ""}});
    pendiente("0404", "LEN", "3");
  }

  // A pupil of ESO 4 with the key of his group's name order, which the builders read by.
  void cuarto(const QString& exped, const QString& grupo, const QString& ap1, const QString& ap2,
              const QString& nombre, QVariantMap otros = {}) {
    otros["TNCGAAN"] = "DESO4" + grupo + ap1 + ap2 + nombre;
    alumno(exped, grupo, ap1, ap2, nombre, otros, "ESO", "4");
  }
  void promocion(const QString& exped, const QString& eval, const QString& promo) {
    row("ALUMOBS", {{"EXPEDEVAL", clave(exped, eval)}, {"EXPED", exped}, {"PROMO", promo}});
  }
  void grupoAsignaturas(int comunidad, int acta, const QString& tipo, const QString& codigos,
                        int desde, int hasta) {
    row("ASIGNATURASACTAS", {{"NumComunidad", comunidad}, {"NumActa", acta}, {"TipoAsig", tipo},
                             {"AbrevAsigs", codigos}, {"PosDesde", desde}, {"PosHasta", hasta}});
  }
  // The groups of community 1, act type `acta`, as the fixed columns of the fourth course of
  // Cantabria place them.
  void gruposDeCuarto(int acta) {
    grupoAsignaturas(1, acta, kGrupoOpcionales, "FQ,BG,INF,TEC", 8, 10);
    grupoAsignaturas(1, acta, kGrupoMatematicasAB, "MATA,MATB", 5, 5);
    grupoAsignaturas(1, acta, kGrupoIdiomas, "INGL, FRAN", 6, 0);
    grupoAsignaturas(1, acta, kGrupoOptativas, "TAL", 7, 7);
    grupoAsignaturas(1, acta, kGrupoReligiones, "RELI", 11, 11);
    grupoAsignaturas(1, acta, kGrupoCualifProf, "", 0, 0);
  }

  static ListasActaLOE listasDeCuarto() {
    return {"INGL,FRAN", "RELI", "TAL", "FQ,BG,INF,TEC", "MATA,MATB"};
  }
  // The record dialog's choice of ESO 4 A (or ESO 3 for a pending-subjects kind).
  static EleccionActa eleccionLOE(int tipo, const QString& grupo = "A") {
    EleccionActa e = eleccion(tipo, grupo);
    e.Curso = "4";
    e.CursoPend = "3";
    e.listasLOE = listasDeCuarto();
    e.Ano = 2026;
    return e;
  }
  // The parameters the dialog by community gives its builders for ESO 4 A.
  DatosActaLOE datosLOE(int acta, bool extraordinaria) const {
    DatosActaLOE l;
    l.Turno = "D";
    l.Nivel = "ESO";
    l.Curso = "4";
    l.Grupo = "A";
    l.CursoPend = "3";
    l.EvalJunio = "F  ";
    if (extraordinaria) {
      l.EvalSeptiembre = "X  ";
      l.DescEvalSeptiembre = "Extraordinaria";
    }
    l.FechaEval = QDate(2027, 6, 20);
    l.AsigActa = QStringList{"LEN", "MATA", "MATB", "INGL", "FRAN", "FQ", "BG",
                             "INF", "TEC", "RELI", "TAL", "EF", "HIS"};
    l.TipoActa = acta;
    l.NumComunidad = 1;
    return l;
  }

  QList<Registro> filas() const { return rows("TEMPACTA", FolderKind::Workstation); }
  Registro cabecera() const { return rows("TEMPACTAB", FolderKind::Workstation).value(0); }
  Registro cuentas() const { return rows("TEMPACTAC", FolderKind::Workstation).value(0); }

  // The cells of column `c` of a row: OA OB OC EA EB EC joined by "|".
  static QString celdas(const Registro& f, int c) {
    QStringList out;
    for (const char* parte : {"OA", "OB", "OC", "EA", "EB", "EC"})
      out << f.value(QString::fromLatin1(parte) + QString::number(c)).toString();
    return out.join(u'|');
  }
  static QString codigos(const Registro& f) {
    QStringList out;
    for (const char* c : {"CODLE", "CODREL", "CODOPT", "CODMATAB", "CODOPC1", "CODOPC2", "CODOPC3"})
      out << f.value(QString::fromLatin1(c)).toString();
    return out.join(u'|');
  }

  DatosActa datos;
};

// ---- where the subjects go ----

TEST_F(TablaActaLOETest, ColumnasFijasPorTipoDeActa) {
  const QStringList terceros{"LEN", "INGL", "MAT", "FRAN", "CSO", "EF",
                             "RELI", "MUS", "TAL", "TEC", "PLA"};
  const QStringList cuartos{"LEN", "MATA", "MATB", "INGL", "FQ",  "BG", "INF",
                            "RELI", "TAL", "CSO", "EF", "GEO", "HIS"};
  const QStringList sinOpcionales{"LEN", "MATA", "INGL", "RELI", "TAL",
                                  "CSO", "EF", "GEO", "HIS", "MUS"};
  // TAL is in the languages and in the optional subjects: the later list wins.
  const ListasActaLOE listas{"INGL,FRAN,TAL", "RELI", "TAL", "FQ,BG,INF", "MATA,MATB"};
  struct Caso {
    int tipo;
    const QStringList& asignaturas;
    QVector<int> columnas;
  };
  const Caso casos[] = {
      // First and second course, their pending subjects: languages 5, religion 9, optional 10.
      {100, terceros, {1, 5, 2, 5, 3, 4, 9, 6, 10, 7, 8}},
      {203, terceros, {1, 5, 2, 5, 3, 4, 9, 6, 10, 7, 8}},
      {112, terceros, {1, 5, 2, 5, 3, 4, 9, 6, 10, 7, 8}},
      // Third course: Cantabria religion 10, Madrid 11; optional 12.
      {104, terceros, {1, 6, 2, 6, 3, 4, 10, 5, 12, 7, 8}},
      {204, terceros, {1, 6, 2, 6, 3, 4, 11, 5, 12, 7, 8}},
      // Fourth course: the option subjects share a column and the two after it.
      {106, cuartos, {1, 5, 5, 6, 8, 8, 8, 11, 7, 2, 3, 4, 12}},
      {206, cuartos, {1, 6, 6, 5, 7, 7, 7, 10, 11, 2, 3, 4, 12}},
      {107, sinOpcionales, {1, 5, 6, 11, 7, 2, 3, 4, 8, 12}},
      // Qualification and primary records: no lists, every subject in its turn.
      {108, terceros, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {116, terceros, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    DatosActa d;
    d.TipoActa = c.tipo;
    d.Turno = "D";
    d.Nivel = "ESO";
    d.Curso = "4";
    d.Grupo = "A";
    d.AsigActa = c.asignaturas;
    EXPECT_EQ(AsignarColumnasActaLOE(p.Bases, d, listas).PosicionAsig, c.columnas);
  }
}

TEST_F(TablaActaLOETest, ColumnasDeLaComunidadPorSusGrupos) {
  using G = GrupoAsignaturasActa;
  const QStringList asignaturas{"LEN", "INGL", "FQ", "BG", "RELI", "MAT", "EF"};
  struct Caso {
    const char* que;
    QVector<G> grupos;
    QVector<int> columnas;
  };
  const Caso casos[] = {
      {"sin grupos", {}, {1, 2, 3, 4, 5, 6, 7}},
      {"desde 1", {{kGrupoIdiomas, "INGL", 1, 1}}, {2, 1, 3, 4, 5, 6, 7}},
      {"desde 15", {{kGrupoReligiones, "RELI", 15, 15}}, {1, 2, 3, 4, 15, 5, 6}},
      {"un rango", {{kGrupoOpcionales, "FQ,BG", 2, 4}}, {1, 5, 2, 2, 6, 7, 8}},
      {"hasta 15", {{kGrupoOpcionales, "FQ,BG", 13, 15}}, {1, 2, 13, 13, 3, 4, 5}},
      // PosDesde 0: no columns of its own, the search goes on to the next row that lists it.
      {"desde 0",
       {{kGrupoIdiomas, "INGL", 0, 3}, {kGrupoOptativas, "INGL", 4, 4}},
       {1, 4, 2, 3, 5, 6, 7}},
      // PosHasta below PosDesde: PosDesde alone is taken.
      {"hasta menor", {{kGrupoOpcionales, "FQ,BG", 3, 1}}, {1, 2, 3, 3, 4, 5, 6}},
      // Overlapping groups: both ranges stay taken, a subject goes to the first row listing it.
      {"solapados",
       {{kGrupoIdiomas, "INGL", 2, 3}, {kGrupoOptativas, "INGL,RELI", 3, 4}},
       {1, 2, 5, 6, 3, 7, 8}},
      // A group none of whose subjects is on the record keeps no columns.
      {"grupo sin asignaturas del acta", {{kGrupoOptativas, "TAL", 1, 3}}, {1, 2, 3, 4, 5, 6, 7}},
  };
  DatosActaLOE l = datosLOE(3, false);
  l.AsigActa = asignaturas;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    for (const G& g : c.grupos) EXPECT_EQ(ComprobarGrupoActa(g), "");
    EXPECT_EQ(AsignarColumnasActaLOEComunidad(p.Bases, l, c.grupos).PosicionAsig, c.columnas);
  }
}

TEST_F(TablaActaLOETest, PosicionesFueraDeLasCeldasSeRechazanSinTocarLasTablas) {
  struct Caso {
    int desde, hasta;
    bool valida;
  };
  const Caso casos[] = {{1, 1, true},    {15, 15, true}, {0, 0, true},   {14, 15, true},
                        {8, 3, true},    {16, 16, false}, {14, 16, false}, {0, 16, false},
                        {51, 51, false}, {-1, 2, false}};
  int acta = 10;
  for (const Caso& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1..%2").arg(c.desde).arg(c.hasta).toStdString());
    const GrupoAsignaturasActa g{kGrupoOpcionales, "FQ,BG", c.desde, c.hasta};
    EXPECT_EQ(ComprobarGrupoActa(g).isEmpty(), c.valida);
    if (c.valida) continue;
    // The builder refuses the record before it writes anything: the tables of the last record
    // stay as they were.
    grupoAsignaturas(1, ++acta, kGrupoIdiomas, "INGL", 6, 6);
    grupoAsignaturas(1, acta, kGrupoOpcionales, "FQ,BG", c.desde, c.hasta);
    tav::dbf::Table::create(path("TEMPACTA", FolderKind::Workstation),
                            {{tav::dbf::FieldDef::C("MARCA", 1)}, {}});
    for (auto generar : {&GenerarActaLOEComunidad, &GenerarActaLOEComunidadPendientes}) {
      const ResultadoTabla r = generar(p.Bases, datosLOE(acta, false), 2026);
      EXPECT_EQ(r.error, ComprobarGrupoActa(g));
      EXPECT_TRUE(r.error.contains(QStringLiteral("«Opcionales» (desde %1 hasta %2)")
                                       .arg(c.desde)
                                       .arg(c.hasta)))
          << r.error.toStdString();
      auto t = tav::dbf::Table::open(path("TEMPACTA", FolderKind::Workstation),
                                     {tav::dbf::OpenMode::ReadOnly});
      EXPECT_EQ(t->fields().size(), 1);
    }
  }
}

TEST_F(TablaActaLOETest, SoloSeLeenLosGruposDeLaComunidadYElTipoDeActa) {
  grupoAsignaturas(1, 3, kGrupoReligiones, "RELI", 11, 11);
  grupoAsignaturas(2, 3, kGrupoReligiones, "RELI", 12, 12);
  grupoAsignaturas(1, 4, kGrupoReligiones, "RELI", 13, 13);
  grupoAsignaturas(1, 3, kGrupoIdiomas, "INGL,FRAN", 6, 6);
  const auto grupos = GruposAsignaturasActa(p.Bases, 1, 3);
  ASSERT_EQ(grupos.size(), 2);
  // In the order of TipoAsig.
  EXPECT_EQ(grupos[0].TipoAsig, kGrupoIdiomas);
  EXPECT_EQ(grupos[1].PosDesde, 11);
}

// ---- the records of a group ----

TEST_F(TablaActaLOETest, CuartoDeCantabriaFilasCabeceraYCuentas) {
  // INGL has three teachers in ESO 4 A, read in key order; the second is gone from the staff
  // table, which ends the search with the first.
  row("PROFESOR", {{"CLAVE", "P7"}, {"NOMBRE", "Luz Rey"}});
  for (const char* clave : {"P7", "P5", "P1"})
    row("PROFASIG", {{"CLAVE", clave}, {"ASIGNATURA", "INGL"}, {"TURNO", "D"}, {"NIVEL", "ESO"},
                     {"CURSO", "4"}, {"GRUPO", "A"}});
  const ResultadoPreparacion r = PrepararDatosActa(p.Bases, eleccionLOE(106), datos);
  ASSERT_TRUE(r.mensaje.isEmpty()) << r.mensaje.toStdString();
  EXPECT_FALSE(datos.Cancelado);
  // The fourth option subject of Ana has no cell left, and says so.
  EXPECT_EQ(r.avisos, QStringList{"Abad Ruiz, Ana (0401): TEC (SF-5, ordinaria) sin casilla "
                                  "libre en el acta"});

  const QList<Registro> f = filas();
  ASSERT_EQ(f.size(), 2);  // not the withdrawn pupil, not the pupil of group B
  const Registro ana = f[0], blas = f[1];
  EXPECT_EQ(ana["N"].toInt(), 1);
  EXPECT_EQ(blas["N"].toInt(), 2);
  EXPECT_EQ(ana["NOMBRE"].toString(), "Abad Ruiz, Ana");
  EXPECT_EQ(ana["NOMBREC"].toString(), "Abad Ruiz, Ana");
  // Columns: LEN 1, EF 2, HIS 3, MATA and MATB 5, INGL and FRAN 6, TAL 7, options 8 to 10, RELI
  // 11. Cells: OA OB OC EA EB EC.
  struct Columna {
    int c;
    const char *ana, *blas;
  };
  const Columna columnas[] = {
      {1, "BI|6|MED|||", "SF|5||||"},  // a grade of the fifth kind in the C cell
      {2, ":::|:::||:::|:::|", ":::|:::||:::|:::|"},  // EF annulled for Ana, not taken by Blas
      {3, ":::|:::||:::|:::|", ":::|:::||:::|:::|"},
      // An extraordinary NP keeps the ordinary grade's number.
      {5, "IN|3||NP|3|", "SF|5||||"},
      {6, "SF|5||||", "BI|6||||"},
      {7, ":::|:::||:::|:::|", "NT|8||SF|5|"},
      // The option subjects in the order of their grade rows; an annulled one keeps ":::".
      {8, "NT|8||||", ":::|:::||:::|:::|"},
      {9, "SB|10||||", "|||||"},
      {10, "SF|5||||", "|||||"},
      {11, "Exe|Exe||Exe|Exe|", ":::|:::||:::|:::|"},  // exempt: the grade stays out
      {12, "|||||", "|||||"},
  };
  for (const Columna& c : columnas) {
    SCOPED_TRACE(c.c);
    EXPECT_EQ(celdas(ana, c.c), QString::fromUtf8(c.ana));
    EXPECT_EQ(celdas(blas, c.c), QString::fromUtf8(c.blas));
  }
  EXPECT_EQ(codigos(ana), "INGL|RELI||MATA|FQ|BG|INF");
  EXPECT_EQ(codigos(blas), "FRAN||TAL|MATB|||");
  // Ana: "N" in the Final, "S" in the Extraordinaria; two pending subjects that are not annulled.
  EXPECT_EQ(ana["PROMO"].toString(), "SI");
  EXPECT_EQ(ana["NMP"].toString(), "2");
  EXPECT_EQ(ana["MNSJUN"].toString(), "1");
  EXPECT_EQ(ana["MNSSEP"].toString(), "1");
  EXPECT_EQ(blas["PROMO"].toString(), "SI");
  EXPECT_EQ(blas["NMP"].toString(), "0");
  EXPECT_EQ(blas["MNSJUN"].toString(), "0");
  EXPECT_EQ(ana["CURGRU"].toString(), "");

  const Registro cab = cabecera();
  EXPECT_EQ(cab["CENTRO"].toString(), "IES Cervantes");
  EXPECT_EQ(cab["LOCALIDAD"].toString(), "Alcalá");
  EXPECT_EQ(cab["DIRECTOR"].toString(), "Luis Díaz");
  EXPECT_EQ(cab["ANOACAD"].toString(), "2026/2027");
  EXPECT_EQ(cab["GRUPO"].toString(), "A");
  EXPECT_EQ(cab["TUTOR"].toString(), "Rosa Mar");
  EXPECT_EQ(cab["ASIG1"].toString(), "Lengua");
  EXPECT_FALSE(cab.contains("FECHAEVAL"));
  // Signature places: the subjects some pupil of the group takes, withdrawn ones too, in list
  // order: LEN 1, MATA 2, MATB 3, INGL 4, FRAN 5, FQ 6, BG 7, INF 8, TEC 9, RELI 10, TAL 11,
  // HIS 12 (EF only annulled).
  EXPECT_EQ(cab["ASIGFE2"].toString(), "Matemáticas A");
  EXPECT_EQ(cab["PROF2"].toString(), "Pedro Sanz");
  EXPECT_EQ(cab["PROF1"].toString(), "");
  EXPECT_EQ(cab["PROF4"].toString(), "Marta Gil");
  // Extraordinary grades in MATA (Ana) and TAL (Blas).
  for (int n = 1; n <= 25; ++n)
    EXPECT_EQ(cab[QStringLiteral("FIRMA%1").arg(n)].toInt(), n == 2 || n == 11 ? 1 : 0) << n;

  const Registro cuenta = cuentas();
  const QMap<QString, int> esperadas{
      {"MATRIC", 2}, {"PROM", 2},  {"PROMCONM", 1}, {"NOPROM", 0}, {"PROM1", 1}, {"PROM2", 0},
      {"PROM3", 0},  {"PROM4", 0}, {"OD1", 1},      {"OC1", 1},    {"OB2", 1},   {"OC3", 1},
      {"OC4", 1},    {"OD5", 1},   {"OE6", 1},      {"OF7", 1},    {"OC8", 1},   {"OC9", 1},
      {"OE10", 1},   {"OE11", 1},  {"EA2", 1},      {"EC11", 1}};
  for (auto it = cuenta.begin(); it != cuenta.end(); ++it)
    EXPECT_EQ(it.value().toInt(), esperadas.value(it.key())) << it.key().toStdString();
  // Counters nothing increments stay empty.
  EXPECT_TRUE(cuenta["OA1"].isNull());
  EXPECT_FALSE(cuenta["PROM2"].isNull());
}

TEST_F(TablaActaLOETest, ReglasQueCambianConElTipo) {
  struct Caso {
    int tipo;
    QStringList pupils;
    const char* lenAna;  // OA1 of Ana
  };
  const Caso casos[] = {
      {106, {"Abad Ruiz, Ana", "Bravo Cid, Blas"}, "BI"},
      {107, {"Abad Ruiz, Ana", "Bravo Cid, Blas"}, "BI"},
      {206, {"Abad Ruiz, Ana", "Bravo Cid, Blas"}, "BI"},
      // The extraordinary records of Madrid leave out who failed nothing in the ordinary one.
      {207, {"Abad Ruiz, Ana"}, "BI"},
      // Primary education: the whole grade text in the A cell.
      {116, {"Abad Ruiz, Ana", "Bravo Cid, Blas"}, "BI-6"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    ASSERT_TRUE(PrepararDatosActa(p.Bases, eleccionLOE(c.tipo), datos).mensaje.isEmpty());
    const QList<Registro> f = filas();
    QStringList nombres;
    for (const Registro& fila : f) nombres << fila["NOMBRE"].toString();
    EXPECT_EQ(nombres, c.pupils);
    EXPECT_EQ(f[0]["OA1"].toString(), c.lenAna);
    EXPECT_EQ(f[0]["OB1"].toString(), c.tipo == 116 ? "" : "6");
    // Numbered as written, and the rows left out counted all the same.
    EXPECT_EQ(f[0]["N"].toInt(), 1);
    EXPECT_EQ(cuentas()["MATRIC"].toInt(), 2);
  }
}

TEST_F(TablaActaLOETest, PromocionNoSegunLaComunidadDelTipo) {
  // Only the Final chosen: Ana's promotion is her "N".
  for (const auto& [tipo, promo] : {std::pair{102, "NO"}, {202, ""}}) {
    SCOPED_TRACE(tipo);
    EleccionActa e = eleccionLOE(tipo);
    e.EvalSeptiembre.clear();
    ASSERT_TRUE(PrepararDatosActa(p.Bases, e, datos).mensaje.isEmpty());
    EXPECT_EQ(filas()[0]["PROMO"].toString(), promo);
    EXPECT_EQ(cuentas()["NOPROM"].toInt(), 1);
  }
}

TEST_F(TablaActaLOETest, GrupoSinAlumnosDejaLaCabeceraYLasCuentasACero) {
  DatosActa d;
  d.TipoActa = 100;
  d.Turno = "D";
  d.Nivel = "ESO";
  d.Curso = "4";
  d.Grupo = "Z";
  d.EvalJunio = "F  ";
  d.AsigActa = {"LEN"};
  const ResultadoTabla r = GenerarActaLOE(p.Bases, d, listasDeCuarto(), 2026);
  EXPECT_TRUE(r.error.isEmpty());
  EXPECT_TRUE(filas().isEmpty());
  EXPECT_EQ(cabecera()["CENTRO"].toString(), "IES Cervantes");
  EXPECT_EQ(cabecera()["GRUPO"].toString(), "Z");
  EXPECT_EQ(cuentas()["MATRIC"].toInt(), 0);
  EXPECT_FALSE(cuentas()["MATRIC"].isNull());
}

TEST_F(TablaActaLOETest, LaNotaSeParteEnElGuion) {
  cuarto("0407", "C", "Gil", "Roca", "Ana");
  matricula("0407", {{"LEN", ""}, {"MATA", ""}, {"INGL", ""}, {"EF", ""}, {"HIS", ""}});
  // HIS: a code the scale lacks prints as itself.
  notas("0407", "F", {{"LEN", "B"}, {"MATA", "P"}, {"INGL", "X"}, {"EF", "L"}, {"HIS", "Z"}});
  struct Caso {
    int tipo;
    QStringList celdas;  // OA|OB of LEN, MATA, INGL, EF, HIS
  };
  const Caso casos[] = {
      {100, {"BI|6", "|P", "SB|10", "APTO|1", "|"}},
      {116, {"BI-6|", "NP|", "SB-10|", "APTO-|", "Z|"}},  // primary: the whole text, cut by the cell
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    ResultadoPreparacion r = PrepararDatosActa(p.Bases, eleccionLOE(c.tipo, "C"), datos);
    ASSERT_TRUE(r.mensaje.isEmpty());
    const Registro f = filas().value(0);
    QStringList celdasLeidas;
    for (const char* a : {"LEN", "MATA", "INGL", "EF", "HIS"}) {
      const int col = AsignarColumnasActaLOE(p.Bases, datos, listasDeCuarto())
                          .columna(PosicionAsignatura(datos, a));
      celdasLeidas << f[QStringLiteral("OA%1").arg(col)].toString() + u'|' +
                          f[QStringLiteral("OB%1").arg(col)].toString();
    }
    EXPECT_EQ(celdasLeidas, c.celdas);
    // What the cell cuts is said.
    EXPECT_EQ(r.avisos.size(), c.tipo == 116 ? 1 : 0) << r.avisos.join('\n').toStdString();
  }
}

TEST_F(TablaActaLOETest, AsignaturasSinPlazaDeFirmaSeAvisan) {
  // Twenty-two subjects taken by Blas: the last two have no signature place.
  DatosActa d;
  d.TipoActa = 116;
  d.Turno = "D";
  d.Nivel = "ESO";
  d.Curso = "4";
  d.Grupo = "A";
  d.EvalJunio = "F  ";
  for (int i = 1; i <= 22; ++i) {
    const QString cod = QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0'));
    d.AsigActa << cod;
    row("ALUMASG", {{"EXPED", "0402"}, {"ASIG", cod}});
    row("ASIGNOM", {{"COD", cod}, {"ASIGNATURA", "Asignatura " + cod}});
  }
  const ResultadoTabla r = GenerarActaLOE(p.Bases, d, {}, 2026);
  EXPECT_EQ(r.avisos, QStringList{"sin firma ni recuento en el acta (caben 20 asignaturas): S21, S22"});
  EXPECT_EQ(cabecera()["ASIGFE20"].toString(), "Asignatura S20");
  EXPECT_EQ(cabecera()["ASIGFE21"].toString(), "");
  EXPECT_EQ(cabecera()["ASIG22"].toString(), "Asignatura S22");  // a name up to column 25
}

// ---- the records of the dialog by community ----

TEST_F(TablaActaLOETest, ComunidadConSusGruposYLaEvaluacionExtraordinaria) {
  gruposDeCuarto(3);
  grupoAsignaturas(2, 3, kGrupoIdiomas, "LEN", 1, 1);  // another community's row
  const ResultadoTabla r = GenerarActaLOEComunidad(p.Bases, datosLOE(3, true), 2026);
  ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
  EXPECT_EQ(r.avisos, QStringList{"Abad Ruiz, Ana (0401): TEC (SF-5, ordinaria) sin casilla "
                                  "libre en el acta"});
  const QList<Registro> f = filas();
  ASSERT_EQ(f.size(), 2);  // both have grades in the extraordinary evaluation
  const Registro ana = f[0], blas = f[1];
  struct Columna {
    int c;
    const char *ana, *blas;
  };
  const Columna columnas[] = {
      {1, "BI|6|MED|||", "SF|5||||"},
      {2, ":::|:::|:::|:::|:::|:::", ":::|:::|:::|:::|:::|:::"},  // six cells, not four
      {5, "IN|3||NP|3|", "SF|5||||"},
      // An annulled enrolment in a subject of a group opens the group's columns all the same.
      {8, "NT|8||||", "|||||"},
      {9, "SB|10||||", "|||||"},
      // No "Exe": the exempt subject is graded like any other.
      {11, "NT|8||||", ":::|:::|:::|:::|:::|:::"},
  };
  for (const Columna& c : columnas) {
    SCOPED_TRACE(c.c);
    EXPECT_EQ(celdas(ana, c.c), QString::fromUtf8(c.ana));
    EXPECT_EQ(celdas(blas, c.c), QString::fromUtf8(c.blas));
  }
  // Codes from the enrolment, in its order: TEC finds the option codes taken.
  EXPECT_EQ(codigos(ana), "INGL|RELI||MATA|FQ|BG|INF");
  // Blas's annulled FQ is recorded too.
  EXPECT_EQ(codigos(blas), "FRAN||TAL|MATB|FQ||");
  EXPECT_EQ(ana["PROMO"].toString(), "SI");
  EXPECT_EQ(cabecera()["FECHAEVAL"].toDate(), QDate(2027, 6, 20));
  EXPECT_EQ(cabecera()["ANOACAD"].toString(), "2026/2027");
  EXPECT_EQ(cuentas()["MATRIC"].toInt(), 2);
  EXPECT_EQ(cuentas()["OE10"].toInt(), 1);  // RELI, place 10, counted as graded
}

TEST_F(TablaActaLOETest, ComunidadSoloConLosExaminadosEnLaExtraordinariaYElTipo203) {
  gruposDeCuarto(3);
  gruposDeCuarto(203);
  struct Caso {
    int acta;
    QStringList pupils;
    int matric;
  };
  const Caso casos[] = {
      {3, {"Abad Ruiz, Ana", "Bravo Cid, Blas"}, 2},
      {203, {"Abad Ruiz, Ana"}, 2},  // Blas failed nothing in the ordinary evaluation
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.acta);
    ASSERT_TRUE(GenerarActaLOEComunidad(p.Bases, datosLOE(c.acta, false), 2026).error.isEmpty());
    QStringList nombres;
    for (const Registro& f : filas()) nombres << f["NOMBRE"].toString();
    EXPECT_EQ(nombres, c.pupils);
    EXPECT_EQ(cuentas()["MATRIC"].toInt(), c.matric);
  }
  // An extraordinary evaluation in which only Blas has a row: Ana is neither on the record nor
  // counted.
  row("ALUMNOT", {{"EXPEDEVAL", clave("0402", "Y")}, {"EXPED", "0402"}});
  DatosActaLOE l = datosLOE(3, true);
  l.EvalSeptiembre = "Y  ";
  ASSERT_TRUE(GenerarActaLOEComunidad(p.Bases, l, 2026).error.isEmpty());
  ASSERT_EQ(filas().size(), 1);
  EXPECT_EQ(filas()[0]["NOMBRE"].toString(), "Bravo Cid, Blas");
  EXPECT_EQ(cuentas()["MATRIC"].toInt(), 1);
}

TEST_F(TablaActaLOETest, LaClaseSeComparaCampoACampoAunqueLleveComillas) {
  gruposDeCuarto(3);
  cuarto("0405", "B'", "Egea", "Mas", "Sol");
  matricula("0405", {{"LEN", ""}});
  cuarto("0406", "B", "Ferrer", "Pons", "Teo");
  DatosActaLOE l = datosLOE(3, false);
  l.Grupo = "B'";
  ASSERT_TRUE(GenerarActaLOEComunidad(p.Bases, l, 2026).error.isEmpty());
  ASSERT_EQ(filas().size(), 1);
  EXPECT_EQ(filas()[0]["NOMBRE"].toString(), "Egea Mas, Sol");
  EXPECT_EQ(cabecera()["GRUPO"].toString(), "B'");
}

// ---- the records of pending subjects ----

TEST_F(TablaActaLOETest, PendientesDeTerceroDelCursoYLosQueNoCabenSeAvisan) {
  // Twelve more subjects of the third course: P11 lands in column 16, which has no cells.
  for (int i = 1; i <= 12; ++i)
    asignatura("ESO3", QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0')), 10 + i);
  pendiente("0401", "P11", "3");
  notaPendiente("0401", "F", "P11", "3", "S");

  struct Caso {
    const char* que;
    std::function<ResultadoTabla()> generar;
    QStringList pupils;
  };
  const Caso casos[] = {
      {"dialogo de actas, sin grupo",
       [&] {
         EleccionActa e = eleccionLOE(114, "");
         e.listasLOE.Religion = "REL";
         const ResultadoPreparacion r = PrepararDatosActa(p.Bases, e, datos);
         return ResultadoTabla{r.mensaje, r.avisos};
       },
       {"Abad Ruiz, Ana", "Diez Gil, Luis"}},
      {"comunidad, del grupo A",
       [&] {
         grupoAsignaturas(1, 50, kGrupoReligiones, "REL", 10, 10);
         DatosActaLOE l = datosLOE(50, true);
         l.AsigActa = QStringList{"LEN", "MAT", "ACN", "REL", "FIS"};
         for (int i = 1; i <= 12; ++i) l.AsigActa << QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'));
         return GenerarActaLOEComunidadPendientes(p.Bases, l, 2026);
       },
       {"Abad Ruiz, Ana"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    const ResultadoTabla r = c.generar();
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.avisos,
              QStringList{"Abad Ruiz, Ana (0401): P11 (SF-5, ordinaria) sin casilla en el acta: "
                          "el acta tiene casillas para 15 columnas y la asignatura está en la 16"});
    QStringList nombres;
    for (const Registro& f : filas()) nombres << f["NOMBRE"].toString();
    EXPECT_EQ(nombres, c.pupils);
    const Registro ana = filas()[0];
    EXPECT_EQ(ana["CURGRU"].toString(), "4 A");
    // LEN 1, MAT 2, ACN 3, FIS 4, REL 10: pending of the third course opened, the rest ":::".
    EXPECT_EQ(celdas(ana, 1), "SF|5||||");
    EXPECT_EQ(celdas(ana, 2), "IN|3||SF|5|");
    EXPECT_EQ(celdas(ana, 3), ":::|:::|:::|:::|:::|:::");
    EXPECT_EQ(celdas(ana, 10), ":::|:::|:::|:::|:::|:::");
    EXPECT_EQ(ana["MNSJUN"].toString(), "1");
    EXPECT_EQ(ana["MNSSEP"].toString(), "0");
    EXPECT_EQ(ana["NMP"].toString(), "");
    EXPECT_EQ(ana["PROMO"].toString(), "");
    // Nothing counted, no signature flag.
    const Registro cuenta = cuentas();
    for (auto it = cuenta.begin(); it != cuenta.end(); ++it)
      EXPECT_EQ(it.value().toInt(), 0) << it.key().toStdString();
    EXPECT_TRUE(cabecera()["FIRMA2"].isNull());
  }
}

}  // namespace
}  // namespace actastest
