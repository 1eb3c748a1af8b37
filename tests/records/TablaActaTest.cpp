// The preparation of an official record and the work table its builders fill, on the small school
// of EscuelaActas.h; every expected cell is worked out by hand from the rows placed there.
#include <gtest/gtest.h>

#include "EscuelaActas.h"
#include "common/TableSchema.h"
#include "data/Helpers.h"
#include "dbf/Table.h"
#include "records/EscalaNotas.h"
#include "records/PreparacionActa.h"
#include "records/TablaActa.h"

namespace actastest {
namespace {

using namespace tav::records;
using tav::common::Clipper::RTrim;

class TablaActaTest : public EscuelaActas {
 protected:
  ResultadoPreparacion prepara(const EleccionActa& e) {
    return PrepararDatosActa(p.Bases, e, datos);
  }
  DatosActa datos;
};

TEST_F(TablaActaTest, LasTresDisposicionesDejanCadaCampoDondeLoLeenLasActas) {
  struct Caso {
    Disposicion disposicion;
    int posicion;  // counted from 1 at EXPED
    const char* campo;
    int ancho;
  };
  const Caso casos[] = {
      {Disposicion::General, 8, "JUNI1", 15},     {Disposicion::General, 57, "JUNI50", 15},
      {Disposicion::General, 58, "SEPT1", 15},    {Disposicion::General, 108, "PEND", 50},
      {Disposicion::General, 109, "NOMBREC", 60}, {Disposicion::Pendientes, 8, "JUNI1", 9},
      {Disposicion::Pendientes, 58, "SEPT1", 9},  {Disposicion::Ciclos, 10, "CONSEJO", 30},
      {Disposicion::Ciclos, 11, "JUNI1", 9},      {Disposicion::Ciclos, 101, "EXTRAFIN1", 9},
      {Disposicion::Ciclos, 132, "NOMBREC", 60},
  };
  for (const Caso& c : casos) {
    CrearTablaActa(p.Bases, c.disposicion);
    auto t = tav::dbf::Table::open(path("TEMPACTA", FolderKind::Workstation),
                                   {tav::dbf::OpenMode::ReadOnly});
    SCOPED_TRACE(c.campo);
    ASSERT_GE(t->fields().size(), c.posicion);
    EXPECT_EQ(t->fields()[c.posicion - 1].name, QString::fromLatin1(c.campo));
    EXPECT_EQ(t->fields()[c.posicion - 1].length, c.ancho);
    EXPECT_EQ(t->tagNames(), QStringList{"NOMBRE"});
  }
}

TEST_F(TablaActaTest, LasDisposicionesDeLasActasDisenadasSeCrean) {
  struct Caso {
    const char* disposicion;
    const char* tabla;
    int campos;
    int posicion;
    const char* campo;
  };
  const Caso casos[] = {
      {"TEMPACTA_D", "TEMPACTA", 105, 16, "OA1"},
      {"TEMPACTAB_D", "TEMPACTAB", 110, 11, "ASIG1"},
      {"TEMPACTAB_C", "TEMPACTAB", 111, 11, "FECHAEVAL"},
      {"TEMPACTAC", "TEMPACTAC", 248, 249 - 20, "EF1"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.disposicion);
    const auto esquema = tav::common::loadWorkTableLayout(QString::fromLatin1(c.disposicion));
    tav::data::createScratchTable(p.Bases, tav::data::kTavTerminal, QString::fromLatin1(c.tabla),
                                  esquema.def.fields, esquema.def.tags);
    auto t = tav::dbf::Table::open(path(QString::fromLatin1(c.tabla), FolderKind::Workstation),
                                   {tav::dbf::OpenMode::ReadOnly});
    ASSERT_EQ(t->fields().size(), c.campos);
    EXPECT_EQ(t->fields()[c.posicion - 1].name, QString::fromLatin1(c.campo));
    EXPECT_TRUE(t->tagNames().isEmpty());  // rows are read in the order written
  }
}

TEST_F(TablaActaTest, CeldaDeNotaCortaCadaColumnaASuAncho) {
  const EscalaNotas escala = EscalaNotas::DelNivel(p.Bases, "ESO");
  struct Caso {
    QStringList codigos;
    int ancho;
    const char* celda;
  };
  const Caso casos[] = {
      {{"5"}, 3, "Suf"},
      {{"9"}, 5, "Sobre"},  // "Sobres" would push the next column out of its place
      {{"9"}, 3, "Sob"},
      {{"Z"}, 5, "Z    "},  // a code the scale lacks prints as itself
      {{""}, 5, "     "},
      {{"9", "A", ""}, 5, "SobreAlto      "},
      {{"5", "", "A"}, 3, "Suf   A  "},  // "A" is a grade of kind 2, not of kind 3
  };
  for (const Caso& c : casos)
    EXPECT_EQ(CeldaNota(escala, c.codigos, c.ancho), QString::fromLatin1(c.celda))
        << c.codigos.join(',').toStdString() << " / " << c.ancho;
}

TEST_F(TablaActaTest, ActaDeGrupoEscribeCeldasPromocionYPendientes) {
  const ResultadoPreparacion r = prepara(eleccion(2));
  ASSERT_TRUE(r.mensaje.isEmpty()) << r.mensaje.toStdString();
  EXPECT_TRUE(r.avisos.isEmpty()) << r.avisos.join('\n').toStdString();
  EXPECT_FALSE(datos.Cancelado);
  // FIS is taken only in an annulled row, TUT is not for records; order as the study plan's.
  EXPECT_EQ(datos.AsigActa, (QStringList{"LEN", "MAT", "ACN", "REL"}));
  EXPECT_EQ(datos.AsigPuntua, (QVector<bool>{true, true, true, false}));
  EXPECT_EQ(datos.NumAsig, 4);
  EXPECT_EQ(datos.EvalJunio, "F  ");
  EXPECT_EQ(datos.DescEvalJunio, "Final");
  EXPECT_EQ(datos.EvalSeptiembre, "X  ");
  EXPECT_EQ(datos.FechaEval, QDate(2027, 6, 20));

  const auto filas = tablaActa();
  // Not the withdrawn pupil, not the pupil of group AB.
  ASSERT_EQ(filas.keys(), (QStringList{"0001", "0002", "0005"}));
  const auto ana = filas["0001"];
  EXPECT_EQ(ana["TNCG"], "DESO  3  A");
  EXPECT_EQ(ana["NOMBRE"], "García López, Ana");
  EXPECT_EQ(RTrim(campoGuardado("0001", "NOMBREC")), " García López, Ana");
  EXPECT_EQ(RTrim(campoGuardado("0001", "DNI")), " 12345678Z");
  const QStringList juni{"Suf", "Insuf", ":::", "Exe"}, sept{"", "Suf", ":::", "Exe"};
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(ana[QStringLiteral("JUNI%1").arg(n)], juni[n - 1]) << n;
    EXPECT_EQ(ana[QStringLiteral("SEPT%1").arg(n)], sept[n - 1]) << n;
  }
  // The second evaluation's promotion replaces the first's; its empty council decision does not.
  EXPECT_EQ(ana["PROMO"], "S");
  EXPECT_EQ(ana["CONSEJO"], "A");
  // The pending MAT with both grades; the annulled pending FRA is not there.
  EXPECT_EQ(ana["JUNI41"], "Insuf");
  EXPECT_EQ(ana["SEPT41"], "Suf");
  EXPECT_EQ(ana["JUNI42"], "");
  EXPECT_EQ(ana["PEND"], "MAT(Suf)");
  EXPECT_EQ(ana["JUNI5"], "");  // a column the record does not use

  const auto blas = filas["0002"];
  EXPECT_EQ(RTrim(campoGuardado("0002", "NOMBREC")), " de Ruiz Sanz, Blas");
  // LEN is annulled, so its grade stays out; MAT has no grade; ACN's code is not in the scale.
  const QStringList juniB{":::", "", "Z", "Cnv"}, septB{":::", "", "", "Cnv"};
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(blas[QStringLiteral("JUNI%1").arg(n)], juniB[n - 1]) << n;
    EXPECT_EQ(blas[QStringLiteral("SEPT%1").arg(n)], septB[n - 1]) << n;
  }
  EXPECT_EQ(blas["JUNI50"], "");
  EXPECT_EQ(blas["PEND"], "");
  // One grade per cell: the abbreviation whole, as the record forms look it up in the scale.
  EXPECT_EQ(filas["0005"]["JUNI1"], "Sobres");
}

TEST_F(TablaActaTest, ActaConfigurableTresNotasPorCeldaYSinLosQueAproboTodo) {
  ASSERT_TRUE(prepara(eleccion(1)).mensaje.isEmpty());
  const auto filas = tablaActa();
  // Ana passed every grade she has in the second evaluation; Blas has none there and stays.
  EXPECT_EQ(filas.keys(), (QStringList{"0002", "0005"}));
  EXPECT_EQ(filas["0005"]["JUNI1"], "SobreAlto");
}

TEST_F(TablaActaTest, AreasDeDiversificacion) {
  struct Caso {
    int tipo;
    const char* lista;
    int imprimir;
    QStringList columnas;
    const char* marcaBlas;
  };
  const Caso casos[] = {
      {4, "ACS, ACN", 0, {"LEN", "MAT", "ACN", "REL"}, ""},
      {4, "ACS, ACN", 1, {"LEN", "MAT", "REL"}, "PD"},  // a blank after the comma still matches
      {4, "ACN,ACS", 1, {"LEN", "MAT", "REL"}, "PD"},
      {4, "ACS, ACN", 2, {"ACN"}, ""},
      {2, "ACS, ACN", 1, {"LEN", "MAT", "ACN", "REL"}, ""},  // second course: no areas
  };
  for (const Caso& c : casos) {
    EleccionActa e = eleccion(c.tipo);
    e.diversificacion = {QString::fromLatin1(c.lista), c.imprimir};
    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.tipo).arg(c.lista).arg(c.imprimir).toStdString());
    ASSERT_TRUE(prepara(e).mensaje.isEmpty());
    EXPECT_EQ(datos.AsigActa, c.columnas);
    EXPECT_EQ(tablaActa()["0002"]["JUNI50"], QString::fromLatin1(c.marcaBlas));
  }
}

TEST_F(TablaActaTest, LaMarcaDeDiversificacionNoLaPisaUnaPendiente) {
  for (int i = 1; i <= 10; ++i) {
    const QString cod = QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'));
    pendiente("0002", cod, "2");
    notaPendiente("0002", "F", cod, "2", "5");
  }
  EleccionActa e = eleccion(4);
  e.diversificacion = {"ACN", 1};
  const ResultadoPreparacion r = prepara(e);
  ASSERT_TRUE(r.mensaje.isEmpty());
  const auto blas = tablaActa()["0002"];
  EXPECT_EQ(blas["JUNI49"], "Suf");
  EXPECT_EQ(blas["JUNI50"], "PD");
  EXPECT_TRUE(r.avisos.join('\n').contains("pendientes sin casilla en el acta (caben 9): P10 (Suf)"))
      << r.avisos.join('\n').toStdString();
}

TEST_F(TablaActaTest, GruposDeDosLetrasYOpcion) {
  ASSERT_TRUE(prepara(eleccion(2, "AB")).mensaje.isEmpty());
  auto filas = tablaActa();
  ASSERT_EQ(filas.keys(), QStringList{"0004"});
  EXPECT_EQ(filas["0004"]["TNCG"], "DESO  3  AB");
  EXPECT_EQ(filas["0004"]["JUNI1"], "Notab");
  EXPECT_EQ(datos.AsigActa, QStringList{"LEN"});

  EleccionActa e = eleccion(2);
  e.Modalidad = "B";
  ASSERT_TRUE(prepara(e).mensaje.isEmpty());
  EXPECT_EQ(tablaActa().keys(), QStringList{"0005"});
  EXPECT_EQ(datos.AsigActa, QStringList{"LEN"});  // the others' subjects are not columns
}

TEST_F(TablaActaTest, RechazosNoImprimenNadaYDejanLaTablaAnterior) {
  alumno("0020", "A", "Nadal", "Ruiz", "Luis", {}, "ESO", "4");  // ESO 4: no study plan
  alumno("0021", "A", "Ortiz", "Sol", "Marta", {}, "ESO", "1");
  asignatura("ESO1", "TUT", 1, false);  // ESO 1: nothing marked for records
  alumno("0022", "C", "Peña", "Gil", "Rosa");  // ESO 3 C: takes no subject
  ASSERT_TRUE(prepara(eleccion(2)).mensaje.isEmpty());
  const auto antes = tablaActa();

  struct Caso {
    const char* que;
    std::function<void(EleccionActa&)> cambia;
    QString mensaje;
  };
  const Caso casos[] = {
      {"sin nivel", [](EleccionActa& e) { e.Nivel.clear(); }, kDatosIncompletos},
      {"sin grupo", [](EleccionActa& e) { e.Grupo.clear(); }, kDatosIncompletos},
      {"grupo sin alumnos", [](EleccionActa& e) { e.Grupo = "Z"; }, kClaseSinAlumnos},
      {"solo otro turno", [](EleccionActa& e) { e.Turno = "T"; }, kClaseSinAlumnos},
      {"curso sin plan", [](EleccionActa& e) { e.Curso = "4"; }, kNivelCursoSinAsignaturas},
      {"nada para actas", [](EleccionActa& e) { e.Curso = "1"; }, kSinAsignaturasDeActa},
      {"nadie cursa nada", [](EleccionActa& e) { e.Grupo = "C"; }, kSinAsignaturasDeActa},
      {"acta de diseño de un grupo sin alumnos",
       [](EleccionActa& e) {
         e.TipoActa = 104;
         e.Grupo = "Z";
       },
       kClaseSinAlumnos},
      {"ningún tipo elegido", [](EleccionActa& e) { e.TipoActa = 0; }, QString()},
  };
  for (const Caso& c : casos) {
    EleccionActa e = eleccion(2);
    c.cambia(e);
    datos.Cancelado = false;
    EXPECT_EQ(prepara(e).mensaje, c.mensaje) << c.que;
    EXPECT_TRUE(datos.Cancelado) << c.que;
    EXPECT_EQ(tablaActa(), antes) << c.que;
  }
}

TEST_F(TablaActaTest, GrupoQueElIndiceNoEncuentraNoDaUnActaVacia) {
  ASSERT_TRUE(prepara(eleccion(2)).mensaje.isEmpty());
  DatosActa otro = datos;
  otro.Grupo = "Z";
  EXPECT_EQ(GenerarActaGeneral(p.Bases, otro, {}).error, "ERROR de BÚSQUEDA. Reconstruir índices");
  otro.TipoActa = 10;
  EXPECT_EQ(GenerarActaCiclos(p.Bases, otro).error, kClaseSinAlumnos);
}

TEST_F(TablaActaTest, FechaDeEvaluacionNoSeArrastraDeOtraActa) {
  ASSERT_TRUE(prepara(eleccion(2)).mensaje.isEmpty());
  ASSERT_EQ(datos.FechaEval, QDate(2027, 6, 20));
  EleccionActa e = eleccion(2);
  e.EvalJunio = "Extraordinaria";  // no date for ESO 3
  ASSERT_TRUE(prepara(e).mensaje.isEmpty());
  EXPECT_EQ(datos.EvalJunio, "X  ");
  EXPECT_TRUE(datos.FechaEval.isNull());
}

TEST_F(TablaActaTest, DeDosEvaluacionesConLaMismaDescripcionMandaLaUltimaEnClave) {
  evaluacion("ESO", "G", "Final");
  evaluacion("ESO", "E", "Final");
  ASSERT_TRUE(prepara(eleccion(2)).mensaje.isEmpty());
  EXPECT_EQ(datos.EvalJunio, "G  ");
  EXPECT_TRUE(datos.FechaEval.isNull());  // G has no date for the course
}

TEST_F(TablaActaTest, LoQueNoCabeEnElActaSeAvisaAlumnoPorAlumno) {
  nota("1", "5", "Suf", true, "BACH");
  QStringList propias;
  alumno("0010", "A", "Sanz", "Mar", "Iker", {}, "BACH", "1");
  // 58 characters of name: NOMBRE (60) holds it, NOMBREC (60) not with the particle in front.
  alumno("0011", "A", QString(25, u'Ñ'), QString(25, u'O'), "Pedro", {{"TTO", "de"}},
         "BACH", "1");
  row("ALUMASG", {{"EXPED", "0011"}, {"ASIG", "S01"}});
  for (int i = 1; i <= 42; ++i) {
    const QString cod = QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0'));
    asignatura("BACH1", cod, i);
    row("ALUMASG", {{"EXPED", "0010"}, {"ASIG", cod}});
  }
  notas("0010", "F", {{"S40", "5"}, {"S41", "5"}, {"S42", "5"}});
  for (int i = 1; i <= 11; ++i) {
    const QString cod = QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'));
    pendiente("0010", cod, "0");
    notaPendiente("0010", "F", cod, "0", "5");
  }
  EleccionActa e = eleccion(6);
  e.Nivel = "BACH";
  e.Curso = "1";
  const ResultadoPreparacion r = prepara(e);
  ASSERT_TRUE(r.mensaje.isEmpty()) << r.mensaje.toStdString();
  EXPECT_EQ(datos.NumAsig, 42);
  const auto fila = tablaActa()["0010"];
  EXPECT_EQ(fila["JUNI40"], "Suf");
  for (int n = 41; n <= 50; ++n) EXPECT_EQ(fila[QStringLiteral("JUNI%1").arg(n)], "Suf") << n;
  EXPECT_EQ(fila["PEND"].size(), kAnchoPend);

  const QString avisos = r.avisos.join('\n');
  EXPECT_EQ(r.avisos.size(), 4) << avisos.toStdString();
  EXPECT_TRUE(avisos.contains("(0011): no cabe entero en el acta: « de ÑÑÑ")) << avisos.toStdString();
  EXPECT_TRUE(avisos.contains("Sanz Mar, Iker (0010): sin columna en el acta (caben 40 "
                              "asignaturas): S41, S42"))
      << avisos.toStdString();
  EXPECT_TRUE(avisos.contains("pendientes sin casilla en el acta (caben 10): P11 (Suf)"))
      << avisos.toStdString();
  EXPECT_TRUE(avisos.contains("la lista de pendientes no cabe entera en el acta: P01(Suf) "))
      << avisos.toStdString();
}

TEST_F(TablaActaTest, ActaDePendientes) {
  asignatura("ESO2", "MAT", 1);
  asignatura("ESO2", "FRA", 2);
  asignatura("ESO2", "LEN", 3);
  EleccionActa e = eleccion(9);
  e.CursoPend = "2";
  e.EvalSeptiembre.clear();
  ASSERT_TRUE(prepara(e).mensaje.isEmpty());
  // FRA is pending only in an annulled row, LEN for nobody.
  EXPECT_EQ(datos.AsigActa, QStringList{"MAT"});
  auto filas = tablaActa();
  ASSERT_EQ(filas.keys(), (QStringList{"0001", "0002", "0005"}));
  EXPECT_EQ(filas["0001"]["JUNI1"], "Ins");
  EXPECT_EQ(filas["0001"]["SEPT1"], "");
  EXPECT_EQ(filas["0002"]["JUNI1"], ":::");
  EXPECT_EQ(filas["0001"]["PEND"], "");

  e.EvalSeptiembre = "Extraordinaria";  // Ana passed her pending subject there
  e.Grupo.clear();                      // every group of the course
  ASSERT_TRUE(prepara(e).mensaje.isEmpty());
  EXPECT_EQ(tablaActa().keys(), (QStringList{"0002", "0004", "0005"}));
}

TEST_F(TablaActaTest, ActaDeCiclos) {
  ASSERT_TRUE(prepara(eleccion(11)).mensaje.isEmpty());
  const auto ana = tablaActa()["0001"];
  EXPECT_EQ(ana["JUNI1"], "Suf");
  EXPECT_EQ(ana["JUNI2"], "Ins");
  EXPECT_EQ(ana["SEPT2"], "Suf");
  EXPECT_EQ(ana["ORDFIN1"], "");
  EXPECT_EQ(ana["JUNI3"], ":::");
  for (const char* celda : {"JUNI4", "SEPT4", "ORDFIN4", "EXTRAFIN4"})
    EXPECT_EQ(ana[celda], "Exe") << celda;
  EXPECT_EQ(ana["PROMOJUN"], "N");
  EXPECT_EQ(ana["PROMOSEPT"], "S");
  EXPECT_EQ(ana["CONSEJO"], "");  // the last evaluation with a row decides, empty too

  // Kind 10 has the ordinary evaluation only, whatever else is left chosen.
  ASSERT_TRUE(prepara(eleccion(10)).mensaje.isEmpty());
  const auto ana10 = tablaActa()["0001"];
  EXPECT_EQ(ana10["PROMOSEPT"], "");
  EXPECT_EQ(ana10["SEPT2"], "");
  EXPECT_EQ(ana10["CONSEJO"], "A");
}

}  // namespace
}  // namespace actastest
